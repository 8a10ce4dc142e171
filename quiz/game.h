#pragma once
// One game: the qualifying questions, the ladder, the victory.
#include "console/console.h"
#include "shell/program_state.h"

namespace zuh {

void runGame(console::Console& console, ProgramState& state);

}  // namespace zuh
