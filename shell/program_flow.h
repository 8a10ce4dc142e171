// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The spine of the program: start-up, the title screen, the main menu.
#include "console/console.h"
#include "state/program_state.h"

namespace zuh {

// Runs the whole program; leaves only by ending it (ProgramExit).
[[noreturn]] void runProgram(console::Console& console, ProgramState& state);
// The same on a platform of its own, for a front end's main(): returns the
// program's exit status when it ends. `observer`, when given, sees every key
// event the program takes (a recording); `language` is the edition played.
int runProgramToItsEnd(platform::Platform& platform, console::KeyObserver* observer = nullptr,
                       Language language = Language::Russian);
[[noreturn]] void runMainMenu(console::Console& console, ProgramState& state);

}  // namespace zuh
