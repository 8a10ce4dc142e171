// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "shell/program_flow.h"
#include "shell/title_screen.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::ColorIndex;
using console::PixelPoint;

struct Box {
  int left, top, right, bottom;
  bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The outlines of the three letters, corners included.
constexpr Box kLetterBoxes[] = {{130, 30, 250, 140}, {260, 30, 360, 140}, {370, 30, 470, 140}};

class TitleScreenTest : public ::testing::Test, public GameFixture {
 protected:
  void SetUp() override { console.setGraphicsMode(); }
  const platform::IndexedFrame& pixels() const { return console.screen().pixels(); }
  int pixel(int x, int y) const { return console.screen().pixel(x, y); }

  // The logo alone, drawn on a fresh screen with the pen as setGraphicsMode leaves it.
  static platform::IndexedFrame referenceLogo() {
    GameFixture fresh;
    fresh.console.setGraphicsMode();
    drawLogo(fresh.console);
    return fresh.console.screen().pixels();
  }
  // Whether the pixels of the logo's area are as in `logo`.
  ::testing::AssertionResult logoAreaIs(const platform::IndexedFrame& logo) const {
    for (int y = 30; y <= 140; ++y)
      for (int x = 130; x <= 470; ++x)
        if (pixel(x, y) != logo[static_cast<std::size_t>(y * 640 + x)])
          return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << pixel(x, y);
    return ::testing::AssertionSuccess();
  }
};

// The insides counted from the outlines: the Z is two bars of 119 by 19
// pixels, a row of 49 under the top bar and one above the bottom bar, and a
// band of 49 pixels in each of the 69 rows between its diagonals; the U and
// the H are each two uprights of 19 by 109 and a bar of 61 by 19.
TEST_F(TitleScreenTest, EachLetterIsFilledInsideItsOutlineAndNothingElseChanges) {
  drawLogo(console);
  std::map<int, int> counts;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const int c = pixel(x, y);
      ++counts[c];
      const bool inLogo = std::ranges::any_of(kLetterBoxes, [&](const Box& b) { return b.holds(x, y); });
      if (!inLogo) {
        ASSERT_EQ(c, 0) << "(" << x << ", " << y << ") outside the letters changed";
      }
      for (int letter = 0; letter < 3; ++letter)
        if (c == logoLetters[static_cast<std::size_t>(letter)].fillColor) {
          ASSERT_TRUE(kLetterBoxes[letter].holds(x, y))
              << "colour " << c << " outside its letter at " << x << ", " << y;
        }
    }
  EXPECT_EQ(counts[3], 2 * 119 * 19 + 2 * 49 + 69 * 49);
  EXPECT_EQ(counts[4], 2 * 19 * 109 + 61 * 19);
  EXPECT_EQ(counts[1], 2 * 19 * 109 + 61 * 19);
  // Only the outlines are white: each is a closed line 600 pixels long.
  EXPECT_EQ(counts[15], 3 * 600);
  // The notches of the letters stay black, and so does the gap between them.
  const PixelPoint unfilled[] = {{140, 80},  {240, 90}, {300, 60}, {420, 50},
                                 {420, 120}, {255, 35}, {365, 100}};
  for (auto p : unfilled) EXPECT_EQ(pixel(p.x, p.y), 0) << p.x << ", " << p.y;
}

TEST_F(TitleScreenTest, LogoLeavesThePenAtTheLastSeedAndTheTextAlone) {
  console.locate(7, 9);
  console.setColor(6);
  drawLogo(console);
  EXPECT_EQ(console.screen().penColor(), 1);
  EXPECT_EQ(console.screen().penPosition(), (PixelPoint{371, 35}));
  EXPECT_EQ(console.screen().cursorRow(), 7);
  EXPECT_EQ(console.screen().cursorColumn(), 9);
  EXPECT_EQ(console.screen().textColor(), 6);
}

// The outlines are white whatever pen colour the screen before left.
TEST_F(TitleScreenTest, LogoIsTheSameWhateverThePenColourWas) {
  const auto reference = referenceLogo();
  for (int pen : {14, 0, 3, 4, 1}) {
    console.setColor(pen);
    console.clearScreen();  // the pen takes the text colour
    ASSERT_EQ(console.screen().penColor(), pen);
    drawLogo(console);
    EXPECT_EQ(pixels(), reference) << "pen colour " << pen;
  }
}

struct EndKey {
  const char* name;
  platform::KeyEvent press;
  console::KeyString polled;
};

class TitleScreenKeys : public TitleScreenTest, public ::testing::WithParamInterface<EndKey> {};

TEST_P(TitleScreenKeys, AnyKeyEndsIt) {
  const auto reference = referenceLogo();
  // A few passes go by before the key.
  for (int i = 0; i < 5; ++i) platform.queueBatch({});
  platform.queue(GetParam().press);
  ASSERT_EQ(run([&] { runTitleScreen(console, state); }), RunEnd::Returned);
  EXPECT_EQ(state.lastKey, GetParam().polled);
  EXPECT_TRUE(showsText(1, 29, "Пушистый  холодильник", 14));
  EXPECT_TRUE(showsText(18, 32, "P R E S E N T S", 4));
  EXPECT_TRUE(logoAreaIs(reference)) << "the texts touch the logo";
  EXPECT_EQ(console.screen().cursorRow(), 19);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().textColor(), 4);
  EXPECT_EQ(console.screen().penColor(), 1);
  for (int row : {2, 12, 17, 19, 25}) EXPECT_TRUE(rowIsEmpty(row)) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TitleScreenKeys,
    ::testing::Values(EndKey{"Letter", GameFixture::key(PcKey::X), console::KeyString{'x'}},
                      EndKey{"Digit", GameFixture::key(PcKey::Digit1), console::KeyString{'1'}},
                      EndKey{"Esc", GameFixture::key(PcKey::Esc), console::KeyString{27}},
                      EndKey{"Enter", GameFixture::key(PcKey::Enter), console::KeyString{13}},
                      EndKey{"F1", GameFixture::key(PcKey::F1), console::KeyString{0, 0x3B}},
                      EndKey{"Up", GameFixture::key(PcKey::Up), console::KeyString{0, 0x48}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TitleScreenTest, KeysThatMakeNoKeyStringDoNotEndIt) {
  platform.queue({platform::KeyEvent::Kind::KeyDown, 0, 0x2A});   // Shift alone
  platform.queue(GameFixture::key(PcKey::Enter, {.alt = true}));  // Alt+Enter gives nothing
  EXPECT_EQ(run([&] { runTitleScreen(console, state); }), RunEnd::InputExhausted);
  EXPECT_TRUE(state.lastKey.empty());
}

// The pass that polls the key still prints the caption, so a key waiting at
// the start leaves the red caption after one pass.
TEST_F(TitleScreenTest, AKeyWaitingAtTheStartEndsTheFirstPass) {
  int looks = 0;
  platform.onInputLook = [&] { ++looks; };
  platform.queue(GameFixture::key(PcKey::Space));
  ASSERT_EQ(run([&] { runTitleScreen(console, state); }), RunEnd::Returned);
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(state.lastKey, console::KeyString{' '});
  EXPECT_TRUE(showsText(18, 32, "P R E S E N T S", 4));
}

// What the display shows: sampled at every pass over three seconds, the
// caption is red in most frames and white now and then.
TEST_F(TitleScreenTest, CaptionFlickersOnTheDisplay) {
  platform.scheduleAt(platform.now() + 3'000'000, GameFixture::key(PcKey::Space));
  int white = 0, red = 0, samples = 0;
  platform.onInputLook = [&] {
    const auto& frame = platform.lastPresented();
    bool anyWhite = false, anyRed = false;
    for (int y = 17 * 14; y < 18 * 14; ++y)
      for (int x = 31 * 8; x < 46 * 8; ++x) {
        anyWhite |= frame[static_cast<std::size_t>(y * 640 + x)] == 15;
        anyRed |= frame[static_cast<std::size_t>(y * 640 + x)] == 4;
      }
    ++samples;
    white += anyWhite;
    red += anyRed && !anyWhite;
  };
  ASSERT_EQ(run([&] { runTitleScreen(console, state); }), RunEnd::Returned);
  ASSERT_GT(samples, 100);
  EXPECT_GE(white * 10, samples) << white << " of " << samples << " samples show white";
  EXPECT_GT(red * 2, samples) << red << " of " << samples << " samples show red alone";
}

class TitleInProgramTest : public ::testing::Test, public GameFixture {
 protected:
  RunEnd runWhole() {
    return run([&] { runProgram(console, state); });
  }
};

TEST_F(TitleInProgramTest, TheKeyThatEndsTheTitleChoosesNothing) {
  press(PcKey::Esc);
  EXPECT_EQ(runWhole(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(6, 33, "1 - ИГРAТЬ", 14));
  EXPECT_TRUE(showsText(9, 33, "ESC - ВЫХОД", 14));
  EXPECT_TRUE(rowIsEmpty(1)) << "the title screen was cleared";
  EXPECT_TRUE(rowIsEmpty(18));
}

TEST_F(TitleInProgramTest, ASecondKeyTypedAheadMakesTheMenuChoice) {
  platform.queueBatch({GameFixture::key(PcKey::X), GameFixture::key(PcKey::Esc)});
  EXPECT_EQ(runWhole(), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_TRUE(rowIsEmpty(6)) << "the menu was never shown";
  EXPECT_TRUE(rowIsEmpty(1));
}

}  // namespace
}  // namespace zuh::testing
