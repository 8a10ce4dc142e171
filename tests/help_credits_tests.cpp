// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/help_credits.h"
#include "state/contact.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

// Runs the help and credits screens against scripted key presses and checks what is left on the 80
// by 25 text screen. A test queues its keys first, then calls the fixture's run method, which sets
// graphics mode and enters the screen loop. Without Esc the run stops when input is exhausted, so
// the drawn screen can still be examined; with Esc the loop returns and the cleared state is
// checked. Expected rows are padded by counting characters, since a Cyrillic letter takes two
// bytes in UTF-8.
std::size_t cells(std::string_view utf8) { return console::fromUtf8(utf8).size(); }

// A whole row: `text` from `column`, blanks everywhere else.
std::string rowWith(int column, std::string_view text) {
  // Columns count from 1. The text must end by column 80, or the unsigned subtraction wraps.
  // Column 27 with 14 characters gives 26 blanks, the text and 40 blanks.
  const auto before = static_cast<std::size_t>(column - 1);
  return blanks(before) + std::string(text) + blanks(80 - before - cells(text));
}

struct RowCase {
  int row;
  int column;
  std::string_view text;
  int color;
};

constexpr std::string_view kHeadline =
    "ИГРA  ZUHQUIZ - ЭТО  AБСОЛЮТНО  НОВОЕ  НAПРAВЛЕНИЕ  В  СОВРЕМЕННОМ  МИРОВОМ ШОУ-БИЗНЕСЕ!";

class HelpScreenTest : public ::testing::Test, public GameFixture {
 protected:
  RunEnd runHelp() {
    return run([&] {
      console.setGraphicsMode();
      runHelpScreen(console, state);
    });
  }
};

TEST_F(HelpScreenTest, TheStaircaseIsBrokenWhereTheTextsDoNotFit) {
  ASSERT_EQ(runHelp(), RunEnd::InputExhausted);
  // The headline, 88 characters from row 1, column 15, does not fit and is
  // moved to row 2; the fourth text, 61 from row 7, column 21, to row 8.
  const auto headline = console::fromUtf8(kHeadline);
  ASSERT_EQ(headline.size(), 88u);
  const std::string firstRow = console::toUtf8(console::Cp866View(headline).first(80));
  const std::string secondRow = console::toUtf8(console::Cp866View(headline).subspan(80));
  // The 88 characters of the headline split into 80 on row 2 and 8 on row 3. The fourth text would
  // need columns 21 to 81, one too many, so it starts at column 1 of the next row.
  const RowCase rows[] = {
      {2, 1, firstRow, 2},
      {3, 1, secondRow, 2},
      {4, 17, "ИГРA  ПО-СВОЕМУ  УМНA  И  ОБОЯТЕЛЬНA", 2},
      {5, 19, "ОНA  НЕ  AAСТAВИТЬ  ВAС  СКУЧAТЬ  НУДНЫМИ  ВЕЧЕРAМИ", 2},
      {8, 1, "Пушистый  холодильник  ZUH  сделал  ее  специально  для  вас!", 2},
      {9, 23, "Выбирайте  правильные  ответы  и... все!", 2},
      {11, 25, "Ответы  вводятся  ТОЛЬКО  МAЛЕНЬКИМИ  БУКВAМИ!", 2},
      {13, 27, "ЖЕЛAЕМ  УДAЧИ!", 4},
  };
  for (const auto& r : rows) EXPECT_TRUE(showsText(r.row, 1, rowWith(r.column, r.text), r.color)) << r.row;
  // Rows 1 and 7 are where the two moved texts would have begun; they must hold no partial output.
  for (int row : {1, 6, 7, 10, 12, 14, 20, 25}) EXPECT_TRUE(rowIsEmpty(row)) << row;
}

TEST_F(HelpScreenTest, KeysOtherThanEscLeaveTheScreenAsItWas) {
  platform::IndexedFrame firstPass{};
  bool seen = false;
  // Keeps the frame from the first look for input, when drawing is done but no key has been
  // handled.
  platform.onInputLook = [&] {
    if (!seen) firstPass = console.screen().pixels(), seen = true;
  };
  type("aA1 ");
  press(PcKey::F1);
  press(PcKey::Enter);
  press(PcKey::Up);
  ASSERT_EQ(runHelp(), RunEnd::InputExhausted);
  // Without this, a hook that was not called would leave a zeroed frame as the reference.
  ASSERT_TRUE(seen);
  EXPECT_TRUE(console.screen().pixels() == firstPass);
  EXPECT_TRUE(showsText(13, 27, "ЖЕЛAЕМ  УДAЧИ!", 4));
}

TEST_F(HelpScreenTest, EscClearsTheScreenAndReturns) {
  type("x");
  press(PcKey::Esc);
  ASSERT_EQ(runHelp(), RunEnd::Returned);
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(rowIsEmpty(row)) << row;
  EXPECT_EQ(console.screen().cursorRow(), 1);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  // Clearing keeps the colour of the last text printed, the red closing wish.
  EXPECT_EQ(console.screen().textColor(), 4);
  EXPECT_EQ(console.screen().penColor(), 4);
  EXPECT_EQ(state.lastKey, console::Cp866Text{27});
}

class CreditsScreenTest : public ::testing::Test, public GameFixture {
 protected:
  RunEnd runCredits() {
    return run([&] {
      console.setGraphicsMode();
      runCreditsScreen(console, state);
    });
  }
};

// The list: label at column 1 in red, value at column 32 in light blue.
struct CreditsRow {
  int row;
  std::string_view label;
  // Owns its characters, because a view of the local author string would dangle after creditsRows
  // returns.
  std::string value;
};

std::vector<CreditsRow> creditsRows() {
  const std::string authors = "ТИМУР ПИРОЖКОВ, ГУРИЙ  БУБЛИКОВ";
  return {
      {15, "ИДЕЯ  ПУШИСТОГО ХОЛОДИЛЬНИКA  ", authors},
      {16, "ИДЕЯ  ИГРЫ  ", authors},
      {17, "РAAРAБОТКA ИГРЫ  ", authors},
      {18, "ГРAФИКA  ", authors},
      {19, "ВНЕДРЕНИЕ ИГРЫ В МAССЫ  ", authors},
      {20, "НAШ AДРЕС В ИНТЕРНЕТЕ", console::toUtf8(contactWebAddress)},
      {21, "AДРЕС ЭЛЕКТРОННОЙ ПОЧТЫ", console::toUtf8(contactEmail)},
      {22, "ТЕЛЕФОН:", console::toUtf8(contactPhone)},
  };
}

TEST_F(CreditsScreenTest, ListsLabelsAndValuesInTheirColumnsAndColours) {
  ASSERT_EQ(runCredits(), RunEnd::InputExhausted);
  for (const auto& r : creditsRows()) {
    // Label and value fields are 31 and 49 cells, together the full row of 80, so stray characters
    // behind either text are caught too.
    EXPECT_TRUE(showsText(r.row, 1, std::string(r.label) + blanks(31 - cells(r.label)), 4)) << r.row;
    EXPECT_TRUE(showsText(r.row, 32, r.value + blanks(49 - cells(r.value)), 9)) << r.row;
  }
  for (int row : {1, 2, 12, 13, 14, 23, 24, 25}) EXPECT_TRUE(rowIsEmpty(row)) << row;
}

TEST_F(CreditsScreenTest, TheLogoStandsAboveTheList) {
  ASSERT_EQ(runCredits(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsLogo());
  EXPECT_EQ(console.screen().pixel(130, 30), 15);
  EXPECT_EQ(console.screen().pixel(131, 38), 3);
  EXPECT_EQ(console.screen().pixel(261, 35), 4);
  EXPECT_EQ(console.screen().pixel(371, 35), 1);
}

TEST_F(CreditsScreenTest, IsDrawnOnceAndThenOnlyPolls) {
  // A cell spoilt after the first poll stays spoilt: nothing is printed again.
  int looks = 0;
  platform.onInputLook = [&] {
    // Overwrites the first letter of row 15 once the list is drawn; a redraw on a later poll would
    // restore it.
    if (++looks == 1) console.screen().drawCell(15, 1, 'X');
  };
  type("1a");
  press(PcKey::F1);
  ASSERT_EQ(runCredits(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(15, 1, "X"));
  EXPECT_TRUE(showsText(15, 2, "ДЕЯ", 4));
}

TEST_F(CreditsScreenTest, EscClearsTheScreenAndReturns) {
  type("x");
  press(PcKey::Enter);
  press(PcKey::Esc);
  ASSERT_EQ(runCredits(), RunEnd::Returned);
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(rowIsEmpty(row)) << row;
  EXPECT_EQ(console.screen().cursorRow(), 1);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().textColor(), 9);
  EXPECT_EQ(console.screen().penColor(), 9);
  // The keys before Esc were consumed as well, not left for the next screen.
  EXPECT_FALSE(platform.inputLeft());
}

}  // namespace
}  // namespace zuh::testing
