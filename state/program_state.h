// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The four values that live for the whole run and pass from screen to
// screen, and the edition the run plays.
#include "console/cp866_text.h"
#include "console/keyboard.h"
#include "state/language.h"

namespace zuh {

struct ProgramState {
  console::KeyString lastKey;
  console::Cp866Text phoneAnswer;
  console::Cp866Text orderAnswer;
  float Winnings = 0;                     // NOLINT: the game's own name for it
  Language language = Language::Russian;  // chosen at the start, never changed
};

}  // namespace zuh
