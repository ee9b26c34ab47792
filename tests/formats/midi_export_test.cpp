/*
 * Checks the MIDI exporter by reading back what it writes. The low-level reader checks the exact
 * events of one short melody. The importer checks that notes, tempo and title come back unchanged,
 * both for a melody covering every length, octave and pause and for every .qlr melody in
 * QUILLORA_MELODIES_DIR, one named case per file. Refusals are table-driven and matched on the
 * start of their error text, and tempos the player does not take are expected back as 120.
 */
#include "formats/midi_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/melody_file.h"
#include "formats/midi_file.h"
#include "formats/midi_import.h"

namespace quillora {
namespace {

TEST(MidiExportTest, WritesOneTrackWithNameTempoInstrumentAndNotes) {
  // Worked example at 480 ticks per quarter: the eighth 8c2 runs from 0 to 240, the quarter pause
  // to 720, and the sixteenth 16a#1 from 720 to 840. c2 is key 84 and a#1 is key 82.
  const MidiExport exported = ExportMidi("Tune", "8c2 4- 16a#1", 150, 73);
  ASSERT_TRUE(exported.ok()) << exported.error;
  const MidiFileRead read = ReadMidiFile(exported.bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(read.file.format, 0);
  ASSERT_EQ(read.file.tracks.size(), 1u);
  const MidiTrack& track = read.file.tracks[0];
  EXPECT_EQ(track.name, "Tune");
  // 150 quarter notes per minute: 400,000 microseconds each; 480 ticks.
  const std::vector<MidiEvent> expected = {
      {.tick = 0,
       .kind = MidiEventKind::kTempo,
       .microsecondsPerQuarter = 400000},
      {.tick = 0,
       .kind = MidiEventKind::kTimeSignature,
       .numerator = 4,
       .denominatorPower = 2},
      {.tick = 0, .kind = MidiEventKind::kProgramChange, .program = 73},
      {.tick = 0, .kind = MidiEventKind::kNoteOn, .key = 84, .velocity = 100},
      {.tick = 240, .kind = MidiEventKind::kNoteOff, .key = 84},
      {.tick = 720, .kind = MidiEventKind::kNoteOn, .key = 82, .velocity = 100},
      {.tick = 840, .kind = MidiEventKind::kNoteOff, .key = 82}};
  // The pause leaves no event, only the gap from 240 to 720, and the end tick is the last
  // note-off.
  EXPECT_EQ(track.events, expected);
  EXPECT_EQ(track.endTick, 840u);
}

struct RefusedCase {
  const char* name;
  std::string melody;
  std::int32_t program;
  std::string reason;  // the start of the refusal
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class MidiExportRefusals : public testing::TestWithParam<RefusedCase> {};

TEST_P(MidiExportRefusals, NameTheirReason) {
  const MidiExport exported =
      ExportMidi("x", GetParam().melody, 120, GetParam().program);
  EXPECT_FALSE(exported.ok());
  EXPECT_TRUE(exported.bytes.empty());
  // Only the start of the error is fixed; the faulty-notes message goes on after its colon.
  EXPECT_EQ(exported.error.substr(0, GetParam().reason.size()),
            GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, MidiExportRefusals,
    testing::Values(
        RefusedCase{"faulty_notes", "8c2 3d2 8x9", 80,
                    "the melody cannot be written as MIDI: 2 notes are "
                    "faulty: "},
        RefusedCase{"empty_melody", "  ", 80,
                    "the melody has no notes to write as MIDI"},
        RefusedCase{"program_beyond_midi", "8c2", 128,
                    "the instrument 128 is not a MIDI program number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiExportTest, WritesATempoThePlayerDoesNotTakeAs120) {
  // The round-trip tests keep 4 and 899 as given. These values just outside that range, along with
  // 0 and a negative one, all come back as 120.
  for (const std::int32_t tempo : {0, 3, 900, -5}) {
    const MidiImport back = ImportMidi(ExportMidi("x", "4c1", tempo).bytes);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.tempo, 120) << tempo;
  }
}

// A melody file, shown by its name in the tests' names.
struct ShippedMelody {
  std::filesystem::path path;
};

void PrintTo(const ShippedMelody& melody, std::ostream* os) {
  *os << melody.path.filename().string();
}

// Every melody shipped with the program, exported and imported again.
class MidiRoundTrip : public testing::TestWithParam<ShippedMelody> {};

TEST_P(MidiRoundTrip, GivesTheSameMelodyNoteForNote) {
  const MelodyFile melody = LoadMelodyFile(GetParam().path);
  ASSERT_FALSE(melody.notes.empty());
  // std::stoi throws on a tempo that is not a number, which fails the test.
  const std::int32_t tempo = std::stoi(melody.tempo);
  const MidiExport exported = ExportMidi(melody.title, melody.notes, tempo);
  ASSERT_TRUE(exported.ok()) << exported.error;
  const MidiImport back = ImportMidi(exported.bytes);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.notes, melody.notes);
  EXPECT_EQ(back.tempo, tempo);
  EXPECT_EQ(back.title, melody.title);
  // gtest evaluates the streamed message only when the expectation fails, so front() is reached
  // only when warnings is not empty.
  EXPECT_TRUE(back.warnings.empty()) << back.warnings.front();
}

std::vector<ShippedMelody> ShippedMelodies() {
  std::vector<ShippedMelody> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(QUILLORA_MELODIES_DIR)) {
    if (entry.path().extension() == ".qlr") files.push_back({entry.path()});
  }
  // directory_iterator gives no set order, so sorting keeps the test list and its names stable.
  std::sort(files.begin(), files.end(),
            [](const ShippedMelody& a, const ShippedMelody& b) {
              return a.path < b.path;
            });
  return files;
}

INSTANTIATE_TEST_SUITE_P(Melodies, MidiRoundTrip,
                         testing::ValuesIn(ShippedMelodies()),
                         [](const auto& info) {
                           return info.param.path.stem().string();
                         });

// Melodies that reach every corner the export knows: each length, sharps,
// all three octaves, pauses between notes and at the end, repeated notes.
TEST(MidiExportTest, RoundTripsEveryLengthOctaveAndPause) {
  // 4 and 899 are the edges of the kept tempo range, and 63 and 120 lie inside it.
  for (const std::int32_t tempo : {4, 63, 120, 899}) {
    const std::string melody =
        "1c1 2c#1 4d1 8d#1 16e1 32f1 32f1 8- 4f#2 4f#2 16g2 32- 2g#2 1a3 "
        "4a#3 8b3 2-";
    // The title is empty. Repeated notes such as 32f1 32f1 must stay two notes, and the closing 2-
    // pause must survive though it sounds no note.
    const MidiImport back = ImportMidi(ExportMidi("", melody, tempo).bytes);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.notes, melody) << tempo;
    EXPECT_EQ(back.tempo, tempo);
  }
}

}  // namespace
}  // namespace quillora
