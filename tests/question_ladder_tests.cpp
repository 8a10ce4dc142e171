// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "quiz/question_ladder.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::Cp866View;
using console::toUtf8;

// What the ladder must be for the question screen to play it: the texts
// themselves show in the replay pictures (docs/ and tests/e2e/), which are
// checked against the game on every front end.

const QuestionStep& step(int number) { return QuestionLadder.at(static_cast<std::size_t>(number - 1)); }

// The question screen plays either edition's ladder the same way.
struct Edition {
  const char* name;
  const std::array<QuestionStep, 15>& ladder;
};
const Edition kEditions[] = {{"Russian", QuestionLadder}, {"English", EnglishQuestionLadder}};

const QuestionStep& stepOf(const Edition& e, int number) {
  return e.ladder.at(static_cast<std::size_t>(number - 1));
}

TEST(QuestionLadderTest, PrizesRiseToTheMillion) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    float previous = 0;
    for (int n = 1; n <= 15; ++n) {
      EXPECT_GT(stepOf(e, n).prize, previous) << "step " << n;
      previous = stepOf(e, n).prize;
    }
    EXPECT_EQ(stepOf(e, 15).prize, 1'000'000.0f);
  }
}

TEST(QuestionLadderTest, RightKeysAreOptionKeysEachOnce) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    for (int n = 1; n <= 15; ++n) {
      const std::string_view keys = stepOf(e, n).correctKeys;
      EXPECT_FALSE(keys.empty()) << "step " << n;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NE(kOptionKeys.find(keys[i]), std::string_view::npos) << "step " << n << ": " << keys[i];
        EXPECT_EQ(keys.find(keys[i]), i) << "step " << n << ": " << keys[i] << " twice";
      }
    }
  }
}

TEST(QuestionLadderTest, OptionsBeginWithTheirKey) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    for (int n = 1; n <= 15; ++n)
      for (std::size_t i = 0; i < 4; ++i) {
        const Cp866View option = stepOf(e, n).options[i];
        const std::string head = {kOptionKeys[i], ' ', '-', ' '};
        ASSERT_GE(option.size(), head.size());
        EXPECT_TRUE(std::equal(head.begin(), head.end(), option.begin()))
            << "step " << n << " option " << i << ": " << toUtf8(option);
      }
  }
}

// The question is printed from row 7, column 2, and may wrap into rows 8
// and 9; each option from column 2 of a row of its own, from row 10. A
// longer text would wrap into the next one's row.
TEST(QuestionLadderTest, QuestionAndOptionsFitTheirRows) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    for (int n = 1; n <= 15; ++n) {
      EXPECT_LE(stepOf(e, n).question.size(), 79u + 2 * 80)
          << "step " << n << ": " << toUtf8(stepOf(e, n).question);
      for (Cp866View option : stepOf(e, n).options)
        EXPECT_LE(option.size(), 79u) << "step " << n << ": " << toUtf8(option);
    }
  }
}

// Bytes below 0x20 have no agreed picture; nothing the ladder prints holds one.
TEST(QuestionLadderTest, PrintsNoControlBytes) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    const auto check = [](Cp866View text, const std::string& what) {
      EXPECT_TRUE(std::ranges::none_of(text, [](console::Byte b) { return b < 0x20; })) << what;
    };
    for (int n = 1; n <= 15; ++n) {
      const auto& s = stepOf(e, n);
      const std::string where = "step " + std::to_string(n);
      for (const auto& item : s.hostTexts) check(item.text, where + " host: " + toUtf8(item.text));
      check(s.question, where + " question");
      for (auto option : s.options) check(option, where + " option " + toUtf8(option));
      if (s.wrongMessage) check(*s.wrongMessage, where + " message");
    }
  }
}

// The messages that name 1000 roubles differ only in their blanks, and only
// between steps 6, 7 and 8: steps 9 and 10 say what step 8 says.
TEST(QuestionLadderTest, ThousandRoubleMessagesDifferOnlyInBlanks) {
  // Dereferences without a check, so ask only for steps that have a message; in the quoted table
  // those start at step 6.
  const auto message = [](int n) { return toUtf8(*step(n).wrongMessage); };
  const auto withoutBlanks = [](std::string s) {
    // Works on its own copy, so the caller's message stays intact. With the blanks gone, "-  1000
    // рублей" and "- 1000  рублей" are equal.
    std::erase(s, ' ');
    return s;
  };
  EXPECT_NE(message(6), message(7));
  EXPECT_NE(message(7), message(8));
  EXPECT_NE(message(6), message(8));
  EXPECT_EQ(withoutBlanks(message(6)), withoutBlanks(message(8)));
  EXPECT_EQ(withoutBlanks(message(7)), withoutBlanks(message(8)));
  EXPECT_EQ(message(9), message(8));
  EXPECT_EQ(message(10), message(8));
}

// The host's commentary printed as the question screen prints it, from row
// 1, each item where the one before left the cursor or at its own place:
// its last cell is above the question (row 7), and no item writes over a
// letter of another; only blanks are covered, as where an item's trailing
// blanks wrap into the row that the next item starts at.
TEST(QuestionLadderTest, HostCommentaryStaysAboveTheQuestionAndCoversNoLetter) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    for (int n = 1; n <= 15; ++n) {
      SCOPED_TRACE("step " + std::to_string(n));
      GameFixture f;
      f.console.setGraphicsMode();
      f.console.locate(1, 1);
      std::map<int, console::Byte> written;  // cell (row * 80 + column, from 0) -> byte
      for (const HostText& item : stepOf(e, n).hostTexts) {
        if (item.position) f.console.locate(item.position->row, item.position->column);
        const auto& screen = f.console.screen();
        int cell = (screen.cursorRow() - 1) * console::kColumns + screen.cursorColumn() - 1;
        bool covers = false;
        for (const console::Byte b : item.text) {
          const auto earlier = written.find(cell);
          if (!covers && earlier != written.end() && earlier->second != ' ' && b != earlier->second) {
            covers = true;
            ADD_FAILURE() << toUtf8(item.text) << " covers a letter at row " << cell / 80 + 1 << ", column "
                          << cell % 80 + 1;
          }
          written[cell++] = b;
        }
        f.console.printText(item.text, item.end);
      }
      ASSERT_FALSE(written.empty());
      EXPECT_LT(written.rbegin()->first / console::kColumns + 1, 7) << "the commentary reaches the question";
    }
  }
}

}  // namespace
}  // namespace zuh::testing
