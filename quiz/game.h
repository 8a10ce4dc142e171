// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// One game: the qualifying questions, the ladder, the victory.
#include "console/console.h"
#include "state/program_state.h"

namespace zuh {

// Plays one game from the telephone call to its end; returns with the screen
// cleared.
void runGame(console::Console& console, ProgramState& state);

// The two qualifying questions: whether the typed answer was right. Each
// returns with the screen cleared.
bool runPhoneCall(console::Console& console, ProgramState& state);
bool runOrderingQuestion(console::Console& console, ProgramState& state);

// The fifteen questions in order, until one is lost or left with ESC, and
// after the fifteenth the victory screen. Returns with the screen cleared.
void runLadder(console::Console& console, ProgramState& state);

}  // namespace zuh
