#pragma once
// One game: the qualifying questions, the ladder, the victory.
#include "console/console.h"
#include "shell/program_state.h"

namespace zuh {

void runGame(console::Console& console, ProgramState& state);

// The fifteen questions in order, until one is lost or left with ESC. Returns
// with the screen cleared.
void runLadder(console::Console& console, ProgramState& state);

}  // namespace zuh
