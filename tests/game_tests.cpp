// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "quiz/game.h"
#include "shell/program_flow.h"
#include "state/contact.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

// Longer than one 80-column row, so the layout test checks it in two pieces, split at character
// 80. It is a std::string put together at startup because the telephone number comes from
// contactPhone.
const std::string kPhoneCallOpening = "НAКОНЕЦ-ТО  ТЕЛЕФОН  " + console::toUtf8(contactPhone) +
                                      "  ОТВЕЧAЕТ, И  КAКОЙ-ТО  ГОСПОДИН  СНИМAЕТ  ТРУБКУ";
constexpr std::string_view kPhoneCallOffer =
    " - Вы  можете  сыграть  в  передаче  ZUHQUIZ, если  вы правильно  ответите  на  "
    "один  простой  вопросик... Какова  атомная  масса  натрия?";
constexpr std::string_view kRight = "И  ЭТО  ПРAВИЛЬНО! УРA!";
constexpr std::string_view kLost = "УВЫ, ВЫ  ПРОИГРAЛИ. ОЧЕНЬ  ЖAЛЬ";
constexpr std::string_view kWrongOrder = "УУУ! ТAКИЕ  НЕ  ИГРAЮТ  В  ХОККЕЙ!";
constexpr std::string_view kScene =
    "ВЫ СИДИТЕ ЗA КОМПЬЮТЕРОМ, ВПЕРЕДИ - ОН. РУКУ В ВОЛОСЫ... И СНОВA ВИДИТЕ ЕГО...";
constexpr std::string_view kListen =
    "НИЧУТЬ  НЕ  СМУТИВШИСЬ, ВЫ  ОЧЕНЬ  ВНИМAТЕЛЬНО  СЛУШAЕТЕ  ПЕРВЫЙ  ВОПРОС  ПЕРВОЙ  В  МИРЕ  СУПЕРИГРЫ";
constexpr std::string_view kInstruction =
    "РAСПОЛОЖИТЕ  ЭТИХ  ФИЛОСОФОВ  ПО  ГОДAМ  ИХ  РОЖДЕНИЯ  НAЧИНAЯ  С  СAМОГО  РAННЕГО";

// One expected row, whose text begins in column 1.
struct RowCase {
  int row;
  std::string text;
  int color;
};

// A test queues its keys first and then runs a screen. The run ends with Returned when the screen
// comes back, InputExhausted when it wants a key and none is left, or ProgramExit when the program
// ends itself. So a test that looks at a standing screen queues no key that would leave it.
class GameTest : public ::testing::Test, public GameFixture {
 protected:
  // An empty line queues Enter alone, which is how the empty answer is given.
  void enter(std::string_view line) {
    type(line);
    press(PcKey::Enter);
  }
  // A look for input with nothing pressed: what follows comes once the game
  // waits, as a player presses a key when a message has been shown.
  void thenWait() { platform.queueBatch({}); }
  // Each character its own press; '\n' is Enter, '\x1b' Esc and '|' thenWait().
  void play(std::string_view keys) {
    for (char c : keys) {
      if (c == '|')
        thenWait();
      else if (c == '\n')
        press(PcKey::Enter);
      else if (c == '\x1b')
        press(PcKey::Esc);
      else
        type(std::string(1, c));
    }
  }

  // Messages stand only during their pause: these are checked every time the
  // game looks for input, and remembered when they held.
  void watch(const std::string& name, std::function<bool()> shown) {
    // Watching the same name again replaces the earlier check and forgets that it was seen. The
    // hook set below is the same each time and walks the whole map, so earlier watches go on
    // working.
    watches_[name] = {std::move(shown), false};
    platform.onInputLook = [this] {
      for (auto& [n, w] : watches_)
        if (w.shown()) w.seen = true;
    };
  }
  // The text alone is the name, so one text cannot be watched in two places at once. The lambda
  // keeps the view and not the characters, which must therefore outlive the run; constants and
  // literals do.
  void watchText(int r, int column, std::string_view text, int color) {
    watch(std::string(text), [=, this] { return bool(showsText(r, column, text, color)); });
  }
  // A text that was never watched makes at() throw, so a mistyped one cannot pass for a message
  // that did not appear.
  bool seen(std::string_view text) const { return watches_.at(std::string(text)).seen; }

  // The cursor must be back at the top left as well: an empty screen alone would not show that the
  // next text starts on row 1.
  bool screenIsCleared() const {
    return screenIsEmpty() && console.screen().cursorRow() == 1 && console.screen().cursorColumn() == 1;
  }

  RunEnd runInGraphicsMode(const std::function<void()>& body) {
    return run([&] {
      console.setGraphicsMode();
      body();
    });
  }

 private:
  // Once set, seen stays set, although the message itself is gone by the end of the run.
  struct Watch {
    std::function<bool()> shown;
    bool seen = false;
  };
  std::map<std::string, Watch> watches_;
};

// With no key queued, the run stops at the first prompt. The ten texts take twelve rows because
// the opening (rows 1 and 2) and the offer (rows 9 and 10) wrap.
TEST_F(GameTest, PhoneCallPrintsItsTenTextsInRedAndAsksOnRow13) {
  ASSERT_EQ(runInGraphicsMode([&] { runPhoneCall(console, state); }), RunEnd::InputExhausted);
  const RowCase rows[] = {
      {1, part(kPhoneCallOpening, 0), 4},
      {2, row(part(kPhoneCallOpening, 80)), 4},
      {3, row(" - AЛЛО!"), 4},
      {4, row(" - Здрасте! Это пушистый холодильник ZUH?"), 4},
      {5, row(" - Да."), 4},
      {6, row(" - С  кем  имею  честь?"), 4},
      {7, row(" - Бубликов,  Гурий."), 4},
      {8, row(" - Честь, которую  я  имею, это  деньги, которых  я  не  имею."), 4},
      {9, part(kPhoneCallOffer, 0), 4},
      {10, row(part(kPhoneCallOffer, 80)), 4},
      {11, row(" - ЭЭЭ"), 4},
      {12, row("НУ ЖЕ, НУ ЖЕ... СКОЛЬКО  ЖЕ? ОТ  ЭТОГО  ОТВЕТA  AAВИСИТ  ВAШЕ  БУДУЩЕЕ!"), 4},
  };
  for (const auto& r : rows) EXPECT_TRUE(showsText(r.row, 1, r.text, r.color)) << r.row;
  // The words before the number take 21 columns, so it begins in column 22 of the first row.
  EXPECT_TRUE(textAt(1, 1, 80).find(console::toUtf8(contactPhone)) != std::string::npos);
  EXPECT_TRUE(showsText(13, 1, "? ", 4));
  EXPECT_TRUE(rowIsEmpty(14));
}

// Used for both typed questions. The quotes in PrintTo make leading and trailing blanks visible in
// a failure.
struct AnswerCase {
  std::string_view typed;
  bool right;
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class PhoneAnswerTest : public GameTest, public ::testing::WithParamInterface<AnswerCase> {};

// Both messages are watched in every case, so a right answer must also not show the lost message,
// and the other way round.
TEST_P(PhoneAnswerTest, OnlyTheWholeNumberIsRight) {
  const auto [typed, right] = GetParam();
  watchText(14, 1, kRight, 4);
  watchText(14, 1, kLost, 4);
  enter(typed);
  if (!right) {  // ends the wait after a wrong answer, and waits for the menu
    thenWait();
    type("x");
  }
  // Starts as the opposite of what is expected, so a result that was never assigned fails the
  // check.
  bool result = !right;
  ASSERT_EQ(runInGraphicsMode([&] { result = runPhoneCall(console, state); }), RunEnd::Returned);
  EXPECT_EQ(result, right);
  EXPECT_EQ(seen(kRight), right);
  EXPECT_EQ(seen(kLost), !right);
  EXPECT_TRUE(screenIsCleared());
  // The "x" ends the wait without being consumed: it is still in the keyboard for whoever reads
  // next. A right answer leaves nothing there.
  EXPECT_EQ(console.keyboard().waiting(), right ? 0u : 1u);
}

// Blanks around the number are dropped, but one inside it ("2 3") makes the answer wrong.
INSTANTIATE_TEST_SUITE_P(Typed, PhoneAnswerTest,
                         ::testing::Values(AnswerCase{"23", true}, AnswerCase{"24", true},
                                           AnswerCase{"  23  ", true}, AnswerCase{" 24", true},
                                           AnswerCase{"", false}, AnswerCase{"2 3", false},
                                           AnswerCase{"230", false}, AnswerCase{"-23", false},
                                           AnswerCase{"23a", false}, AnswerCase{"22", false}));

// No key follows the line, so the run stops in the wait and the message can be read from the
// screen afterwards.
TEST_F(GameTest, WrongPhoneAnswerWaitsForAKey) {
  enter("25");
  ASSERT_EQ(runInGraphicsMode([&] { runPhoneCall(console, state); }), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(13, 1, "? 25", 4));
  EXPECT_TRUE(showsText(14, 1, row(kLost), 4));
  EXPECT_EQ(state.phoneAnswer, console::fromUtf8("25"));
}

// The refused line and the second prompt push the verdict down from row 14 to row 17. Only the
// accepted line ends up in phoneAnswer.
TEST_F(GameTest, PhoneAnswerWithACommaIsAskedForAgain) {
  watchText(15, 1, "Redo from start", 4);
  watchText(17, 1, kRight, 4);
  enter("23,4");
  enter("24");
  bool result = false;
  ASSERT_EQ(runInGraphicsMode([&] { result = runPhoneCall(console, state); }), RunEnd::Returned);
  EXPECT_TRUE(result);
  EXPECT_TRUE(seen("Redo from start"));
  EXPECT_TRUE(seen(kRight));
  EXPECT_EQ(state.phoneAnswer, console::fromUtf8("24"));
}

TEST_F(GameTest, OrderingQuestionLayout) {
  ASSERT_EQ(runInGraphicsMode([&] { runOrderingQuestion(console, state); }), RunEnd::InputExhausted);
  const RowCase rows[] = {
      {1, row(kScene), 2},
      {2, part(kListen, 0), 2},
      {3, row(part(kListen, 80)), 2},
      {4, part(kInstruction, 0), 3},
      {5, row(part(kInstruction, 80)), 3},
      {6, row("a Т. Пирожков"), 6},
      {7, row("b Aристотель"), 6},
      {8, row("c Г. Бубликов"), 6},
      {9, row("d Гегель"), 6},
  };
  for (const auto& r : rows) EXPECT_TRUE(showsText(r.row, 1, r.text, r.color)) << r.row;
  EXPECT_TRUE(showsText(10, 1, "? ", 6));
  EXPECT_TRUE(rowIsEmpty(11));
}

class OrderAnswerTest : public GameTest, public ::testing::WithParamInterface<AnswerCase> {};

// Unlike the telephone call, a wrong order needs no further key: the question returns by itself
// after its message.
TEST_P(OrderAnswerTest, OnlyTheLowerCaseWordIsRight) {
  const auto [typed, right] = GetParam();
  watchText(11, 1, kWrongOrder, 6);
  enter(typed);
  bool result = !right;
  ASSERT_EQ(runInGraphicsMode([&] { result = runOrderingQuestion(console, state); }), RunEnd::Returned);
  EXPECT_EQ(result, right);
  EXPECT_EQ(seen(kWrongOrder), !right);
  EXPECT_TRUE(screenIsCleared());
}

INSTANTIATE_TEST_SUITE_P(Typed, OrderAnswerTest,
                         ::testing::Values(AnswerCase{"bdac", true}, AnswerCase{"  bdac ", true},
                                           AnswerCase{"BDAC", false}, AnswerCase{"b d a c", false},
                                           AnswerCase{"abcd", false}, AnswerCase{"bdca", false},
                                           AnswerCase{"", false}, AnswerCase{"bdacb", false}));

TEST_F(GameTest, EnterCuttingThePauseShortAnswersTheOrderingWithAnEmptyLine) {
  watchText(11, 1, kWrongOrder, 6);
  // Each holds the first moment its text was seen; later looks leave it alone.
  std::optional<platform::Micros> rightShown, orderingShown;
  // Borrows the watch hook as a clock. It returns false on purpose, since only the two times
  // matter.
  watch("times", [&] {
    if (!rightShown && showsText(14, 1, kRight, 4)) rightShown = platform.now();
    if (!orderingShown && showsText(4, 1, part(kInstruction, 0), 3)) orderingShown = platform.now();
    return false;
  });
  enter("23");
  thenWait();
  // This one Enter does two things: it cuts the pause and then, still waiting in the keyboard, is
  // read as the whole answer to the ordering question.
  press(PcKey::Enter);  // during the second after the right answer
  ASSERT_EQ(runInGraphicsMode([&] { runGame(console, state); }), RunEnd::Returned);
  ASSERT_TRUE(rightShown && orderingShown);
  // In microseconds: half of the one-second pause.
  EXPECT_LT(*orderingShown - *rightShown, 500'000) << "the pause was cut short";
  EXPECT_TRUE(seen(kWrongOrder));
  EXPECT_TRUE(state.orderAnswer.empty());
  EXPECT_TRUE(screenIsCleared());
}

// The first "1" starts a game and "5" loses it. The empty row 14 at the end shows that this is the
// new game's prompt, without the old lost message.
TEST_F(GameTest, TheKeyThatEndsTheLostMessageMakesTheNextMenuChoice) {
  type("1");
  enter("5");
  thenWait();
  type("1");  // ends the wait, then starts a new game at once
  ASSERT_EQ(runInGraphicsMode([&] { runMainMenu(console, state); }), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(3, 1, row(" - AЛЛО!"), 4));
  EXPECT_TRUE(showsText(13, 1, "? ", 4));
  EXPECT_TRUE(rowIsEmpty(14));
}

// The same path as above, but the key left for the menu is Esc, so the run ends in ProgramExit
// instead of returning.
TEST_F(GameTest, EscEndingTheLostMessageEndsTheProgram) {
  type("1");
  enter("");
  thenWait();
  press(PcKey::Esc);
  EXPECT_EQ(runInGraphicsMode([&] { runMainMenu(console, state); }), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
}

// The right answers: the telephone call, the order, then the fifteen steps.
constexpr std::string_view kToTheLadder = "23\nbdac\n";
constexpr std::string_view kLadderKeys = "acbaccbccdcdcac";

// Keys that lead up to the given step without answering it: toStep(3) adds "ac", toStep(1) adds
// nothing, and toStep(16) answers all fifteen. The step must be at least 1, as 0 would turn the
// length into a huge unsigned number and take every key.
std::string toStep(int step) {
  return std::string(kToTheLadder) + std::string(kLadderKeys.substr(0, step - 1));
}

// The old sum is set beforehand so that a game which failed to reset it would show 32000 on step
// 1.
TEST_F(GameTest, ANewGameIsPlayedFromNothing) {
  state.Winnings = 32000;  // where the last game ended
  play(kToTheLadder);
  ASSERT_EQ(runInGraphicsMode([&] { runGame(console, state); }), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(20, 10, "Ваш выигрыш: ", 1));
  EXPECT_TRUE(showsText(20, 29, " 0 ", 1));
  EXPECT_EQ(state.Winnings, 0);
}

// The "x" leaves the victory, and the run then stops in the credits. Finding both rows on one
// screen shows that nothing was cleared between them.
TEST_F(GameTest, AWonGameShowsTheVictoryAndThenTheCreditsOverIt) {
  play(toStep(16));
  thenWait();
  type("x");
  ASSERT_EQ(runInGraphicsMode([&] { runGame(console, state); }), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(14, 1, "PRESS ANY BUTTON...", 3));
  EXPECT_TRUE(showsText(22, 1, "ТЕЛЕФОН:", 4));
  EXPECT_EQ(state.Winnings, 1000000);
}

// A whole game as keys in the notation of play(), with the sum that must remain in Winnings.
struct Road {
  const char* name;
  std::string keys;
  float winnings;
  friend void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }
};

class GameRoadTest : public GameTest, public ::testing::WithParamInterface<Road> {};

TEST_P(GameRoadTest, EveryWayOutOfAGameLeavesAClearedScreen) {
  const auto& road = GetParam();
  play(road.keys);
  ASSERT_EQ(runInGraphicsMode([&] { runGame(console, state); }), RunEnd::Returned);
  EXPECT_TRUE(screenIsCleared());
  EXPECT_EQ(state.Winnings, road.winnings);
  // Looks at the platform's queue only. After a wrong telephone answer the "x" has left that queue
  // but still waits in the console's keyboard.
  EXPECT_FALSE(platform.inputLeft()) << "every key was taken";
}

// Esc keeps the sum already won (500000 on step 15), while a wrong answer on step 7 or 11 leaves
// the guaranteed 2000 or 32000.
INSTANTIATE_TEST_SUITE_P(
    Roads, GameRoadTest,
    ::testing::Values(Road{"wrong telephone answer", "5\n|x", 0}, Road{"wrong order", "23\nabcd\n", 0},
                      Road{"Esc on step 1", toStep(1) + "\x1b", 0},
                      Road{"wrong on step 3, no message", toStep(3) + "a", 200},
                      Road{"wrong on step 7, first guaranteed sum", toStep(7) + "a", 2000},
                      Road{"wrong on step 11, second guaranteed sum", toStep(11) + "a", 32000},
                      Road{"Esc on step 15", toStep(15) + "\x1b", 500000},
                      Road{"won, Esc ends the victory and the credits", toStep(16) + "|\x1b", 1000000},
                      Road{"won, a key, then Esc on the credits", toStep(16) + "|x\x1b", 1000000}),
    [](const auto& road) {
      // GoogleTest accepts no blanks or commas in a test name, so "Esc on step 1" becomes
      // "Esconstep1". Names must still differ once stripped.
      std::string name;
      for (const char* c = road.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace zuh::testing
