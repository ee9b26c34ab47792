// Any bytes as a melody: the generator must not crash, must count every
// token, and must keep its key list made of keys, separators and ERROR.
// Read together with its faults, the key list is the same and has an ERROR
// for each fault, in order, each fault a stretch of the text; the window's
// followed notes are the same notes, each found where it was typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "notation/followed_text.h"
#include "notation/key_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const auto table = std::make_unique<quillora::NoteTable>();
  const std::string_view melody(reinterpret_cast<const char*>(data), size);
  const quillora::KeySequence result =
      quillora::GenerateKeySequence(melody, *table);
  if (result.noteCount < 0 || table->NoteCount != result.noteCount)
    std::abort();
  for (const char c : result.keys) {
    if (std::string_view("0123456789#*, ERRO").find(c) ==
        std::string_view::npos)
      std::abort();
  }

  const quillora::MelodyReading reading = quillora::ReadMelody(melody, *table);
  if (reading.sequence.keys != result.keys ||
      reading.sequence.noteCount != result.noteCount) {
    std::abort();
  }
  std::size_t errors = 0;
  for (std::size_t at = result.keys.find("ERROR"); at != std::string::npos;
       at = result.keys.find("ERROR", at + 1)) {
    ++errors;
  }
  if (errors != reading.faults.size()) std::abort();
  std::int32_t before = -1;
  for (const quillora::MelodyFault& fault : reading.faults) {
    if (fault.noteIndex <= before || fault.noteIndex >= result.noteCount ||
        fault.offset + fault.length > melody.size() || fault.reason.empty()) {
      std::abort();
    }
    before = fault.noteIndex;
  }

  const quillora::FollowedText notes =
      quillora::FollowedText::Melody(std::string(melody));
  if (notes.ItemCount() != static_cast<std::size_t>(result.noteCount)) {
    std::abort();
  }
  for (std::size_t i = 0; i < notes.ItemCount(); ++i) {
    const auto span = notes.Find(melody, i);
    if (!span || span->length < 2 || span->offset + span->length > size) {
      std::abort();
    }
  }
  return 0;
}
