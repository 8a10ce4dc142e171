// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "quiz/victory_screen.h"
#include "state/contact.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

constexpr std::string_view kConcession =
    "НИКТО  НЕ  ВЕРИЛ, ЧТО  ВЫ  СМОЖЕТЕ  ВЗЯТЬ  БAРЬЕР  В  ОДИН  МИЛЛИОН  РУБЛЕЙ!!!  "
    "СПAСИБО  ВAМ  ЗA  УЧAСТИЕ  В  НAШЕЙ  ИГРЕ!!!";
constexpr std::string_view kMoney =
    "С  чувством  собственного  достоинства  вы  проводите  ладонью  по  волосам  и  "
    "спрашиваете: A ГДЕ  ДЕНЬГИ?!";
constexpr std::string_view kFarewell = "ВСЕГО  ВAМ  ДОБРОГО! ВСТРЕТИМСЯ  ГДЕ-НИБУДЬ  ЕЩЕ!";
constexpr std::string_view kHussars = "Ну  что вы, мой  друг! Гусары  денег  берут :)))))";

class VictoryScreenTest : public ::testing::Test, public GameFixture {
 protected:
  // As the fifteenth correct answer leaves the console: cleared in colour 2.
  RunEnd runVictory(const std::function<void()>& before = {}) {
    return run([&] {
      console.setGraphicsMode();
      console.setColor(2);
      console.clearScreen();
      if (before) before();
      runVictoryScreen(console, state);
    });
  }
};

struct RowCase {
  int row;
  std::string text;
  int color;
};

TEST_F(VictoryScreenTest, PrintsItsTextsOneAfterAnotherAndWaits) {
  ASSERT_EQ(runVictory(), RunEnd::InputExhausted);
  const RowCase rows[] = {
      {1, part(kConcession, 0), 3},
      // 49 characters do not fit in the 36 left after the first text.
      {2, row(part(kConcession, 80)), 3},
      {3, row(kFarewell), 3},
      {6, part(kMoney, 0), 2},
      {7, row(part(kMoney, 80)), 2},
      {10, row(kHussars), 3},
      {14, row("PRESS ANY BUTTON..."), 3},
  };
  for (const auto& r : rows) EXPECT_TRUE(showsText(r.row, 1, r.text, r.color)) << r.row;
  for (int empty : {4, 5, 8, 9, 11, 12, 13, 15, 20, 25}) EXPECT_TRUE(rowIsEmpty(empty)) << empty;
  EXPECT_EQ(console.screen().cursorRow(), 15);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST_F(VictoryScreenTest, AKeyAlreadyWaitingDoesNotEndThePause) {
  typeAhead("x");
  ASSERT_EQ(runVictory([&] { console.keyboard().fetchEvents(); }), RunEnd::InputExhausted);
  EXPECT_TRUE(rowIsEmpty(15));
  EXPECT_EQ(console.keyboard().waiting(), 1u);
}

// Keys come once the screen waits: the pause looks for input once before it
// begins, and a key that came by then was typed before it.

TEST_F(VictoryScreenTest, AKeyLeadsToTheCreditsDrawnOverTheTexts) {
  platform.queueBatch({});
  type("x");
  ASSERT_EQ(runVictory(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(15, 1, "ИДЕЯ  ПУШИСТОГО ХОЛОДИЛЬНИКA", 4));
  EXPECT_TRUE(showsText(22, 32, console::toUtf8(contactPhone), 9));
  // Nothing cleared the victory texts where nothing covers them.
  EXPECT_TRUE(showsText(1, 1, part(kConcession, 0), 3));
  EXPECT_TRUE(showsText(3, 1, part(kFarewell, 0, 16), 3));
  EXPECT_TRUE(showsText(14, 1, "PRESS ANY BUTTON...", 3));
  // White and filled, although the pen colour was 2 from the last clear.
  EXPECT_TRUE(showsLogo());
  EXPECT_TRUE(state.lastKey.empty());  // "x" was polled and dropped
}

TEST_F(VictoryScreenTest, EscEndingThePauseEndsTheCreditsAtOnce) {
  platform.queueBatch({});
  press(PcKey::Esc);
  ASSERT_EQ(runVictory(), RunEnd::Returned);
  for (int r = 1; r <= 25; ++r) EXPECT_TRUE(rowIsEmpty(r)) << r;
  EXPECT_EQ(state.lastKey, console::Cp866Text{27});
}

TEST_F(VictoryScreenTest, ShiftAloneEndsThePauseAndLeavesNothingForTheCredits) {
  platform.queueBatch({});
  press(PcKey::LeftShift);
  ASSERT_EQ(runVictory(), RunEnd::InputExhausted);
  EXPECT_TRUE(showsText(15, 1, "ИДЕЯ", 4));
  EXPECT_TRUE(state.lastKey.empty());
}

}  // namespace
}  // namespace zuh::testing
