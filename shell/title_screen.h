#pragma once
// The title screen and the logo it shares with the credits screen.
#include "console/console.h"
#include "shell/program_state.h"

namespace zuh {

void drawLogo(console::Console& console);
void runTitleScreen(console::Console& console, ProgramState& state);

}  // namespace zuh
