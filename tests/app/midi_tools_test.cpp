// MIDI in the main window: the part dialog (answered through its
// responder), Listen through a recording sound output, Cancel and refused
// files that change nothing, a dropped file, and Export MIDI read back by
// Import MIDI.
#include "app/midi_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "base/melody_text.h"
#include "formats/midi_import.h"
#include "sound/player/midi_play_thread.h"
#include "sound/player/player_token.h"
#include "tests/formats/midi_builder.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/wait_until.h"
#include "toolkit/application.h"
#include "toolkit/choice_dialog.h"
#include "toolkit/message_box.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
using testing_midi::MidiBuilder;
using testing_support::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

// MIDI note numbers, named by this file's convention of octave 5 starting at 72.
constexpr int C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79;
// Ticks in a quarter note, as the builder's Run and Note calls measure time; 2 * kQuarter is a
// half note.
constexpr std::uint32_t kQuarter = 480;

// The process's output for this program: keeps what is played and the
// stops, in order. Thread-safe.
class KeepingOutput final : public SoundOutput {
 public:
  // One call on the output: either a Stop, with an empty image, or a Play, with a copy of the
  // bytes played.
  struct Event {
    bool stop;
    std::vector<std::uint8_t> image;
  };

  void Play(std::span<const std::uint8_t> image, PlayMode) override {
    std::lock_guard lock(mutex_);
    // The span's memory belongs to the caller, so its bytes are copied into the event.
    events_.push_back({false, {image.begin(), image.end()}});
  }
  void Stop() override {
    std::lock_guard lock(mutex_);
    events_.push_back({true, {}});
  }
  // Fixed answers, and SetVolume ignores its value, so tests depend only on the calls to Play and
  // Stop.
  bool HasSeparateChannelVolumes() const override { return true; }
  std::uint32_t Volume() const override { return 0xFFFFFFFF; }
  void SetVolume(std::uint32_t) override {}

  // Returns a copy taken under the lock, so a test can read it while a preview thread is still
  // appending.
  std::vector<Event> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// The output installed once for the process; the sound system owns it, and this pointer lets tests
// read what it kept.
KeepingOutput* output = nullptr;

// The image the player's voice makes for the first note of `notes` at
// `tempo`.
std::vector<std::uint8_t> FirstNoteImage(const std::string& notes,
                                         std::int32_t tempo) {
  // Parses the text up to the first space, the first note, into a frequency and a duration at
  // `tempo`.
  const PlayerToken note =
      ReadPlayerToken(notes.substr(0, notes.find(' ')), tempo);
  // Rendering goes to a scratch output, so building the expected image puts nothing into the
  // shared output's event list.
  KeepingOutput scratch;
  TToneGen generator(nullptr, scratch);
  generator.SetWaveform(tgTriangle);
  generator.SetFrequency(note.frequency);
  generator.SetDuration(note.waitMilliseconds);
  generator.Prepare();
  const auto image = generator.GetDataBuffer();
  return {image.begin(), image.end()};
}

// A song of two parts at tempo 100: a bass line of half notes, then a
// named melody of quarter notes (the default), with a title track.
Bytes TwoPartSong() {
  MidiBuilder file;
  // 600,000 microseconds per quarter note is 60,000,000 / 600,000 = 100 beats a minute, the tempo
  // the imports expect.
  file.Track("Evening song").Tempo(0, 600'000);
  // Program 33 shows in the part dialog as "Electric Bass (finger)". Keys 36 and 43 give the range
  // C2 to G2, and as half notes they import as "2c1 2g1".
  file.Track("Bass").Program(0, 33).Run(0, 2 * kQuarter, {36, 43, 36, 43});
  file.Track("Melody").Program(0, 73, 1).Run(
      0, kQuarter, {E5, F5, G5, E5, C5, D5, E5, C5}, 1);
  return file.Bytes();
}

// One tune beside a drum part: only one part may carry the melody.
Bytes TuneWithDrums() {
  MidiBuilder file;
  // An unnamed track with no tempo event; the import gives it the title from the file name and
  // tempo 120.
  file.Track().Run(0, kQuarter, {E5, F5, G5});
  file.Track("Drums");
  // Six notes, half a quarter apart, on channel 9, which General MIDI keeps for percussion.
  for (std::uint32_t i = 0; i < 6; ++i) file.Note(i * kQuarter / 2, 60, 36, 9);
  return file.Bytes();
}

class MidiToolsTest : public MainWindowFixture {
 protected:
  // SetUpTestSuite is static and is inherited by the derived suites, so the `if` makes sure the
  // output is installed only once per process.
  static void SetUpTestSuite() {
    MainWindowFixture::SetUpTestSuite();
    // Before the first generator exists.
    if (!output) {
      auto keeping = std::make_unique<KeepingOutput>();
      output = keeping.get();
      InstallSoundOutput(std::move(keeping));
    }
  }

  MidiToolsTest() {
    std::string pattern = testing::TempDir() + "midi_tools_XXXXXX";
    folder_ = mkdtemp(pattern.data());
    // Drops events left by earlier tests, since the output is shared.
    output->Clear();
    TApplication::Instance().SetErrorBox(
        [this](const std::string&, const std::string& text) {
          errorBoxes_.push_back(text);
        });
    SetMessageBoxResponder([this](const std::string&, const std::string& text) {
      messageBoxes_.push_back(text);
    });
    // A dialog a test does not expect fails it.
    ChoiceDialog::SetResponder([](ChoiceDialog& dialog) {
      ADD_FAILURE() << "unexpected part dialog: " << dialog.Prompt();
      return std::optional<std::size_t>();
    });
  }
  ~MidiToolsTest() override {
    // Destroying the window first ends any preview still running, so the count of running threads
    // can then be checked as zero.
    form_.reset();
    EXPECT_EQ(TThread::RunningSelfFreeingThreads(), 0);
    TFileDialog::SetResponder(nullptr);
    ChoiceDialog::SetResponder(nullptr);
    SetMessageBoxResponder(nullptr);
    TApplication::Instance().SetErrorBox(
        [](const std::string& caption, const std::string& text) {
          ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
        });
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // The file dialog answers `path`; the part dialog is answered by
  // `answer`, which sees it as shown (none: the dialog must not show).
  void ImportThroughTheMenu(
      const std::string& path,
      std::function<std::optional<std::size_t>(ChoiceDialog&)> answer) {
    TFileDialog::SetResponder([path](const TFileDialog& dialog) {
      // Checks the filter the Import dialog offers, including .kar.
      EXPECT_EQ(dialog.Filter(), "MIDI files|*.mid;*.midi;*.kar|All files|*.*");
      return std::optional(path);
    });
    // A null `answer` leaves the constructor's failing responder in place, so a part dialog that
    // shows fails the test.
    if (answer) ChoiceDialog::SetResponder(std::move(answer));
    form_->Memo1->ChooseMenuItem(kImportMidiItem);
  }

  void SetFields(const std::string& title, const std::string& notes,
                 const std::string& tempo) {
    form_->Edit1->SetText(title);
    form_->Memo1->SetText(notes);
    form_->Edit3->SetText(tempo);
  }
  void ExpectFields(const std::string& title, const std::string& notes,
                    const std::string& tempo) {
    EXPECT_EQ(form_->Edit1->Text(), title);
    EXPECT_EQ(form_->Memo1->Text(), notes);
    EXPECT_EQ(form_->Edit3->Text(), tempo);
  }

  fs::path folder_;
  std::vector<std::string> errorBoxes_;
  std::vector<std::string> messageBoxes_;
};

// ---- the part dialog ----

struct PartChoice {
  // Name used for the generated test name and in failure output.
  const char* name;
  // The row the dialog is answered with; none: the one it selected.
  std::optional<std::size_t> row;
  const char* notes;
  const char* warning;  // a piece of the one warning listed
};

void PrintTo(const PartChoice& choice, std::ostream* out) {
  *out << choice.name;
}

class MidiPartChoiceTest : public MidiToolsTest,
                           public testing::WithParamInterface<PartChoice> {};

TEST_P(MidiPartChoiceTest, TheDialogListsThePartsAndImportsTheOneChosen) {
  const PartChoice& choice = GetParam();
  SetFields("Old", "4c1", "120");
  ImportThroughTheMenu(
      Write("song.mid", TwoPartSong()), [&](ChoiceDialog& dialog) {
        EXPECT_EQ(dialog.Columns(),
                  (std::vector<std::string>{"Part", "Name", "Instrument",
                                            "Notes", "Range", "In chords"}));
        // The ranges follow from the keys: 36 to 43 is C2 to G2, and 72 to 79 is C5 to G5. No
        // notes overlap within a part, so "In chords" is 0%.
        EXPECT_EQ(dialog.Rows(),
                  (std::vector<std::vector<std::string>>{
                      {"1", "Bass", "Electric Bass (finger)", "4",
                       "C2 \u2013 G2", "0%"},
                      {"2", "Melody", "Flute", "8", "C5 \u2013 G5", "0%"}}));
        EXPECT_EQ(dialog.Selected(), 1u) << "the melody is the default";
        EXPECT_EQ(dialog.ActionCaption(), "Listen");
        // Without a row of its own, the choice accepts whatever row the dialog selected, row 1,
        // the melody.
        return choice.row ? choice.row : std::optional(dialog.Selected());
      });
  // The title comes from the first track's name, and the tempo 100 from its tempo event, whichever
  // part is chosen.
  ExpectFields("Evening song", choice.notes, "100");
  EXPECT_EQ(form_->Label2->Caption(),
            std::to_string(CountMelodyNotes(choice.notes)));
  // A single message box names the part the melody came from.
  ASSERT_EQ(messageBoxes_.size(), 1u);
  EXPECT_NE(messageBoxes_[0].find(choice.warning), std::string::npos)
      << messageBoxes_[0];
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MidiPartChoiceTest,
    testing::Values(PartChoice{"the_default", std::nullopt,
                               "4e1 4f1 4g1 4e1 4c1 4d1 4e1 4c1",
                               "the melody comes from part 2 (Melody)"},
                    PartChoice{"the_bass", 0, "2c1 2g1 2c1 2g1",
                               "the melody comes from part 1 (Bass)"}),
    [](const testing::TestParamInfo<PartChoice>& info) {
      return std::string(info.param.name);
    });

TEST_F(MidiToolsTest, CancelInThePartDialogChangesNothing) {
  SetFields("Old", "4c1 4d1", "140");
  ImportThroughTheMenu(Write("song.mid", TwoPartSong()),
                       [](ChoiceDialog&) { return std::nullopt; });
  ExpectFields("Old", "4c1 4d1", "140");
  EXPECT_TRUE(messageBoxes_.empty());
}

TEST_F(MidiToolsTest,
       OneTuneBesideDrumsImportsWithoutADialogNamedAfterTheFile) {
  ImportThroughTheMenu(Write("three notes.mid", TuneWithDrums()),
                       [](ChoiceDialog& dialog) {
                         ADD_FAILURE() << "no choice to make";
                         return std::optional(dialog.Selected());
                       });
  // The file has no track names: the title is the file's name.
  ExpectFields("three notes", "4e1 4f1 4g1", "120");
}

// Listen plays the opening of the selected part; a second Listen ends the
// first preview at once, so that its last act, silencing the output, does
// not cut off the second; closing the dialog ends the preview.
TEST_F(MidiToolsTest, ListenPlaysThePartAndASecondListenReplacesTheFirst) {
  const Bytes song = TwoPartSong();
  // ImportMidi's part numbers count from 1, matching the dialog's Part column, so part 1 is the
  // bass and part 2 the melody.
  const std::vector<std::uint8_t> bass =
      FirstNoteImage(ImportMidi(song, {.part = 1}).notes, 100);
  const std::vector<std::uint8_t> melody =
      FirstNoteImage(ImportMidi(song, {.part = 2}).notes, 100);
  SetFields("Old", "4c1", "120");
  // True when the latest event is a Play of exactly `image`, not a Stop.
  const auto lastPlayed = [](const std::vector<std::uint8_t>& image) {
    const std::vector<KeepingOutput::Event> events = output->Events();
    return !events.empty() && !events.back().stop &&
           events.back().image == image;
  };
  ImportThroughTheMenu(Write("song.mid", song), [&](ChoiceDialog& dialog) {
    // PressAction takes a row index, so 0 previews the bass.
    dialog.PressAction(0);
    EXPECT_TRUE(WaitUntil([&] { return lastPlayed(bass); }));

    dialog.PressAction(1);
    EXPECT_TRUE(WaitUntil([&] { return lastPlayed(melody); }));
    // The first preview has ended, its stop before the second's first note,
    // and nothing silences that note (555 ms) early.
    EXPECT_EQ(TThread::RunningSelfFreeingThreads(), 1);
    const std::size_t events = output->Events().size();
    // 200 ms is shorter than the 555 ms note, so a new event in this wait could only be a stop
    // cutting it short.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(output->Events().size(), events);
    return std::optional<std::size_t>();
  });
  // Closing the dialog ends the preview; its thread must finish within two seconds and leave a
  // stop as the output's last event.
  EXPECT_TRUE(
      WaitUntil([] { return TThread::RunningSelfFreeingThreads() == 0; },
                std::chrono::seconds(2)));
  EXPECT_TRUE(output->Events().back().stop);
  // The answer returned was nullopt, so listening imports nothing.
  ExpectFields("Old", "4c1", "120");
}

TEST(MelodyOpeningTest, KeepsTheNotesThatStartWithinTheBars) {
  // Four quarter notes make a bar; a note that starts in it is kept whole.
  EXPECT_EQ(MelodyOpening("4c1 4d1 4e1 2f1 4g1 4a1", 120, 1),
            "4c1 4d1 4e1 2f1");
  // With bars set to 1, the notes 4c1, 4d1 and 4e1 fill three quarters. 2f1 starts on the fourth
  // beat and is kept whole, while 4g1 would start after the bar and is dropped. With two bars of
  // whole notes, two notes remain.
  EXPECT_EQ(MelodyOpening("1c1 1d1 1e1", 60, 2), "1c1 1d1");
  // Commas and runs of spaces become single spaces. The three eighths end well inside four bars,
  // so all of them are kept.
  EXPECT_EQ(MelodyOpening("8c1,8d1  8e1", 200, 4), "8c1 8d1 8e1");
  EXPECT_EQ(MelodyOpening("", 120, 4), "");
}

// ---- files that change nothing, and drops ----

struct RefusedFile {
  const char* name;
  Bytes bytes;
  // Matched as a substring of the error box's text.
  const char* reason;  // a piece of the error box's text
};

void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }

class MidiRefusedFileTest : public MidiToolsTest,
                            public testing::WithParamInterface<RefusedFile> {};

TEST_P(MidiRefusedFileTest, KeepsTheMelodyAndSaysWhy) {
  SetFields("Old", "4c1 4d1", "140");
  ImportThroughTheMenu(Write("refused.mid", GetParam().bytes),
                       [](ChoiceDialog&) {
                         ADD_FAILURE() << "a refused file has no parts";
                         // Returns row 0 only so that the lambda has a value to return; the
                         // failure is already recorded.
                         return std::optional<std::size_t>(0);
                       });
  ExpectFields("Old", "4c1 4d1", "140");
  ASSERT_EQ(errorBoxes_.size(), 1u);
  // Every refusal starts its error text with "Cannot import", followed by the file's own reason.
  EXPECT_NE(errorBoxes_[0].find("Cannot import"), std::string::npos);
  EXPECT_NE(errorBoxes_[0].find(GetParam().reason), std::string::npos)
      << errorBoxes_[0];
  EXPECT_TRUE(messageBoxes_.empty());
}

Bytes CutInItsHeader() {
  Bytes bytes = TwoPartSong();
  // Ten bytes end inside the 14-byte MThd header chunk, and the error reports the byte where
  // reading stopped.
  bytes.resize(10);
  return bytes;
}

Bytes WithoutNotes() {
  MidiBuilder file;
  // A tempo event and an end of track after four quarters, with no note events.
  file.Track("Silence").Tempo(0, 500'000).End(4 * kQuarter);
  return file.Bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MidiRefusedFileTest,
    testing::Values(
        RefusedFile{
            "not_midi", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a MIDI file"},
        RefusedFile{"cut_in_its_header", CutInItsHeader(), "at byte"},
        RefusedFile{"without_notes", WithoutNotes(), "no notes"}),
    [](const testing::TestParamInfo<RefusedFile>& info) {
      return std::string(info.param.name);
    });

TEST_F(MidiToolsTest, DroppedMidiFilesImport) {
  ChoiceDialog::SetResponder(
      [](ChoiceDialog& dialog) { return std::optional(dialog.Selected()); });
  // The extension is matched without regard to case. The .kar file has no track names, so its
  // title is the file name "karaoke".
  form_->DropFiles({Write("song.MID", TwoPartSong())});
  ExpectFields("Evening song", "4e1 4f1 4g1 4e1 4c1 4d1 4e1 4c1", "100");
  form_->DropFiles({Write("karaoke.kar", TuneWithDrums())});
  ExpectFields("karaoke", "4e1 4f1 4g1", "120");
  EXPECT_TRUE(errorBoxes_.empty());
}

// ---- export ----

TEST_F(MidiToolsTest, ExportedMelodyImportsBackTheSame) {
  // The round trip covers a non-ASCII title, rests ("-"), a sharp, several octaves and tempo 140.
  SetFields("Round trip \u00e9", "8c2 4f#1 16- 8a3 2g1 4-", "140");
  const std::string path = (folder_ / "round.mid").string();
  TFileDialog::SetResponder([&](const TFileDialog& dialog) {
    // Export shows a Save dialog whose filter offers only .mid and .midi.
    EXPECT_EQ(dialog.DialogKind(), TFileDialog::Kind::kSave);
    EXPECT_EQ(dialog.Filter(), "MIDI files|*.mid;*.midi");
    return std::optional(path);
  });
  form_->Memo1->ChooseMenuItem(kExportMidiItem);
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::directory_iterator(folder_)->path(), path)
      << "nothing but the file is left beside it";

  SetFields("", "", "120");
  // With a null answer, a part dialog appearing would fail the test, so the export must read back
  // as a single part.
  ImportThroughTheMenu(path, nullptr);
  ExpectFields("Round trip \u00e9", "8c2 4f#1 16- 8a3 2g1 4-", "140");
  EXPECT_TRUE(errorBoxes_.empty());
}

TEST_F(MidiToolsTest, ExportRefusesFaultyNotesBeforeTheDialog) {
  // "8h2" and "4e#1" are faulty, and both must be named in the one error box.
  SetFields("Faulty", "8c2 8h2 4e#1", "120");
  bool asked = false;
  TFileDialog::SetResponder([&](const TFileDialog&) {
    asked = true;
    return std::optional((folder_ / "faulty.mid").string());
  });
  form_->Memo1->ChooseMenuItem(kExportMidiItem);
  // The notes are checked before the Save dialog, so it is never shown and the folder stays empty.
  EXPECT_FALSE(asked);
  ASSERT_EQ(errorBoxes_.size(), 1u);
  EXPECT_NE(errorBoxes_[0].find("8h2"), std::string::npos) << errorBoxes_[0];
  EXPECT_NE(errorBoxes_[0].find("4e#1"), std::string::npos) << errorBoxes_[0];
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(MidiToolsTest, AnExportThatCannotBeWrittenSaysSo) {
  SetFields("Tune", "8c2", "120");
  // The parent folder "missing" does not exist, so the file cannot be written.
  const std::string path = (folder_ / "missing" / "tune.mid").string();
  TFileDialog::SetResponder(
      [&](const TFileDialog&) { return std::optional(path); });
  form_->Memo1->ChooseMenuItem(kExportMidiItem);
  ASSERT_EQ(errorBoxes_.size(), 1u);
  // The error text is compared whole, with the full path and the closing full stop.
  EXPECT_EQ(errorBoxes_[0], "Unable to write to " + path + ".");
}

}  // namespace
}  // namespace quillora
