// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::cp866;
using console::ItemEnd;

// `length` bytes cycling through `alphabet`, so that each byte's place shows.
std::string pattern(int length, std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
  std::string s;
  // The index wraps with the alphabet's size, so the alphabet must not be empty. With the default
  // letters, byte 27 is again an A.
  for (int i = 0; i < length; ++i) s += alphabet[static_cast<std::size_t>(i) % alphabet.size()];
  return s;
}

// Printed items are CP866 bytes, one per cell, so a Cyrillic letter takes a single column although
// it is two bytes in UTF-8. Column sums in these tests count CP866 bytes.
console::Cp866Text bytesOf(std::string_view utf8) { return console::fromUtf8(utf8); }

// Most tests here follow one plan: fill rows with a marker, print an item, then check the text,
// the cursor and the marker cells that had to survive. The marker shows where the console wrote
// blanks and where it merely moved on, which an empty background could not tell apart. Rows and
// columns count from 1, in cells of 8 by 14 pixels.
class TextScreenTest : public ::testing::Test, public GameFixture {
 protected:
  console::TextScreen& screen() { return console.screen(); }

  void print(std::string_view utf8, ItemEnd end) { console.printText(bytesOf(utf8), end); }

  // Writes `marker` into every cell of a row, in colour 2, and puts the
  // cursor and colour back as they were.
  void fillRow(int row, char marker = '#') {
    const int r = screen().cursorRow(), c = screen().cursorColumn();
    const int color = screen().textColor();
    console.setColor(2);
    console.locate(row, 1);
    // Join matters here: after 80 bytes the cursor waits at column 81 instead of advancing, so
    // filling row 24 does not scroll the window.
    print(std::string(80, marker), ItemEnd::Join);
    console.setColor(color);
    screen().setCursor(r, c);
  }

  // Whether the cells from `from` to `to` of a row still hold the marker of fillRow.
  ::testing::AssertionResult keepsMarker(int row, int from, int to, char marker = '#') const {
    // Both ends are included, so columns 47 to 80 make 34 cells. Colour 2 must match the one
    // fillRow sets. A range with `to` below `from - 1` would turn into a huge string size.
    return showsText(row, from, std::string(static_cast<std::size_t>(to - from + 1), marker), 2);
  }

  // Looks at the raw pixels rather than the text, so anything drawn in the cell counts too. Cell
  // (1, 1) covers x 0-7 and y 0-13. A glyph printed in colour 0 also passes as blank.
  bool cellIsBlank(int row, int column) const {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        if (console.screen().pixel((column - 1) * 8 + x, (row - 1) * 14 + y) != 0) return false;
    return true;
  }

  // The checks are non-fatal, so a wrong row still lets the column, and the rest of the calling
  // test, be reported.
  void expectCursor(int row, int column) {
    EXPECT_EQ(screen().cursorRow(), row);
    EXPECT_EQ(screen().cursorColumn(), column);
  }
};

bool allPixels(const platform::IndexedFrame& f, int color) {
  for (auto p : f)
    if (p != color) return false;
  return true;
}

TEST_F(TextScreenTest, EnteringTheModeClearsThePictureAndResetsTheConsoleState) {
  ASSERT_FALSE(screen().modeOn());
  // Whatever lay in video memory and the fields before the mode is entered.
  for (int x = 0; x < 640; x += 7) screen().setPixel(x, x % 350, 9);
  // Each value set from here on differs from the one expected after entry, so a field that was not
  // reset would show.
  console.setColor(3);
  console.locate(12, 40);
  screen().setPenColor(5);
  screen().setPenPosition({10, 10});

  console.setGraphicsMode();

  EXPECT_TRUE(screen().modeOn());
  EXPECT_TRUE(allPixels(screen().pixels(), 0));
  expectCursor(1, 1);
  EXPECT_EQ(screen().textColor(), 15);
  EXPECT_EQ(screen().penColor(), 15);
  // The pen starts at the middle of the 640 by 350 picture.
  EXPECT_EQ(screen().penPosition(), (console::PixelPoint{320, 175}));
}

TEST_F(TextScreenTest, EnteringTheModeAgainChangesNothing) {
  console.setGraphicsMode();
  console.setColor(6);
  // clearScreen hands the text colour to the pen. With the pen at 6 and the text then set to 4, a
  // second entry that reset either, or copied one to the other, would be noticed.
  console.clearScreen();  // pen colour 6
  console.setColor(4);
  console.locate(3, 7);
  print("abc", ItemEnd::Join);
  screen().setPixel(600, 340, 12);
  screen().setPenPosition({11, 22});
  // This has to be a copy, taken before the second call, or the comparison would set the picture
  // against itself.
  const platform::IndexedFrame before = screen().pixels();

  console.setGraphicsMode();

  EXPECT_EQ(screen().pixels(), before);
  expectCursor(3, 10);
  EXPECT_EQ(screen().textColor(), 4);
  EXPECT_EQ(screen().penColor(), 6);
  EXPECT_EQ(screen().penPosition(), (console::PixelPoint{11, 22}));
}

TEST_F(TextScreenTest, SetColorLeavesThePenAndClearScreenGivesItTheTextColour) {
  console.setGraphicsMode();
  // Row 25 lies outside the scrolling window, so this text proves that clearing covers the whole
  // picture and not just rows 1-24.
  console.locate(25, 1);
  print("row 25", ItemEnd::Join);
  screen().setPixel(0, 0, 7);
  screen().setPenPosition({1, 2});

  console.setColor(14);
  EXPECT_EQ(screen().textColor(), 14);
  // Still the colour given on entering the mode; only clearScreen below passes the new text colour
  // on.
  EXPECT_EQ(screen().penColor(), 15);

  console.clearScreen();
  EXPECT_TRUE(allPixels(screen().pixels(), 0));
  expectCursor(1, 1);
  EXPECT_EQ(screen().textColor(), 14);
  EXPECT_EQ(screen().penColor(), 14);
  EXPECT_EQ(screen().penPosition(), (console::PixelPoint{320, 175}));
}

TEST_F(TextScreenTest, PrizeLineLaysOutInZones) {
  console.setGraphicsMode();
  fillRow(20);
  console.locate(20, 10);
  console.setColor(1);
  // The 13 bytes fill columns 10-22. The next zone starts at column 29, so NextZone prints 6
  // blanks in 23-28. The number then takes 29-34 with its leading and trailing blank, and 8 more
  // blanks lead to column 43.
  console.printText(cp866("Ваш выигрыш: "), ItemEnd::NextZone);
  console.printNumber(1000, ItemEnd::NextZone);
  console.printText(cp866("руб."), ItemEnd::NewLine);

  EXPECT_TRUE(
      showsText(20, 10, "Ваш выигрыш: " + std::string(6, ' ') + " 1000 " + std::string(8, ' ') + "руб.", 1));
  EXPECT_TRUE(keepsMarker(20, 1, 9));
  // Ending the row with NewLine moves the cursor without wiping what lies to the right of the
  // text.
  EXPECT_TRUE(keepsMarker(20, 47, 80));
  expectCursor(21, 1);
}

struct PrizeCase {
  float winnings;
  const char* item;  // as printed, trailing blank included
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter in its
// messages, in place of a dump of the struct's bytes.
void PrintTo(const PrizeCase& c, std::ostream* os) { *os << c.winnings; }

class NumberZoneTest : public TextScreenTest, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(NumberZoneTest, EveryGameValueEndsItsZoneAtColumn42) {
  const auto& c = GetParam();
  console.setGraphicsMode();
  fillRow(20);
  console.locate(20, 10);
  console.setColor(1);
  console.printText(cp866("Ваш выигрыш: "), ItemEnd::NextZone);
  expectCursor(20, 29);
  console.printNumber(c.winnings, ItemEnd::NextZone);
  expectCursor(20, 43);
  console.printText(cp866("руб."), ItemEnd::NewLine);

  const std::string item = c.item;
  // Text and padding together fill the 14 columns of the zone: " 0 " gets 11 blanks and " 1000000
  // " gets 5. An item longer than 14 would make the unsigned subtraction wrap.
  EXPECT_TRUE(showsText(20, 29, item + std::string(14 - item.size(), ' ') + "руб.", 1));
  EXPECT_TRUE(keepsMarker(20, 47, 80));
}

INSTANTIATE_TEST_SUITE_P(GameValues, NumberZoneTest,
                         ::testing::Values(PrizeCase{0, " 0 "}, PrizeCase{100, " 100 "},
                                           PrizeCase{200, " 200 "}, PrizeCase{300, " 300 "},
                                           PrizeCase{500, " 500 "}, PrizeCase{1000, " 1000 "},
                                           PrizeCase{2000, " 2000 "}, PrizeCase{4000, " 4000 "},
                                           PrizeCase{8000, " 8000 "}, PrizeCase{16000, " 16000 "},
                                           PrizeCase{32000, " 32000 "}, PrizeCase{64000, " 64000 "},
                                           PrizeCase{125000, " 125000 "}, PrizeCase{250000, " 250000 "},
                                           PrizeCase{500000, " 500000 "}, PrizeCase{1000000, " 1000000 "}));

TEST_F(TextScreenTest, LongItemsWrapAndMoveToNewRows) {
  console.setGraphicsMode();
  fillRow(2);
  fillRow(4);
  // 106 is 80 + 26, a full row and 26 columns of the next. From column 27 only 54 columns are
  // left, so neither the second item nor the third, of 60 bytes, fits there, and each starts on a
  // new row.
  const std::string first = pattern(106), second = pattern(106, "abcdefghijklmnopqrstuvwxyz"),
                    third = pattern(60, "0123456789");

  print(first, ItemEnd::Join);
  expectCursor(2, 27);
  print(second, ItemEnd::Join);
  expectCursor(4, 27);
  print(third, ItemEnd::NewLine);
  expectCursor(6, 1);

  EXPECT_TRUE(showsText(1, 1, first.substr(0, 80)));
  EXPECT_TRUE(showsText(2, 1, first.substr(80)));
  // Moving to a new row leaves the unused end of the old one as it was.
  EXPECT_TRUE(keepsMarker(2, 27, 80));
  EXPECT_TRUE(showsText(3, 1, second.substr(0, 80)));
  EXPECT_TRUE(showsText(4, 1, second.substr(80)));
  EXPECT_TRUE(keepsMarker(4, 27, 80));
  EXPECT_TRUE(showsText(5, 1, third));
  for (int c = 61; c <= 80; ++c) EXPECT_TRUE(cellIsBlank(5, c)) << c;
  EXPECT_TRUE(rowIsEmpty(6));
}

TEST_F(TextScreenTest, FullRowWithNewLineAdvancesOnce) {
  console.setGraphicsMode();
  fillRow(11);
  console.locate(10, 1);
  // Byte 80 only leaves a wrap pending. NewLine uses up that pending wrap, so the cursor lands on
  // row 11 and not on row 12.
  print(pattern(80), ItemEnd::NewLine);
  EXPECT_TRUE(showsText(10, 1, pattern(80)));
  expectCursor(11, 1);
  EXPECT_TRUE(keepsMarker(11, 1, 80));
}

TEST_F(TextScreenTest, AfterColumn80TheNextByteGoesToTheNextRow) {
  console.setGraphicsMode();
  console.locate(10, 1);
  print(pattern(80), ItemEnd::Join);
  // Column 81 is a real cursor state, meaning that the row is full but not yet left.
  expectCursor(10, 81);
  print("", ItemEnd::Join);  // an empty item does not need the next row
  expectCursor(10, 81);
  print("z", ItemEnd::Join);
  expectCursor(11, 2);
  EXPECT_TRUE(showsText(10, 1, pattern(80)));
  EXPECT_TRUE(showsText(11, 1, "z"));
}

TEST_F(TextScreenTest, NextZoneAfterColumn80StartsTheNextRowWithoutBlanks) {
  console.setGraphicsMode();
  fillRow(11);
  console.locate(10, 1);
  // From column 81 there is no zone left to pad to, so the row simply ends and row 11 keeps its
  // markers.
  print(pattern(80), ItemEnd::NextZone);
  expectCursor(11, 1);
  EXPECT_TRUE(showsText(10, 1, pattern(80)));
  EXPECT_TRUE(keepsMarker(11, 1, 80));
}

TEST_F(TextScreenTest, DeferredWrapOnRow24ScrollsOnlyForTheNextByte) {
  console.setGraphicsMode();
  fillRow(23, '=');
  console.locate(24, 1);
  // Row 24 is the last row of the scrolling window, so here the pending wrap also delays a scroll.
  print(pattern(80), ItemEnd::Join);
  expectCursor(24, 81);
  EXPECT_TRUE(keepsMarker(23, 1, 80, '='));  // nothing scrolled yet

  print("z", ItemEnd::Join);
  // The scroll comes first: the '=' row goes from 23 to 22 and the full row from 24 to 23. The
  // byte then lands in column 1 of the emptied row 24.
  expectCursor(24, 2);
  EXPECT_TRUE(keepsMarker(22, 1, 80, '='));
  EXPECT_TRUE(showsText(23, 1, pattern(80)));
  EXPECT_TRUE(showsText(24, 1, "z"));
  for (int c = 2; c <= 80; ++c) EXPECT_TRUE(cellIsBlank(24, c)) << c;
}

class ScrollTest : public TextScreenTest, public ::testing::WithParamInterface<int> {};

// A line advance from row 24, or from row 25 after locate, moves rows 2-24
// up, drawings included, and never touches row 25.
TEST_P(ScrollTest, LineAdvanceScrollsRows1To24) {
  const int startRow = GetParam();
  console.setGraphicsMode();
  for (int r = 1; r <= 25; ++r) {
    console.locate(r, 1);
    // The formula gives 1 to 15 and never 0, which would make the row invisible. Neighbouring rows
    // differ in both colour and letter, so a shift by a wrong number of rows shows.
    console.setColor(r % 15 + 1);
    // Each row is exactly full and ends with Join, and the next locate drops the pending wrap, so
    // setting up rows 24 and 25 scrolls nothing.
    print(pattern(80, std::string(1, static_cast<char>('A' + r - 1))), ItemEnd::Join);
  }
  for (int x = 0; x < 640; ++x) screen().setPixel(x, 3 * x % 350, 13);  // a drawing across every row
  console.locate(startRow, 5);
  const platform::IndexedFrame before = screen().pixels();

  print("", ItemEnd::NewLine);

  expectCursor(24, 1);
  const auto& after = screen().pixels();
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto i = static_cast<std::size_t>(y * 640 + x);
      const int expected = y < 322 ? before[i + 640 * 14] : y < 336 ? 0 : before[i];
      // Fatal, so that one wrong shift gives a single message instead of thousands.
      ASSERT_EQ(after[i], expected) << "pixel " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(FromRows24And25, ScrollTest, ::testing::Values(24, 25));

TEST_F(TextScreenTest, TextPrintedOnRow25StaysWhenTheWindowScrolls) {
  console.setGraphicsMode();
  fillRow(24);
  console.locate(25, 1);
  print(pattern(80), ItemEnd::Join);
  // The cursor waits at (25, 81). The line advance out of row 25 scrolls the window and goes to
  // row 24, not to a row 26.
  print("z", ItemEnd::Join);
  // The byte that needed a new row went to row 24, after a scroll.
  EXPECT_TRUE(keepsMarker(23, 1, 80));
  EXPECT_TRUE(showsText(24, 1, "z"));
  EXPECT_TRUE(showsText(25, 1, pattern(80)));
  expectCursor(24, 2);

  // This second advance starts from row 24, so each window row moves up once more: the markers to
  // 22 and the "z" to 23.
  print("", ItemEnd::NewLine);
  expectCursor(24, 1);
  EXPECT_TRUE(keepsMarker(22, 1, 80));
  EXPECT_TRUE(showsText(25, 1, pattern(80)));
  EXPECT_TRUE(showsText(23, 1, "z"));
  EXPECT_TRUE(rowIsEmpty(24));
}

// Zones start at columns 1, 15, 29, 43 and 57. The last one runs to the end of the row.
struct ZoneCase {
  int from;
  int to;  // 0: the row ends instead
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << "from column " << c.from; }

class NextZoneTest : public TextScreenTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(NextZoneTest, MovesToTheNextZoneOrEndsTheRow) {
  const auto& c = GetParam();
  console.setGraphicsMode();
  fillRow(10);
  fillRow(11);
  console.locate(10, c.from);
  // With an empty item, whatever is written comes from the zone move alone.
  print("", ItemEnd::NextZone);

  if (c.to == 0) {
    expectCursor(11, 1);
    EXPECT_TRUE(keepsMarker(10, 1, 80));
  } else {
    expectCursor(10, c.to);
    // From column 2 to 15 this is 13 blanks, in columns 2-14. The target column itself is not
    // written.
    EXPECT_TRUE(showsText(10, c.from, std::string(static_cast<std::size_t>(c.to - c.from), ' ')));
    // From column 1 there are no cells to the left to check.
    if (c.from > 1) {
      EXPECT_TRUE(keepsMarker(10, 1, c.from - 1));
    }
    EXPECT_TRUE(keepsMarker(10, c.to, 80));
  }
  EXPECT_TRUE(keepsMarker(11, 1, 80));
}

// A zone's first column already belongs to that zone, so 15 leads on to 29 instead of staying. 56
// is the last column with a zone after it; from 57 on the row ends without blanks.
INSTANTIATE_TEST_SUITE_P(Columns, NextZoneTest,
                         ::testing::Values(ZoneCase{1, 15}, ZoneCase{2, 15}, ZoneCase{14, 15},
                                           ZoneCase{15, 29}, ZoneCase{28, 29}, ZoneCase{29, 43},
                                           ZoneCase{43, 57}, ZoneCase{44, 57}, ZoneCase{50, 57},
                                           ZoneCase{56, 57}, ZoneCase{57, 0}, ZoneCase{58, 0},
                                           ZoneCase{70, 0}, ZoneCase{71, 0}, ZoneCase{72, 0},
                                           ZoneCase{80, 0}));

struct EmptyTextCase {
  ItemEnd end;
  int column;
  int rowAfter;
  int columnAfter;
  int blanks;  // printed from `column` on
};

void PrintTo(const EmptyTextCase& c, std::ostream* os) {
  *os << (c.end == ItemEnd::Join      ? "Join"
          : c.end == ItemEnd::NewLine ? "NewLine"
                                      : "NextZone")
      << " in column " << c.column;
}

class EmptyTextTest : public TextScreenTest, public ::testing::WithParamInterface<EmptyTextCase> {};

// An empty item passes the fit rule anywhere, even in column 80, so only its end can move the
// cursor or write blanks.
TEST_P(EmptyTextTest, PrintsOnlyWhatItsEndAsks) {
  const auto& c = GetParam();
  console.setGraphicsMode();
  fillRow(10);
  fillRow(11);
  console.locate(10, c.column);
  print("", c.end);
  expectCursor(c.rowAfter, c.columnAfter);
  if (c.blanks > 0) {
    EXPECT_TRUE(showsText(10, c.column, std::string(static_cast<std::size_t>(c.blanks), ' ')));
  }
  if (c.column > 1) {
    EXPECT_TRUE(keepsMarker(10, 1, c.column - 1));
  }
  // Blanks printed by NextZone are the only cells allowed to change: from column 40 they are
  // 40-42, and the markers must go on from 43.
  EXPECT_TRUE(keepsMarker(10, c.column + c.blanks, 80));
  EXPECT_TRUE(keepsMarker(11, 1, 80));
}

INSTANTIATE_TEST_SUITE_P(Ends, EmptyTextTest,
                         ::testing::Values(EmptyTextCase{ItemEnd::Join, 1, 10, 1, 0},
                                           EmptyTextCase{ItemEnd::Join, 40, 10, 40, 0},
                                           EmptyTextCase{ItemEnd::Join, 80, 10, 80, 0},
                                           EmptyTextCase{ItemEnd::NewLine, 1, 11, 1, 0},
                                           EmptyTextCase{ItemEnd::NewLine, 40, 11, 1, 0},
                                           EmptyTextCase{ItemEnd::NextZone, 1, 10, 15, 14},
                                           EmptyTextCase{ItemEnd::NextZone, 40, 10, 43, 3}));

struct FitCase {
  int column;
  int length;
  int firstRow;  // where byte 1 lands (the item starts on row 10)
  int firstColumn;
  int rowAfter;
  int columnAfter;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.length << " bytes from column " << c.column; }

class FitRuleTest : public TextScreenTest, public ::testing::WithParamInterface<FitCase> {};

// An item longer than the rest of the row starts on the next row, unless it is already in column
// 1, where moving would gain nothing. Only then, or after such a move, does it wrap at column 80.
TEST_P(FitRuleTest, MovesAnItemThatDoesNotFitUnlessInColumn1) {
  const auto& c = GetParam();
  console.setGraphicsMode();
  fillRow(10);
  console.locate(10, c.column);
  const std::string text = pattern(c.length);
  print(text, ItemEnd::Join);

  expectCursor(c.rowAfter, c.columnAfter);
  // Byte by byte from where the first one lands, wrapping after column 80.
  int row = c.firstRow, column = c.firstColumn;
  for (std::size_t i = 0; i < text.size(); ++i, ++column) {
    // The comma joins both steps under the one condition: next row and back to column 1.
    if (column > 80) ++row, column = 1;
    EXPECT_TRUE(showsText(row, column, text.substr(i, 1))) << "byte " << i + 1;
  }
  // If the item moved, row 10 must be wholly untouched, with no blanks written on the way.
  // Otherwise only the cells before its start are checked.
  if (c.firstRow > 10) {
    EXPECT_TRUE(keepsMarker(10, 1, 80));
  } else if (c.column > 1) {
    EXPECT_TRUE(keepsMarker(10, 1, c.column - 1));
  }
}

// Tracing {2, 90}: 79 columns are left, so the item moves to row 11, fills it with 80 bytes and
// puts 10 on row 12, leaving the cursor at column 11. {75, 6} ends exactly at column 80, and one
// byte more moves it.
INSTANTIATE_TEST_SUITE_P(Lengths, FitRuleTest,
                         ::testing::Values(FitCase{1, 90, 10, 1, 11, 11},  // longer than a row, from column 1
                                           FitCase{2, 90, 11, 1, 12, 11},  // the same from column 2
                                           FitCase{1, 80, 10, 1, 10, 81},  // exactly a row
                                           FitCase{2, 79, 10, 2, 10, 81},  // exactly what is left
                                           FitCase{2, 80, 11, 1, 11, 81},  // one more than is left
                                           FitCase{75, 6, 10, 75, 10, 81}, FitCase{75, 7, 11, 1, 11, 8},
                                           FitCase{1, 170, 10, 1, 12, 11}));  // three rows

TEST_F(TextScreenTest, NumberItemCountsItsTrailingBlankForTheFitRule) {
  console.setGraphicsMode();
  fillRow(10);
  console.locate(10, 76);  // 5 columns left; " 1000 " is 6
  console.printNumber(1000, ItemEnd::Join);
  EXPECT_TRUE(keepsMarker(10, 1, 80));
  EXPECT_TRUE(showsText(11, 1, " 1000 "));
  expectCursor(11, 7);

  console.locate(12, 75);  // 6 columns left
  // Columns 75-80 hold the item with its trailing blank exactly, so it stays and the wrap is left
  // pending.
  console.printNumber(1000, ItemEnd::Join);
  EXPECT_TRUE(showsText(12, 75, " 1000 "));
  expectCursor(12, 81);
}

TEST_F(TextScreenTest, ZeroWithNextZoneAtColumn29) {
  console.setGraphicsMode();
  fillRow(10);
  console.locate(10, 29);
  console.printNumber(0, ItemEnd::NextZone);
  // The item takes 3 columns and 11 blanks complete the zone of 14. The number's own trailing
  // blank is part of the item and not of the padding.
  EXPECT_TRUE(showsText(10, 29, " 0 " + std::string(11, ' ')));
  EXPECT_TRUE(keepsMarker(10, 43, 80));
  expectCursor(10, 43);
}

TEST_F(TextScreenTest, NegativeAndFractionalNumbersPrintTheirTextAndABlank) {
  console.setGraphicsMode();
  console.setColor(9);
  console.printNumber(-0.5f, ItemEnd::Join);
  console.printNumber(1.5e-8f, ItemEnd::Join);
  // A minus sign takes the place of the leading blank. The two blanks in the middle are the one
  // after the first number and the one before the second. 4 + 9 columns put the cursor at 14.
  EXPECT_TRUE(showsText(1, 1, "-.5  1.5E-08 ", 9));
  expectCursor(1, 14);
}

// Drawing: a filled box of colour 4 over rows 4-6, columns 9-13.
class CellOverDrawingTest : public TextScreenTest {
 protected:
  // The box covers x 64-103 and y 42-83. It reaches past the cells printed on in these tests, so
  // damage to neighbouring cells is visible.
  void SetUp() override {
    console.setGraphicsMode();
    for (int y = 3 * 14; y < 6 * 14; ++y)
      for (int x = 8 * 8; x < 13 * 8; ++x) screen().setPixel(x, y, 4);
  }
  bool drawingIntactOutside(int row, int fromColumn, int toColumn) const {
    for (int y = 3 * 14; y < 6 * 14; ++y)
      for (int x = 8 * 8; x < 13 * 8; ++x) {
        const int r = y / 14 + 1, c = x / 8 + 1;
        // Only pixels of the box are visited, so the given columns may reach beyond it, as they do
        // for zone blanks that run to column 14.
        const bool inCells = r == row && c >= fromColumn && c <= toColumn;
        if (!inCells && console.screen().pixel(x, y) != 4) return false;
      }
    return true;
  }
};

TEST_F(CellOverDrawingTest, BlankWipesItsCellToColour0) {
  console.locate(5, 10);
  // A blank is printed like a glyph, with a background of colour 0; it does not let the drawing
  // show through.
  print(" ", ItemEnd::Join);
  EXPECT_TRUE(cellIsBlank(5, 10));
  EXPECT_TRUE(drawingIntactOutside(5, 10, 10));
}

TEST_F(CellOverDrawingTest, GlyphReplacesItsWholeCell) {
  console.setColor(14);
  console.locate(5, 10);
  print("Ж#", ItemEnd::Join);
  EXPECT_TRUE(showsText(5, 10, "Ж#", 14));
  EXPECT_TRUE(drawingIntactOutside(5, 10, 11));
}

TEST_F(CellOverDrawingTest, ZoneBlanksWipeTheDrawing) {
  console.locate(5, 10);
  print("", ItemEnd::NextZone);  // blanks in columns 10-14
  // Column 14 also gets a blank but lies outside the box, so the drawing cannot tell anything
  // about it.
  for (int c = 10; c <= 13; ++c) EXPECT_TRUE(cellIsBlank(5, c)) << c;
  EXPECT_TRUE(drawingIntactOutside(5, 10, 14));
}

TEST_F(TextScreenTest, GlyphsTakeTheTextColourOfTheirMoment) {
  console.setGraphicsMode();
  for (int color = 0; color < 16; ++color) {
    console.setColor(color);
    print("W", ItemEnd::Join);
  }
  // Checked only after all 16 are printed, so a later setColor that recoloured earlier text would
  // show. Colour n stands in column n + 1.
  for (int color = 1; color < 16; ++color) EXPECT_TRUE(showsText(1, color + 1, "W", color)) << color;
  EXPECT_TRUE(cellIsBlank(1, 1));  // colour 0 on colour 0
}

TEST_F(TextScreenTest, OutOfRangeArgumentsStayOnTheGrid) {
  console.setGraphicsMode();
  console.locate(0, -3);
  expectCursor(1, 1);
  // Values above the range are cut to the last row and column, and those below it to 1.
  console.locate(40, 200);
  expectCursor(25, 80);
  print("xy", ItemEnd::Join);  // does not fit: a line advance from row 25 first
  // One column was left for two bytes, so the item moved. The advance from row 25 leads to row 24,
  // and row 25 stays empty.
  EXPECT_TRUE(showsText(24, 1, "xy"));
  EXPECT_TRUE(rowIsEmpty(25));
  console.setColor(99);
  // Which colour an out-of-range number gives is left open here; only the upper limit of 15 is
  // fixed.
  EXPECT_LE(screen().textColor(), 15);
  console.setColor(-1);
  EXPECT_LE(screen().textColor(), 15);
}

}  // namespace
}  // namespace zuh::testing
