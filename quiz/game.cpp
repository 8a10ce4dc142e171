#include "quiz/game.h"

#include "quiz/question_ladder.h"
#include "quiz/question_screen.h"

namespace zuh {

// For now a game is the ladder alone; the qualifying questions go in front
// of it when they exist.
void runGame(console::Console& console, ProgramState& state) { runLadder(console, state); }

void runLadder(console::Console& console, ProgramState& state) {
  for (const QuestionStep& step : QuestionLadder) {
    if (runQuestionStep(console, state, step) != QuestionOutcome::Correct) return;
  }
  // Won. The victory screen is still to come: back to the menu on the screen
  // that the last step cleared.
}

}  // namespace zuh
