// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/console.h"

namespace zuh::console {

void Console::drawPath(Cp866View path) {
  try {
    // The qualifier reaches the free function; a plain drawPath would find this member instead.
    console::drawPath(screen_, path);
  } catch (const FatalError& e) {
    reportFatalError(screen_, keyboard_, e.message());
  }
}

void Console::floodFill(std::int16_t x, std::int16_t y, int fillColor, int borderColor) {
  try {
    console::floodFill(screen_, x, y, fillColor, borderColor);
  } catch (const FatalError& e) {
    // Only FatalError is turned into a report on this console's screen; other exceptions pass
    // through.
    reportFatalError(screen_, keyboard_, e.message());
  }
}

}  // namespace zuh::console
