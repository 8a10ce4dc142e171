#pragma once
// The screen read back as text: for each of the 80x25 character cells of a
// frame, the glyph it shows and its colour, or that it is blank, or that it
// holds a drawing that no single glyph explains (the logo's lines and fills).
//
// Knows only pixels and the font, nothing of the game: the terminal and the
// browser front ends show the game's text with it, and the replay runner
// writes it beside its screenshots.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font8x14.h"
#include "platform/platform.h"

namespace zuh::platform {

inline constexpr int kTextColumns = kScreenWidth / kGlyphWidth;  // 80
inline constexpr int kTextRows = kScreenHeight / kGlyphHeight;   // 25

struct ScreenCell {
  // Kind::Glyph names a kind of cell, not the font's Glyph type; GCC's
  // -Wshadow counts a scoped enumerator as hiding it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Kind : std::uint8_t {
    Blank,    // every pixel colour 0
    Glyph,    // exactly one font glyph, in one colour, on colour 0
    Drawing,  // anything else
  };
#pragma GCC diagnostic pop
  Kind kind = Kind::Blank;
  // Glyph cells only: the code-page-866 byte and the foreground colour
  // (1-15). Where several bytes share one bitmap, the lowest of them (so the
  // Latin capital A, not the Cyrillic one); sharedBytes() lists the others.
  std::uint8_t character = 0;
  std::uint8_t colour = 0;

  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// Row by row from the top left: cell (row, column) is at row * 80 + column,
// both counted from 0.
using ScreenText = std::array<ScreenCell, kTextColumns * kTextRows>;

class ScreenReader {
 public:
  explicit ScreenReader(const std::array<Glyph, 256>& font = kFont8x14);

  ScreenCell readCell(const IndexedFrame& frame, int row, int column) const;
  void read(const IndexedFrame& frame, ScreenText& text) const;
  ScreenText read(const IndexedFrame& frame) const {
    ScreenText text;
    read(frame, text);
    return text;
  }

  // Every byte whose bitmap is also another byte's, in groups that share one
  // bitmap, each group in ascending order. Blank bitmaps are not listed: they
  // read as blank cells.
  const std::vector<std::vector<std::uint8_t>>& sharedBytes() const { return shared_; }

 private:
  struct Entry {
    Glyph bitmap;
    std::uint8_t character;
  };
  std::vector<Entry> glyphs_;  // one per distinct bitmap, sorted by it
  std::vector<std::vector<std::uint8_t>> shared_;
};

// The marker written for a drawing cell in a text file. Byte 0xB2 shows the
// same character; the colour layer tells the two apart.
inline constexpr char32_t kDrawingMarker = U'\u2593';  // ▓

// The screen as UTF-8 text, one line of 80 characters per row with "\n" after
// each: glyphs as their Unicode characters, blanks as spaces, drawings as the
// marker.
std::string screenTextUtf8(const ScreenText& text);

// The colour layer: one line per row, one hex digit per cell: the glyph's
// colour, "0" for a blank cell, "." for a drawing.
std::string screenColoursText(const ScreenText& text);

}  // namespace zuh::platform
