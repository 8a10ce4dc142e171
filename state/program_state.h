// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The four values that live for the whole run and pass from screen to screen.
#include "console/cp866_text.h"
#include "console/keyboard.h"

namespace zuh {

struct ProgramState {
  console::KeyString lastKey;
  console::Cp866Text phoneAnswer;
  console::Cp866Text orderAnswer;
  float Winnings = 0;  // NOLINT: the game's own name for it
};

}  // namespace zuh
