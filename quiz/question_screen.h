// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The question screen: one step of the ladder, played until a key decides it.
#include "console/console.h"
#include "quiz/question_ladder.h"
#include "state/program_state.h"

namespace zuh {

enum class QuestionOutcome {
  Correct,  // a right key; Winnings holds the step's prize
  Wrong,    // a wrong option key
  Quit,     // ESC
};

// Shows the step and waits for a, b, c, d or ESC; every other key is
// dropped. The screen is cleared when it returns.
QuestionOutcome runQuestionStep(console::Console& console, ProgramState& state, const QuestionStep& step);

// "Ваш выигрыш: " and Winnings on row 20, in zones so that "руб." always
// stands at column 43.
void printPrizeLine(console::Console& console, const ProgramState& state);

}  // namespace zuh
