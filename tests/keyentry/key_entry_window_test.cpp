// The key entry and the phone display in the real main window (offscreen):
// the buttons clicked, the key timer's ticks and the clock's ticks driven
// by the test, the waits recorded instead of waited, and every beep taken
// from a recording sound output and measured from its WAV image.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/play_follow.h"
#include "keyentry/display_texts.h"
#include "keyentry/key_string.h"
#include "recording_output.h"
#include "resources/resources.h"
#include "sound/output/wav_image.h"
#include "tests/support/main_window_fixture.h"
#include "toolkit/application.h"

namespace quillora {
namespace {

using testing_support::RecordingOutput;

// A beep as heard: the tone's frequency counted from its samples, its
// length from the image's size.
struct Beep {
  double frequencyHz;
  double durationMs;
  PlayMode mode;
};

// Frequency of the first channel: rising crossings of the middle line,
// with a margin against the quiet tail, over the time they span.
double MeasuredFrequency(const WavFormat& format) {
  // FrameSize spans every channel, so stepping by it reads only the first channel's first sample
  // of each frame.
  const std::uint32_t frameSize = format.FrameSize();
  std::vector<double> samples;
  for (std::size_t at = 0; at + frameSize <= format.samples.size();
       at += frameSize) {
    if (format.bitsPerSample == 8) {
      // 8-bit WAV samples are unsigned, with 128 as the middle line.
      samples.push_back(format.samples[at] - 128.0);
    } else {
      // 16-bit WAV samples are signed little-endian, low byte first.
      samples.push_back(static_cast<std::int16_t>(format.samples[at] |
                                                  format.samples[at + 1] << 8));
    }
  }
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  // The margin gives hysteresis. A rise only counts after the wave has gone below -10% of the peak
  // and then above +10%, so small noise around zero, such as a fading tail, adds no crossings.
  const double margin = peak / 10;
  bool below = false;
  std::vector<std::size_t> rises;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] < -margin) below = true;
    if (below && samples[i] > margin) {
      rises.push_back(i);
      below = false;
    }
  }
  // With fewer than two rises no period can be measured, and the 0 returned fails any frequency
  // check.
  if (rises.size() < 2) return 0;
  // n rises span n-1 periods. For example, 11 rises from sample 0 to sample 80 at 8000 Hz give 10
  // × 8000 / 80 = 1000 Hz.
  return (rises.size() - 1) * double(format.sampleRate) /
         double(rises.back() - rises.front());
}

// Each recorded play becomes one Beep. Its length is frames × 1000 / rate, so 1600 frames at 8000
// Hz give 200 ms.
std::vector<Beep> Heard(const RecordingOutput& output) {
  std::vector<Beep> beeps;
  for (const RecordingOutput::PlayCall& call : output.plays) {
    const std::optional<WavFormat> format = ReadWavFormat(call.image);
    if (!format) {
      ADD_FAILURE() << "a play of something that is no WAV image";
      // A play that is not a WAV image is reported and left out, so the beep count no longer
      // matches and ExpectBeeps fails as well.
      continue;
    }
    beeps.push_back({MeasuredFrequency(*format),
                     format->FrameCount() * 1000.0 / format->sampleRate,
                     call.mode});
  }
  return beeps;
}

// Checks `heard` against (frequency, length) pairs, in order.
void ExpectBeeps(const std::vector<Beep>& heard,
                 const std::vector<std::pair<int, int>>& expected) {
  // A failed count ends this helper only, since gtest's fatal assertions return from the enclosing
  // void function.
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t i = 0; i < heard.size(); ++i) {
    // Frequency is allowed a 2% tolerance because it is counted from crossings, while length must
    // be within 1 ms.
    EXPECT_NEAR(heard[i].frequencyHz, expected[i].first,
                expected[i].first * 0.02)
        << "beep " << i;
    EXPECT_NEAR(heard[i].durationMs, expected[i].second, 1) << "beep " << i;
    // Played once, returning at once.
    EXPECT_EQ(heard[i].mode, PlayMode::kAsync) << "beep " << i;
  }
}

// Waits for nothing; notes each wait and the keypad picture during it.
class RecordingSleeper : public Sleeper {
 public:
  // The keypad picture is copied at the moment of the wait, because the tick lights the next key
  // right after it. With no keypad an empty image is recorded.
  void SleepMilliseconds(std::int64_t milliseconds) override {
    waits.push_back(milliseconds);
    keypadDuringWait.push_back(keypad ? keypad->Picture().copy() : QImage());
  }
  TImage* keypad = nullptr;
  std::vector<std::int64_t> waits;
  std::vector<QImage> keypadDuringWait;
};

class FixedClock : public TimeOfDaySource {
 public:
  // Returns whatever time the test put in now, which starts at 12:34.
  TimeOfDay Now() override { return now; }
  TimeOfDay now{12, 34};
};

// Derived in EntryState from KeyString and the key timer, in the same way as the state table of
// the unit tests.
enum class State { kIdle, kRunning, kPaused, kEnding };

class KeyEntryWindowTest : public MainWindowFixture {
 protected:
  // output_ is shared by every suite derived from this fixture, and each suite calls this hook.
  // The null check installs the recording output only once, before any window builds its tone
  // generator.
  static void SetUpTestSuite() {
    MainWindowFixture::SetUpTestSuite();
    // Before the first window: its tone generator takes the output it finds.
    if (!output_) {
      auto output = std::make_unique<RecordingOutput>();
      output_ = output.get();
      InstallSoundOutput(std::move(output));
    }
  }

  KeyEntryWindowTest() {
    // KeyString is shared by every window, so it is cleared to make each test start idle.
    KeyString.clear();
    // The clock's ticks come from the test alone.
    form_->Timer1->SetEnabled(false);
    sleeper_.keypad = form_->Image2;
    form_->SetKeyEntrySleeper(sleeper_);
    form_->SetTimeOfDaySource(clock_);
    output_->plays.clear();
    // Error boxes are collected into errors_ instead of shown. A test that expects one checks it
    // and clears errors_.
    TApplication::Instance().SetErrorBox(
        [this](const std::string& caption, const std::string& text) {
          errors_.push_back(caption + ": " + text);
        });
  }

  ~KeyEntryWindowTest() override {
    // The streamed message, and with it front(), is only evaluated when the check fails, which is
    // when errors_ is not empty.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    // Once the test is over, any error box fails the current test directly.
    TApplication::Instance().SetErrorBox(
        [](const std::string& caption, const std::string& text) {
          ADD_FAILURE() << "unexpected error box '" << caption << "': " << text;
        });
  }

  void Start() { Click(form_->SpeedButton7); }
  void Pause() { Click(form_->SpeedButton9); }
  void Stop() { Click(form_->SpeedButton8); }
  // One tick of each timer, as the timers deliver them.
  void Tick() {
    // Timer2 is the key timer and Timer1 the phone clock. Each call delivers one tick through the
    // timer's handler.
    RunHandler([this] { form_->Timer2->OnTimer(*form_->Timer2); });
  }
  void ClockTick() {
    RunHandler([this] { form_->Timer1->OnTimer(*form_->Timer1); });
  }

  std::string Status() const { return form_->Label4->Caption(); }
  std::string Estimate() const { return form_->Label5->Caption(); }
  bool GaugeShown() const { return form_->CGauge1->Widget()->isVisible(); }
  bool EstimateShown() const { return form_->Label5->Widget()->isVisible(); }
  // Compares the pictures by value rather than by which image object was assigned.
  bool KeypadShows(const TImage* picture) const {
    return form_->Image2->Picture() == picture->Picture();
  }
  State EntryState() const {
    const bool on = form_->Timer2->Enabled();
    if (KeyString.empty()) return on ? State::kEnding : State::kIdle;
    return on ? State::kRunning : State::kPaused;
  }
  // Reaches each state through the real buttons. Ending needs a one-key list and one tick to take
  // that key. The plays and waits of the setup are cleared so the test sees only its own.
  void EnterState(State state) {
    switch (state) {
      case State::kIdle:
        break;
      case State::kRunning:
        form_->Memo2->SetText("1, 2, ");
        Start();
        break;
      case State::kPaused:
        form_->Memo2->SetText("1, 2, ");
        Start();
        Pause();
        break;
      case State::kEnding:
        form_->Memo2->SetText("1, ");
        Start();
        Tick();
        break;
    }
    ASSERT_EQ(EntryState(), state);
    output_->plays.clear();
    sleeper_.waits.clear();
  }

  static RecordingOutput* output_;
  RecordingSleeper sleeper_;
  FixedClock clock_;
  std::vector<std::string> errors_;
};

RecordingOutput* KeyEntryWindowTest::output_ = nullptr;

// Five keys at the 2000 ms interval: after the first key, four keys wait, and 4 × 2 s gives 00:08.
// Each later tick removes 2 s.
TEST_F(KeyEntryWindowTest, WorkedExampleLightsEachKeyThenSignalsTheEnd) {
  form_->Memo2->SetText("1, 2#,  0, 5, ");
  Start();
  EXPECT_EQ(Status(), "START");
  EXPECT_TRUE(GaugeShown());
  EXPECT_TRUE(EstimateShown());
  EXPECT_EQ(form_->CGauge1->MaxValue(), 5);
  EXPECT_EQ(form_->CGauge1->Progress(), 0);
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_EQ(form_->Timer2->Interval(), 2000);
  EXPECT_TRUE(output_->plays.empty()) << "the first key comes a tick later";

  struct Step {
    const char* key;
    TImage* lit;
    const char* estimate;
  };
  const Step steps[] = {
      {"1", form_->Image_1, "Est. time: 00:08"},
      {"2", form_->Image_2, "Est. time: 00:06"},
      {"#", form_->Image_rs, "Est. time: 00:04"},
      {"0", form_->Image_0, "Est. time: 00:02"},
      {"5", form_->Image_5, "Est. time: 00:00"},
  };
  int shown = 0;
  // Every key tick gives exactly one 100 ms wait, during which the empty keypad shows, and one
  // 1000 Hz, 200 ms beep.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    Tick();
    ++shown;
    EXPECT_EQ(Status(), step.key);
    EXPECT_TRUE(KeypadShows(step.lit));
    EXPECT_EQ(form_->CGauge1->Progress(), shown);
    EXPECT_EQ(Estimate(), step.estimate);
    // The released keypad was in the picture through the 100 ms.
    ASSERT_EQ(sleeper_.waits.size(), 1u);
    EXPECT_EQ(sleeper_.waits[0], 100);
    EXPECT_TRUE(sleeper_.keypadDuringWait[0] == form_->Image_empty->Picture());
    ExpectBeeps(Heard(*output_), {{1000, 200}});
    sleeper_.waits.clear();
    sleeper_.keypadDuringWait.clear();
    output_->plays.clear();
  }
  // Still on with no keys left, which is the ending state.
  EXPECT_TRUE(form_->Timer2->Enabled());

  // One interval after the last key: the closing signal, then the key beep
  // once more after the release.
  Tick();
  ExpectBeeps(Heard(*output_), {{1000, 200}, {2000, 400}, {1000, 200}});
  EXPECT_EQ(sleeper_.waits, (std::vector<std::int64_t>{200, 400, 100}));
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(EstimateShown());
  EXPECT_FALSE(form_->Timer2->Enabled());
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(KeypadShows(form_->Image_empty));
  EXPECT_EQ(Estimate(), "Est. time: 00:00");
  // The clock's tick puts back the idle status once the entry has ended.
  ClockTick();
  EXPECT_EQ(Status(), "ZIDIZ");
}

// The typed melody fills the key list with four keys, "1238", and a seconds value of "1" gives a
// 1000 ms interval. Four ticks take every key and leave the entry ending.
TEST_F(KeyEntryWindowTest, TypedMelodyGivesItsKeys) {
  form_->Memo1->Widget()->setFocus();
  QTest::keyClicks(form_->Memo1->Widget(), "4c1 4d1 8e1");
  form_->Edit2->SetText("1");
  Start();
  EXPECT_EQ(form_->Timer2->Interval(), 1000);
  std::string shown;
  for (int tick = 0; tick < 4; ++tick) {
    Tick();
    shown += Status();
  }
  EXPECT_EQ(shown, "1238");
  EXPECT_TRUE(KeypadShows(form_->Image_8));
  EXPECT_EQ(EntryState(), State::kEnding);
}

// As each key lights, its note shows in both memos and the key within the
// note's keys; the picture on the keypad is the key marked.
TEST_F(KeyEntryWindowTest, TheLitKeyAndItsNoteAreHighlightedInBothMemos) {
  form_->Memo1->Widget()->setFocus();
  QTest::keyClicks(form_->Memo1->Widget(), "8c2 4d1");
  const std::string keys = form_->Memo2->Text();
  ASSERT_EQ(keys, "18*, 29**, ");
  // Joins the text under every key-entry highlight in the melody memo, which is the current note.
  const auto note = [&] {
    std::string shown;
    for (const TextHighlight& h :
         form_->Memo1->Highlights(kKeyEntryHighlightLayer)) {
      shown += form_->Memo1->Text().substr(h.offset, h.length);
    }
    return shown;
  };
  // The note's keys, then the key due.
  const auto marked = [&] {
    std::vector<std::string> shown;
    for (const TextHighlight& h : form_->Memo2->Highlights(0)) {
      shown.push_back(keys.substr(h.offset, h.length));
    }
    return shown;
  };
  const std::vector<std::pair<std::string, const TImage*>> lit = {
      {"1", form_->Image_1}, {"8", form_->Image_8}, {"*", form_->Image_zv},
      {"2", form_->Image_2}, {"9", form_->Image_9}, {"*", form_->Image_zv},
      {"*", form_->Image_zv}};
  Start();
  EXPECT_EQ(note(), "");
  for (std::size_t i = 0; i < lit.size(); ++i) {
    Tick();
    EXPECT_TRUE(KeypadShows(lit[i].second)) << "key " << i;
    // Keys 0 to 2 belong to "18*" and keys 3 to 6 to "29**".
    const std::string item = i < 3 ? "18*" : "29**";
    EXPECT_EQ(marked(), (std::vector<std::string>{item, lit[i].first}))
        << "key " << i;
    EXPECT_EQ(note(), i < 3 ? "8c2" : "4d1") << "key " << i;
    // At key 4 ("9"), a clock tick while paused leaves both marks in the key memo.
    if (i == 4) {
      // Paused, the highlight stays; going on, it moves on.
      Pause();
      ClockTick();
      EXPECT_EQ(marked().size(), 2u);
      Pause();
    }
  }
  // The key entry highlights beside the player, in a layer of its own.
  EXPECT_TRUE(form_->Memo1->Highlights(kPlayHighlightLayer).empty());
  Tick();  // the end
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(note(), "");
}

// SetText goes through the same update as typing, so the melody's keys replace the key list.
TEST_F(KeyEntryWindowTest, StopAndTypingBeforeTheNoteRemoveTheHighlight) {
  form_->Memo1->SetText("8c2 4d1 8e1");
  Start();
  Tick();
  ASSERT_EQ(form_->Memo2->Highlights(0).size(), 2u);
  Stop();
  EXPECT_TRUE(form_->Memo2->Highlights(0).empty());
  EXPECT_TRUE(form_->Memo1->Highlights(kKeyEntryHighlightLayer).empty());

  Start();
  Tick();
  // Typed after the last note: the key list grows after the note's keys,
  // and both highlights stay.
  form_->Memo1->SetText("8c2 4d1 8e1 4f1");
  Tick();
  EXPECT_EQ(form_->Memo2->Highlights(0).size(), 2u);
  EXPECT_EQ(form_->Memo1->Highlights(kKeyEntryHighlightLayer).size(), 1u);
  // Typed before it: neither text holds it any more.
  form_->Memo1->SetText("4g1 8c2 4d1 8e1 4f1");
  EXPECT_TRUE(form_->Memo2->Highlights(0).empty());
  EXPECT_TRUE(form_->Memo1->Highlights(kKeyEntryHighlightLayer).empty());
  Tick();
  EXPECT_TRUE(form_->Memo2->Highlights(0).empty());
  EXPECT_TRUE(form_->Memo1->Highlights(kKeyEntryHighlightLayer).empty());
}

// An empty list starts the timer with nothing to take, so the entry is ending right after START,
// and the first tick plays the closing signal.
TEST_F(KeyEntryWindowTest, EmptyKeyListEndsAtTheFirstTick) {
  Start();
  EXPECT_EQ(Status(), "START");
  EXPECT_TRUE(GaugeShown());
  EXPECT_EQ(form_->CGauge1->MaxValue(), 0);
  EXPECT_EQ(EntryState(), State::kEnding);
  Tick();
  ExpectBeeps(Heard(*output_), {{1000, 200}, {2000, 400}, {1000, 200}});
  EXPECT_FALSE(GaugeShown());
  EXPECT_EQ(EntryState(), State::kIdle);
}

// Two key ticks and the end tick each wait only for the 100 ms release, and the closing signal's
// 200 and 400 ms waits are skipped.
TEST_F(KeyEntryWindowTest, WithBeepsOffNothingSoundsAndTheEndDoesNotWait) {
  form_->CheckBox1->SetChecked(false);
  form_->Memo2->SetText("1, 2, ");
  Start();
  Tick();
  Tick();
  Tick();
  EXPECT_TRUE(output_->plays.empty());
  EXPECT_EQ(sleeper_.waits, (std::vector<std::int64_t>{100, 100, 100}));
  EXPECT_EQ(EntryState(), State::kIdle);
}

struct ErrorCase {
  const char* name;
  State from;
  State after;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class StartWithError : public KeyEntryWindowTest,
                       public testing::WithParamInterface<ErrorCase> {};

// The timer and the gauge are read before the refused START so that the test can show it left both
// as they were.
TEST_P(StartWithError, ShowsErrorAndStartsNothing) {
  EnterState(GetParam().from);
  const bool timerOn = form_->Timer2->Enabled();
  const bool gaugeShown = GaugeShown();
  form_->Memo2->SetText("1, ERROR, 5, ");
  Start();
  EXPECT_EQ(Status(), "ERROR");
  EXPECT_TRUE(KeyString.empty());
  EXPECT_EQ(form_->Timer2->Enabled(), timerOn);
  EXPECT_EQ(GaugeShown(), gaugeShown);
  EXPECT_EQ(EntryState(), GetParam().after);
  // "ERROR" outlasts the clock's tick.
  ClockTick();
  EXPECT_EQ(Status(), "ERROR");
  // A timer left on with the keys emptied means the run closes at its next tick, like a STOP.
  if (GetParam().after == State::kEnding) {
    // A run in progress ends at its next tick, closing signal included.
    Tick();
    ExpectBeeps(Heard(*output_), {{1000, 200}, {2000, 400}, {1000, 200}});
    EXPECT_EQ(EntryState(), State::kIdle);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, StartWithError,
    testing::Values(ErrorCase{"Idle", State::kIdle, State::kIdle},
                    ErrorCase{"Running", State::kRunning, State::kEnding},
                    ErrorCase{"Paused", State::kPaused, State::kIdle},
                    ErrorCase{"Ending", State::kEnding, State::kEnding}),
    [](const testing::TestParamInfo<ErrorCase>& info) {
      return std::string(info.param.name);
    });

// Once paused, each clock tick flips the status between PAUSE and empty.
TEST_F(KeyEntryWindowTest, PauseStopsTheKeysBlinksAndResumes) {
  Pause();
  EXPECT_EQ(Status(), "ZIDIZ") << "PAUSE before START does nothing";
  EXPECT_FALSE(form_->Timer2->Enabled());

  form_->Memo2->SetText("1, 2, 3, ");
  Start();
  Tick();
  Pause();
  EXPECT_EQ(Status(), "PAUSE");
  EXPECT_FALSE(form_->Timer2->Enabled());
  ClockTick();
  EXPECT_EQ(Status(), "");
  ClockTick();
  EXPECT_EQ(Status(), "PAUSE");
  ClockTick();
  EXPECT_EQ(Status(), "");

  // After resuming, the clock's tick no longer blinks and puts back the status it shows outside a
  // pause. The next key is "2", and it is the second on the gauge.
  Pause();
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_EQ(Status(), "") << "resuming leaves the status alone";
  ClockTick();
  EXPECT_EQ(Status(), "ZIDIZ");
  Tick();
  EXPECT_EQ(Status(), "2");
  EXPECT_EQ(form_->CGauge1->Progress(), 2);
}

// In the ending state PAUSE does not toggle the timer, so the last key's status stays.
TEST_F(KeyEntryWindowTest, PauseAfterTheLastKeyDoesNothing) {
  EnterState(State::kEnding);
  Pause();
  EXPECT_EQ(Status(), "1");
  EXPECT_EQ(EntryState(), State::kEnding);
}

// After one tick key "2" is left. STOP empties the keys with the timer still on, so the next tick
// plays the closing signal and ends the entry.
TEST_F(KeyEntryWindowTest, StopWhileRunningEndsAtTheNextTick) {
  EnterState(State::kRunning);
  Tick();
  output_->plays.clear();
  Stop();
  EXPECT_EQ(Status(), "STOP");
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(EstimateShown());
  EXPECT_TRUE(form_->Timer2->Enabled());
  Tick();
  ExpectBeeps(Heard(*output_), {{1000, 200}, {2000, 400}, {1000, 200}});
  EXPECT_TRUE(KeypadShows(form_->Image_empty));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(EntryState(), State::kIdle);
  ClockTick();
  EXPECT_EQ(Status(), "ZIDIZ");
}

// With the timer off no tick comes, so STOP alone ends the entry, and no closing signal is played.
TEST_F(KeyEntryWindowTest, StopWhilePausedEndsWithoutAnotherTick) {
  EnterState(State::kPaused);
  Stop();
  EXPECT_EQ(Status(), "STOP");
  EXPECT_EQ(EntryState(), State::kIdle);
  ClockTick();
  EXPECT_EQ(Status(), "ZIDIZ");
  EXPECT_TRUE(output_->plays.empty());
}

// START rebuilds the keys from the list and resets the gauge, even in the middle of a run.
TEST_F(KeyEntryWindowTest, StartAgainRestartsFromTheFirstKey) {
  form_->Memo2->SetText("1, 2, 3, ");
  Start();
  Tick();
  Tick();
  Start();
  EXPECT_EQ(KeyString, "123");
  EXPECT_EQ(form_->CGauge1->Progress(), 0);
  Tick();
  EXPECT_EQ(Status(), "1");
  EXPECT_EQ(form_->CGauge1->Progress(), 1);
}

struct LongListCase {
  const char* name;
  int keys;
  const char* estimateAfterFirst;
};
void PrintTo(const LongListCase& c, std::ostream* os) { *os << c.name; }

class LongList : public KeyEntryWindowTest,
                 public testing::WithParamInterface<LongListCase> {};

// At 10 s per key, the estimate after the first tick covers every key still waiting. 39 × 10 = 390
// s is 06:30, and 699 × 10 = 6990 s is 116:30, with the minutes not wrapping into hours.
TEST_P(LongList, EstimateCountsTheKeysStillWaiting) {
  std::string keyList;
  for (int i = 0; i < GetParam().keys; ++i) keyList += "7, ";
  form_->Memo2->SetText(keyList);
  form_->Edit2->SetText("10");
  Start();
  EXPECT_EQ(form_->Timer2->Interval(), 10000);
  Tick();
  EXPECT_EQ(Estimate(), GetParam().estimateAfterFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongList,
    testing::Values(LongListCase{"FortyKeys", 40, "Est. time: 06:30"},
                    LongListCase{"SevenHundredKeys", 700, "Est. time: 116:30"}),
    [](const testing::TestParamInfo<LongListCase>& info) {
      return std::string(info.param.name);
    });

// The interval is taken only at START and stays 2000. The estimate reads the new seconds at each
// tick, so 2 keys × 5 s gives 00:10.
TEST_F(KeyEntryWindowTest, NewSecondsChangeTheEstimateNotThePace) {
  form_->Memo2->SetText("1, 2, 3, ");
  Start();
  form_->Edit2->SetText("5");
  Tick();
  EXPECT_EQ(Estimate(), "Est. time: 00:10");
  EXPECT_EQ(form_->Timer2->Interval(), 2000);
}

// The keys and START are set before the seconds fail, so the timer never starts and the entry
// stands paused. The error box shows the window caption and the message.
TEST_F(KeyEntryWindowTest, EmptySecondsAtStartReportAndLeaveTheEntryPaused) {
  form_->Memo2->SetText("1, 2, ");
  form_->Edit2->SetText("");
  Start();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0],
            "Quillora (ZIDIZ Edition): '' is not a valid integer value.");
  errors_.clear();
  EXPECT_EQ(Status(), "START");
  EXPECT_EQ(KeyString, "12");
  EXPECT_FALSE(GaugeShown());
  EXPECT_EQ(EntryState(), State::kPaused);
  ClockTick();
  EXPECT_EQ(Status(), "PAUSE");
  // PAUSE starts the ticks at the interval the timer had.
  Pause();
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_EQ(form_->Timer2->Interval(), 1000);
}

// The failing tick has already shown, lit, beeped and counted key "2". The estimate keeps the
// 00:02 from the tick before.
TEST_F(KeyEntryWindowTest, EmptySecondsAtATickReportAfterTheKeyIsShown) {
  form_->Memo2->SetText("1, 2, ");
  Start();
  Tick();
  form_->Edit2->SetText("");
  Tick();
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0],
            "Quillora (ZIDIZ Edition): '' is not a valid integer value.");
  errors_.clear();
  EXPECT_EQ(Status(), "2");
  EXPECT_TRUE(KeypadShows(form_->Image_2));
  EXPECT_EQ(form_->CGauge1->Progress(), 2);
  EXPECT_EQ(Estimate(), "Est. time: 00:02");
  ExpectBeeps(Heard(*output_), {{1000, 200}, {1000, 200}});
  // The ticks go on, failing the same way.
  Tick();
  EXPECT_EQ(errors_.size(), 1u);
  errors_.clear();
  EXPECT_EQ(EntryState(), State::kIdle);
}

struct ClockCase {
  const char* name;
  TimeOfDay time;
  const char* shown;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class PhoneClock : public KeyEntryWindowTest,
                   public testing::WithParamInterface<ClockCase> {};

// Timer1 is off until the first tick, so the label keeps its starting text. Hours and minutes are
// each padded to two digits.
TEST_P(PhoneClock, ShowsHoursAndMinutes) {
  EXPECT_EQ(form_->Label3->Caption(), "00:00") << "before the first tick";
  clock_.now = GetParam().time;
  ClockTick();
  EXPECT_EQ(form_->Label3->Caption(), GetParam().shown);
  EXPECT_EQ(Status(), "ZIDIZ");
}

INSTANTIATE_TEST_SUITE_P(
    Times, PhoneClock,
    testing::Values(ClockCase{"FivePastNine", {9, 5}, "09:05"},
                    ClockCase{"QuarterPastMidnight", {0, 15}, "00:15"},
                    ClockCase{"MinuteToMidnight", {23, 59}, "23:59"}),
    [](const testing::TestParamInfo<ClockCase>& info) {
      return std::string(info.param.name);
    });

// Uses the real timer and the system clock. Either the time before or the time after the wait is
// accepted, since the minute can roll over within the up-to-3000 ms wait.
TEST_F(KeyEntryWindowTest, ClockTicksOnItsOwnEverySecond) {
  // The window's own timer and the system's time of day.
  form_->SetTimeOfDaySource(SystemTimeOfDay());
  form_->Timer1->SetEnabled(true);
  const TimeOfDay before = SystemTimeOfDay().Now();
  QTRY_VERIFY_WITH_TIMEOUT(form_->Label3->Caption() != "00:00", 3000);
  const TimeOfDay after = SystemTimeOfDay().Now();
  const std::string shown = form_->Label3->Caption();
  EXPECT_TRUE(shown == ClockText(before.hour, before.minute) ||
              shown == ClockText(after.hour, after.minute))
      << shown;
}

}  // namespace
}  // namespace quillora
