// What every import into the window does with its result (RTTTL and MIDI
// alike), and how the window lists the compromises of an import or export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillora {

class TForm1;

struct ImportedMelody {
  std::string title;
  std::string notes;  // the composer's notation
  std::int32_t tempo = 0;
  std::vector<std::string> warnings;  // what the import had to change
};

// The title, notes and tempo replace Edit1, Memo1 and Edit3, as Open does
// (setting them runs the fields' change handlers); then the warnings, if
// any, are listed in a message box.
void PutImportedMelody(TForm1& form, const ImportedMelody& melody);

// Shows `heading` and the warnings as a list in a message box: the first
// 20, then how many more there are. Shows nothing when there are none.
void ShowWarnings(const std::string& heading,
                  const std::vector<std::string>& warnings);

}  // namespace quillora
