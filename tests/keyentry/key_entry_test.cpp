// The key entry's steps, in order, against a recording view: START, PAUSE,
// STOP, the ticks, every transition of the state table and the failures.
#include "keyentry/key_entry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "keyentry/key_entry_state.h"
#include "recording_view.h"

namespace quillora {
namespace {

using testing_support::RecordingSleeper;
using testing_support::RecordingView;
using Log = std::vector<std::string>;

class KeyEntryTest : public testing::Test {
 protected:
  // Derives the state only from keyString_ and the view's timer flag, so a test moves the entry
  // into any state by setting those two values, with no calls on entry_.
  KeyEntryState State() const {
    return KeyEntryStateOf(keyString_, view_.timerEnabled);
  }
  // Puts the entry into `state` with two keys left where keys are left.
  void Enter(KeyEntryState state) {
    // Running and paused are the states with keys left, and running and ending are the states with
    // the timer on. For example, kPaused gives keyString_ "12" with the timer off, and kEnding
    // gives "" with the timer on.
    const bool keysLeft =
        state == KeyEntryState::kRunning || state == KeyEntryState::kPaused;
    keyString_ = keysLeft ? "12" : "";
    view_.timerEnabled =
        state == KeyEntryState::kRunning || state == KeyEntryState::kEnding;
  }

  // Members are built in declaration order. sleeper_ needs view_, and entry_ keeps view_,
  // keyString_ and sleeper_, so entry_ has to stay declared last.
  RecordingView view_;
  RecordingSleeper sleeper_{view_};
  std::string keyString_;
  KeyEntry entry_{view_, keyString_, sleeper_};
};

// Each comma-separated item of the list is joined with its spaces dropped, so "1, 2#,  0, 5, "
// gives "12#05", and the gauge's range 0..5 counts those five keys. No key is shown at START; the
// first one comes with the first tick.
TEST_F(KeyEntryTest, StartBuildsTheKeysThenRunsTheTimerAndShowsTheGauge) {
  view_.keyList = "1, 2#,  0, 5, ";
  view_.estimate = "Est. time: 01:23";
  entry_.Start();
  EXPECT_EQ(keyString_, "12#05");
  EXPECT_EQ(view_.log, (Log{"status 'START'", "interval 2000", "timer on",
                            "show estimate", "gauge 0..5", "show gauge"}));
  // The estimate keeps its last text until the first tick.
  EXPECT_EQ(view_.estimate, "Est. time: 01:23");
}

// The first key, "2", is taken off the front and "#" stays. The keypad is released and repainted
// before the 100 ms wait, and the new key is lit after it. The estimate is for the one key left:
// 00:02.
TEST_F(KeyEntryTest, KeyTickReleasesWaitsThenLightsBeepsCountsAndEstimates) {
  keyString_ = "2#";
  view_.timerEnabled = true;
  entry_.Tick();
  EXPECT_EQ(keyString_, "#");
  EXPECT_EQ(view_.log, (Log{"unlit", "repaint", "wait 100", "status '2'",
                            "light 1", "repaint", "tone 1000/200", "play",
                            "gauge +1", "estimate Est. time: 00:02"}));
}

// With no keys left and the timer on, the tick first plays the closing signal. That is the key
// tone, a 200 ms wait, a 2000/400 tone and a 400 ms wait. It then hides the display and turns the
// timer off before running the same release, light and beep path as a key, with an empty status
// and an estimate of zero keys.
TEST_F(KeyEntryTest, EndTickSoundsTheClosingSignalThenPutsTheDisplayAway) {
  view_.timerEnabled = true;
  view_.gaugeVisible = view_.estimateVisible = true;
  entry_.Tick();
  EXPECT_EQ(view_.log, (Log{"tone 1000/200", "play", "wait 200",
                            "tone 2000/400", "play", "wait 400", "hide gauge",
                            "hide estimate", "timer off", "unlit", "repaint",
                            "wait 100", "status ''", "repaint", "tone 1000/200",
                            "play", "gauge +1", "estimate Est. time: 00:00"}));
  EXPECT_EQ(State(), KeyEntryState::kIdle);
}

// The first tick takes the only key and the second is the end tick. Only the two 100 ms release
// waits are recorded, so the 200 and 400 ms waits of the closing signal are skipped along with the
// sound.
TEST_F(KeyEntryTest, WithBeepsOffNothingSoundsAndOnlyTheReleaseWaits) {
  view_.beepsOn = false;
  keyString_ = "1";
  view_.timerEnabled = true;
  entry_.Tick();
  entry_.Tick();
  EXPECT_TRUE(view_.beeps.empty());
  EXPECT_EQ(sleeper_.waits, (std::vector<std::int64_t>{100, 100}));
  // The generator is still set up for the key beep, only not played.
  EXPECT_EQ(view_.toneFrequency, 1000);
  EXPECT_EQ(view_.toneDuration, 200);
}

// From paused, an ERROR item empties the keys and only writes the status. Since the timer stays
// off, the entry ends up idle.
TEST_F(KeyEntryTest, StartWithAnErrorShowsItAndTouchesNothingElse) {
  Enter(KeyEntryState::kPaused);
  view_.gaugeVisible = view_.estimateVisible = true;
  view_.keyList = "1, ERROR, 5, ";
  entry_.Start();
  EXPECT_EQ(view_.log, Log{"status 'ERROR'"});
  EXPECT_EQ(keyString_, "");
  // Left on show: nothing hides them until the next START or STOP.
  EXPECT_TRUE(view_.gaugeVisible);
  EXPECT_TRUE(view_.estimateVisible);
}

// Lowercase "error" counts as an ordinary item and is joined into the keys like any other.
TEST_F(KeyEntryTest, ErrorIsFoundCaseSensitively) {
  view_.keyList = "1, error, ";
  entry_.Start();
  EXPECT_EQ(view_.status, "START");
  EXPECT_EQ(keyString_, "1error");
}

// The keys and the START status are already set when the empty seconds text fails to parse. The
// timer's interval and its enabled flag are never reached.
TEST_F(KeyEntryTest, EmptySecondsAtStartFailAfterKeysAndStatusBeforeTheTimer) {
  view_.keyList = "1, 2, ";
  view_.secondsPerKey = "";
  view_.timerInterval = 3000;
  try {
    entry_.Start();
    FAIL() << "no failure";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
  EXPECT_EQ(keyString_, "12");
  EXPECT_EQ(view_.log, Log{"status 'START'"});
  EXPECT_EQ(view_.timerInterval, 3000);
  // With the timer off and keys left the entry now stands paused.
  EXPECT_EQ(State(), KeyEntryState::kPaused);
}

// The key is taken, shown, lit, beeped and counted on the gauge before the seconds are read. Only
// the estimate keeps its old text.
TEST_F(KeyEntryTest, EmptySecondsAtATickFailAfterTheKeyIsShownAndCounted) {
  keyString_ = "12";
  view_.timerEnabled = true;
  view_.secondsPerKey = "";
  view_.estimate = "Est. time: 00:04";
  EXPECT_THROW(entry_.Tick(), std::invalid_argument);
  EXPECT_EQ(view_.status, "1");
  EXPECT_EQ(view_.keypad, KeypadKey::k1);
  EXPECT_EQ(view_.beeps.size(), 1u);
  EXPECT_EQ(view_.gaugeProgress, 1);
  EXPECT_EQ(view_.estimate, "Est. time: 00:04");
  // The ticks go on.
  EXPECT_EQ(State(), KeyEntryState::kRunning);
}

// Each PAUSE toggles the timer. The PAUSE status is written only on the toggle that turns the
// timer off, and resuming leaves whatever status is shown.
TEST_F(KeyEntryTest, PauseSwitchesTheTimerAndWritesPauseOnlyWhenStopping) {
  Enter(KeyEntryState::kRunning);
  view_.status = "1";
  entry_.Pause();
  EXPECT_EQ(view_.log, (Log{"timer off", "status 'PAUSE'"}));
  view_.log.clear();
  view_.status = "";
  entry_.Pause();
  EXPECT_EQ(view_.log, Log{"timer on"});
  EXPECT_EQ(view_.status, "");
}

// Emptying the keys while the timer runs leaves the entry in the ending state, so the next tick
// plays the closing signal.
TEST_F(KeyEntryTest, StopHidesTheDisplayAndEmptiesTheKeysButLeavesTheTimer) {
  Enter(KeyEntryState::kRunning);
  entry_.Stop();
  EXPECT_EQ(view_.log, (Log{"hide gauge", "hide estimate", "status 'STOP'"}));
  EXPECT_EQ(keyString_, "");
  EXPECT_TRUE(view_.timerEnabled);
}

// ---- The note and the key shown as each key lights.

TEST_F(KeyEntryTest, EachKeyShowsItsNoteAndItsPlaceAmongTheNotesKeys) {
  // The list is the melody's keys: "18*" for 8c2 and "29**" for 4d1. Each highlight entry reads
  // note, item, key, and the first "none" comes from START.
  view_.melody = "8c2 4d1";
  view_.keyList = "18*, 29**, ";
  entry_.Start();
  for (int i = 0; i < 4; ++i) entry_.Tick();
  entry_.Pause();  // the highlight stays while paused
  // Typed after the note: it is still where it was.
  view_.melody = "8c2 4d1 8e1";
  entry_.Pause();
  entry_.Tick();
  // Typed before it: the melody no longer holds it there.
  view_.melody = "4c2 4d1 8e1";
  entry_.Tick();
  entry_.Stop();
  EXPECT_EQ(view_.highlights,
            (Log{"none", "8c2 18* 1", "8c2 18* 8", "8c2 18* *", "4d1 29** 2",
                 "4d1 29** 9", "(gone) 29** *", "none"}));
}

// " 0, " gives the single key "0" for the rest note "4-". The end tick and the refused START each
// record "none".
TEST_F(KeyEntryTest, TheHighlightEndsWithTheEntryAndANewStartBeginsAfresh) {
  view_.melody = "4-";
  view_.keyList = " 0, ";
  entry_.Start();
  entry_.Tick();  // the pause's key
  entry_.Tick();  // the end
  view_.keyList = "ERROR, ";
  entry_.Start();  // refused: no highlight
  EXPECT_EQ(view_.highlights, (Log{"none", "4- 0 0", "none", "none"}));
}

// ---- The state table: every transition from every state.

enum class Event { kStart, kStartEmpty, kStartError, kTick, kPause, kStop };

struct Transition {
  const char* name;
  KeyEntryState from;
  Event event;
  KeyEntryState to;
  // For ticks: the keys left before the tick (default: two).
  const char* keys = nullptr;
};
// Makes gtest print a parameter as its name instead of its bytes.
void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class StateTable : public KeyEntryTest,
                   public testing::WithParamInterface<Transition> {};

// Every case starts from Enter's setup and sends exactly one event.
TEST_P(StateTable, EventLeadsToItsState) {
  const Transition& t = GetParam();
  Enter(t.from);
  // Only the tick cases override the keys. "5" is the last key, so the tick leaves none with the
  // timer on (ending), while "50" leaves "0" (running).
  if (t.keys) keyString_ = t.keys;
  switch (t.event) {
    case Event::kStart:
      view_.keyList = "1, 2, ";
      entry_.Start();
      break;
    // An empty list gives empty keys and starts the timer, which is the same ending state as a
    // list whose last key is gone.
    case Event::kStartEmpty:
      view_.keyList = "";
      entry_.Start();
      break;
    // A refused START empties the keys and leaves the timer as it was. Timer-on states therefore
    // go to ending and timer-off states go to idle.
    case Event::kStartError:
      view_.keyList = "1, ERROR, ";
      entry_.Start();
      break;
    case Event::kTick:
      entry_.Tick();
      break;
    case Event::kPause:
      entry_.Pause();
      break;
    case Event::kStop:
      entry_.Stop();
      break;
  }
  // Comparing the names makes a failure print readable states.
  EXPECT_EQ(KeyEntryStateName(State()), KeyEntryStateName(t.to));
}

using S = KeyEntryState;
INSTANTIATE_TEST_SUITE_P(
    Transitions, StateTable,
    testing::Values(
        Transition{"IdleStart", S::kIdle, Event::kStart, S::kRunning},
        Transition{"RunningStart", S::kRunning, Event::kStart, S::kRunning},
        Transition{"PausedStart", S::kPaused, Event::kStart, S::kRunning},
        Transition{"EndingStart", S::kEnding, Event::kStart, S::kRunning},
        Transition{"IdleStartEmpty", S::kIdle, Event::kStartEmpty, S::kEnding},
        Transition{"PausedStartEmpty", S::kPaused, Event::kStartEmpty,
                   S::kEnding},
        Transition{"RunningStartError", S::kRunning, Event::kStartError,
                   S::kEnding},
        Transition{"EndingStartError", S::kEnding, Event::kStartError,
                   S::kEnding},
        Transition{"IdleStartError", S::kIdle, Event::kStartError, S::kIdle},
        Transition{"PausedStartError", S::kPaused, Event::kStartError,
                   S::kIdle},
        Transition{"RunningTickLastKey", S::kRunning, Event::kTick, S::kEnding,
                   "5"},
        Transition{"RunningTickOtherKey", S::kRunning, Event::kTick,
                   S::kRunning, "50"},
        Transition{"EndingTick", S::kEnding, Event::kTick, S::kIdle},
        Transition{"RunningPause", S::kRunning, Event::kPause, S::kPaused},
        Transition{"PausedPause", S::kPaused, Event::kPause, S::kRunning},
        Transition{"IdlePause", S::kIdle, Event::kPause, S::kIdle},
        Transition{"EndingPause", S::kEnding, Event::kPause, S::kEnding},
        Transition{"RunningStop", S::kRunning, Event::kStop, S::kEnding},
        Transition{"EndingStop", S::kEnding, Event::kStop, S::kEnding},
        Transition{"PausedStop", S::kPaused, Event::kStop, S::kIdle},
        Transition{"IdleStop", S::kIdle, Event::kStop, S::kIdle}),
    [](const testing::TestParamInfo<Transition>& info) {
      // The name field becomes the test's suffix, so each transition shows as its own test.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace quillora
