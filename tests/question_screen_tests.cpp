// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/png_frame.h"
#include "quiz/game.h"
#include "quiz/question_ladder.h"
#include "quiz/question_screen.h"
#include "shell/program_flow.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::KeyString;
using console::toUtf8;
using platform::Micros;

const QuestionStep& step(int number) { return QuestionLadder.at(static_cast<std::size_t>(number - 1)); }

// The prize line's number as printNumber shows it, trailing blank included.
std::string numberItem(float value) { return toUtf8(console::numberText(value)) + " "; }

class QuestionScreenTest : public ::testing::Test, public GameFixture {
 protected:
  QuestionScreenTest() {
    platform.idleLimit = 200'000;
    platform.onInputLook = [this] {
      lookTimes.push_back(platform.now());
      if (atLook) atLook(lookTimes.size());
    };
  }

  RunEnd play(int number) {
    return run([&] {
      console.setGraphicsMode();
      outcome = runQuestionStep(console, state, step(number));
    });
  }

  RunEnd playLadder() {
    return run([&] {
      console.setGraphicsMode();
      runLadder(console, state);
    });
  }

  void pressLetter(char letter) { type(std::string(1, letter)); }

  // The right answers to the telephone call and the ordering question; the
  // first key of the second cuts the pause after the first short and is
  // read as typed.
  void passQualifying() {
    type("23");
    press(PcKey::Enter);
    type("bdac");
    press(PcKey::Enter);
  }

  // The step whose question the screen shows, or 0.
  int stepShown() const {
    for (int n = 1; n <= 15; ++n) {
      const auto question = step(n).question;
      const bool shown = question.size() > 79 ? showsText(8, 1, toUtf8(question.first(80)))
                                              : showsText(7, 2, toUtf8(question));
      if (shown) return n;
    }
    return 0;
  }

  // The character of the one press waiting in the keyboard queue, or 0.
  int waitingCharacter() {
    auto& keyboard = console.keyboard();
    return keyboard.waiting() == 1 ? keyboard.peek(0).character : 0;
  }

  std::optional<QuestionOutcome> outcome;
  std::vector<Micros> lookTimes;            // platform time of each look for input
  std::function<void(std::size_t)> atLook;  // called with the number of the look, from 1
};

// --- The prize line --------------------------------------------------------

struct PrizeCase {
  float winnings;
  const char* item;  // the number as printed, sign place and trailing blank included
  friend std::ostream& operator<<(std::ostream& os, const PrizeCase& c) { return os << c.winnings; }
};

class PrizeLineTest : public QuestionScreenTest, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(PrizeLineTest, LabelNumberAndRoublesInTheirZones) {
  const auto& c = GetParam();
  state.Winnings = c.winnings;
  console.setGraphicsMode();
  // A screen of colour 8 shows every cell the line writes, blanks included.
  console.screen().videoMemory().fill(8);
  printPrizeLine(console, state);

  const std::string number = c.item;
  EXPECT_EQ(number, numberItem(c.winnings));
  EXPECT_TRUE(showsText(20, 10, "Ваш выигрыш: ", 1));
  EXPECT_TRUE(showsText(20, 23, blanks(6)));  // the zone blanks up to column 28
  EXPECT_TRUE(showsText(20, 29, number, 1));
  EXPECT_TRUE(showsText(20, 29 + static_cast<int>(number.size()), blanks(14 - number.size())));
  EXPECT_TRUE(showsText(20, 43, "руб.", 1));
  EXPECT_EQ(colorAt(20, 9), 8) << "nothing before column 10";
  EXPECT_EQ(colorAt(20, 47), 8) << "nothing after \"руб.\"";
  EXPECT_EQ(colorAt(19, 10), 8);
  EXPECT_EQ(colorAt(21, 1), 8);
  EXPECT_EQ(console.screen().cursorRow(), 21);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().textColor(), 1);
}

INSTANTIATE_TEST_SUITE_P(Amounts, PrizeLineTest,
                         ::testing::Values(PrizeCase{0, " 0 "}, PrizeCase{100, " 100 "},
                                           PrizeCase{32000, " 32000 "}, PrizeCase{1000000, " 1000000 "}));

// --- One step on the screen -------------------------------------------------

class StepScreenTest : public QuestionScreenTest, public ::testing::WithParamInterface<int> {};

// The commentary as the print rules place it, printed here on a screen of its own.
platform::IndexedFrame commentaryAlone(const QuestionStep& s) {
  GameFixture reference;
  reference.console.setGraphicsMode();
  reference.console.setColor(3);
  reference.console.locate(1, 1);
  for (const auto& item : s.hostTexts) {
    if (item.position) reference.console.locate(item.position->row, item.position->column);
    reference.console.printText(item.text, item.end);
  }
  return reference.console.screen().pixels();
}

TEST_P(StepScreenTest, ShowsPrizeCommentaryQuestionAndOptions) {
  const int n = GetParam();
  const auto& s = step(n);
  state.Winnings = n == 1 ? 0 : step(n - 1).prize;
  ASSERT_EQ(play(n), RunEnd::InputExhausted);

  // The prize line shows what the step before brought.
  EXPECT_TRUE(showsText(20, 10, "Ваш выигрыш: ", 1));
  EXPECT_TRUE(showsText(20, 29, numberItem(state.Winnings), 1));
  EXPECT_TRUE(showsText(20, 43, "руб.", 1));

  // Rows 1-6: the commentary alone, in colour 3, exactly where the print rules put it.
  const auto expected = commentaryAlone(s);
  const auto& pixels = console.screen().pixels();
  const std::size_t commentaryPixels = 6 * 14 * 640;
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + commentaryPixels, expected.begin()))
      << "rows 1-6 differ from the commentary printed alone";

  const std::string question = toUtf8(s.question);
  if (s.question.size() > 79) {
    // Too long for row 7 from column 2: the fit rule starts it on row 8.
    ASSERT_EQ(n, 10);
    EXPECT_TRUE(rowIsEmpty(7));
    const auto bytes = console::fromUtf8(question);
    EXPECT_TRUE(showsText(8, 1, toUtf8(console::Cp866View(bytes).first(80)), 14));
    EXPECT_TRUE(showsText(9, 1, toUtf8(console::Cp866View(bytes).subspan(80)), 14));
  } else {
    EXPECT_FALSE(colorAt(7, 1));
    EXPECT_TRUE(showsText(7, 2, question, 14));
    EXPECT_TRUE(rowIsEmpty(8));
    EXPECT_TRUE(rowIsEmpty(9));
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(colorAt(10 + i, 1));
    EXPECT_TRUE(showsText(10 + i, 2, toUtf8(s.options[static_cast<std::size_t>(i)]), 2)) << "option " << i;
  }
  for (int row : {14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25}) EXPECT_TRUE(rowIsEmpty(row)) << "row " << row;

  // Option d's NewLine leaves the cursor where a wrong-answer message goes.
  EXPECT_EQ(console.screen().cursorRow(), 14);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().textColor(), 2);
  EXPECT_FALSE(outcome);
}

// What the window shows once the step waits is the whole step; a picture of
// it goes to the tests' output directory for a look by eye.
TEST_P(StepScreenTest, WindowShowsTheWaitingStep) {
  const int n = GetParam();
  state.Winnings = n == 1 ? 0 : step(n - 1).prize;
  ASSERT_EQ(play(n), RunEnd::InputExhausted);
  EXPECT_TRUE(platform.lastPresented() == console.screen().pixels());
  const auto folder = outputDirectory() / "question_steps";
  std::filesystem::create_directories(folder);
  const std::string name = (n < 10 ? "step0" : "step") + std::to_string(n) + ".png";
  platform::writeFramePng(folder / name, platform.lastPresented());
}

INSTANTIATE_TEST_SUITE_P(AllFifteen, StepScreenTest, ::testing::Range(1, 16));

TEST_F(QuestionScreenTest, WaitingChangesNothingOnTheScreen) {
  std::vector<platform::IndexedFrame> frames;
  atLook = [&](std::size_t) { frames.push_back(console.screen().pixels()); };
  ASSERT_EQ(play(12), RunEnd::InputExhausted);
  ASSERT_GE(frames.size(), 3u);
  for (const auto& frame : frames) EXPECT_TRUE(frame == frames.front());
}

// --- Keys ----------------------------------------------------------------

struct RightKey {
  int step;
  char key;
  friend std::ostream& operator<<(std::ostream& os, const RightKey& c) {
    return os << "step " << c.step << ", key " << c.key;
  }
};

class RightKeyTest : public QuestionScreenTest, public ::testing::WithParamInterface<RightKey> {};

TEST_P(RightKeyTest, StoresThePrizeAndClears) {
  const auto& c = GetParam();
  state.Winnings = 777;
  pressLetter(c.key);
  ASSERT_EQ(play(c.step), RunEnd::Returned);
  EXPECT_EQ(outcome, QuestionOutcome::Correct);
  EXPECT_EQ(state.Winnings, step(c.step).prize);
  EXPECT_EQ(state.lastKey, KeyString{static_cast<console::Byte>(c.key)});
  EXPECT_TRUE(screenIsEmpty());
  EXPECT_EQ(console.screen().cursorRow(), 1);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

// Step 1 cannot be lost: all four are right.
INSTANTIATE_TEST_SUITE_P(Steps, RightKeyTest,
                         ::testing::Values(RightKey{1, 'a'}, RightKey{1, 'b'}, RightKey{1, 'c'},
                                           RightKey{1, 'd'}, RightKey{2, 'c'}, RightKey{4, 'a'},
                                           RightKey{10, 'd'}, RightKey{14, 'a'}, RightKey{15, 'c'}));

struct WrongKey {
  int step;
  char key;
  const char* message;  // nullptr: none
  friend std::ostream& operator<<(std::ostream& os, const WrongKey& c) {
    return os << "step " << c.step << ", key " << c.key;
  }
};

class WrongKeyTest : public QuestionScreenTest, public ::testing::WithParamInterface<WrongKey> {};

// A wrong key shows the step's message at row 14 in colour 2 and holds it for
// a second (18 timer ticks: 0.934 to 0.989 s); without a message the step
// ends at once.
TEST_P(WrongKeyTest, ShowsTheMessageForASecondOrLeavesAtOnce) {
  const auto& c = GetParam();
  state.Winnings = 555;
  pressLetter(c.key);
  bool messageShown = false;
  atLook = [&](std::size_t look) {
    if (look == 2 && c.message) {
      messageShown = showsText(14, 1, c.message, 2);
      EXPECT_TRUE(rowIsEmpty(15));
    }
  };
  ASSERT_EQ(play(c.step), RunEnd::Returned);
  const Micros end = platform.now();
  EXPECT_EQ(outcome, QuestionOutcome::Wrong);
  EXPECT_EQ(state.Winnings, 555) << "a wrong answer never changes the winnings";
  EXPECT_TRUE(screenIsEmpty());
  ASSERT_GE(lookTimes.size(), 1u);
  if (c.message) {
    EXPECT_TRUE(messageShown);
    ASSERT_GE(lookTimes.size(), 2u);
    const Micros held = end - lookTimes[1];
    EXPECT_GE(held, 920'000);
    EXPECT_LE(held, 1'000'000);
  } else {
    EXPECT_EQ(lookTimes.size(), 1u) << "no pause: nothing looks for input after the key";
    EXPECT_LT(end - lookTimes[0], 50'000);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, WrongKeyTest,
                         ::testing::Values(WrongKey{2, 'a', nullptr}, WrongKey{3, 'd', nullptr},
                                           WrongKey{5, 'b', nullptr},
                                           WrongKey{6, 'a', "Ваш  выигрыш -  1000 рублей!"},
                                           WrongKey{7, 'd', "Ваш  выигрыш -  1000  рублей!"},
                                           WrongKey{10, 'a', "Ваш  выигрыш - 1000  рублей!"},
                                           WrongKey{11, 'b', "Ваш  выигрыш - 32000  рублей!"},
                                           WrongKey{15, 'd', "Ваш  выигрыш - 32000  рублей!"}));

TEST_F(QuestionScreenTest, KeyDuringTheMessageEndsItAndStaysWaiting) {
  pressLetter('a');
  Micros pressedAt = 0;
  atLook = [&](std::size_t look) {
    if (look == 2) {
      pressedAt = platform.now() + 300'000;
      platform.scheduleAt(pressedAt, keyForText('2'));
    }
  };
  ASSERT_EQ(play(6), RunEnd::Returned);
  EXPECT_EQ(outcome, QuestionOutcome::Wrong);
  EXPECT_LT(platform.now() - pressedAt, 20'000) << "the key ended the pause";
  EXPECT_EQ(waitingCharacter(), '2') << "the key waits for the menu";
}

TEST_F(QuestionScreenTest, KeyTypedBeforeTheMessageDoesNotShortenIt) {
  typeAhead("a1");
  ASSERT_EQ(play(8), RunEnd::Returned);
  EXPECT_EQ(outcome, QuestionOutcome::Wrong);
  ASSERT_GE(lookTimes.size(), 2u);
  EXPECT_GE(platform.now() - lookTimes[1], 920'000);
  EXPECT_EQ(waitingCharacter(), '1');
}

struct QuitCase {
  int step;
  float winnings;
  friend std::ostream& operator<<(std::ostream& os, const QuitCase& c) {
    return os << "step " << c.step << " at " << c.winnings;
  }
};

class QuitTest : public QuestionScreenTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, EscLeavesAtOnceAndKeepsTheWinnings) {
  const auto& c = GetParam();
  state.Winnings = c.winnings;
  press(PcKey::Esc);
  ASSERT_EQ(play(c.step), RunEnd::Returned);
  EXPECT_EQ(outcome, QuestionOutcome::Quit);
  EXPECT_EQ(state.Winnings, c.winnings);
  EXPECT_EQ(state.lastKey, KeyString{27});
  EXPECT_TRUE(screenIsEmpty());
  EXPECT_EQ(lookTimes.size(), 1u) << "no pause after ESC";
}

// Step 1 in a first game, step 1 after a game that ended at 32000, a step
// with a message.
INSTANTIATE_TEST_SUITE_P(Steps, QuitTest,
                         ::testing::Values(QuitCase{1, 0}, QuitCase{1, 32000}, QuitCase{9, 8000},
                                           QuitCase{15, 500000}));

struct IgnoredKey {
  const char* name;
  platform::KeyEvent event;
  friend std::ostream& operator<<(std::ostream& os, const IgnoredKey& c) { return os << c.name; }
};

class IgnoredKeyTest : public QuestionScreenTest, public ::testing::WithParamInterface<IgnoredKey> {};

// On step 1 every option key is right, so a key taken for one would end the
// step with Correct before the ESC that follows it.
TEST_P(IgnoredKeyTest, StepKeepsWaiting) {
  platform.queue(GetParam().event);
  press(PcKey::Esc);
  ASSERT_EQ(play(1), RunEnd::Returned);
  EXPECT_EQ(outcome, QuestionOutcome::Quit);
  EXPECT_EQ(state.Winnings, 0);
  EXPECT_EQ(lookTimes.size(), 2u) << "one pass for the ignored key, one for ESC";
}

platform::KeyEvent cyrillic(const char* utf8) { return keyForText(console::fromUtf8(utf8)[0]); }

INSTANTIATE_TEST_SUITE_P(
    Keys, IgnoredKeyTest,
    ::testing::Values(IgnoredKey{"ShiftA", GameFixture::key(PcKey::A, {.shift = true})},
                      IgnoredKey{"ShiftB", GameFixture::key(PcKey::B, {.shift = true})},
                      IgnoredKey{"CapsC", GameFixture::key(PcKey::C, {.capsLock = true})},
                      IgnoredKey{"ShiftD", GameFixture::key(PcKey::D, {.shift = true})},
                      IgnoredKey{"CyrillicEf", cyrillic("ф")}, IgnoredKey{"CyrillicEs", cyrillic("с")},
                      IgnoredKey{"CyrillicA", cyrillic("а")}, IgnoredKey{"CyrillicVe", cyrillic("в")},
                      IgnoredKey{"Up", GameFixture::key(PcKey::Up)},
                      IgnoredKey{"F1", GameFixture::key(PcKey::F1)},
                      IgnoredKey{"AltA", GameFixture::key(PcKey::A, {.alt = true})},
                      IgnoredKey{"CtrlA", GameFixture::key(PcKey::A, {.ctrl = true})},
                      IgnoredKey{"Enter", GameFixture::key(PcKey::Enter)},
                      IgnoredKey{"Space", GameFixture::key(PcKey::Space)},
                      IgnoredKey{"E", GameFixture::key(PcKey::E)},
                      IgnoredKey{"Digit1", GameFixture::key(PcKey::Digit1)}),
    [](const auto& p) { return std::string(p.param.name); });

// --- The ladder ------------------------------------------------------------

// The right keys of all fifteen steps.
constexpr std::string_view kRightKeys = "acbaccbccdcdcac";

TEST_F(QuestionScreenTest, LadderPlaysAllFifteenWithThePreviousPrizeShown) {
  for (char key : kRightKeys) pressLetter(key);
  platform.queueBatch({});  // the victory screen waits
  press(PcKey::Esc);        // ends it and the credits after it
  std::vector<std::string> prizeShown;
  std::vector<int> stepAtLook;
  atLook = [&](std::size_t) {
    if (stepShown() == 0) return;  // the victory screen
    prizeShown.push_back(textAt(20, 29, 14));
    stepAtLook.push_back(stepShown());
  };
  ASSERT_EQ(playLadder(), RunEnd::Returned);
  EXPECT_EQ(state.Winnings, 1000000);
  EXPECT_TRUE(screenIsEmpty());
  ASSERT_EQ(prizeShown.size(), 15u);
  for (int n = 1; n <= 15; ++n) {
    const float before = n == 1 ? 0 : step(n - 1).prize;
    const std::string number = numberItem(before);
    EXPECT_EQ(prizeShown[static_cast<std::size_t>(n - 1)], number + blanks(14 - number.size()))
        << "step " << n;
    EXPECT_EQ(stepAtLook[static_cast<std::size_t>(n - 1)], n);
  }
}

struct LadderEnd {
  const char* keys;  // one press each
  bool escAfter;
  float winnings;
  friend std::ostream& operator<<(std::ostream& os, const LadderEnd& c) {
    return os << c.keys << (c.escAfter ? " Esc" : "");
  }
};

class LadderEndTest : public QuestionScreenTest, public ::testing::WithParamInterface<LadderEnd> {};

TEST_P(LadderEndTest, WrongOrEscEndsTheLadder) {
  const auto& c = GetParam();
  type(c.keys);
  if (c.escAfter) press(PcKey::Esc);
  ASSERT_EQ(playLadder(), RunEnd::Returned) << "the ladder returns without waiting for more keys";
  EXPECT_EQ(state.Winnings, c.winnings);
  EXPECT_TRUE(screenIsEmpty());
  EXPECT_FALSE(platform.inputLeft());
}

INSTANTIATE_TEST_SUITE_P(Ends, LadderEndTest,
                         ::testing::Values(LadderEnd{"aa", false, 100},       // wrong at step 2, no message
                                           LadderEnd{"dcbaca", false, 1000},  // wrong at step 6, a message
                                           LadderEnd{"acbaccbccdb", false, 32000},  // wrong at step 11
                                           LadderEnd{"acb", true, 300}));           // ESC at step 4

TEST_F(QuestionScreenTest, KeyTypedAheadAnswersTheNextStep) {
  typeAhead("ac");
  std::vector<int> stepAtLook;
  std::vector<std::string> prizeAtLook;
  atLook = [&](std::size_t) {
    stepAtLook.push_back(stepShown());
    prizeAtLook.push_back(textAt(20, 29, 5));
  };
  ASSERT_EQ(playLadder(), RunEnd::InputExhausted);
  EXPECT_EQ(state.Winnings, 200);
  ASSERT_GE(stepAtLook.size(), 3u);
  // The second look is step 2's first poll: its screen has been printed once.
  EXPECT_EQ(stepAtLook[0], 1);
  EXPECT_EQ(stepAtLook[1], 2);
  EXPECT_EQ(prizeAtLook[1], " 100 ");
  EXPECT_EQ(stepAtLook[2], 3);
  EXPECT_EQ(prizeAtLook[2], " 200 ");
}

// --- From the menu ---------------------------------------------------------

TEST_F(QuestionScreenTest, MenuOnePlaysTheLadderAndTheMenuResumesOnAClearedScreen) {
  type("1");
  passQualifying();
  type("b");
  press(PcKey::Esc);  // leaves step 2
  press(PcKey::Esc);  // ends the program at the menu
  std::vector<bool> emptyAtLook;
  atLook = [&](std::size_t) { emptyAtLook.push_back(screenIsEmpty()); };
  ASSERT_EQ(run([&] {
              console.setGraphicsMode();
              runMainMenu(console, state);
            }),
            RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_EQ(state.Winnings, 100);
  // The last two looks: step 2 takes ESC, the menu takes ESC.
  ASSERT_GE(emptyAtLook.size(), 4u);
  EXPECT_FALSE(emptyAtLook[emptyAtLook.size() - 2]);
  EXPECT_TRUE(emptyAtLook.back()) << "the game returns to the menu with the screen cleared";
}

// A key pressed while a lost game's message is held makes the next menu
// choice: "1" starts the next game at once, played again from 0.
TEST_F(QuestionScreenTest, KeyDuringTheLastMessageStartsTheNextGame) {
  type("1");
  passQualifying();
  type("acbac");
  pressLetter('a');  // wrong at step 6
  bool scheduled = false;
  bool secondCall = false;
  std::string secondGamePrize;
  int secondGameStep = 0;
  atLook = [&](std::size_t) {
    if (!scheduled && showsText(14, 1, "Ваш  выигрыш -  1000 рублей!", 2)) {
      platform.scheduleAt(platform.now() + 500'000, keyForText('1'));
      scheduled = true;
    } else if (scheduled && !secondCall && showsText(3, 1, " - AЛЛО!", 4)) {
      secondCall = true;
      passQualifying();
    } else if (secondCall && secondGamePrize.empty() && rowIsEmpty(14) && !rowIsEmpty(20)) {
      secondGamePrize = textAt(20, 29, 6);
      secondGameStep = stepShown();
      press(PcKey::Esc);  // leaves the second game at step 1
      press(PcKey::Esc);  // ends the program
    }
  };
  ASSERT_EQ(run([&] {
              console.setGraphicsMode();
              runMainMenu(console, state);
            }),
            RunEnd::ProgramExit);
  EXPECT_TRUE(scheduled);
  EXPECT_TRUE(secondCall);
  EXPECT_EQ(secondGamePrize, " 0    ");
  EXPECT_EQ(secondGameStep, 1);
  EXPECT_EQ(state.Winnings, 0);
}

}  // namespace
}  // namespace zuh::testing
