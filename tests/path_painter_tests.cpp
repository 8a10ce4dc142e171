// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/fatal_error.h"
#include "console/path_painter.h"
#include "support/test_support.h"

namespace zuh::console {
void PrintTo(const PixelPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace zuh::console

namespace zuh::testing {
namespace {

using console::ColorIndex;
using console::PixelPoint;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

constexpr int kW = 640;
constexpr int kH = 350;

class PainterTest : public ::testing::Test, public GameFixture {
 protected:
  void SetUp() override { console.setGraphicsMode(); }

  console::TextScreen& screen() { return console.screen(); }
  void path(std::string_view ascii) { console::drawPath(screen(), console::fromUtf8(ascii)); }

  PixelSet lit() const {
    PixelSet out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (console.screen().pixel(x, y) != 0) out.insert({x, y});
    return out;
  }
  std::set<int> colorsLit() const {
    std::set<int> out;
    for (auto p : console.screen().pixels())
      if (p != 0) out.insert(p);
    return out;
  }
  int count(ColorIndex c) const { return static_cast<int>(std::ranges::count(console.screen().pixels(), c)); }
  void setRow(int y, ColorIndex c) {
    for (int x = 0; x < kW; ++x) screen().setPixel(x, y, c);
  }
};

// ---- Paths ----

struct PathCase {
  std::vector<std::string> paths;  // drawn one after another from the pen of setGraphicsMode
  int pixels;                      // pixels lit afterwards
  PixelPoint pen;
  int color;  // of every lit pixel
};

void PrintTo(const PathCase& c, std::ostream* os) {
  for (const auto& p : c.paths) *os << "\"" << p << "\" ";
}

class PathTable : public PainterTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTable, LightsThePixelsAndLeavesThePen) {
  const PathCase& c = GetParam();
  for (const auto& p : c.paths) path(p);
  EXPECT_EQ(static_cast<int>(lit().size()), c.pixels);
  EXPECT_EQ(screen().penPosition(), c.pen);
  if (c.pixels > 0) {
    EXPECT_EQ(colorsLit(), std::set<int>{c.color});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTable,
    ::testing::Values(
        PathCase{{"BM130,30"}, 0, {130, 30}, 15}, PathCase{{"BM130,30R120"}, 121, {250, 30}, 15},
        PathCase{{"BM100,100U20"}, 21, {100, 80}, 15}, PathCase{{"BM100,100D20"}, 21, {100, 120}, 15},
        PathCase{{"BM100,100L20"}, 21, {80, 100}, 15}, PathCase{{"BM100,100E20"}, 21, {120, 80}, 15},
        PathCase{{"BM100,100F20"}, 21, {120, 120}, 15}, PathCase{{"BM100,100G20"}, 21, {80, 120}, 15},
        PathCase{{"BM100,100H20"}, 21, {80, 80}, 15},
        // The count left out counts as 1, before a letter and at the end.
        PathCase{{"BM10,10R"}, 2, {11, 10}, 15}, PathCase{{"BM10,10RD"}, 3, {11, 11}, 15},
        PathCase{{"BM10,10R0"}, 1, {10, 10}, 15},
        // Blanks and tabs anywhere, between digits too.
        PathCase{{" B M 1 0 , 1 0 R 1 0 "}, 11, {20, 10}, 15}, PathCase{{"BM10,10\tR1\t0"}, 11, {20, 10}, 15},
        // Signs: "-" negates what follows, "+" changes nothing.
        PathCase{{"BM10,10R-5"}, 6, {5, 10}, 15}, PathCase{{"BM10,10R--5"}, 6, {15, 10}, 15},
        PathCase{{"BM10,10R+-+5"}, 6, {5, 10}, 15}, PathCase{{"BM10,10U-5"}, 6, {10, 15}, 15},
        PathCase{{"BM10,10R9999"}, 630, {10009, 10}, 15},
        // M absolute, and relative when a sign follows it.
        PathCase{{"BM100,100M10,20"}, 91, {10, 20}, 15}, PathCase{{"BM100,100M+10,-20"}, 21, {110, 80}, 15},
        PathCase{{"BM100,100M-10,5"}, 11, {90, 105}, 15}, PathCase{{"BM100,100BM+10,20"}, 0, {110, 120}, 15},
        PathCase{{"BM100,100M10,-20"}, 101, {10, -20}, 15},
        // B holds for the next move only, across a colour command, and not
        // into the next call.
        PathCase{{"BM320,175BR10D10"}, 11, {330, 185}, 15}, PathCase{{"BC4R10"}, 0, {330, 175}, 15},
        PathCase{{"BM10,10B", "R10"}, 11, {20, 10}, 15}, PathCase{{"BBM10,10R10"}, 11, {20, 10}, 15},
        // Colours: the pen keeps one from call to call; 16-255 count as 15.
        PathCase{{"C7BM10,10R10"}, 11, {20, 10}, 7}, PathCase{{"C4", "BM10,10R10"}, 11, {20, 10}, 4},
        PathCase{{"C255BM10,10R10"}, 11, {20, 10}, 15}, PathCase{{"C16BM10,10R10"}, 11, {20, 10}, 15},
        PathCase{{"C0BM10,10R10"}, 0, {20, 10}, 0},
        // Off the screen: cut at the edge; the pen goes to the end point anyway.
        PathCase{{"BM10,10R700"}, 630, {710, 10}, 15}, PathCase{{"BM0,10BM-50,+0R100"}, 51, {50, 10}, 15},
        PathCase{{"BM0,-5D4"}, 0, {0, -1}, 15}, PathCase{{"BM5,340D60"}, 10, {5, 400}, 15},
        // A closed outline returns to its start.
        PathCase{{"BM130,30R120D20G70R70D20L120U20E70L70U20"}, 600, {130, 30}, 15},
        PathCase{{""}, 0, {320, 175}, 15}));

TEST_F(PainterTest, LowerCaseDrawsWhatCapitalsDraw) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"bm260,30d110r100u110l20d90l60u90l20", "BM260,30D110R100U110L20D90L60U90L20"},
      {"bm100,100e20f20g20h20", "BM100,100E20F20G20H20"},
      {"c4bm+5,-5m200,200", "C4BM+5,-5M200,200"},
  };
  for (auto [lower, upper] : cases) {
    console.clearScreen();
    path(lower);
    const auto lowerFrame = screen().pixels();
    const auto lowerPen = screen().penPosition();
    const auto lowerColor = screen().penColor();
    console.clearScreen();
    path(upper);
    EXPECT_EQ(lowerFrame, screen().pixels()) << lower;
    EXPECT_EQ(lowerPen, screen().penPosition()) << lower;
    EXPECT_EQ(lowerColor, screen().penColor()) << lower;
    EXPECT_FALSE(lit().empty()) << lower;
  }
}

TEST_F(PainterTest, DrawsInThePenColourNotTheTextColour) {
  console.setColor(14);
  path("BM10,100R5");
  EXPECT_EQ(colorsLit(), std::set<int>{15});
  console.clearScreen();  // the pen takes the text colour
  path("BM10,100R5");
  EXPECT_EQ(colorsLit(), std::set<int>{14});
}

TEST_F(PainterTest, DiagonalMovesAreExactStaircases) {
  path("BM100,100E20");
  PixelSet expected;
  for (int i = 0; i <= 20; ++i) expected.insert({100 + i, 100 - i});
  EXPECT_EQ(lit(), expected);
}

// ---- Lines ----

struct LineCase {
  PixelPoint from;
  PixelPoint to;
  PixelSet pixels;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
}

class LineTable : public PainterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTable, TakesThesePixels) {
  const LineCase& c = GetParam();
  console::drawLine(screen(), c.from, c.to, 9);
  EXPECT_EQ(lit(), c.pixels);
  console.clearScreen();
  console::drawLine(screen(), c.to, c.from, 9);
  EXPECT_EQ(lit(), c.pixels) << "drawn the other way";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTable,
    ::testing::Values(
        // The next row a quarter of a pixel past the current one, from the left end.
        LineCase{{0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        LineCase{{0, 5}, {4, 4}, {{0, 5}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        LineCase{{0, 0}, {8, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        LineCase{{0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        LineCase{{10, 10}, {13, 13}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        LineCase{{10, 10}, {16, 12}, {{10, 10}, {11, 11}, {12, 11}, {13, 11}, {14, 12}, {15, 12}, {16, 12}}},
        LineCase{{7, 7}, {7, 7}, {{7, 7}}},
        // Cut at the edges.
        LineCase{{636, 20}, {700, 20}, {{636, 20}, {637, 20}, {638, 20}, {639, 20}}},
        LineCase{{630, 10},
                 {650, 30},
                 {{630, 10},
                  {631, 11},
                  {632, 12},
                  {633, 13},
                  {634, 14},
                  {635, 15},
                  {636, 16},
                  {637, 17},
                  {638, 18},
                  {639, 19}}},
        LineCase{{-1, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
        LineCase{{3, 346}, {3, 1000}, {{3, 346}, {3, 347}, {3, 348}, {3, 349}}},
        LineCase{{-3, -3}, {1, 1}, {{0, 0}, {1, 1}}},
        // Wholly off the screen, also past a corner.
        LineCase{{-10, -10}, {-1, 500}, {}}, LineCase{{-10, 5}, {5, -10}, {}},
        LineCase{{-32768, 200}, {-5, 200}, {}}));

TEST_F(PainterTest, AFarLineIsCutToTheScreen) {
  console::drawLine(screen(), {-32768, 100}, {32767, 100}, 2);
  EXPECT_EQ(count(2), kW);
  console::drawLine(screen(), {320, -32768}, {320, 32767}, 3);
  EXPECT_EQ(count(3), kH);
}

// ---- Paths outside the grammar ----

class BadPathTable : public PainterTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BadPathTable, IsAnIllegalFunctionCall) {
  try {
    path(GetParam());
    FAIL() << "no error";
  } catch (const console::FatalError& e) {
    EXPECT_TRUE(console::textEquals(e.message(), console::kIllegalFunctionCall));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, BadPathTable,
                         ::testing::Values("Z10", "A1", "BM10,10R10X", "C", "CR10", "C256", "C-1", "M10 20",
                                           "M10", "M10,", "M,10", "R12345", "R1 2 3 4 5", "R-", "R+", "R,5",
                                           "10", "R10;U10", "R10,U10", "M+,5", "BM30000,0R9999",
                                           "BM-30000,0L9999", "R\x01"));

TEST_F(PainterTest, CommandsBeforeTheFaultHaveRun) {
  EXPECT_THROW(path("BM100,200R10C4Q"), console::FatalError);
  EXPECT_EQ(static_cast<int>(lit().size()), 11);
  EXPECT_EQ(screen().penPosition(), (PixelPoint{110, 200}));
  EXPECT_EQ(screen().penColor(), 4);
}

TEST_F(PainterTest, TheConsoleShowsTheFaultAndEndsTheProgramAfterAKey) {
  console.locate(10, 5);
  console.setColor(0);  // the message must show whatever the text colour
  platform.scheduleAt(platform.now() + 500'000, key(PcKey::Space));
  EXPECT_EQ(run([&] { console.drawPath(console::cp866("BM100,50R10Q")); }), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_TRUE(showsText(11, 1, "Illegal function call", 15));
  EXPECT_TRUE(showsText(12, 1, "Нажмите любую клавишу для выхода.", 15));
  EXPECT_EQ(screen().pixel(105, 50), 15) << "the line before the fault stays";
  EXPECT_GE(platform.now(), 500'000) << "the message waited for the key";
}

TEST_F(PainterTest, AKeyPressedBeforeTheFaultDoesNotDismissIt) {
  press(PcKey::A);  // arrives at the first look for input, before the message is up
  EXPECT_EQ(run([&] { console.drawPath(console::cp866("Q")); }), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(1, 1, "Illegal function call", 15));
}

// ---- Flood fill ----

// Every pixel reachable from the seed by steps left, right, up and down
// through pixels not of the border colour.
PixelSet reachable(const platform::IndexedFrame& frame, int x, int y, ColorIndex border) {
  PixelSet seen;
  if (frame[static_cast<std::size_t>(y * kW + x)] == border) return seen;
  std::vector<Pixel> todo{{x, y}};
  seen.insert({x, y});
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    const Pixel next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (auto [nx, ny] : next) {
      if (nx < 0 || nx >= kW || ny < 0 || ny >= kH) continue;
      if (frame[static_cast<std::size_t>(ny * kW + nx)] == border) continue;
      if (seen.insert({nx, ny}).second) todo.push_back({nx, ny});
    }
  }
  return seen;
}

// The fill of a region without pixels of the fill colour: exactly the
// reachable pixels change, to the fill colour.
::testing::AssertionResult fillsExactlyTheReachable(console::TextScreen& screen, int x, int y,
                                                    ColorIndex fill, ColorIndex border) {
  const auto before = screen.pixels();
  const PixelSet region = reachable(before, x, y, border);
  console::floodFill(screen, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), fill, border);
  int wrong = 0;
  std::string first;
  for (int py = 0; py < kH; ++py)
    for (int px = 0; px < kW; ++px) {
      const auto i = static_cast<std::size_t>(py * kW + px);
      const ColorIndex want = region.count({px, py}) ? fill : before[i];
      if (screen.pixels()[i] != want && wrong++ == 0)
        first = std::string("(").append(std::to_string(px)).append(", ").append(std::to_string(py)) +
                ") is " + std::to_string(screen.pixels()[i]) + ", not " + std::to_string(want);
    }
  if (wrong == 0) return ::testing::AssertionSuccess() << region.size() << " pixels filled";
  return ::testing::AssertionFailure() << wrong << " pixels wrong, first " << first;
}

TEST_F(PainterTest, FillWithNoBorderOnTheScreenCoversIt) {
  EXPECT_TRUE(fillsExactlyTheReachable(screen(), 320, 175, 2, 15));
  EXPECT_EQ(count(2), kW * kH);
  EXPECT_EQ(screen().penColor(), 2);
  EXPECT_EQ(screen().penPosition(), (PixelPoint{320, 175}));
}

TEST_F(PainterTest, AnOutlineInAnotherColourIsNoBarrier) {
  path("C4BM300,150R40D40L40U40");
  console::floodFill(screen(), 320, 170, 2, 15);
  EXPECT_EQ(count(2), kW * kH);
}

TEST_F(PainterTest, FillStaysInsideAnOutlineWithDiagonalSides) {
  path("BM320,100F50G50H50E50");  // a diamond of 45-degree lines
  EXPECT_TRUE(fillsExactlyTheReachable(screen(), 320, 120, 5, 15));
  // One pixel inside each side at the middle row gets the fill, one outside does not.
  EXPECT_EQ(screen().pixel(271, 150), 5);
  EXPECT_EQ(screen().pixel(369, 150), 5);
  EXPECT_EQ(screen().pixel(269, 150), 0);
  EXPECT_EQ(screen().pixel(371, 150), 0);
  EXPECT_EQ(count(5), 50 * 50 + 49 * 49);  // rows of 1, 3, ... 99, ... 3, 1 pixels
}

TEST_F(PainterTest, FillWhoseSeedHasTheBorderColourPaintsNothing) {
  path("BM200,200R20");
  const auto before = screen().pixels();
  console::floodFill(screen(), 210, 200, 4, 15);
  EXPECT_EQ(screen().pixels(), before);
  EXPECT_EQ(screen().penColor(), 4);
  EXPECT_EQ(screen().penPosition(), (PixelPoint{210, 200}));
}

TEST_F(PainterTest, FillWhoseSeedIsOffTheScreenOnlyMovesThePen) {
  const PixelPoint seeds[] = {{-1, 10}, {640, 10}, {10, -1}, {10, 350}, {-32768, 32767}};
  path("C6BM100,100R10");
  const auto before = screen().pixels();
  for (auto seed : seeds) {
    console::floodFill(screen(), seed.x, seed.y, 2, 15);
    EXPECT_EQ(screen().pixels(), before) << seed.x << ", " << seed.y;
    EXPECT_EQ(screen().penPosition(), seed);
    EXPECT_EQ(screen().penColor(), 6);
  }
}

TEST_F(PainterTest, FillColoursAbove15CountAs15) {
  path("C4BM100,100R10");
  console::floodFill(screen(), 0, 0, 200, 4);
  EXPECT_EQ(screen().penColor(), 15);
  EXPECT_EQ(count(15), kW * kH - 11);
  console::floodFill(screen(), 0, 0, 2, 99);  // border 99 is 15: the seed is a border pixel
  EXPECT_EQ(count(15), kW * kH - 11);
}

// The fill reaches every open pixel of scattered obstacles, the hard case
// for a fill that works on runs (overhangs on both sides, runs that split
// and join again).
TEST_F(PainterTest, FillMatchesTheReachableRegionOnScatteredObstacles) {
  const double densities[] = {0.2, 0.35, 0.4};
  for (double density : densities) {
    std::mt19937 random(12345);
    std::bernoulli_distribution wall(density);
    std::uniform_int_distribution<int> other(0, 13);  // colours besides the border 15 and the fill 14
    console.clearScreen();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        screen().setPixel(x, y, wall(random) ? 15 : static_cast<ColorIndex>(other(random)));
    screen().setPixel(320, 175, 0);
    EXPECT_TRUE(fillsExactlyTheReachable(screen(), 320, 175, 14, 15)) << density;
  }
}

struct StopCase {
  int gapAt;  // a pixel of row 200 that is not yet of the fill colour, or -1
  bool fillsBelow;
};

class FillStopTable : public PainterTest, public ::testing::WithParamInterface<StopCase> {};

// A run that had nothing but the fill colour does not carry the fill on.
TEST_P(FillStopTable, ARowAlreadyOfTheFillColourStopsTheFill) {
  setRow(200, 2);
  if (GetParam().gapAt >= 0) screen().setPixel(GetParam().gapAt, 200, 0);
  console::floodFill(screen(), 320, 100, 2, 15);
  EXPECT_EQ(screen().pixel(0, 0), 2);
  EXPECT_EQ(screen().pixel(639, 199), 2);
  EXPECT_EQ(screen().pixel(320, 349), GetParam().fillsBelow ? 2 : 0);
  EXPECT_EQ(count(2), GetParam().fillsBelow ? kW * kH : kW * 201);
}

INSTANTIATE_TEST_SUITE_P(Fills, FillStopTable,
                         ::testing::Values(StopCase{-1, false}, StopCase{0, true}, StopCase{639, true},
                                           StopCase{321, true}));

TEST_F(PainterTest, FillThatCannotGrowItsQueueIsOutOfMemory) {
  try {
    console::floodFill(screen(), 320, 175, 2, 15, console::FillLimits{1});
    FAIL() << "no error";
  } catch (const console::FatalError& e) {
    EXPECT_TRUE(console::textEquals(e.message(), console::kOutOfMemory));
  }
  EXPECT_EQ(screen().penColor(), 2);
}

// ---- The fill's memory on patterns made to need many searches at once ----

class FillMemoryTest : public PainterTest {
 protected:
  console::FillStats fill(int x, int y) {
    const auto before = screen().pixels();
    const PixelSet region = reachable(before, x, y, 15);
    const auto stats = console::floodFill(screen(), static_cast<std::int16_t>(x),
                                          static_cast<std::int16_t>(y), 2, 15, console::FillLimits{});
    EXPECT_EQ(count(2), static_cast<int>(region.size()));
    return stats;
  }
};

// Teeth one pixel wide hanging from the top row: every tooth is a search of
// its own for the whole height of the screen.
TEST_F(FillMemoryTest, FineCombNeedsAboutOneSearchPerTooth) {
  for (int x = 1; x < kW; x += 2)
    for (int y = 1; y < kH; ++y) screen().setPixel(x, y, 15);
  const auto stats = fill(0, 0);
  const std::size_t teeth = kW / 2;
  EXPECT_GE(stats.peakPending, teeth);
  EXPECT_LE(stats.peakPending, teeth + 4);
}

// The same comb with the seed at the bottom of one tooth.
TEST_F(FillMemoryTest, FineCombFromTheTipOfATooth) {
  for (int x = 1; x < kW; x += 2)
    for (int y = 1; y < kH; ++y) screen().setPixel(x, y, 15);
  const auto stats = fill(320, 349);
  EXPECT_LE(stats.peakPending, kW / 2 + 4);
}

// A corridor one pixel wide winding from the edge of the screen to its
// middle: the fill walks it with a handful of searches pending.
TEST_F(FillMemoryTest, SpiralNeedsOnlyAFewSearches) {
  int left = 0, top = 0, right = kW - 1, bottom = kH - 1;
  // Walls two pixels apart, each a closed ring with a one-pixel gate.
  bool gateLeft = true;
  while (right - left > 4 && bottom - top > 4) {
    for (int x = left; x <= right; ++x) screen().setPixel(x, top, 15), screen().setPixel(x, bottom, 15);
    for (int y = top; y <= bottom; ++y) screen().setPixel(left, y, 15), screen().setPixel(right, y, 15);
    screen().setPixel(gateLeft ? left : right, (top + bottom) / 2, 0);
    gateLeft = !gateLeft;
    left += 2, top += 2, right -= 2, bottom -= 2;
  }
  const auto stats = fill(1, 1);
  EXPECT_GT(count(2), 100000) << "the corridor winds through most of the screen";
  EXPECT_LE(stats.peakPending, 8u);
}

}  // namespace
}  // namespace zuh::testing
