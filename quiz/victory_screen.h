// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The victory after the fifteenth correct answer, leading into the credits.
#include "console/console.h"
#include "state/program_state.h"

namespace zuh {

// Returns when the credits screen has ended with ESC, on a cleared screen.
void runVictoryScreen(console::Console& console, ProgramState& state);

}  // namespace zuh
