// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/machine_clock.h"
#include "quiz/game.h"
#include "quiz/question_ladder.h"
#include "quiz/question_screen.h"
#include "shell/help_credits.h"
#include "shell/program_flow.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::ItemEnd;
using console::MachineClock;
using platform::Micros;

constexpr Micros kFrame = MachineClock::kFrame;

class MachineClockTest : public ::testing::Test, public GameFixture {
 protected:
  MachineClockTest() {
    platform.idleLimit = platform::kForever;
    console.setGraphicsMode();
  }

  MachineClock& clock() { return console.clock(); }
  Micros now() { return clock().now(); }

  // Lets time pass with nothing to do, as a waiting screen does.
  void idle(Micros duration) { clock().takeInput(now() + duration, console.keyboard()); }

  bool presentedIsCurrent() const { return platform.lastPresented() == console.screen().pixels(); }

  // Moves the clock to `offset` microseconds into a frame.
  void startFrameAt(Micros offset) {
    const Micros next = (now() / kFrame + 1) * kFrame;
    clock().spend(next + offset - now());
  }

  // Waits in small steps until the presented frame shows video memory, and
  // returns when that was.
  Micros timeUntilPresented(Micros limit = 10 * kFrame) {
    const Micros start = now();
    while (!presentedIsCurrent() && now() - start < limit) idle(250);
    return now();
  }
};

TEST_F(MachineClockTest, RasterPresentsWhatWasDrawn) {
  console.locate(12, 30);
  console.setColor(11);
  console.printText(console::cp866("Экран"), ItemEnd::Join);
  idle(100'000);
  EXPECT_GE(platform.framesPresented(), 1);
  EXPECT_TRUE(presentedIsCurrent());
  EXPECT_EQ(clock().displayed(), console.screen().pixels());
}

struct LatencyCase {
  int row;
  Micros offset;    // into the frame at which the cell is drawn
  int framesAfter;  // the presented frame that first shows it: 1 is the end of the current frame
};

void PrintTo(const LatencyCase& c, std::ostream* os) {
  *os << "row " << c.row << " at " << c.offset << " us into the frame";
}

class PresentLatencyTest : public MachineClockTest, public ::testing::WithParamInterface<LatencyCase> {};

// A change shows at the end of the frame in which the raster reads its rows,
// so at most two frames after the write; it needs no later operation.
TEST_P(PresentLatencyTest, ChangeShowsWithinTwoFrames) {
  const auto& c = GetParam();
  idle(100'000);
  ASSERT_TRUE(presentedIsCurrent());
  const int before = platform.framesPresented();
  console.locate(c.row, 40);
  startFrameAt(c.offset);
  const Micros written = now();
  const Micros frameEnd = (written / kFrame + 1) * kFrame;
  console.printText(console::cp866("#"), ItemEnd::Join);

  const Micros shown = timeUntilPresented();
  ASSERT_TRUE(presentedIsCurrent());
  EXPECT_LE(shown - written, 2 * kFrame);
  EXPECT_GE(shown, frameEnd + (c.framesAfter - 1) * kFrame);
  EXPECT_LT(shown, frameEnd + (c.framesAfter - 1) * kFrame + 250);
  EXPECT_EQ(platform.framesPresented(), before + 1);  // one change, one frame
}

INSTANTIATE_TEST_SUITE_P(RowsAndMoments, PresentLatencyTest,
                         ::testing::Values(LatencyCase{25, 100, 1},       // bottom row, early in the frame
                                           LatencyCase{12, 2'000, 1},     // middle row before the raster
                                           LatencyCase{1, 5'000, 2},      // top row, already read
                                           LatencyCase{12, 12'000, 2},    // middle row, already read
                                           LatencyCase{25, 16'000, 2}));  // in the retrace

TEST_F(MachineClockTest, UnchangedScreenIsNotPresentedAgain) {
  console.locate(5, 5);
  console.printText(console::cp866("текст"), ItemEnd::Join);
  idle(100'000);
  const int frames = platform.framesPresented();
  for (int i = 0; i < 200; ++i) {
    console.locate(5, 5);
    console.printText(console::cp866("текст"), ItemEnd::Join);
    idle(5'000);
  }
  EXPECT_EQ(platform.framesPresented(), frames);
  EXPECT_TRUE(presentedIsCurrent());
}

TEST_F(MachineClockTest, WaitWithNothingChangingCostsNoPresents) {
  idle(100'000);
  const int frames = platform.framesPresented();
  idle(10'000'000);
  EXPECT_EQ(platform.framesPresented(), frames);
  console.pause(1);
  EXPECT_EQ(platform.framesPresented(), frames);
}

// The waiting main menu reprints its items on every pass; once they are on
// the screen, nothing more is presented.
TEST_F(MachineClockTest, WaitingMenuPresentsItsPictureOnce) {
  platform.idleLimit = 5'000'000;
  std::vector<std::pair<Micros, int>> looks;
  platform.onInputLook = [&] { looks.emplace_back(platform.now(), platform.framesPresented()); };
  EXPECT_EQ(run([&] { runMainMenu(console, state); }), RunEnd::InputExhausted);
  ASSERT_FALSE(looks.empty());
  ASSERT_GE(looks.back().first, 4'000'000);
  int settledAt = -1;
  for (const auto& [t, frames] : looks)
    if (t >= 200'000 && settledAt < 0) settledAt = frames;
  EXPECT_GE(settledAt, 1);
  EXPECT_EQ(looks.back().second, settledAt);
  EXPECT_TRUE(presentedIsCurrent());
}

TEST_F(MachineClockTest, KeepsInStepWithRealTime) {
  // Printing a great deal runs ahead of the host's clock; the machine sleeps it off.
  for (int i = 0; i < 5000; ++i) console.printText(console::cp866("x"), ItemEnd::Join);
  EXPECT_GE(platform.now(), now() - kFrame);
  EXPECT_LE(platform.now(), now());
}

TEST_F(MachineClockTest, SkipsAheadWhenTheHostFallsBehind) {
  // A stalled host: real time jumps five seconds; the machine does not rush
  // to catch up but continues from the host's time.
  platform.sleepUntil(platform.now() + 5'000'000);
  console.pollKey();
  EXPECT_GE(now(), platform.now() - kFrame);
}

// A host on a real clock that computes infinitely fast: its time passes only
// while the program sleeps or waits, input arrives at given host times, and
// a busy sleep ends when it does. The program may run a lead ahead of it.
class InstantHost final : public platform::Platform {
 public:
  static constexpr Micros kLead = 250'000;
  struct Finished {};  // the host's time reached endAt

  void keyAt(Micros at, const platform::KeyEvent& e) { arrivals_.emplace(at, e); }
  Micros endAt = 0;
  // The machine's time at each look for input that took some.
  std::vector<Micros> takes;
  // The host's time at every look for input.
  std::vector<Micros> looks;
  std::function<Micros()> machineTime;
  // Every frame presented, with the host time it was presented at.
  std::vector<std::pair<Micros, platform::IndexedFrame>> presents;

  Micros now() override { return now_; }
  void takeInput(Micros until, platform::InputSink& sink) override {
    const Micros at = machineTime();
    looks.push_back(now_);
    bool took = deliverDue(sink);
    if (!took && !arrivals_.empty() && arrivals_.begin()->first <= until) {
      passTo(arrivals_.begin()->first);
      took = deliverDue(sink);
    }
    if (!took) passTo(until);
    if (took) takes.push_back(std::max(at, now_));
  }
  void sleepUntil(Micros until) override { passTo(until); }
  bool sleepUntilInput(Micros until) override {
    if (!arrivals_.empty() && arrivals_.begin()->first <= until) {
      passTo(arrivals_.begin()->first);
      return true;
    }
    passTo(until);
    return false;
  }
  Micros inputLead() const override { return kLead; }
  void present(const platform::IndexedFrame& frame) override { presents.emplace_back(now_, frame); }
  void bell() override {}
  void shutdown() override {}

 private:
  void passTo(Micros t) {
    now_ = std::max(now_, std::min(t, endAt));
    if (now_ >= endAt) throw Finished{};
  }
  bool deliverDue(platform::InputSink& sink) {
    bool any = false;
    while (!arrivals_.empty() && arrivals_.begin()->first <= now_) {
      sink.onKeyEvent(arrivals_.begin()->second);
      arrivals_.erase(arrivals_.begin());
      any = true;
    }
    return any;
  }

  Micros now_ = 0;
  std::multimap<Micros, platform::KeyEvent> arrivals_;
};

// The headless backend, with the machine's time at every look recorded.
class RecordingHeadless final : public platform::Platform {
 public:
  platform::HeadlessPlatform inner;
  Micros endAt = 0;
  std::vector<Micros> takes;
  std::function<Micros()> machineTime;

  Micros now() override { return inner.now(); }
  void takeInput(Micros until, platform::InputSink& sink) override {
    struct Seen final : platform::InputSink {
      platform::InputSink& target;
      bool any = false;
      explicit Seen(platform::InputSink& t) : target(t) {}
      void onKeyEvent(const platform::KeyEvent& e) override {
        any = true;
        target.onKeyEvent(e);
      }
    } seen(sink);
    const Micros at = machineTime();
    if (at >= endAt) throw InstantHost::Finished{};
    inner.takeInput(std::min(until, endAt), seen);
    if (seen.any) takes.push_back(std::max(at, inner.now()));
  }
  void sleepUntil(Micros until) override { inner.sleepUntil(until); }
  void present(const platform::IndexedFrame& frame) override { inner.present(frame); }
  void bell() override {}
  void shutdown() override {}
};

using Body = std::function<void(console::Console&, ProgramState&)>;

struct AnswerCase {
  std::string name;
  Body body;
  std::vector<std::pair<Micros, platform::KeyEvent>> keys;  // the last is the one measured
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

platform::KeyEvent pc(PcKey k) { return GameFixture::key(k); }

// Runs `body` until the host's time reaches `end`; returns the video memory then.
template <typename Host>
platform::IndexedFrame runOn(Host& host, const AnswerCase& c, Micros end) {
  console::Console console(host);
  ProgramState state;
  host.machineTime = [&] { return console.clock().now(); };
  host.endAt = end;
  console.setGraphicsMode();
  try {
    c.body(console, state);
    for (;;) console.pollKey();
  } catch (const console::ProgramExit&) {
  } catch (const InstantHost::Finished&) {
  }
  return console.screen().pixels();
}

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// On a host that computes at once, a key's answer is on the screen at the
// very moment the key arrives, whatever the screen was doing; and the
// machine takes each key at the same moment of its own time as on the
// virtual clock, which has no lead.
TEST_P(AnswerTest, ShowsAtOnceAndKeepsTheMachinesTimes) {
  const auto& c = GetParam();
  const Micros arrival = c.keys.back().first;
  const Micros end = arrival + 3'000'000;

  InstantHost host;
  for (const auto& [at, e] : c.keys) host.keyAt(at, e);
  const auto answer = runOn(host, c, end);

  RecordingHeadless reference;
  for (const auto& [at, e] : c.keys) reference.inner.scheduleAt(at, e);
  const auto referenceAnswer = runOn(reference, c, end);
  ASSERT_EQ(answer, referenceAnswer);

  auto shown = std::find_if(host.presents.begin(), host.presents.end(),
                            [&](const auto& p) { return p.first >= arrival && p.second == answer; });
  ASSERT_NE(shown, host.presents.end()) << "the answer was never presented";
  EXPECT_EQ(shown->first, arrival);

  EXPECT_EQ(host.takes, reference.takes);
  EXPECT_EQ(host.takes.size(), c.keys.size());
}

std::vector<AnswerCase> answerCases() {
  using console::cp866;
  const auto menu = [](console::Console& c, ProgramState& s) { runMainMenu(c, s); };
  const auto help = [](console::Console& c, ProgramState& s) { runHelpScreen(c, s); };
  const auto credits = [](console::Console& c, ProgramState& s) { runCreditsScreen(c, s); };
  const auto program = [](console::Console& c, ProgramState& s) { runProgram(c, s); };
  const auto line = [](console::Console& c, ProgramState&) { c.readLine(); };
  const auto phone = [](console::Console& c, ProgramState& s) {
    if (runPhoneCall(c, s)) runOrderingQuestion(c, s);
  };
  const auto ladder = [](console::Console& c, ProgramState& s) {
    runQuestionStep(c, s, QuestionLadder[0]);
    runQuestionStep(c, s, QuestionLadder[1]);
  };
  const auto phoneKeys = [](Micros pauseKey) {
    return std::vector<std::pair<Micros, platform::KeyEvent>>{{500'000, keyForText('2')},
                                                              {600'000, keyForText('3')},
                                                              {700'000, pc(PcKey::Enter)},
                                                              {pauseKey, pc(PcKey::LeftShift)}};
  };
  return {
      {"MenuChoiceEarlyInAPass", menu, {{1'000'000, keyForText('2')}}},
      {"MenuChoiceLateInAPass", menu, {{1'013'000, keyForText('2')}}},
      {"MenuChoiceToCredits", menu, {{1'007'500, keyForText('3')}}},
      {"EscOnHelp", help, {{1'000'000, pc(PcKey::Esc)}}},
      {"EscOnHelpWhileItPrints", help, {{1'021'000, pc(PcKey::Esc)}}},
      {"EscOnCredits", credits, {{1'500'000, pc(PcKey::Esc)}}},
      {"KeyOnTheTitle", program, {{1'200'000, pc(PcKey::Space)}}},
      {"LineInputEcho", line, {{400'000, keyForText('x')}, {900'000, keyForText('y')}}},
      {"LineInputBackspace", line, {{400'000, keyForText('x')}, {900'000, pc(PcKey::Backspace)}}},
      {"KeyEndingAPause", phone, phoneKeys(1'300'000)},
      {"KeyEndingAPauseAtOnce", phone, phoneKeys(700'001)},
      {"LadderAnswer", ladder, {{1'000'000, keyForText(QuestionLadder[0].correctKeys[0])}}},
      {"LadderWrongAnswer", ladder, {{1'000'000, keyForText('d')}}},
      // Long after the passes began to be skipped.
      {"MenuChoiceAfterALongWait", menu, {{6'543'210, keyForText('2')}}},
      {"LineInputEchoAfterALongWait", line, {{4'000'000, keyForText('x')}}},
      {"EscOnCreditsAfterALongWait", credits, {{5'000'001, pc(PcKey::Esc)}}},
      {"ShiftThenLadderAnswerAfterLongWaits",
       ladder,
       {{3'210'000, pc(PcKey::LeftShift)}, {7'777'777, keyForText(QuestionLadder[0].correctKeys[0])}}},
  };
}

INSTANTIATE_TEST_SUITE_P(KindsOfWait, AnswerTest, ::testing::ValuesIn(answerCases()),
                         [](const auto& param) { return param.param.name; });

// A polling screen that changes nothing is not run pass by pass on the
// host: after a second its looks for input sleep until a key comes (or for
// ten seconds).
TEST(StillScreenTest, HardlyWakesTheHost) {
  const Body screens[] = {
      [](console::Console& c, ProgramState& s) { runMainMenu(c, s); },
      [](console::Console& c, ProgramState& s) { runHelpScreen(c, s); },
      [](console::Console& c, ProgramState& s) { runCreditsScreen(c, s); },
      // Not the first: its passes write (PassesThatTheRasterShowsChangingAreNotSkipped).
      [](console::Console& c, ProgramState& s) { runQuestionStep(c, s, QuestionLadder[1]); },
  };
  for (std::size_t i = 0; i < std::size(screens); ++i) {
    SCOPED_TRACE(i);
    InstantHost host;
    runOn(host, AnswerCase{"still", screens[i], {}}, 10'000'000);
    const auto wakes =
        std::count_if(host.looks.begin(), host.looks.end(), [](Micros t) { return t >= 2'000'000; });
    EXPECT_LE(wakes, 9);
    EXPECT_GE(host.looks.size(), 20u);  // the first second is played pass by pass
  }
}

// The first ladder question prints its first item's last three blanks on
// row 2 and then the second item over them: now and then the raster reads
// those cells between the two, and a frame shows them blank. Its passes
// leave the same picture at every look, but the raster shows something
// new, so they are not skipped and the flicker goes on as it began.
TEST(StillScreenTest, PassesThatTheRasterShowsChangingAreNotSkipped) {
  InstantHost host;
  const auto settled =
      runOn(host,
            AnswerCase{"ladder",
                       [](console::Console& c, ProgramState& s) { runQuestionStep(c, s, QuestionLadder[0]); },
                       {}},
            6'000'000);
  const auto blankOnlyThere = [&](const platform::IndexedFrame& f) {
    bool differs = false;
    for (int y = 0; y < platform::kScreenHeight; ++y)
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        const auto i = static_cast<std::size_t>(y * platform::kScreenWidth + x);
        if (f[i] == settled[i]) continue;
        if (y < 14 || y >= 28 || x >= 24 || f[i] != 0) return false;
        differs = true;
      }
    return differs;
  };
  int first = 0, later = 0;
  for (const auto& [at, frame] : host.presents) {
    if (!blankOnlyThere(frame)) continue;
    if (at < 1'000'000) ++first;
    if (at >= 1'500'000) ++later;
  }
  EXPECT_GT(first, 0) << "no flicker in the first second";
  EXPECT_GT(later, 0) << "no flicker from 1.5 s on";
  // Every pass looked for input, as in the first second.
  ASSERT_GE(host.looks.size(), 20u);
  const Micros pass = host.looks[11] - host.looks[10];
  const auto looksLater =
      std::count_if(host.looks.begin(), host.looks.end(), [](Micros t) { return t >= 1'500'000; });
  EXPECT_GE(looksLater, 4'500'000 / pass - 1) << "passes of " << pass << " us skipped";
}

// The key is still taken at the look where running every pass would have
// taken it: the first look of the passes' grid at or after its arrival.
TEST(StillScreenTest, KeyIsTakenWhereThePassesWouldHaveTakenIt) {
  for (const Micros arrival : {Micros{1'500'000}, Micros{3'000'000}, Micros{5'555'555}, Micros{9'000'123}}) {
    SCOPED_TRACE(arrival);
    std::vector<Micros> looks;
    Micros taken = -1;
    const Body screen = [&](console::Console& c, ProgramState&) {
      for (;;) {
        c.locate(5, 10);
        c.printText(console::cp866("Жду"), ItemEnd::Join);
        if (!c.pollKey().empty()) break;
        looks.push_back(c.clock().now());  // where this pass looked for input
      }
      taken = c.clock().now();
    };
    RecordingHeadless virtualClock;
    virtualClock.inner.scheduleAt(arrival, keyForText('2'));
    runOn(virtualClock, AnswerCase{"grid", screen, {}}, arrival + 500'000);
    ASSERT_GE(looks.size(), 20u);
    const Micros first = looks[10], pass = looks[11] - looks[10];
    ASSERT_EQ(looks[12] - looks[11], pass);
    EXPECT_EQ(taken, first + (arrival - first + pass - 1) / pass * pass);

    const Micros onVirtual = taken;
    looks.clear();
    InstantHost real;
    real.keyAt(arrival, keyForText('2'));
    runOn(real, AnswerCase{"grid", screen, {}}, arrival + 500'000);
    EXPECT_EQ(taken, onVirtual);
  }
}

// A long answer runs at most the lead ahead of the host, and a pause begun
// in it still stands on the screen for at least its whole length.
TEST(AnswerLeadTest, LongAnswerAndPauseAfterIt) {
  InstantHost host;
  const Micros arrival = 1'000'000;
  host.keyAt(arrival, keyForText('x'));
  Micros printed = 0, printedOnMachine = 0, messageShown = 0, pauseStart = 0, pauseEnd = 0, pauseEndHost = 0;
  const AnswerCase c{"long",
                     [&](console::Console& con, ProgramState&) {
                       while (con.pollKey().empty()) {
                       }
                       for (int i = 0; i < 5000; ++i) con.printText(console::cp866("x"), ItemEnd::Join);
                       printed = host.now();
                       printedOnMachine = con.clock().now();
                       con.clearScreen();
                       con.printText(console::cp866("Пауза"), ItemEnd::Join);
                       messageShown = host.now();
                       pauseStart = con.clock().now();
                       con.pause(1);
                       pauseEnd = con.clock().now();
                       pauseEndHost = host.now();
                     },
                     {}};
  runOn(host, c, arrival + 5'000'000);
  // Half a second of printing or more, so the machine reaches the lead
  // and keeps it.
  ASSERT_GE(printedOnMachine - arrival, 500'000);
  EXPECT_GE(printedOnMachine - printed, InstantHost::kLead);
  EXPECT_LE(printedOnMachine - printed, InstantHost::kLead + kFrame);
  const Micros ticks = console::timerTick(pauseEnd) - console::timerTick(pauseStart);
  EXPECT_EQ(ticks, 18);  // one second is 18 ticks, to the tick
  EXPECT_GE(pauseEndHost - messageShown, pauseEnd - pauseStart);
}

}  // namespace
}  // namespace zuh::testing
