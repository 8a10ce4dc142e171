// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The help and credits screens of the main menu.
#include "console/console.h"
#include "state/program_state.h"

namespace zuh {

void runHelpScreen(console::Console& console, ProgramState& state);
void runCreditsScreen(console::Console& console, ProgramState& state);

}  // namespace zuh
