// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// TextScreen: the 640x350 16-colour picture with its 80x25 text grid, the text
// cursor, the two colours and the pen. The only state of the picture is its
// pixels: nothing remembers the text that made them.
#include <cstdint>

#include "console/cp866_text.h"
#include "console/machine_clock.h"
#include "platform/platform.h"

namespace zuh::console {

using ColorIndex = std::uint8_t;

enum class ItemEnd { Join, NextZone, NewLine };

struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kTextWindowRows = 24;  // rows 1-24 scroll; row 25 never does
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;

class TextScreen {
 public:
  TextScreen(VideoBus& bus, platform::IndexedFrame& videoMemory) : bus_(bus), pixels_(videoMemory) {}

  void setGraphicsMode();
  void setColor(int foreground);
  void locate(int row, int column);
  void clearScreen();
  void printText(Cp866View text, ItemEnd end);
  void printNumber(float value, ItemEnd end);

  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }  // 81: past the end of the row
  ColorIndex textColor() const { return textColor_; }
  ColorIndex penColor() const { return penColor_; }
  PixelPoint penPosition() const { return penPosition_; }
  bool modeOn() const { return modeOn_; }

  // Building blocks of printing, for the line input and the painters.
  void setCursor(int row, int column) { cursorRow_ = row, cursorColumn_ = column; }
  void setPenColor(int color);  // 16-255 count as 15
  void setPenPosition(PixelPoint p) { penPosition_ = p; }
  void placeByte(Byte b);  // as printing does: a line advance first in column 81
  void lineAdvance();
  void drawCell(int row, int column, Byte b);  // whole cell, lit pixels in textColor
  void xorCell(int row, int column, Byte glyph, ColorIndex color);

  ColorIndex pixel(int x, int y) const { return pixels_[index(x, y)]; }
  void setPixel(int x, int y, ColorIndex c) {
    bus_.beforeVideoWrite();
    pixels_[index(x, y)] = c;
  }
  const platform::IndexedFrame& pixels() const { return pixels_; }
  // Direct access for the painters; call beforeVideoWrite() on the bus first.
  platform::IndexedFrame& videoMemory() { return pixels_; }
  VideoBus& bus() { return bus_; }

 private:
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * platform::kScreenWidth + static_cast<std::size_t>(x);
  }
  void printItem(Cp866View bytes, ItemEnd end);

  VideoBus& bus_;
  platform::IndexedFrame& pixels_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  ColorIndex textColor_ = 15;
  ColorIndex penColor_ = 15;
  PixelPoint penPosition_{320, 175};
  bool modeOn_ = false;
};

// The text printNumber shows for a value, sign place included, without the
// trailing blank: " 1000", "-.5", " 1.234568E+08".
Cp866Text numberText(float value);

}  // namespace zuh::console
