#include <gtest/gtest.h>

#include "console/machine_clock.h"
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
  ASSERT_GT(looks.size(), 100u);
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

}  // namespace
}  // namespace zuh::testing
