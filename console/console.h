// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Console: the one screen, keyboard and clock that every screen of the game
// uses, with the game's console operations under their own names.
#include <cstdint>

#include "console/cp866_text.h"
#include "console/fatal_error.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/machine_clock.h"
#include "console/path_painter.h"
#include "console/text_screen.h"
#include "platform/platform.h"

namespace zuh::console {

class Console {
 public:
  explicit Console(platform::Platform& platform)
      : clock_(platform, videoMemory_), screen_(clock_, videoMemory_), keyboard_(clock_) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Text screen
  void setGraphicsMode() { screen_.setGraphicsMode(); }
  void setColor(int foreground) { screen_.setColor(foreground); }
  void locate(int row, int column) { screen_.locate(row, column); }
  void clearScreen() { screen_.clearScreen(); }
  void printText(Cp866View text, ItemEnd end) { screen_.printText(text, end); }
  void printNumber(float value, ItemEnd end) { screen_.printNumber(value, end); }

  // Keyboard and pauses
  KeyString pollKey() { return keyboard_.pollKey(); }
  void pause(std::int32_t seconds) { keyboard_.pause(seconds); }
  [[noreturn]] void endProgram() { keyboard_.endProgram(); }

  // Paths and fills. The painters throw what they cannot do; the player sees
  // it here. Out of line, so that the page's build can name them as the only
  // game functions that catch (CMakeLists.txt).
  void drawPath(Cp866View path);
  void floodFill(std::int16_t x, std::int16_t y, int fillColor, int borderColor);

  // Line input
  Cp866Text readLine() { return console::readLine(screen_, keyboard_); }

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  MachineClock& clock() { return clock_; }

 private:
  // First: the clock and the screen share it. On a cache line, so that each
  // 640-pixel row is ten whole lines for the fill's memchr and memset.
  alignas(64) platform::IndexedFrame videoMemory_{};
  MachineClock clock_;
  TextScreen screen_;
  Keyboard keyboard_;
};

}  // namespace zuh::console
