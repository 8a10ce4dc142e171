// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/text_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/font8x14.h"

namespace zuh::console {
namespace {

// Pixels in one text row over the full screen width, the unit in which lineAdvance moves and
// blanks video memory.
constexpr int kRowPixels = platform::kScreenWidth * kCellHeight;
constexpr int kZoneWidth = 14;  // print zones start at columns 1, 15, 29, ...

ColorIndex clampColor(int c) { return static_cast<ColorIndex>(std::clamp(c, 0, 15)); }

}  // namespace

// Only the first call has an effect; a repeat leaves the picture, the cursor and the colours as
// they are.
void TextScreen::setGraphicsMode() {
  if (modeOn_) return;
  textColor_ = 15;
  clearScreen();  // the pen takes the text colour
  modeOn_ = true;
}

void TextScreen::setColor(int foreground) {
  textColor_ = clampColor(foreground);
  bus_.spend(cost::kCursor);
}

// Out-of-range positions land on the nearest edge. This also ends a wrap left pending by a full
// row, since the column is then at most kColumns.
void TextScreen::locate(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
  bus_.spend(cost::kCursor);
}

void TextScreen::clearScreen() {
  // The notice comes before the pixels change, so that the raster can still read the old picture
  // up to this moment; the time is spent after the write.
  bus_.beforeVideoWrite();
  pixels_.fill(0);
  bus_.spend(cost::kClear);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  penColor_ = textColor_;
  penPosition_ = {320, 175};
}

void TextScreen::setPenColor(int color) { penColor_ = clampColor(color); }

void TextScreen::printText(Cp866View text, ItemEnd end) { printItem(text, end); }

// The trailing blank belongs to the item and counts when its fit in the row is tested: 5 prints as
// " 5 ", three cells.
void TextScreen::printNumber(float value, ItemEnd end) {
  Cp866Text item = numberText(value);
  item.bytes().push_back(' ');
  printItem(item, end);
}

void TextScreen::printItem(Cp866View bytes, ItemEnd end) {
  const int columnsLeft = kColumns + 1 - cursorColumn_;
  // An item too long for the rest of the row starts on a new one, unless it is at column 1
  // already; there a longer item wraps cell by cell in placeByte.
  if (static_cast<int>(bytes.size()) > columnsLeft && cursorColumn_ != 1) lineAdvance();
  for (Byte b : bytes) placeByte(b);
  switch (end) {
    case ItemEnd::Join: break;
    case ItemEnd::NewLine: lineAdvance(); break;
    case ItemEnd::NextZone: {
      const int c0 = cursorColumn_ - 1;
      // Blanks up to the next zone, 1 to 14: at column 6, c0 is 5 and s is 9, which leads to
      // column 15. At a zone's first column a whole zone is skipped.
      const int s = kZoneWidth - c0 % kZoneWidth;
      // The next zone serves only when a whole zone fits from it to the row's end.
      if (s + kZoneWidth > kColumns - c0) {
        lineAdvance();
      } else {
        for (int i = 0; i < s; ++i) placeByte(' ');
      }
      break;
    }
  }
}

void TextScreen::placeByte(Byte b) {
  // A filled row leaves the cursor at kColumns + 1, and the wrap waits for the next byte, so text
  // that ends exactly at the edge does not scroll by itself.
  if (cursorColumn_ > kColumns) lineAdvance();
  drawCell(cursorRow_, cursorColumn_, b);
  ++cursorColumn_;
}

void TextScreen::lineAdvance() {
  cursorColumn_ = 1;
  // From the bottom row the cursor joins the window's last row, so the code below scrolls the
  // window.
  if (cursorRow_ == kRows) cursorRow_ = kTextWindowRows;
  if (cursorRow_ < kTextWindowRows) {
    ++cursorRow_;
    return;
  }
  bus_.beforeVideoWrite();
  // Source and destination overlap, which memmove allows and memcpy does not.
  std::memmove(pixels_.data(), pixels_.data() + kRowPixels,
               static_cast<std::size_t>((kTextWindowRows - 1) * kRowPixels));
  std::fill_n(pixels_.data() + (kTextWindowRows - 1) * kRowPixels, kRowPixels, ColorIndex{0});
  bus_.spend(cost::kScroll);
}

// Builds the cell aside, set bits in the text colour and the rest in 0, then compares it with
// video memory. The time is spent either way, so a reprint costs the same whether or not it
// changes pixels.
void TextScreen::drawCell(int row, int column, Byte b) {
  const auto& glyph = platform::kFont8x14[b];
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  std::array<ColorIndex, kCellWidth * kCellHeight> cell;
  for (int y = 0; y < kCellHeight; ++y) {
    const unsigned bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < kCellWidth; ++x)
      cell[static_cast<std::size_t>(y * kCellWidth + x)] = (bits & (0x80u >> x)) ? textColor_ : ColorIndex{0};
  }
  // Screens reprint the same texts on every pass; a cell that does not change
  // is no write for the raster to show.
  bool same = true;
  for (int y = 0; y < kCellHeight && same; ++y)
    same = std::memcmp(&pixels_[index(x0, y0 + y)], &cell[static_cast<std::size_t>(y * kCellWidth)],
                       kCellWidth) == 0;
  if (!same) {
    bus_.beforeVideoWrite();
    for (int y = 0; y < kCellHeight; ++y)
      std::memcpy(&pixels_[index(x0, y0 + y)], &cell[static_cast<std::size_t>(y * kCellWidth)], kCellWidth);
  }
  bus_.spend(cost::kCell);
}

// Flips the colour bits under the glyph's set pixels only; a second identical call restores them:
// 5 ^ 15 = 10, 10 ^ 15 = 5.
void TextScreen::xorCell(int row, int column, Byte glyphByte, ColorIndex color) {
  bus_.beforeVideoWrite();
  const auto& glyph = platform::kFont8x14[glyphByte];
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    ColorIndex* out = &pixels_[index(x0, y0 + y)];
    const unsigned bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < kCellWidth; ++x)
      if (bits & (0x80u >> x)) out[x] = static_cast<ColorIndex>((out[x] ^ color) & 15);
  }
  bus_.spend(cost::kCell);
}

}  // namespace zuh::console
