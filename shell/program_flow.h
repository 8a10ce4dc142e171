#pragma once
// The spine of the program: start-up, the title screen, the main menu.
#include "console/console.h"
#include "shell/program_state.h"

namespace zuh {

// Runs the whole program; leaves only by ending it (ProgramExit).
[[noreturn]] void runProgram(console::Console& console, ProgramState& state);
[[noreturn]] void runMainMenu(console::Console& console, ProgramState& state);

}  // namespace zuh
