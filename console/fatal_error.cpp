// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/fatal_error.h"

namespace zuh::console {

FatalError::FatalError(Cp866View message) : std::runtime_error(toUtf8(message)), message_(message) {}

void reportFatalError(TextScreen& screen, Keyboard& keyboard, Cp866View message) {
  if (screen.cursorColumn() != 1) screen.lineAdvance();
  // White whatever the screen left in effect: text colour 0 would hide it.
  screen.setColor(15);
  screen.printText(message, ItemEnd::NewLine);
  screen.printText(cp866("Нажмите любую клавишу для выхода."), ItemEnd::NewLine);
  // Keys pressed before the message appeared must not dismiss it unseen.
  keyboard.fetchEvents();
  keyboard.pause(0);
  throw ProgramExit{0};
}

}  // namespace zuh::console
