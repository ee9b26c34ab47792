/*
 * Fills the main window's title, notes and tempo fields from an import. It then lists the import's
 * warnings in one message box, capped at a fixed number so the box stays readable.
 */
#include "app/imported_melody.h"

#include <algorithm>

#include "app/main_window.h"
#include "toolkit/message_box.h"

namespace quillora {
namespace {

// More warnings than this do not fit a message box.
constexpr std::size_t kWarningsShown = 20;

}  // namespace

void PutImportedMelody(TForm1& form, const ImportedMelody& melody) {
  form.Edit1->SetText(melody.title);
  form.Memo1->SetText(melody.notes);
  form.Edit3->SetText(std::to_string(melody.tempo));
  ShowWarnings("The melody was imported with these changes:", melody.warnings);
}

void ShowWarnings(const std::string& heading,
                  const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  std::string message = heading + "\n";
  // For example, with 23 warnings the first 20 are listed and a last line reads "and 3 more".
  const std::size_t shown = std::min(warnings.size(), kWarningsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    message += "\n\u2022 " + warnings[i];
  }
  if (shown < warnings.size()) {
    message +=
        "\n\u2022 and " + std::to_string(warnings.size() - shown) + " more";
  }
  ShowMessageBox(std::string(kApplicationTitle), message);
}

}  // namespace quillora
