// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/program_flow.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using platform::KeyEvent;
using platform::Modifiers;

// Runs the main menu on a scripted keyboard and checks what is on the screen whenever the program
// looks for input. A hook installed by the fixture appends a snapshot to `looks` at such moments,
// so an index into that list is a position in time: 0 is the first look, before the menu has
// printed. Tests queue their keys first, since `runMenu` returns only when the program exits or
// the input runs out, and then compare snapshots and the final screen. Keys fall into three
// groups: those that end the program, those that open a screen and later return, and those the
// menu ignores.
struct MenuItem {
  int row;
  const char* text;
};
constexpr MenuItem kItems[] = {{6, "1 - ИГРAТЬ"}, {7, "2 - ПОМОЩЬ"}, {8, "3 - AВТОРЫ!"}, {9, "ESC - ВЫХОД"}};

// What the screen showed each time the program looked for input.
struct Look {
  bool empty;
  bool menuOnly;
  // Not the opposite of `menuOnly`: a partly printed menu has an item without being the menu
  // alone, so a false value here is the stronger proof that nothing was printed.
  bool anyItem;
  bool junk;
  // The key taken at an earlier look; the one about to be delivered at this look is not in it yet.
  console::KeyString lastKey;
};

class MainMenuTest : public ::testing::Test, public GameFixture {
 protected:
  MainMenuTest() {
    platform.idleLimit = 500'000;  // half a second of menu is plenty of passes
    platform.onInputLook = [this] {
      // The screen is judged here, at the moment of the look, because later passes overwrite it
      // and the tests read `looks` only after the run.
      looks.push_back({screenIsEmpty(), menuOnly(), anyItem(), showsJunk(), state.lastKey});
    };
  }

  // The junk goes in after the graphics mode is set and before the menu starts, so whether it
  // survives tells if the screen was cleared in between.
  RunEnd runMenu(bool withJunk = false) {
    return run([&] {
      console.setGraphicsMode();
      if (withJunk) {
        console.locate(20, 5);
        console.printText(console::cp866("junk"), console::ItemEnd::NewLine);
      }
      runMainMenu(console, state);
    });
  }

  bool showsJunk() const { return showsText(20, 5, "junk", 15); }

  bool anyItem() const {
    for (const auto& item : kItems)
      if (showsText(item.row, 33, item.text, 14)) return true;
    return false;
  }

  // The four items in yellow and nothing else anywhere (junk aside).
  bool menuOnly() const {
    // Presence has to be checked first: the pixel loop below skips the item cells and would accept
    // an empty screen.
    for (const auto& item : kItems)
      if (!showsText(item.row, 33, item.text, 14)) return false;
    static constexpr int kLengths[] = {10, 10, 11, 11};  // bytes of the items
    const auto& screen = console.screen();
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) {
        // Cells are 8 by 14 pixels and counted from 1: pixel (256, 70) is column 33, row 6, the
        // first cell of the first item.
        const int row = y / 14 + 1, column = x / 8 + 1;
        // Other rows get length 0, which makes the item span empty and keeps the index within the
        // table. Row 6 has length 10, so its item covers columns 33 to 42.
        const int length = row >= 6 && row <= 9 ? kLengths[row - 6] : 0;
        const bool inItem = column >= 33 && column < 33 + length;
        const bool inJunk = row == 20 && column >= 5 && column <= 8;
        if (!inItem && !inJunk && screen.pixel(x, y) != 0) return false;
      }
    return true;
  }

  std::vector<Look> looks;
};

TEST_F(MainMenuTest, ShowsTheFourItemsInYellowAndNothingElse) {
  EXPECT_EQ(runMenu(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(6, 33, "1 - ИГРAТЬ ", 14));
  EXPECT_TRUE(showsText(7, 33, "2 - ПОМОЩЬ ", 14));
  EXPECT_TRUE(showsText(8, 33, "3 - AВТОРЫ!", 14));
  EXPECT_TRUE(showsText(9, 33, "ESC - ВЫХОД", 14));
  for (int row : {1, 5, 10, 25}) EXPECT_TRUE(rowIsEmpty(row)) << row;
  EXPECT_TRUE(menuOnly());
  // The yellow of the items must not leak into later printing: the text colour is back at 15.
  EXPECT_EQ(console.screen().textColor(), 15);
}

TEST_F(MainMenuTest, WaitingScreenDoesNotChange) {
  EXPECT_EQ(runMenu(), RunEnd::InputExhausted);
  // Look 0 comes before the first printing, so more than two looks are needed to compare at least
  // two passes of the finished menu.
  ASSERT_GT(looks.size(), 2u);
  EXPECT_TRUE(looks[0].empty);
  for (std::size_t i = 1; i < looks.size(); ++i) ASSERT_TRUE(looks[i].menuOnly) << "look " << i;
}

struct ChoiceCase {
  const char* name;
  KeyEvent key;
  // What leaves the screen chosen, each its own batch (an empty one is a look
  // for input with nothing pressed).
  std::vector<std::vector<KeyEvent>> leave = {};
};

// GoogleTest finds this by argument-dependent lookup and shows the name in failures; the suites
// here pass no name generator, so the tests themselves are numbered.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Ctrl+[ produces the same ASCII control character as Esc, so both must end the program.
const ChoiceCase kEndingKeys[] = {{"Esc", GameFixture::key(PcKey::Esc)},
                                  {"CtrlLeftBracket", GameFixture::key(PcKey::LeftBracket, {.ctrl = true})}};
// A game is left by a wrong telephone answer (an empty line) and a key
// pressed while its message waits, which the menu then ignores.
const std::vector<std::vector<KeyEvent>> kLoseAGame = {
    {GameFixture::key(PcKey::Enter)}, {}, {GameFixture::key(PcKey::X)}};
const std::vector<std::vector<KeyEvent>> kEscape = {{GameFixture::key(PcKey::Esc)}};
// The `leave` lists are copied during initialisation, which runs in order of definition, so
// `kLoseAGame` and `kEscape` have to stay above this table.
const ChoiceCase kChoiceKeys[] = {
    {"1", GameFixture::key(PcKey::Digit1), kLoseAGame},
    {"2", GameFixture::key(PcKey::Digit2), kEscape},
    {"3", GameFixture::key(PcKey::Digit3), kEscape},
    {"Keypad1WithNumLock", GameFixture::key(PcKey::Keypad1, {.numLock = true}), kLoseAGame}};

class MenuEndTest : public MainMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The key is there at the first look, so exactly one look happens and the menu never gets to
// print.
TEST_P(MenuEndTest, WaitingKeyEndsTheProgramBeforeAnythingIsPrinted) {
  platform.queue(GetParam().key);
  EXPECT_EQ(runMenu(), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_TRUE(looks[0].empty);
  EXPECT_TRUE(screenIsEmpty());
}

// The empty batch uses up the first look, letting the menu print before the key arrives at the
// second. The menu still standing alone at the end shows that no farewell was added.
TEST_P(MenuEndTest, KeyEndsTheProgramWithoutAMessage) {
  platform.queueBatch({});
  platform.queue(GetParam().key);
  EXPECT_EQ(runMenu(), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_TRUE(menuOnly());
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuEndTest, ::testing::ValuesIn(kEndingKeys));

class MenuChoiceTest : public MainMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuChoiceTest, WaitingKeyIsActedOnBeforeAnythingIsPrinted) {
  platform.queue(GetParam().key);
  for (const auto& batch : GetParam().leave) platform.queueBatch(batch);
  EXPECT_EQ(runMenu(), RunEnd::InputExhausted);
  // Look 0 takes the choice, look 1 already belongs to what it opened, and the last one is the
  // menu again.
  ASSERT_GE(looks.size(), 3u);
  EXPECT_TRUE(looks[0].empty);
  EXPECT_FALSE(looks[1].anyItem);  // the pass that acted printed nothing
  EXPECT_TRUE(looks.back().menuOnly);
}

// Each screen is entered on a cleared screen, and the menu comes back on an
// empty one.
TEST_P(MenuChoiceTest, ClearsTheScreenAndComesBack) {
  platform.queueBatch({});
  platform.queue(GetParam().key);
  for (const auto& batch : GetParam().leave) platform.queueBatch(batch);
  EXPECT_EQ(runMenu(/*withJunk=*/true), RunEnd::InputExhausted);
  ASSERT_GE(looks.size(), 4u);
  // Look 1 sees the menu with the junk and takes the key; look 2 is the opened screen, where both
  // must be gone.
  EXPECT_TRUE(looks[1].menuOnly && looks[1].junk);
  EXPECT_FALSE(looks[2].anyItem);
  EXPECT_FALSE(looks[2].junk);
  EXPECT_EQ(looks[2].lastKey, console::KeyString{GetParam().key.character});
  EXPECT_TRUE(looks.back().menuOnly);
  EXPECT_FALSE(looks.back().junk);
  EXPECT_TRUE(menuOnly());
  EXPECT_FALSE(showsJunk());
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuChoiceTest, ::testing::ValuesIn(kChoiceKeys));

class MenuIgnoredKeyTest : public MainMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuIgnoredKeyTest, LeavesTheMenuUnchanged) {
  platform.queueBatch({});
  platform.queue(GetParam().key);
  EXPECT_EQ(runMenu(/*withJunk=*/true), RunEnd::InputExhausted);
  // Look 1 takes the key, so four looks leave at least two afterwards in which a wrong reaction
  // would show.
  ASSERT_GE(looks.size(), 4u);
  for (std::size_t i = 1; i < looks.size(); ++i) {
    EXPECT_TRUE(looks[i].menuOnly) << "look " << i;
    EXPECT_TRUE(looks[i].junk) << "look " << i;  // never cleared
  }
}

// Near misses of the valid keys: the same digit or Esc with Alt or Shift, and the keypad without
// NumLock. AltN ends in the byte of "1", so a menu comparing only the last byte of the key string
// would fail here.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuIgnoredKeyTest,
    ::testing::Values(ChoiceCase{"CapitalA", GameFixture::key(PcKey::A, {.shift = true})},
                      ChoiceCase{"CapsQ", GameFixture::key(PcKey::Q, {.capsLock = true})},
                      ChoiceCase{"ShiftDigit1", GameFixture::key(PcKey::Digit1, {.shift = true})},
                      ChoiceCase{"Digit4", GameFixture::key(PcKey::Digit4)},
                      ChoiceCase{"Digit0", GameFixture::key(PcKey::Digit0)},
                      ChoiceCase{"a", GameFixture::key(PcKey::A)},
                      ChoiceCase{"CyrillicShortI", keyForText(0xA9)},  // й
                      ChoiceCase{"Enter", GameFixture::key(PcKey::Enter)},
                      ChoiceCase{"Space", GameFixture::key(PcKey::Space)},
                      ChoiceCase{"Backspace", GameFixture::key(PcKey::Backspace)},
                      ChoiceCase{"F1", GameFixture::key(PcKey::F1)},
                      ChoiceCase{"Up", GameFixture::key(PcKey::Up)},
                      ChoiceCase{"Keypad1WithoutNumLock", GameFixture::key(PcKey::Keypad1)},
                      ChoiceCase{"Alt1", GameFixture::key(PcKey::Digit1, {.alt = true})},
                      ChoiceCase{"AltN", GameFixture::key(PcKey::N, {.alt = true})},  // 0 and the byte of "1"
                      ChoiceCase{"AltEsc", GameFixture::key(PcKey::Esc, {.alt = true})},
                      ChoiceCase{"CtrlC", GameFixture::key(PcKey::C, {.ctrl = true})},
                      ChoiceCase{"CtrlBreak", GameFixture::key(PcKey::Pause, {.ctrl = true})},
                      ChoiceCase{"Shift", GameFixture::key(PcKey::LeftShift, {.shift = true})}));

}  // namespace
}  // namespace zuh::testing
