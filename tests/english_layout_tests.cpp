// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The English edition against the Russian layout: every screen of the game,
// played with the same keys in both, read back as text, and held row by row
// against the Russian: texts that begin in the same column, letters of the
// same colours, and no text that ends further right than the Russian's (the
// labels of the credits and the commentary's lengths are held where they
// are written).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_text.h"
#include "quiz/game.h"
#include "quiz/question_ladder.h"
#include "quiz/question_screen.h"
#include "quiz/victory_screen.h"
#include "shell/help_credits.h"
#include "shell/program_flow.h"
#include "shell/title_screen.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using platform::ScreenCell;
using platform::ScreenText;

// Which picture of the run is the screen: the last one before the keys ran
// out and the program waited for more, or the first look after the last key,
// which stands during a message's pause.
enum class Shot { Waiting, DuringMessage };

using Screen = std::function<void(GameFixture&)>;

struct LayoutCase {
  std::string name;
  Screen screen;  // entered on a screen covered in noise
  // Each character its own press; '\n' is Enter, '\x1b' Esc, '\x03' Ctrl+Break.
  std::string keys;
  Shot shot = Shot::Waiting;
  // Rows (from 1) whose English may end further right than the Russian: a
  // text alone at the end of its row, whose length nothing after it needs.
  std::set<int> freeEnds = {};
  // Rows whose end the layout fixes, so that the English ends exactly where
  // the Russian does: the zones of the prize line, a text that follows
  // another on its row.
  std::set<int> fixedEnds = {};
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// The right keys of the ladder, step 1 to 15, and a wrong one for each.
constexpr std::string_view kRightKeys = "acbaccbccdcdcac";
constexpr std::string_view kWrongKeys = "abacbacaaaaaaba";
// Options a to d stand alone on rows 10 to 13.
const std::set<int> kOptionRows = {10, 11, 12, 13};

Screen ladderStep(int step) {
  return [step](GameFixture& g) {
    const auto& ladder = inLanguage(g.state.language, QuestionLadder, EnglishQuestionLadder);
    const auto i = static_cast<std::size_t>(step - 1);
    g.state.Winnings = i == 0 ? 0 : ladder[i - 1].prize;
    runQuestionStep(g.console, g.state, ladder[i]);
  };
}

std::vector<LayoutCase> layoutCases() {
  const Screen title = [](GameFixture& g) { runTitleScreen(g.console, g.state); };
  const Screen menu = [](GameFixture& g) { runMainMenu(g.console, g.state); };
  const Screen help = [](GameFixture& g) { runHelpScreen(g.console, g.state); };
  const Screen credits = [](GameFixture& g) { runCreditsScreen(g.console, g.state); };
  const Screen phoneCall = [](GameFixture& g) { runPhoneCall(g.console, g.state); };
  const Screen ordering = [](GameFixture& g) { runOrderingQuestion(g.console, g.state); };
  const Screen victory = [](GameFixture& g) { runVictoryScreen(g.console, g.state); };
  std::vector<LayoutCase> cases = {
      {"Title", title, ""},
      {"Menu", menu, ""},
      {"Help", help, ""},
      {"Credits", credits, ""},
      {"PhoneCall", phoneCall, ""},
      {"PhoneRight", phoneCall, "23\n", Shot::DuringMessage},
      {"PhoneLost", phoneCall, "25\n", Shot::DuringMessage},
      {"PhoneRedoFromStart", phoneCall, "2,3\n"},
      {"PhoneBreak", phoneCall, "2\x03", Shot::DuringMessage},
      // Option a's name is a letter longer in Latin letters.
      {"Ordering", ordering, "", Shot::Waiting, {6}},
      {"OrderWrong", ordering, "abcd\n", Shot::DuringMessage, {6}},
      {"Victory", victory, ""},
      {"CreditsAfterVictory", victory, "x"},
  };
  // Every step, and the message of every step that has one.
  for (int step = 1; step <= 15; ++step) {
    const std::string n = std::to_string(step);
    // Steps 3 and 11 end their commentary with a third text on row 4, right
    // after the second.
    const std::set<int> fixed = step == 3 || step == 11 ? std::set<int>{4, 20} : std::set<int>{20};
    cases.push_back({"Step" + n, ladderStep(step), "", Shot::Waiting, kOptionRows, fixed});
    if (step >= 6)
      cases.push_back({"WrongAtStep" + n, ladderStep(step),
                       std::string(1, kWrongKeys[static_cast<std::size_t>(step - 1)]), Shot::DuringMessage,
                       kOptionRows, fixed});
  }
  return cases;
}

// Each screen is entered on noise that no text has: every cell that a text
// wrote, its blanks included, reads clean afterwards, and the cells nothing
// wrote still read as a drawing. So the rows show where each text began and
// ended, not only where its letters stand.
void coverInNoise(console::Console& console) {
  auto& screen = console.screen();
  screen.bus().beforeVideoWrite();
  auto& pixels = screen.videoMemory();
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x)
      pixels[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = (x + y) % 2 ? 7 : 8;
}

// A row as the texts left it: the cells written from the first to the last,
// and the colours of its letters.
struct RowLayout {
  int firstWritten = 81, lastWritten = 0;
  std::set<int> colours;
};

std::vector<RowLayout> layoutOf(const ScreenText& text) {
  std::vector<RowLayout> rows(platform::kTextRows);
  for (int r = 0; r < platform::kTextRows; ++r)
    for (int c = 0; c < platform::kTextColumns; ++c) {
      const ScreenCell& cell = text[static_cast<std::size_t>(r * platform::kTextColumns + c)];
      RowLayout& row = rows[static_cast<std::size_t>(r)];
      if (cell.kind == ScreenCell::Kind::Drawing) continue;
      row.firstWritten = std::min(row.firstWritten, c + 1);
      row.lastWritten = std::max(row.lastWritten, c + 1);
      if (cell.kind == ScreenCell::Kind::Glyph) row.colours.insert(cell.colour);
    }
  return rows;
}

class EnglishLayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  // The screen of the case in one edition.
  static ScreenText screenIn(Language language, const LayoutCase& c) {
    GameFixture game;
    game.state.language = language;
    for (const char k : c.keys) {
      if (k == '\n')
        game.press(PcKey::Enter);
      else if (k == '\x1b')
        game.press(PcKey::Esc);
      else if (k == '\x03')
        game.platform.queue(platform::KeyEvent{platform::KeyEvent::Kind::CtrlBreak, 0, 0});
      else
        game.type(std::string(1, k));
    }
    const platform::ScreenReader reader;
    ScreenText shot{};
    bool taken = false;
    game.platform.onInputLook = [&] {
      if (game.platform.inputLeft() || (taken && c.shot == Shot::DuringMessage)) return;
      shot = reader.read(game.console.screen().pixels());
      taken = true;
    };
    game.run([&] {
      game.console.setGraphicsMode();
      coverInNoise(game.console);
      c.screen(game);
    });
    EXPECT_TRUE(taken);
    return shot;
  }
};

TEST_P(EnglishLayoutTest, EveryTextWhereTheRussianStands) {
  const LayoutCase& c = GetParam();
  const ScreenText russian = screenIn(Language::Russian, c);
  const ScreenText english = screenIn(Language::English, c);
  const auto ru = layoutOf(russian), en = layoutOf(english);
  for (int r = 0; r < platform::kTextRows; ++r) {
    const int row = r + 1;
    const RowLayout &want = ru[static_cast<std::size_t>(r)], &got = en[static_cast<std::size_t>(r)];
    SCOPED_TRACE("row " + std::to_string(row) + "\nRussian: " + platform::screenRowUtf8(russian, r) +
                 "\nEnglish: " + platform::screenRowUtf8(english, r));
    EXPECT_EQ(got.firstWritten, want.firstWritten) << "where the row's texts begin";
    EXPECT_EQ(got.colours, want.colours) << "the colours of the row's letters";
    if (c.fixedEnds.contains(row)) {
      EXPECT_EQ(got.lastWritten, want.lastWritten) << "where the row's texts end";
    } else if (!c.freeEnds.contains(row)) {
      EXPECT_LE(got.lastWritten, want.lastWritten) << "where the row's texts end";
    }
  }
  // Only the font's ASCII half: no glyph of the English texts needs the
  // Cyrillic (the logo's fills, the same in both, are blocks).
  for (int r = 0; r < platform::kTextRows; ++r)
    for (int col = 0; col < platform::kTextColumns; ++col) {
      const auto at = static_cast<std::size_t>(r * platform::kTextColumns + col);
      const ScreenCell& cell = english[at];
      if (cell.kind == ScreenCell::Kind::Glyph && cell != russian[at]) {
        EXPECT_LT(cell.character, 0x80) << "row " << r + 1 << ", column " << col + 1;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, EnglishLayoutTest, ::testing::ValuesIn(layoutCases()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace zuh::testing
