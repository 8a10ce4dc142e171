// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The screen reader on any picture. Two halves of the input: cells drawn as
// glyphs (a byte and a colour each), read back as those glyphs; and any
// pixels at all, read without fault. A cell drawn with one glyph in one
// colour reads as that glyph's bitmap in that colour, or as blank.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/font8x14.h"
#include "platform/screen_text.h"

namespace {

using namespace zuh::platform;

const ScreenReader& reader() {
  static const ScreenReader r;
  return r;
}

bool sameBitmap(std::uint8_t a, std::uint8_t b) {
  return std::memcmp(kFont8x14[a].data(), kFont8x14[b].data(), sizeof kFont8x14[a]) == 0;
}

bool blankBitmap(std::uint8_t c) {
  for (auto row : kFont8x14[c])
    if (row) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static IndexedFrame frame;
  if (data[0] & 1) {
    // Pixels as they come, repeated to fill the frame.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = size > 1 ? data[1 + i % (size - 1)] & 15 : 0;
    ScreenText text;
    reader().read(frame, text);
    return 0;
  }
  frame.fill(0);
  struct Drawn {
    std::uint8_t character = ' ', colour = 0;
  };
  static Drawn drawn[kTextRows * kTextColumns];
  for (std::size_t cell = 0; cell < std::size(drawn); ++cell) {
    const std::size_t at = 1 + 2 * cell;
    drawn[cell] = at + 1 < size ? Drawn{data[at], static_cast<std::uint8_t>(1 + data[at + 1] % 15)} : Drawn{};
    const int row = static_cast<int>(cell) / kTextColumns, column = static_cast<int>(cell) % kTextColumns;
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < kGlyphWidth; ++x)
        if (kFont8x14[drawn[cell].character][static_cast<std::size_t>(y)] & (0x80 >> x))
          frame[static_cast<std::size_t>((row * kGlyphHeight + y) * kScreenWidth + column * kGlyphWidth +
                                         x)] = drawn[cell].colour;
  }
  const ScreenText text = reader().read(frame);
  for (std::size_t cell = 0; cell < std::size(drawn); ++cell) {
    const ScreenCell& got = text[cell];
    if (blankBitmap(drawn[cell].character)) {
      if (got.kind != ScreenCell::Kind::Blank) std::abort();
    } else if (got.kind != ScreenCell::Kind::Glyph || got.colour != drawn[cell].colour ||
               !sameBitmap(got.character, drawn[cell].character)) {
      std::abort();
    }
  }
  return 0;
}
