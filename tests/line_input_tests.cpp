// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/line_input.h"
#include "platform/font8x14.h"
#include "platform/headless/png_frame.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::Byte;
using console::Cp866Text;
using platform::KeyEvent;
using platform::Modifiers;

// Drives the console's line editor and its parser with scripted keys on a headless platform, then
// checks the returned text, the screen pixels, the cursor and the count of bells. Keys are built
// as lists and queued before the run starts; the fixture then prepares the screen, places the
// cursor and calls readLine. A script without a final Enter runs dry while the editor waits, and
// the run ends with InputExhausted, which leaves the cursor mark on the screen to be examined.
// Whether keys arrive singly or in one batch matters, because the editor treats waiting keys as a
// group.
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kShift{.shift = true};
constexpr Byte kFullBlock = 219;
constexpr Byte kLowerHalfBlock = 220;

using Keys = std::vector<KeyEvent>;

Keys text(std::string_view utf8) {
  Keys out;
  // Converted to CP866 first so that one character gives one key event: a Cyrillic letter is two
  // bytes in UTF-8 but one here.
  const Cp866Text bytes = console::fromUtf8(utf8);
  for (Byte b : bytes.bytes()) out.push_back(keyForText(b));
  return out;
}
Keys k(PcKey key, Modifiers mods = {}) { return {GameFixture::key(key, mods)}; }
// The left side is taken by value and extended, so chains such as text("ab") + k(PcKey::Left)
// leave their operands unchanged.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// n Latin letters, so that nothing in them means anything to the parse.
std::string letters(std::size_t n) {
  std::string s;
  // The alphabet repeats every 26 letters, so letters(78) ends in z and the byte at index 78 of a
  // longer line is an a again.
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Names the cases of a table after their `name`.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& test) const {
    return test.param.name;
  }
};

class LineInputTest : public ::testing::Test, public GameFixture {
 protected:
  // readLine as the game calls it: the cursor at (row, column), in `color`.
  RunEnd readAt(int row, int column = 1, int color = 4) {
    // The order inside matters: setUp may move the cursor while it draws, so locate comes after
    // it. If the run ends before readLine returns, answer stays empty, which the break tests rely
    // on.
    return run([&, row, column, color] {
      console.setGraphicsMode();
      console.setColor(color);
      if (setUp) setUp();
      console.locate(row, column);
      answer = console.readLine();
    });
  }
  // Each key at its own look, as a person types.
  void queueKeys(const Keys& keys) {
    // One queue call for each event, in contrast to queueBatch, which hands over a whole list at
    // one look for input.
    for (const auto& e : keys) platform.queue(e);
  }
  // ASCII typed ahead in batches the keyboard queue can hold.
  void typeAheadInBatches(std::string_view ascii) {
    // Fifteen keys at a time: 78 letters become five batches of 15 and one of 3. The last substr
    // is cut at the end of the text.
    for (std::size_t i = 0; i < ascii.size(); i += 15) typeAhead(ascii.substr(i, 15));
  }
  void enter() { press(PcKey::Enter); }
  // The placeholder keeps a failed read from dereferencing an empty optional and gives a readable
  // mismatch in the test's message.
  std::string answerText() const { return answer ? console::toUtf8(*answer) : "(no answer)"; }

  // The cell shows glyph `b` alone, lit pixels in `color`.
  ::testing::AssertionResult cellShows(int row, int column, Byte b, int color) const {
    return cellMatches(row, column, platform::kFont8x14[b], color);
  }
  // The cell shows `under` with the cursor mark laid on it by exclusive-or,
  // both in `color`.
  ::testing::AssertionResult showsMark(int row, int column, Byte under, bool insert, int color) const {
    platform::Glyph expected = platform::kFont8x14[under];
    const auto& mark = platform::kFont8x14[insert ? kLowerHalfBlock : kFullBlock];
    // Exclusive-or turns off the lit pixels of the glyph wherever the mark is lit too, so a byte
    // under the mark shows in reverse. Over a blank the mark itself appears.
    for (std::size_t y = 0; y < expected.size(); ++y) expected[y] ^= mark[y];
    return cellMatches(row, column, expected, color);
  }

  // Draws what should already be on the screen before the line begins. Leave it empty when the
  // test needs nothing there.
  std::function<void()> setUp;
  // Holds a value once readLine has returned; an empty text and no answer are therefore different
  // results.
  std::optional<Cp866Text> answer;

 private:
  ::testing::AssertionResult cellMatches(int row, int column, const platform::Glyph& lit, int color) const {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) {
        // The high bit of a glyph row is its leftmost pixel. Unlit pixels must be 0, so leftovers
        // of an earlier character fail as surely as missing ones.
        const int want = (lit[static_cast<std::size_t>(y)] & (0x80 >> x)) ? color : 0;
        // Rows and columns count from 1, pixels from 0, in cells 8 wide and 14 high: row 13,
        // column 3 starts at pixel (16, 168).
        const int got = console.screen().pixel((column - 1) * 8 + x, (row - 1) * 14 + y);
        if (got != want)
          return ::testing::AssertionFailure()
                 << "row " << row << " column " << column << " pixel (" << x << ", " << y << ") is " << got
                 << ", not " << want << "; the cell reads \"" << textAt(row, column, 1) << "\"";
      }
    return ::testing::AssertionSuccess();
  }
};

// --- The parse -------------------------------------------------------------

struct ParseCase {
  const char* line;
  // Kept apart from the empty string, which is a valid result for a blank line or for a pair of
  // quotes with nothing between.
  std::optional<const char*> result;  // none: rejected
};

TEST(ParseLine, GivesTheTextOrRejectsTheLine) {
  // The rules the table pins down: blanks, tabs and newlines before the text are dropped, and so
  // are blanks after it. A comma outside quotes rejects the line. A quote counts as an opening one
  // if it comes first; it keeps commas and blanks, may stay unclosed, and allows nothing but
  // blanks after its closing partner. Later in the text, as in a"b", it is an ordinary byte.
  const ParseCase cases[] = {
      {" 23  ", "23"},
      {"23,4", std::nullopt},
      {"\"bd,ac\"", "bd,ac"},
      {"2 3", "2 3"},
      {"BDAC", "BDAC"},
      {"", ""},
      {"    ", ""},
      {"\t\n 7", "7"},
      {"  \"  a b  \"", "  a b  "},
      {"\"open to the end ", "open to the end "},
      {"\"ab\"   ", "ab"},
      {"\"ab\"c", std::nullopt},
      {"\"ab\" ,", std::nullopt},
      {"\"\"", ""},
      {",", std::nullopt},
      {"x,", std::nullopt},
      {"a\"b\"", "a\"b\""},
      {"Ёлка 2 ", "Ёлка 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line [") + c.line + "]");
    const auto got = console::parseLine(console::fromUtf8(c.line));
    // ASSERT rather than EXPECT: it leaves the test on a mismatch, so the expected text below is
    // read only when there is one.
    ASSERT_EQ(got.has_value(), c.result.has_value());
    if (got) {
      EXPECT_EQ(console::toUtf8(*got), *c.result);
    }
  }
}

// --- The prompt, Enter and the rows they leave ------------------------------

TEST_F(LineInputTest, DigitsTypedAfterThePromptAreTheAnswer) {
  type("23");
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), "23");
  EXPECT_TRUE(showsText(13, 1, "? 23 ", 4));  // no cursor mark left behind
  EXPECT_EQ(console.screen().cursorRow(), 14);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_TRUE(rowIsEmpty(14));
  EXPECT_EQ(console.screen().textColor(), 4);
}

TEST_F(LineInputTest, EnterAloneGivesTheEmptyText) {
  enter();
  ASSERT_EQ(readAt(10), RunEnd::Returned);
  EXPECT_EQ(answerText(), "");
  EXPECT_TRUE(showsText(10, 1, "?  ", 4));
  EXPECT_EQ(console.screen().cursorRow(), 11);
}

TEST_F(LineInputTest, AKeyThatCutAPauseShortIsTheFirstKeyOfTheLine) {
  // This one Enter has two effects: it ends the pause and, still waiting afterwards, ends the
  // line. No other key is queued, so if the pause consumed it the run would not return.
  platform.scheduleAt(500'000, key(PcKey::Enter));  // half a second into the pause
  ASSERT_EQ(run([&] {
              console.setGraphicsMode();
              console.locate(10, 1);
              console.pause(0);
              answer = console.readLine();
            }),
            RunEnd::Returned);
  EXPECT_EQ(answerText(), "");
  EXPECT_EQ(console.screen().cursorRow(), 11);
}

TEST_F(LineInputTest, KeysTypedAheadAfterEnterStayQueued) {
  // The carriage return stands for Enter. The line takes 24 and stops there, leaving b and d, the
  // two keys counted below; pollKey then takes the b.
  typeAhead("24\rbd");
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), "24");
  ASSERT_EQ(console.keyboard().waiting(), 2u);
  EXPECT_EQ(console.pollKey(), console::fromUtf8("b"));
}

TEST_F(LineInputTest, ARejectedLineLeavesARowUntouchedThenRedoFromStartAndANewPrompt) {
  setUp = [&] {
    // Lies on the row below the rejected line. The message skips that row, so this text must
    // survive: row 10 holds the first line, row 12 the message, row 13 the new prompt.
    console.locate(11, 20);
    console.printText(console::cp866("keep"), console::ItemEnd::Join);
  };
  type("23,4");
  enter();
  type("24");
  enter();
  ASSERT_EQ(readAt(10), RunEnd::Returned);
  EXPECT_EQ(answerText(), "24");
  EXPECT_TRUE(showsText(10, 1, "? 23,4 ", 4));
  EXPECT_TRUE(showsText(11, 1, std::string(19, ' ') + "keep ", 4));
  EXPECT_TRUE(showsText(12, 1, "Redo from start ", 4));
  EXPECT_TRUE(showsText(13, 1, "? 24 ", 4));
  EXPECT_EQ(console.screen().cursorRow(), 14);
  EXPECT_TRUE(rowIsEmpty(14));
}

TEST_F(LineInputTest, ALineOf78BytesMovesTheCursorCellToTheNextRowAndBlanksIt) {
  setUp = [&] {
    console.locate(6, 1);
    console.printText(console::cp866("zz"), console::ItemEnd::Join);
  };
  // The prompt takes columns 1 and 2, so 78 bytes fill columns 3 to 80 exactly. The cursor cell
  // moves to row 6, column 1, and blanks the first z there; the second z shows that the rest of
  // the row is left alone.
  typeAheadInBatches(letters(78));
  EXPECT_EQ(readAt(5), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(5, 3, letters(78), 4));
  EXPECT_TRUE(showsMark(6, 1, ' ', false, 4));
  EXPECT_TRUE(showsText(6, 2, "z", 4));
}

TEST_F(LineInputTest, EnterAfterALineOf78BytesLeavesAnEmptyRowBelowIt) {
  setUp = [&] {
    console.locate(6, 1);
    console.printText(console::cp866("zz"), console::ItemEnd::Join);
  };
  typeAheadInBatches(letters(78));
  enter();
  ASSERT_EQ(readAt(5), RunEnd::Returned);
  EXPECT_EQ(answerText(), letters(78));
  EXPECT_TRUE(showsText(6, 1, " z", 4));
  // Enter advances from the row of the cursor cell, which is already row 6 although no byte of the
  // line stands on it. Hence 7 and not 6.
  EXPECT_EQ(console.screen().cursorRow(), 7);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(LineInputTest, APromptEndingInColumn80StartsTheLineOnTheNextRow) {
  setUp = [&] {
    console.locate(11, 1);
    console.printText(console::cp866("zz"), console::ItemEnd::Join);
  };
  type("a");
  enter();
  // The prompt fills columns 79 and 80 of row 10, which puts the first byte at row 11, column 1.
  // The a replaces the first z there and the second stays.
  ASSERT_EQ(readAt(10, 79), RunEnd::Returned);
  EXPECT_EQ(answerText(), "a");
  EXPECT_TRUE(showsText(10, 79, "? ", 4));
  EXPECT_TRUE(showsText(11, 1, "az", 4));
  EXPECT_EQ(console.screen().cursorRow(), 12);
}

TEST_F(LineInputTest, EnterOnAnEarlierRowOfALongLineAdvancesFromThatRow) {
  // 78 bytes stand on row 5 and the other 22 on row 6. Home takes the cursor back to row 5, so
  // Enter moves to row 6, on top of the line's own tail, which must not be erased. The answer is
  // still the whole line, not the part before the cursor.
  typeAheadInBatches(letters(100));
  press(PcKey::Home);
  enter();
  ASSERT_EQ(readAt(5), RunEnd::Returned);
  EXPECT_EQ(answerText(), letters(100));
  EXPECT_EQ(console.screen().cursorRow(), 6);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_TRUE(showsText(6, 1, letters(100).substr(78), 4));
}

// --- Scrolling and the edges of the screen ----------------------------------

TEST_F(LineInputTest, ALineThatPassesRow24ScrollsTheTextWindowAndSparesRow25) {
  setUp = [&] {
    console.locate(3, 1);
    console.printText(console::cp866("top"), console::ItemEnd::Join);
    console.locate(25, 1);
    console.printText(console::cp866("bottom"), console::ItemEnd::Join);
  };
  // 78 bytes fit on row 23 and 80 on row 24; the last 42 need a further row and cause the first
  // scroll. The two scrolls together bring "top" from row 3 to row 1 and the prompt from row 23 to
  // row 21.
  const std::string line = letters(200);
  typeAheadInBatches(line);
  enter();
  ASSERT_EQ(readAt(23), RunEnd::Returned);
  EXPECT_EQ(answerText(), line);
  // One scroll while typing, one for the line advance after Enter.
  EXPECT_TRUE(showsText(1, 1, "top", 4));
  EXPECT_TRUE(showsText(21, 1, "? " + line.substr(0, 78), 4));
  EXPECT_TRUE(showsText(22, 1, line.substr(78, 80), 4));
  EXPECT_TRUE(showsText(23, 1, line.substr(158) + " ", 4));
  EXPECT_TRUE(rowIsEmpty(24));
  EXPECT_TRUE(showsText(25, 1, "bottom ", 4));
  EXPECT_EQ(console.screen().cursorRow(), 24);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(LineInputTest, AFullLineAtTheBottomKeepsItsCursorCellOnRow24) {
  const std::string line = letters(255);
  typeAheadInBatches(line);
  // 255 bytes split into 78, 80, 80 and 17, so three scrolls carry the prompt from row 24 to row
  // 21. The last 17 bytes end in column 17 and the cursor cell is column 18, still on row 24.
  EXPECT_EQ(readAt(24), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(21, 1, "? " + line.substr(0, 78), 4));
  EXPECT_TRUE(showsText(22, 1, line.substr(78, 80), 4));
  EXPECT_TRUE(showsText(23, 1, line.substr(158, 80), 4));
  EXPECT_TRUE(showsText(24, 1, line.substr(238), 4));
  EXPECT_TRUE(showsMark(24, 18, ' ', false, 4));
  EXPECT_TRUE(rowIsEmpty(25));
}

TEST_F(LineInputTest, ALineThatEndsInColumn80OfRow24ScrollsOnlyWhenTheCursorGoesPastIt) {
  typeAheadInBatches(letters(77));
  // 77 letters end in column 79 with the cursor cell in column 80. The inserted X pushes the last
  // letter into column 80, but the cursor is back in column 4, so nothing has to move to a new
  // row.
  queueKeys(k(PcKey::Home) + k(PcKey::Insert) + text("X"));
  EXPECT_EQ(readAt(24), RunEnd::InputExhausted);
  // A scroll would have carried the prompt up into this row.
  EXPECT_TRUE(rowIsEmpty(23));
  EXPECT_TRUE(showsText(24, 1, "? X", 4));
  EXPECT_TRUE(showsText(24, 5, letters(77).substr(1), 4));
  EXPECT_TRUE(showsMark(24, 4, 'a', true, 4));
}

TEST_F(LineInputTest, ALineBegunOnRow25StaysOnThatRow) {
  // Row 25 never scrolls: the line stops where its cursor cell would leave the row.
  typeAheadInBatches(letters(75));
  // The 75 letters end in column 77, v and w in 78 and 79, and the cursor cell takes column 80. x
  // and y would push it off the row, so each is refused with a bell.
  type("vwxy");
  enter();
  ASSERT_EQ(readAt(25), RunEnd::Returned);
  EXPECT_EQ(answerText(), letters(75) + "vw");
  EXPECT_EQ(platform.bells(), 2);
  // The line advance after Enter scrolls rows 1-24 and leaves row 25 alone.
  EXPECT_TRUE(showsText(25, 1, "? " + letters(75) + "vw ", 4));
  EXPECT_EQ(console.screen().cursorRow(), 24);
}

// Long runs of editing keys and typed-ahead groups from the edges of the
// screen: the line stays within 255 bytes and every cell drawn within the
// screen (the sanitizer build checks the writes).
TEST(LineInputEdges, RandomEditingNeverLeavesTheLineOrTheScreen) {
  // The first keys only grow the line or move in it, so that it reaches the
  // limit and wraps; the rest also shorten and erase it.
  const Keys pool[] = {text("a"),
                       text("Ж"),
                       text("5"),
                       k(PcKey::Left),
                       k(PcKey::Right),
                       k(PcKey::Home),
                       k(PcKey::End),
                       k(PcKey::Left, kCtrl),
                       k(PcKey::Right, kCtrl),
                       k(PcKey::Tab),
                       k(PcKey::Insert),
                       k(PcKey::Up),
                       k(PcKey::Backspace),
                       k(PcKey::Delete),
                       k(PcKey::End, kCtrl),
                       k(PcKey::Esc)};
  // Counts the entries of pool from the start up to and including Up. The order of pool matters: a
  // key that shortens the line must come after these twelve.
  constexpr std::uint32_t kGrowing = 12;
  // Chosen for the edges: the corner rows, prompts that end in the last column or have a single
  // column left, and row 25, which does not scroll.
  const std::pair<int, int> starts[] = {{1, 1}, {13, 1}, {24, 1}, {24, 79}, {25, 1}, {25, 70}, {10, 80}};
  // A fixed seed gives the same keys on every run, so a failure can be repeated. It is declared
  // outside the loops, so the sequence carries on and each round gets other keys.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // The multiplication wraps modulo 2^32, which is defined for unsigned numbers. The shift drops
    // the lowest bits, which repeat after short periods in a generator of this kind.
    return (seed >> 8) % n;
  };
  for (const auto& start : starts) {
    const int row = start.first, column = start.second;  // clang 14 captures no structured bindings
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE("start " + std::to_string(row) + ", " + std::to_string(column) + ", round " +
                   std::to_string(round));
      auto game = std::make_unique<GameFixture>();
      // Two passes for the two calls of readLine below: the first with growing keys, the second
      // with the whole pool. Each ends in an Enter; without it the run would end in
      // InputExhausted.
      for (const std::uint32_t choices : {kGrowing, static_cast<std::uint32_t>(std::size(pool))}) {
        for (int i = 0; i < 300; ++i) {
          if (next(6) == 0) {
            // Roughly one step in six is a group of 1 to 15 letters arriving together, which takes
            // the editor through its group path near the limit.
            game->platform.queueBatch(text(letters(1 + next(15))));
          } else {
            // Index 0 is enough because every entry of pool holds a single event.
            game->platform.queue(pool[next(choices)][0]);
          }
        }
        game->press(PcKey::Enter);
      }
      std::vector<Cp866Text> lines;
      ASSERT_EQ(game->run([&] {
        game->console.setGraphicsMode();
        game->console.locate(row, column);
        lines.push_back(game->console.readLine());
        lines.push_back(game->console.readLine());
      }),
                RunEnd::Returned);
      for (const auto& line : lines) EXPECT_LE(line.size(), 255u);
      EXPECT_GE(game->console.screen().cursorRow(), 1);
      EXPECT_LE(game->console.screen().cursorRow(), 25);
      EXPECT_LE(game->console.screen().cursorColumn(), 80);
    }
  }
}

// --- The 255-byte limit and the groups of waiting keys ----------------------

TEST_F(LineInputTest, AFullLineRefusesMoreBytesWithTheBell) {
  const std::string line = letters(255);
  typeAheadInBatches(line);
  // Four refusals: x at the end, Right, which would append a blank there, Tab, which would add
  // blanks, and y, which would be inserted. Home and Insert add no byte and ring no bell.
  queueKeys(text("x") + k(PcKey::Right) + k(PcKey::Tab) + k(PcKey::Home) + k(PcKey::Insert) + text("y"));
  enter();
  ASSERT_EQ(readAt(1), RunEnd::Returned);
  EXPECT_EQ(answerText(), line);
  EXPECT_EQ(platform.bells(), 4);
  EXPECT_TRUE(showsText(4, 1, line.substr(238) + " ", 4));
}

TEST_F(LineInputTest, OvertypingAFullLineGoesOn) {
  typeAheadInBatches(letters(255));
  // Replacing a byte needs no room. XYZ takes indexes 0 to 2, then End and Left lead to index 254,
  // where Q replaces the last byte; the 251 bytes between are unchanged.
  queueKeys(k(PcKey::Home) + text("XYZ") + k(PcKey::End) + k(PcKey::Left) + text("Q"));
  enter();
  ASSERT_EQ(readAt(1), RunEnd::Returned);
  EXPECT_EQ(answerText(), "XYZ" + letters(255).substr(3, 251) + "Q");
  EXPECT_EQ(platform.bells(), 0);
}

TEST_F(LineInputTest, AGroupThatReachesTheLimitExactlyIsTyped) {
  typeAheadInBatches(letters(240));
  // 240 + 15 = 255: the limit itself is still allowed.
  typeAhead("ABCDEFGHIJKLMNO");
  enter();
  ASSERT_EQ(readAt(1), RunEnd::Returned);
  EXPECT_EQ(answerText(), letters(240) + "ABCDEFGHIJKLMNO");
  EXPECT_EQ(platform.bells(), 0);
}

TEST_F(LineInputTest, AGroupThatWouldPassTheLimitIsRefusedWholeWithOneBell) {
  typeAheadInBatches(letters(241));
  // 241 + 15 = 256, one too many, and the group is not cut to the 14 that would fit. The single Z
  // afterwards finds room, so the refusal leaves the line usable.
  typeAhead("ABCDEFGHIJKLMNO");
  type("Z");
  enter();
  ASSERT_EQ(readAt(1), RunEnd::Returned);
  EXPECT_EQ(answerText(), letters(241) + "Z");
  EXPECT_EQ(platform.bells(), 1);
  // Nothing of the group was drawn after the line's end at row 4, column 3.
  EXPECT_TRUE(showsText(4, 1, letters(241).substr(238) + "Z", 4));
  EXPECT_TRUE(showsText(4, 5, std::string(76, ' '), 4));
}

TEST_F(LineInputTest, AGroupEndsAtAKeyThatIsNotTyped) {
  // All in one batch, yet the cursor keys must act in their place: ab, Left to the b, c replaces
  // it, Home, d replaces the a. Typing the letters as one group would give abcd.
  platform.queueBatch(text("ab") + k(PcKey::Left) + text("c") + k(PcKey::Home) + text("d") + k(PcKey::Enter));
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), "dc");
}

// --- The keys ----------------------------------------------------------------

struct KeyCase {
  const char* name;
  Keys keys;
  std::string answer;
  // Most cases ring no bell, so they may leave this out.
  int bells = 0;
};

// Found by GoogleTest through the argument's namespace; a failing case is then reported by its
// name instead of by its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class InsertModeTest : public LineInputTest, public ::testing::WithParamInterface<KeyCase> {};

// "ab cd" with the cursor on the b and insert mode on; then the key, then X.
TEST_P(InsertModeTest, KeyKeepsOrTurnsOffInsertMode) {
  // X reveals the mode. Inserted before the b it gives aXb cd; typed over the b it gives aX cd.
  // Keys that also move the cursor shift the place: Left gives Xb cd if the mode went off, and
  // would give Xab cd if it were kept.
  queueKeys(text("ab cd") + k(PcKey::Home) + k(PcKey::Right) + k(PcKey::Insert) + GetParam().keys +
            text("X"));
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), GetParam().answer);
  EXPECT_EQ(platform.bells(), GetParam().bells);
}

// Each key with a Ctrl equivalent appears beside it and must give the same answer. Tab goes from
// index 1 to index 8, hence seven blanks. Delete removes the b and X is inserted before the blank,
// so aX cd there still means that the mode was kept.
INSTANTIATE_TEST_SUITE_P(
    LineInput, InsertModeTest,
    ::testing::Values(
        KeyCase{"NoKey", {}, "aXb cd"},
        // kept
        KeyCase{"TypedLetter", text("q"), "aqXb cd"}, KeyCase{"Backspace", k(PcKey::Backspace), "Xb cd"},
        KeyCase{"CtrlH", k(PcKey::H, kCtrl), "Xb cd"}, KeyCase{"Delete", k(PcKey::Delete), "aX cd"},
        KeyCase{"Tab", k(PcKey::Tab), "a" + std::string(7, ' ') + "Xb cd"},
        KeyCase{"CtrlI", k(PcKey::I, kCtrl), "a" + std::string(7, ' ') + "Xb cd"},
        KeyCase{"CtrlT", k(PcKey::T, kCtrl), "aXb cd"}, KeyCase{"F1", k(PcKey::F1), "aXb cd"},
        KeyCase{"F12", k(PcKey::F12), "aXb cd"}, KeyCase{"Up", k(PcKey::Up), "aXb cd", 1},
        KeyCase{"AltX", k(PcKey::X, kAlt), "aXb cd", 1},
        // off
        KeyCase{"Left", k(PcKey::Left), "Xb cd"},
        KeyCase{"CtrlRightBracket", k(PcKey::RightBracket, kCtrl), "Xb cd"},
        KeyCase{"Right", k(PcKey::Right), "abXcd"},
        KeyCase{"CtrlBackslash", k(PcKey::Backslash, kCtrl), "abXcd"},
        KeyCase{"Home", k(PcKey::Home), "Xb cd"}, KeyCase{"CtrlK", k(PcKey::K, kCtrl), "Xb cd"},
        KeyCase{"End", k(PcKey::End), "ab cdX"}, KeyCase{"CtrlN", k(PcKey::N, kCtrl), "ab cdX"},
        KeyCase{"CtrlLeft", k(PcKey::Left, kCtrl), "Xb cd"}, KeyCase{"CtrlB", k(PcKey::B, kCtrl), "Xb cd"},
        KeyCase{"CtrlRight", k(PcKey::Right, kCtrl), "ab Xd"}, KeyCase{"CtrlF", k(PcKey::F, kCtrl), "ab Xd"},
        KeyCase{"CtrlEnd", k(PcKey::End, kCtrl), "aX"}, KeyCase{"CtrlE", k(PcKey::E, kCtrl), "aX"},
        KeyCase{"Esc", k(PcKey::Esc), "X"}, KeyCase{"CtrlLeftBracket", k(PcKey::LeftBracket, kCtrl), "X"},
        KeyCase{"CtrlU", k(PcKey::U, kCtrl), "X"}, KeyCase{"CtrlJ", k(PcKey::J, kCtrl), "aX cd"},
        KeyCase{"CtrlEnter", k(PcKey::Enter, kCtrl), "aX cd"},
        // toggled
        KeyCase{"Insert", k(PcKey::Insert), "aX cd"}, KeyCase{"CtrlR", k(PcKey::R, kCtrl), "aX cd"}),
    CaseName());

// Shares the table type with the insert mode tests, but here the keys are the whole script and
// begin on an empty line in overtype mode.
class EditingKeyTest : public LineInputTest, public ::testing::WithParamInterface<KeyCase> {};

// The keys, then Enter, from row 13; the row must show exactly the answer
// after the prompt, with the freed cells blanked.
TEST_P(EditingKeyTest, EditsTheLine) {
  queueKeys(GetParam().keys);
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), GetParam().answer);
  EXPECT_EQ(platform.bells(), GetParam().bells);
  // The six blanks catch cells that an edit freed but did not clear: abcdef replaced by z must
  // leave columns 4 to 8 empty.
  EXPECT_TRUE(showsText(13, 1, std::string("? ") + GetParam().answer + "      ", 4));
}

// Letters typed after a movement replace what is under the cursor. BackspaceInside: abc, Left to
// the c, Backspace removes the b, X replaces the c, giving aX. Tab counts from the start of the
// line and not from the screen's edge: from index 2 it adds 6 blanks, from index 8 it adds 8. A
// word is a run of Latin letters and digits; Ctrl+Right stops at the start of the next one, or at
// the end of the line if there is none. The 13 bells match the 13 keys of BellKeysChangeNothing.
INSTANTIATE_TEST_SUITE_P(
    LineInput, EditingKeyTest,
    ::testing::Values(
        KeyCase{"BackspaceAtTheEnd", text("abc") + k(PcKey::Backspace) + text("X"), "abX"},
        KeyCase{"BackspaceInside", text("abc") + k(PcKey::Left) + k(PcKey::Backspace) + text("X"), "aX"},
        KeyCase{"BackspaceAtIndex0DeletesTheFirstByte",
                text("abc") + k(PcKey::Home) + k(PcKey::Backspace) + text("X"), "Xc"},
        KeyCase{"BackspaceOnAnEmptyLine", k(PcKey::Backspace) + text("X"), "X"},
        KeyCase{"DeleteAtTheEndDoesNothing", text("abc") + k(PcKey::Delete) + text("X"), "abcX"},
        KeyCase{"DeleteInside", text("abc") + k(PcKey::Left) + k(PcKey::Delete) + text("X"), "abX"},
        KeyCase{"DeleteAtIndex0", text("abc") + k(PcKey::Home) + k(PcKey::Delete), "bc"},
        KeyCase{"DeleteOnAnEmptyLine", k(PcKey::Delete) + text("X"), "X"},
        KeyCase{"LeftAtIndex0DoesNothing", text("ab") + k(PcKey::Home) + k(PcKey::Left) + text("X"), "Xb"},
        KeyCase{"RightAtTheEndAppendsABlank", text("ab") + k(PcKey::Right) + text("c"), "ab c"},
        KeyCase{"OvertypeReplacesThenAppends", text("abc") + k(PcKey::Left) + text("XYZ"), "abXYZ"},
        KeyCase{"CtrlEndErasesToTheEnd",
                text("abcd") + k(PcKey::Left) + k(PcKey::Left) + k(PcKey::End, kCtrl), "ab"},
        KeyCase{"EscInAHalfTypedLine",
                text("abcdef") + k(PcKey::Left) + k(PcKey::Left) + k(PcKey::Esc) + text("z"), "z"},
        KeyCase{"TabCountsFromTheStartOfTheLine", text("ab") + k(PcKey::Tab) + text("X"),
                "ab" + std::string(6, ' ') + "X"},
        KeyCase{"TabFromAMultipleOf8", text("abcdefgh") + k(PcKey::Tab) + text("X"),
                "abcdefgh" + std::string(8, ' ') + "X"},
        KeyCase{"WordLeftFromTheEnd", text("ab cd") + k(PcKey::Left, kCtrl) + text("X"), "ab Xd"},
        KeyCase{"WordLeftOverTrailingBlanks", text("ab cd  ") + k(PcKey::Left, kCtrl) + text("X"), "ab Xd"},
        KeyCase{"WordLeftTwice", text("ab cd") + k(PcKey::Left, kCtrl) + k(PcKey::Left, kCtrl) + text("X"),
                "Xb cd"},
        KeyCase{"WordLeftAtIndex0", text("ab") + k(PcKey::Home) + k(PcKey::Left, kCtrl) + text("X"), "Xb"},
        KeyCase{"WordRightToTheEnd", text("abc") + k(PcKey::Home) + k(PcKey::Right, kCtrl) + text("X"),
                "abcX"},
        KeyCase{"WordRightOverPunctuation",
                text("ab.-cd") + k(PcKey::Home) + k(PcKey::Right, kCtrl) + text("X"), "ab.-Xd"},
        KeyCase{"CyrillicSeparatesWords",
                text("ab жж cd") + k(PcKey::Home) + k(PcKey::Right, kCtrl) + text("X"), "ab жж Xd"},
        KeyCase{"WordLeftPassesCyrillic", text("ab жж") + k(PcKey::Left, kCtrl) + text("X"), "Xb жж"},
        KeyCase{"DigitsAndCapitalsAreWordBytes",
                text("A1z9 q") + k(PcKey::Home) + k(PcKey::Right, kCtrl) + text("X"), "A1z9 X"},
        KeyCase{"BellKeysChangeNothing",
                text("ab") + k(PcKey::Down) + k(PcKey::PageUp) + k(PcKey::PageDown, kCtrl) +
                    k(PcKey::Home, kCtrl) + k(PcKey::G, kCtrl) + k(PcKey::L, kCtrl) +
                    k(PcKey::Digit6, kCtrl) + k(PcKey::Minus, kCtrl) + k(PcKey::Digit2, kCtrl) +
                    k(PcKey::Tab, kShift) + k(PcKey::F1, kShift) + k(PcKey::F11, kAlt) +
                    k(PcKey::Digit5, kAlt),
                "ab", 13},
        KeyCase{"OtherKeysDoNothing",
                text("ab") + k(PcKey::F5) + k(PcKey::F11) + k(PcKey::Enter, kAlt) + k(PcKey::Esc, kAlt) +
                    k(PcKey::Up, kCtrl) + k(PcKey::Tab, kCtrl) + k(PcKey::Keypad5) + k(PcKey::T, kCtrl),
                "ab"}),
    CaseName());

TEST_F(LineInputTest, EveryByteThatCanBeTypedGoesIntoTheLine) {
  // Control codes the editor types, the last byte, Cyrillic; 253 cannot be entered.
  const Keys keys = k(PcKey::A, kCtrl) + k(PcKey::Z, kCtrl) + k(PcKey::Backspace, kCtrl) +
                    Keys{{KeyEvent::Kind::Press, 253, 0x39}, {KeyEvent::Kind::Press, 255, 0x39}} +
                    text("Ёж\"");
  queueKeys(keys);
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  // In the order typed: Ctrl+A, Ctrl+Z, Ctrl+Backspace, then 255, since 253 is dropped, then the
  // two Cyrillic letters and the quote. The quote is not first in the line, so the parse keeps it
  // as text.
  const Cp866Text want{1, 26, 127, 255, 0xF0, 0xA6, '"'};
  // Compared as bytes, not through answerText, because control codes matter here and not their
  // look as text.
  EXPECT_EQ(*answer, want);
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(cellShows(13, 3 + static_cast<int>(i), want[i], 4));
  // Seven bytes fill columns 3 to 9; column 10 is the cursor cell and must be blank after Enter.
  EXPECT_TRUE(cellShows(13, 10, ' ', 4));
}

TEST_F(LineInputTest, CellsBeforeTheFirstChangedIndexAreNotRedrawn) {
  // A dot in the top right corner of the cells of the a and the c, made while
  // the editor waits for the Delete; the Delete redraws from the b on.
  int looks = 0;
  platform.onInputLook = [&] {
    // The looks are the batch abc, Left, Left and then the one for Delete, so the fourth comes
    // when the cursor stands on the b. The counter goes on rising, so the dots are drawn once.
    if (++looks != 4) return;
    console.screen().setPixel(2 * 8 + 7, 12 * 14, 9);
    console.screen().setPixel(4 * 8 + 7, 12 * 14, 9);
  };
  platform.queueBatch(text("abc"));
  press(PcKey::Left);
  press(PcKey::Left);
  press(PcKey::Delete);
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), "ac");
  // Makes sure the dots were drawn at all; a change in the number of looks would otherwise make
  // the next check fail for a misleading reason.
  ASSERT_GE(looks, 4);
  EXPECT_EQ(console.screen().pixel(2 * 8 + 7, 12 * 14), 9);
  // The c now stands in column 4 and column 5 has been blanked, which wipes the second dot. The
  // first, in column 3, lies before the change and survives.
  EXPECT_TRUE(showsText(13, 4, "c ", 4));
}

// --- The cursor mark -----------------------------------------------------------

struct MarkCase {
  const char* name;
  Keys keys;
  // Screen column, counted from 1; the first byte after the prompt is in column 3.
  int column;
  // The byte the mark is laid over, a blank when the cursor is past the end of the line.
  Byte under;
  bool insert;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class CursorMarkTest : public LineInputTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(CursorMarkTest, StandsOnTheCursorCellWhileWaiting) {
  queueKeys(GetParam().keys);
  // No Enter is queued, so the run stops while the editor waits and the mark is still drawn.
  // Colour 6 differs from the default of readAt and shows that the mark follows the text colour.
  EXPECT_EQ(readAt(13, 1, 6), RunEnd::InputExhausted);
  EXPECT_TRUE(showsMark(13, GetParam().column, GetParam().under, GetParam().insert, 6));
}

INSTANTIATE_TEST_SUITE_P(
    LineInput, CursorMarkTest,
    ::testing::Values(MarkCase{"OvertypeOnAnEmptyCell", {}, 3, ' ', false},
                      MarkCase{"InsertOnAnEmptyCell", k(PcKey::Insert), 3, ' ', true},
                      MarkCase{"OvertypeOnAByte", text("ab") + k(PcKey::Home), 3, 'a', false},
                      MarkCase{"InsertOnAByte", text("ab") + k(PcKey::Left) + k(PcKey::Insert), 4, 'b', true},
                      MarkCase{"InsertModeOffAgain", text("ab") + k(PcKey::Insert) + k(PcKey::Insert), 5, ' ',
                               false}),
    CaseName());

// --- Pause -------------------------------------------------------------------

TEST_F(LineInputTest, PauseHaltsUntilAnotherKeyWhichIsSwallowed) {
  // If the Insert pressed during the halt were lost, y would replace the a and the answer would be
  // yb.
  queueKeys(text("ab") + k(PcKey::Home) + k(PcKey::Pause) + k(PcKey::LeftShift) + k(PcKey::LeftCtrl) +
            k(PcKey::CapsLock) + k(PcKey::Insert) + k(PcKey::Pause) + text("x") + text("y"));
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  // The modifiers, the lock key, Insert and Pause again did not end the halt;
  // x did and vanished. Insert was kept for the editor: y is inserted.
  EXPECT_EQ(answerText(), "yab");
}

TEST_F(LineInputTest, PausePressedBeforeTheLineHaltsItsFirstWait) {
  press(PcKey::Pause);
  type("xy");
  enter();
  ASSERT_EQ(run([&] {
              console.setGraphicsMode();
              // The halt is not served here but remembered: it begins when readLine first waits,
              // so x ends it and vanishes, and y is the first byte of the line.
              EXPECT_EQ(console.pollKey(), Cp866Text{});  // takes the Pause in, returns nothing
              console.locate(13, 1);
              answer = console.readLine();
            }),
            RunEnd::Returned);
  EXPECT_EQ(answerText(), "y");
}

// However the platform groups the presses, the halt ends at the first key
// that goes down after the Pause, and only that key vanishes. Each element
// of `batches` arrives at one look for input.
struct HaltCase {
  const char* name;
  // The grouping is the point of the test: the same keys split differently must give the same kind
  // of result, even when one batch exceeds the room in the queue.
  std::vector<Keys> batches;
  const char* answer;
};

void PrintTo(const HaltCase& c, std::ostream* os) { *os << c.name; }

class HaltTest : public LineInputTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(HaltTest, EndsAtTheFirstKeyAfterThePause) {
  for (const auto& batch : GetParam().batches) platform.queueBatch(batch);
  enter();
  ASSERT_EQ(readAt(13), RunEnd::Returned);
  EXPECT_EQ(answerText(), GetParam().answer);
  // Neither the key that ends the halt nor one that finds the queue full may ring the bell.
  EXPECT_EQ(platform.bells(), 0);
}

Keys repeated(const Keys& keys, std::size_t n) {
  Keys out;
  for (std::size_t i = 0; i < n; ++i) out = out + keys;
  return out;
}

// In each case one key after the Pause is missing from the answer: x in most of them, and the a of
// the sixteen letters in ABatchAsLargeAsTheQueueAfterThePause, which leaves b to p, fifteen keys.
// Where y ends up before ab, an Insert from the halt was still in effect when it was typed.
INSTANTIATE_TEST_SUITE_P(
    LineInput, HaltTest,
    ::testing::Values(
        // A full queue has no room for the key that ends the halt; it must end it all the same.
        HaltCase{"AfterAFullQueue", {text(letters(15)) + k(PcKey::Pause), text("x")}, "abcdefghijklmno"},
        HaltCase{"FullQueueAndEndingKeyInOneBatch",
                 {text(letters(15)) + k(PcKey::Pause) + text("x")},
                 "abcdefghijklmno"},
        // Fifteen Inserts fill the queue during the halt; an odd count leaves insert mode on.
        HaltCase{"AfterFifteenInserts",
                 {text("ab"), k(PcKey::Home), k(PcKey::Pause), repeated(k(PcKey::Insert), 15), text("x"),
                  text("y")},
                 "yab"},
        HaltCase{"PauseAndTheNextKeyInOneBatch", {text("ab"), k(PcKey::Pause) + text("x"), text("y")}, "aby"},
        HaltCase{"KeysAroundThePauseInOneBatch", {text("ab") + k(PcKey::Pause) + text("xcd")}, "abcd"},
        HaltCase{
            "ABatchAsLargeAsTheQueueAfterThePause", {k(PcKey::Pause) + text(letters(16))}, "bcdefghijklmnop"},
        HaltCase{"ModifiersAndInsertInTheBatchDoNotEndIt",
                 {text("ab"), k(PcKey::Home),
                  k(PcKey::Pause) + k(PcKey::LeftShift) + k(PcKey::CapsLock) + k(PcKey::Insert) +
                      k(PcKey::Pause) + text("xy")},
                 "yab"}),
    CaseName());

TEST_F(LineInputTest, ClosingTheWindowDuringAHaltEndsTheProgram) {
  // Closing the window is an event of its own kind, not a key press, and must not be left waiting
  // for a key to end the halt.
  queueKeys(text("ab") + k(PcKey::Pause) + Keys{KeyEvent{KeyEvent::Kind::Quit, 0, 0}});
  EXPECT_EQ(readAt(13), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
}

TEST_F(LineInputTest, CtrlBreakEndsAHalt) {
  // Plain Pause does not end a halt, but with Ctrl it is Ctrl+Break. It is not swallowed like
  // other ending keys: the break text appears where the cursor stood, and the run then lacks the
  // key that would end the program.
  queueKeys(text("ab") + k(PcKey::Pause) + k(PcKey::Pause, kCtrl));
  EXPECT_EQ(readAt(13), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(13, 1, "? ab*Break*", 4));
}

// --- Ctrl+C and Ctrl+Break ------------------------------------------------------

struct BreakCase {
  const char* name;
  Keys breakKey;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class BreakTest : public LineInputTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, ShowsTheTextsAtTheCursorCellAndWaitsForANewKey) {
  // The x typed ahead with the break key is discarded, not taken as the key.
  queueKeys(text("23") + k(PcKey::Left));
  platform.queueBatch(GetParam().breakKey + text("x"));
  EXPECT_EQ(readAt(13), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(13, 1, "? 2*Break* ", 4));
  EXPECT_TRUE(showsText(14, 1, "Hit any key to return to system ", 4));
  EXPECT_EQ(console.keyboard().waiting(), 0u);
  // readLine did not return, so a broken line yields no answer, not even the part already typed.
  EXPECT_FALSE(answer.has_value());
}

TEST_P(BreakTest, EndsTheProgramWithStatus0AtTheNextKey) {
  // Shift alone is enough here, although it does not end a halt. Each key gets a fixture of its
  // own, since the run before it has ended its program.
  for (const auto& next : {k(PcKey::Q), k(PcKey::LeftShift)}) {
    GameFixture game;
    for (const auto& e : text("23") + GetParam().breakKey + next) game.platform.queue(e);
    ASSERT_EQ(game.run([&] {
      game.console.setGraphicsMode();
      game.console.locate(13, 1);
      game.console.readLine();
    }),
              RunEnd::ProgramExit);
    EXPECT_EQ(game.exitStatus(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(LineInput, BreakTest,
                         ::testing::Values(BreakCase{"CtrlC", k(PcKey::C, kCtrl)},
                                           BreakCase{"CtrlBreak", k(PcKey::Pause, kCtrl)}),
                         CaseName());

// --- A picture of the editor ----------------------------------------------------

// Writes the screen into the tests' output directory so that the
// editor can be looked at: a rejected line, then a line half edited in insert
// mode.
TEST_F(LineInputTest, PictureOfTheEditor) {
  // The question stands on row 10 and the line starts on row 11. The rejection leaves row 12 free,
  // puts its message on row 13 and the second prompt on row 14.
  setUp = [&] {
    console.locate(10, 1);
    console.printText(console::cp866("Сколько будет 2 + 2?"), console::ItemEnd::NewLine);
  };
  type("23,4");
  enter();
  // The line has 8 bytes; two Lefts from the end lead to index 6, the б, which is screen column 3
  // + 6 = 9. Without an Enter the half-edited state stays on the screen for the picture.
  queueKeys(text(" 2 3 абв") + k(PcKey::Left) + k(PcKey::Left) + k(PcKey::Insert));
  EXPECT_EQ(readAt(11), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(11, 1, "? 23,4", 4));
  EXPECT_TRUE(showsText(13, 1, "Redo from start", 4));
  EXPECT_TRUE(showsText(14, 1, "?  2 3 а", 4));
  EXPECT_TRUE(showsMark(14, 9, console::fromUtf8("б")[0], true, 4));

  const auto path = outputDirectory() / "line_input_editor.png";
  // Written after the checks, from the same pixels they read, with the insert mark still in place.
  platform::writeFramePng(path, console.screen().pixels());
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  std::cout << "picture: " << path << "\n";
}

}  // namespace
}  // namespace zuh::testing
