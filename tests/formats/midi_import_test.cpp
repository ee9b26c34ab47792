#include "formats/midi_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/melody_text.h"
#include "notation/key_sequence.h"
#include "notation/note_table.h"
#include "tests/formats/midi_builder.h"

namespace quillora {
namespace {

using testing_midi::MidiBuilder;
using Bytes = std::vector<std::uint8_t>;

// MIDI keys of the composer's octave 1.
constexpr int C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81;
constexpr int kQuarter = 480;

std::string AllWarnings(const MidiImport& result) {
  std::string all;
  for (const std::string& warning : result.warnings) all += warning + "\n";
  return all;
}

// ---- small files, one per behaviour ----

// Four quarter notes at 120, then the tempo halves for four more: every note
// keeps its time, and the melody takes the tempo that holds longest.
Bytes TempoChangeInTheMiddle() {
  MidiBuilder file;
  file.Track().Tempo(0, 500'000).Tempo(4 * kQuarter, 1'000'000);
  file.Track()
      .Run(0, kQuarter, {C5, C5, C5, C5})
      .Run(4 * kQuarter, kQuarter, {D5, D5, D5, D5});
  return file.Bytes();
}

// A chord strummed a few ticks apart counts as one chord: its highest note.
Bytes RolledChord() {
  MidiBuilder file;
  file.Track()
      .Note(0, 2 * kQuarter, C5)
      .Note(5, 2 * kQuarter, E5)
      .Note(10, 2 * kQuarter, G5)
      .Note(2 * kQuarter, kQuarter, A5);
  return file.Bytes();
}

// A repeated note whose note-on comes before the note-off of the one it
// follows, at the same tick.
Bytes RepeatedNoteOnBeforeOff() {
  MidiBuilder file;
  file.Track()
      .On(0, C5)
      .On(kQuarter, C5)
      .Off(kQuarter, C5)
      .Off(2 * kQuarter, C5);
  return file.Bytes();
}

// A short tune in one track and a busier drum part on channel 10.
Bytes TuneWithDrums() {
  MidiBuilder file;
  file.Track().Run(0, kQuarter, {E5, F5, G5});
  file.Track("Drums");
  for (int i = 0; i < 6; ++i) file.Note(i * kQuarter / 2, 60, 36, 9);
  return file.Bytes();
}

Bytes DrumsOnly() {
  MidiBuilder file;
  file.Track().Run(0, kQuarter, {36, 38, 42, 38}, 9);
  return file.Bytes();
}

// A dotted quarter and an eighth, a half, a quarter rest, an eighth and two
// sixteenths, at any resolution.
Bytes TuneAt(std::uint16_t ticksPerQuarter) {
  const std::uint32_t q = ticksPerQuarter;
  MidiBuilder file(ticksPerQuarter);
  file.Track()
      .Note(0, q * 3 / 2, C5)
      .Note(q * 3 / 2, q / 2, D5)
      .Note(2 * q, 2 * q, E5)
      .Note(5 * q, q / 2, F5)
      .Note(q * 11 / 2, q / 4, G5)
      .Note(q * 23 / 4, q / 4, A5);
  return file.Bytes();
}
Bytes TuneAt96() { return TuneAt(96); }
Bytes TuneAt480() { return TuneAt(480); }
Bytes TuneAt960() { return TuneAt(960); }

// Six eighth-note triplets, then a quarter.
Bytes TripletRun() {
  MidiBuilder file;
  file.Track()
      .Run(0, kQuarter / 3, {C5, D5, C5, D5, C5, D5})
      .Note(2 * kQuarter, kQuarter, E5);
  return file.Bytes();
}

// From C3 to C8: the move keeps five notes in range, three are folded.
Bytes FiveOctaves() {
  MidiBuilder file;
  file.Track().Run(0, kQuarter, {48, 60, C5, E5, 84, 88, 96, 108});
  return file.Bytes();
}

// A folk tune: the melody in one track, its chords (three notes each, so
// more notes in all) in another, neither named helpfully.
Bytes FolkTune() {
  MidiBuilder file;
  file.Track("Folk tune");
  file.Track("Fiddle").Program(0, 40).Run(
      0, kQuarter,
      {E5, E5, F5, G5, G5, F5, E5, D5, C5, C5, D5, E5, E5, D5, D5});
  file.Track("Guitar").Program(0, 24, 1);
  const int chords[4][3] = {
      {60, 64, 67}, {62, 65, 69}, {60, 64, 67}, {59, 62, 67}};
  for (std::uint32_t beat = 0; beat < 16; ++beat) {
    for (const int key : chords[beat / 4]) {
      file.Note(beat * kQuarter, kQuarter, key, 1);
    }
  }
  return file.Bytes();
}

// A clean file cut short in its last note-off.
Bytes Truncated() {
  MidiBuilder file(kQuarter, 0);
  file.Track().Run(0, kQuarter, {C5, D5, E5});
  const Bytes bytes = file.Bytes();
  // Without the end of track and the last note-off's key and velocity.
  return Bytes(bytes.begin(), bytes.end() - 6);
}

// 25 frames of 40 ticks: a tick is a millisecond, and no tempo is given.
Bytes SmpteTiming() {
  MidiBuilder file(0xE728);
  file.Track().Run(0, 500, {C5, D5}).Note(1000, 250, E5);
  return file.Bytes();
}

// A tempo of 2000 quarter notes per minute.
Bytes TempoBeyondTheComposer() {
  MidiBuilder file;
  file.Track().Tempo(0, 30'000).Run(0, 4 * kQuarter, {C5, D5});
  return file.Bytes();
}

// Lengths between the composer's: three quarters, two and a half wholes,
// five 32nds.
Bytes TiedLengths() {
  MidiBuilder file;
  file.Track()
      .Note(0, 3 * kQuarter, C5)
      .Note(3 * kQuarter, 10 * kQuarter, D5)
      .Note(13 * kQuarter, 5 * kQuarter / 8, E5);
  return file.Bytes();
}

// A bar of silence first; notes played nine tenths of their length, the
// second before a quarter rest; two whole notes of silence to the end of
// the track.
Bytes SilencesAndArticulation() {
  MidiBuilder file;
  file.Track()
      .Note(4 * kQuarter, kQuarter * 9 / 10, C5)
      .Note(5 * kQuarter, kQuarter * 9 / 10, D5)
      .Note(7 * kQuarter, kQuarter, E5)
      .End(16 * kQuarter);
  return file.Bytes();
}

// Two parts that take turns: all parts at once interleave them.
Bytes PartsTakingTurns() {
  MidiBuilder file;
  file.Track().Note(0, kQuarter, C5).Note(2 * kQuarter, kQuarter, C5);
  file.Track().Note(kQuarter, kQuarter, E5).Note(3 * kQuarter, kQuarter, E5);
  return file.Bytes();
}

// 10,001 alternating 32nds: one more than the composer holds.
Bytes TooManyNotes() {
  MidiBuilder file;
  file.Track();
  for (std::uint32_t i = 0; i <= NoteTable::kCapacity; ++i) {
    file.Note(i * kQuarter / 8, kQuarter / 8, i % 2 ? C5 : D5);
  }
  return file.Bytes();
}

struct ImportCase {
  const char* name;
  Bytes (*file)();
  MidiImportOptions options;
  // The melody, or the start of the refusal when it begins with '!'.
  std::string notes;
  std::int32_t tempo;
  // Each must be part of some warning.
  std::vector<std::string> warnings;
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class MidiImportCases : public testing::TestWithParam<ImportCase> {};

TEST_P(MidiImportCases, GivesTheMelodyAndSaysWhatChanged) {
  const ImportCase& c = GetParam();
  const MidiImport result = ImportMidi(c.file(), c.options);
  if (c.notes.starts_with('!')) {
    EXPECT_EQ(result.error.substr(0, c.notes.size() - 1), c.notes.substr(1));
    EXPECT_TRUE(result.notes.empty());
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.notes, c.notes);
  EXPECT_EQ(result.tempo, c.tempo);
  const std::string all = AllWarnings(result);
  for (const std::string& warning : c.warnings) {
    EXPECT_NE(all.find(warning), std::string::npos)
        << "missing: " << warning << "\nin:\n"
        << all;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Small, MidiImportCases,
    testing::Values(
        ImportCase{"tempo_change_in_the_middle",
                   TempoChangeInTheMiddle,
                   {},
                   "8c1 8c1 8c1 8c1 4d1 4d1 4d1 4d1",
                   60,
                   {"the melody has 2 tempos; it keeps 60"}},
        ImportCase{"rolled_chord",
                   RolledChord,
                   {},
                   "2g1 4a1",
                   120,
                   {"2 notes sounding with a higher note were left out"}},
        ImportCase{"repeated_note_on_before_off",
                   RepeatedNoteOnBeforeOff,
                   {},
                   "4c1 4c1",
                   120,
                   {}},
        ImportCase{"drums_left_out",
                   TuneWithDrums,
                   {},
                   "4e1 4f1 4g1",
                   120,
                   {"the file has 2 parts; the melody comes from part 1"}},
        ImportCase{"drums_not_among_all_parts",
                   TuneWithDrums,
                   {.part = kAllMidiParts},
                   "4e1 4f1 4g1",
                   120,
                   {"the melody comes from all 1 part at once"}},
        ImportCase{"drums_alone_refused",
                   DrumsOnly,
                   {},
                   "!the file's only notes are percussion (channel 10)",
                   0,
                   {}},
        ImportCase{"drums_chosen_by_number",
                   DrumsOnly,
                   {.part = 1},
                   "4c1 4d1 4f#1 4d1",
                   120,
                   {"percussion (channel 10) plays drum sounds",
                    "moved up 3 octaves"}},
        ImportCase{"tune_at_96",
                   TuneAt96,
                   {},
                   "4c1 8c1 8d1 2e1 4- 8f1 16g1 16a1",
                   120,
                   {}},
        ImportCase{"tune_at_480",
                   TuneAt480,
                   {},
                   "4c1 8c1 8d1 2e1 4- 8f1 16g1 16a1",
                   120,
                   {}},
        ImportCase{"tune_at_960",
                   TuneAt960,
                   {},
                   "4c1 8c1 8d1 2e1 4- 8f1 16g1 16a1",
                   120,
                   {}},
        // Triplet eighths are 2 2/3 32nds: starts at 0, 3, 5, 8, 11, 13.
        ImportCase{"triplet_run",
                   TripletRun,
                   {},
                   "16c1 32c1 16d1 16c1 32c1 16d1 32d1 16c1 16d1 32d1 4e1",
                   120,
                   {"4 notes moved onto the phone's grid of 32nd notes, by "
                    "at most 21 ms"}},
        ImportCase{"five_octaves",
                   FiveOctaves,
                   {},
                   "4c1 4c1 4c1 4e1 4c2 4e2 4c3 4c3",
                   120,
                   {"3 notes still lay outside the phone's three octaves"}},
        ImportCase{"folk_tune_melody_by_default",
                   FolkTune,
                   {},
                   "4e1 4e1 4f1 4g1 4g1 4f1 4e1 4d1 4c1 4c1 4d1 4e1 4e1 4d1 "
                   "4d1",
                   120,
                   {"the file has 2 parts; the melody comes from part 1 "
                    "(Fiddle)"}},
        ImportCase{"folk_tune_chords_by_number",
                   FolkTune,
                   {.part = 2},
                   "4g1 4g1 4g1 4g1 4a1 4a1 4a1 4a1 4g1 4g1 4g1 4g1 4g1 4g1 "
                   "4g1 4g1",
                   120,
                   {"32 notes sounding with a higher note were left out",
                    "moved up 1 octave"}},
        ImportCase{"truncated_file",
                   Truncated,
                   {},
                   "4c1 4d1 4e1",
                   120,
                   {"track 1: it ends inside the event that starts at byte 44",
                    "1 note had no end in the file"}},
        ImportCase{"smpte_timing", SmpteTiming, {}, "4c1 4d1 8e1", 120, {}},
        ImportCase{"tempo_beyond_the_composer",
                   TempoBeyondTheComposer,
                   {},
                   "4c1 8c1 16c1 4d1 8d1 16d1 32d1",
                   899,
                   {"the file's tempo of 2000 quarter notes per minute is "
                    "beyond the composer's tempos; the melody takes 899"}},
        ImportCase{"tied_lengths",
                   TiedLengths,
                   {},
                   "2c1 4c1 1d1 1d1 2d1 8e1 32e1",
                   120,
                   {}},
        ImportCase{"silences_and_articulation",
                   SilencesAndArticulation,
                   {},
                   "4c1 4d1 4- 4e1 1-",
                   120,
                   {"the 2000 ms of silence before the first note were left "
                    "out",
                    "the silence of 4000 ms after the last note was "
                    "shortened to a whole note"}},
        ImportCase{"all_parts_at_once",
                   PartsTakingTurns,
                   {.part = kAllMidiParts},
                   "4c1 4e1 4c1 4e1",
                   120,
                   {"the melody comes from all 2 parts at once"}},
        ImportCase{"part_out_of_range",
                   PartsTakingTurns,
                   {.part = 3},
                   "!there is no part 3: the file has 2 parts",
                   0,
                   {}},
        ImportCase{"too_many_notes",
                   TooManyNotes,
                   {},
                   "!the melody needs 10001 notes and pauses; the phone's "
                   "composer takes at most 10000 notes and pauses",
                   0,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiImportTest, ListsThePartsAndMarksTheDefault) {
  const MidiImport result = ImportMidi(FolkTune());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.title, "Folk tune");
  ASSERT_EQ(result.parts.size(), 2u);
  EXPECT_EQ(result.defaultPart, 1);
  EXPECT_EQ(result.parts[0].program, 40);
  EXPECT_EQ(result.parts[1].track, 3);
  EXPECT_EQ(result.parts[1].noteCount, 48);
  EXPECT_DOUBLE_EQ(result.parts[1].chordShare, 1.0);
  EXPECT_EQ(DescribeParts(result),
            "1: Fiddle (Violin), track 2, channel 1: 15 notes, C5 to G5, 0% "
            "in chords, the default\n"
            "2: Guitar (Acoustic Guitar (nylon)), track 3, channel 2: 48 "
            "notes, B3 to A4, 100% in chords\n");

  // A refused import still lists the parts.
  const MidiImport wrong = ImportMidi(FolkTune(), {.part = 7});
  EXPECT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.parts.size(), 2u);
}

TEST(MidiImportTest, NamesKeysInScientificPitch) {
  EXPECT_EQ(MidiKeyName(60), "C4");
  EXPECT_EQ(MidiKeyName(73), "C#5");
  EXPECT_EQ(MidiKeyName(0), "C-1");
  EXPECT_EQ(MidiKeyName(127), "G9");
  EXPECT_EQ(GeneralMidiProgramName(0), "Acoustic Grand Piano");
  EXPECT_EQ(GeneralMidiProgramName(80), "Lead 1 (square)");
  EXPECT_EQ(GeneralMidiProgramName(127), "Gunshot");
  EXPECT_EQ(GeneralMidiProgramName(128), "");
}

// At a tempo the composer cannot write exactly (123.45), 200 eighth notes
// still start within half a 32nd of their time: rounding does not add up.
TEST(MidiImportTest, StartsStayOnTheOriginalTimeOverALongMelody) {
  const double perMinute = 123.45;
  MidiBuilder file;
  file.Track().Tempo(
      0, static_cast<std::uint32_t>(std::lround(60'000'000 / perMinute)));
  constexpr int kNotes = 200;
  for (int i = 0; i < kNotes; ++i) {
    file.Note(i * kQuarter / 2, kQuarter / 2, i % 2 ? C5 : D5);
  }
  const MidiImport result = ImportMidi(file.Bytes());
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.tempo, 123);

  // Each change of pitch starts a note; lengths are 32nds at the tempo.
  const double step = 60'000.0 / result.tempo / 8;
  const std::string normalised = NormaliseMelody(result.notes);
  TokenSplitter tokens(normalised);
  std::string_view token, previousPitch;
  std::int64_t steps = 0;
  int note = 0;
  double largestMiss = 0;
  while (tokens.Next(token)) {
    const std::size_t digits = token.find_first_not_of("0123456789");
    const std::string_view pitch = token.substr(digits);
    if (pitch != previousPitch) {
      const double original = note * 30'000.0 / perMinute;
      largestMiss = std::max(largestMiss, std::abs(steps * step - original));
      ++note;
      previousPitch = pitch;
    }
    steps += 32 / std::stoi(std::string(token.substr(0, digits)));
  }
  EXPECT_EQ(note, kNotes);
  EXPECT_LE(largestMiss, step / 2 + 1e-6);
  // The last end rounds up, by less than a 32nd.
  EXPECT_NEAR(steps * step, kNotes * 30'000.0 / perMinute, step);
}

// ---- the public edge-case files ----

// A file of a folder, shown by its name in the tests' names.
struct FolderFile {
  std::filesystem::path path;
};

void PrintTo(const FolderFile& file, std::ostream* os) {
  *os << file.path.filename().string();
}

std::vector<FolderFile> EdgeCaseFiles() {
  std::vector<FolderFile> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(QUILLORA_MIDI_TEST_FILES, error)) {
    if (entry.path().extension() == ".mid") files.push_back({entry.path()});
  }
  std::sort(
      files.begin(), files.end(),
      [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; });
  return files;
}

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string TestName(const std::filesystem::path& path) {
  std::string name = path.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

TEST(MidiEdgeCaseFilesTest, TheFolderIsThere) {
  EXPECT_GE(EdgeCaseFiles().size(), 72u) << QUILLORA_MIDI_TEST_FILES;
}

class MidiEdgeCaseFiles : public testing::TestWithParam<FolderFile> {};

// Imported as a melody the phone takes, or refused with a reason.
TEST_P(MidiEdgeCaseFiles, ImportsOrRefusesWithItsReason) {
  const MidiImport result = ImportMidi(ReadBytes(GetParam().path));
  if (!result.ok()) {
    EXPECT_TRUE(result.notes.empty());
    EXPECT_GT(result.error.size(), 10u);
    return;
  }
  EXPECT_GE(result.tempo, 4);
  EXPECT_LE(result.tempo, 899);
  ASSERT_FALSE(result.notes.empty());
  const auto table = std::make_unique<NoteTable>();
  const KeySequence keys = GenerateKeySequence(result.notes, *table);
  EXPECT_EQ(keys.keys.find("ERROR"), std::string::npos) << result.notes;
}

INSTANTIATE_TEST_SUITE_P(Folder, MidiEdgeCaseFiles,
                         testing::ValuesIn(EdgeCaseFiles()),
                         [](const auto& info) {
                           return TestName(info.param.path);
                         });

struct KnownFile {
  const char* file;
  // The melody, or the start of the refusal when it begins with '!'.
  std::string notes;
  // Part of some warning, when not empty.
  std::string warning;
};

void PrintTo(const KnownFile& c, std::ostream* os) { *os << c.file; }

class MidiKnownFiles : public testing::TestWithParam<KnownFile> {};

TEST_P(MidiKnownFiles, GiveWhatTheyHold) {
  const MidiImport result = ImportMidi(ReadBytes(
      std::filesystem::path(QUILLORA_MIDI_TEST_FILES) / GetParam().file));
  const std::string& notes = GetParam().notes;
  if (notes.starts_with('!')) {
    EXPECT_EQ(result.error.substr(0, notes.size() - 1), notes.substr(1));
  } else {
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.notes, notes);
  }
  EXPECT_NE(AllWarnings(result).find(GetParam().warning), std::string::npos)
      << AllWarnings(result);
}

constexpr const char* kScale = "4c1 4d1 4e1 4f1 4g1 4a1 4b1 4c2";

INSTANTIATE_TEST_SUITE_P(
    Folder, MidiKnownFiles,
    testing::Values(
        KnownFile{"test-c-major-scale.mid", kScale, "moved up 1 octave"},
        KnownFile{"test-running-status-metaevent.mid", kScale, ""},
        KnownFile{"test-running-status-sysex.mid", kScale, ""},
        KnownFile{"test-illegal-message-all.mid", kScale,
                  "the system message F1 at byte 186"},
        KnownFile{"test-vlq-4-byte.mid", kScale, ""},
        KnownFile{"test-non-midi-track.mid", kScale,
                  "the chunk 'Junk' at byte 14 is not MIDI"},
        KnownFile{"test-corrupt-file-extra-byte.mid", kScale,
                  "1 stray byte at the end of the file, at byte 275"},
        KnownFile{"test-corrupt-file-missing-byte.mid", kScale,
                  "the event that starts at byte 264"},
        KnownFile{"test-2-tracks-type-2.mid", kScale,
                  "2 independent patterns (MIDI format 2); only the first"},
        KnownFile{"test-not-a-midi-file.mid", "!not a MIDI file", ""},
        KnownFile{"test-empty-file.mid", "!the file is empty", ""},
        KnownFile{"test-empty.mid", "!the file holds no notes", ""},
        KnownFile{"test-all-gm-percussion.mid",
                  "!the file's only notes are percussion", ""}),
    [](const auto& info) { return TestName(info.param.file); });

}  // namespace
}  // namespace quillora
