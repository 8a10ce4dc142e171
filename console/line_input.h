// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// readLine: the blocking line input with its small editor.
#include <optional>

#include "console/cp866_text.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zuh::console {

// Prints "? ", lets the player type and edit one line, and returns it once
// Enter has ended it and it has passed the check; Ctrl+C and Ctrl+Break end
// the program.
Cp866Text readLine(TextScreen& screen, Keyboard& keyboard);

// The text a finished line gives: leading blanks skipped, then either the
// bytes inside double quotes or the bytes up to the end without trailing
// spaces. Nothing when the line is rejected (a comma outside quotes, or
// anything but blanks after a closing quote).
std::optional<Cp866Text> parseLine(Cp866View line);

}  // namespace zuh::console
