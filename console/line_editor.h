// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The editor behind readLine: one line typed and edited in place on the text
// screen, from the cursor on, until Enter.
#include "console/cp866_text.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zuh::console {

inline constexpr std::size_t kMaxLineLength = 255;

// Lets the player type and edit a line that starts at the cursor; returns it
// when Enter ends it, with the cursor on the row below the cursor cell.
// Ctrl+C and Ctrl+Break end the program from here.
Cp866Text editLine(TextScreen& screen, Keyboard& keyboard);

// Places each byte at the cursor as printing does, without moving the text
// to a new row first when it does not fit.
void placeText(TextScreen& screen, Cp866View text);

}  // namespace zuh::console
