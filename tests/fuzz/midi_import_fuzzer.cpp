// Any bytes as a MIDI file. The reader must not crash; what it reads must
// write and read back the same; the importer, with the part chosen by the
// first byte, must give a melody whose key list has no "ERROR", whose tempo
// the player takes and which fits the composer, or refuse with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "formats/midi_file.h"
#include "formats/midi_import.h"
#include "notation/key_sequence.h"

namespace {

void CheckReadWritesBack(std::span<const std::uint8_t> bytes) {
  const quillora::MidiFileRead read = quillora::ReadMidiFile(bytes);
  if (!read.ok()) {
    if (read.error.empty() || !read.file.tracks.empty()) std::abort();
    return;
  }
  const quillora::MidiFileRead again =
      quillora::ReadMidiFile(quillora::WriteMidiFile(read.file));
  if (!again.ok() || !again.warnings.empty()) std::abort();
  const quillora::MidiFile& a = read.file;
  const quillora::MidiFile& b = again.file;
  if (a.format != b.format || a.ticksPerQuarter != b.ticksPerQuarter ||
      a.framesPerSecond != b.framesPerSecond ||
      a.ticksPerFrame != b.ticksPerFrame || a.tracks.size() != b.tracks.size())
    std::abort();
  for (std::size_t t = 0; t < a.tracks.size(); ++t) {
    if (a.tracks[t].name != b.tracks[t].name ||
        a.tracks[t].instrumentName != b.tracks[t].instrumentName ||
        a.tracks[t].events != b.tracks[t].events ||
        a.tracks[t].endTick != b.tracks[t].endTick)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const auto table = std::make_unique<quillora::NoteTable>();
  const std::span<const std::uint8_t> bytes(data, size);
  CheckReadWritesBack(bytes);

  quillora::MidiImportOptions options;
  if (size > 0) {
    // 0: the default part, 1 to 3: that part, 4: all parts; and with or
    // without percussion.
    const std::int32_t choice = data[size - 1] % 5;
    options.part = choice == 4 ? quillora::kAllMidiParts : choice;
    options.includePercussion = data[size - 1] & 0x80;
  }
  const quillora::MidiImport result = quillora::ImportMidi(bytes, options);
  if (result.defaultPart < 0 ||
      result.defaultPart > static_cast<std::int32_t>(result.parts.size()))
    std::abort();
  if (!result.ok()) {
    if (!result.notes.empty() || result.tempo != 0) std::abort();
    return 0;
  }
  if (result.tempo < 4 || result.tempo > 899 || result.notes.empty())
    std::abort();
  const quillora::KeySequence keys =
      quillora::GenerateKeySequence(result.notes, *table);
  if (keys.keys.find("ERROR") != std::string::npos) std::abort();
  if (table->NoteCount > quillora::NoteTable::kCapacity) std::abort();
  return 0;
}
