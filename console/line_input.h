#pragma once
// readLine: the blocking line input with its small editor.
#include "console/cp866_text.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zuh::console {

// Prints "? ", lets the player type and edit one line, and returns it once
// Enter has ended it and it has passed the check; Ctrl+C and Ctrl+Break end
// the program.
Cp866Text readLine(TextScreen& screen, Keyboard& keyboard);

}  // namespace zuh::console
