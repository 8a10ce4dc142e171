#include "platform/screen_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "platform/cp866.h"

namespace zuh::platform {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101;

bool isBlank(const Glyph& g) {
  return std::all_of(g.begin(), g.end(), [](std::uint8_t row) { return row == 0; });
}

// Eight pixels of a row, the leftmost in the lowest byte.
std::uint64_t loadRow(const std::uint8_t* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    for (int k = 0; k < 8; ++k) v |= std::uint64_t{p[k]} << (8 * k);
  }
  return v;
}

// 0x01 in each byte of `v` that is not zero.
std::uint64_t litBytes(std::uint64_t v) {
  v |= v >> 4;
  v |= v >> 2;
  v |= v >> 1;
  return v & kLowBits;
}

// The lit bytes of a row as a glyph row: byte 0 (the leftmost pixel) to bit
// 7. Each byte's bit lands on its own place in the top byte, and no two
// products overlap, so nothing carries into it.
std::uint8_t glyphRow(std::uint64_t lit) {
  return static_cast<std::uint8_t>((lit * 0x8040201008040201) >> 56);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

ScreenReader::ScreenReader(const std::array<Glyph, 256>& font) {
  std::map<Glyph, std::vector<std::uint8_t>> byBitmap;
  for (int b = 0; b < 256; ++b) {
    const Glyph& g = font[static_cast<std::size_t>(b)];
    if (!isBlank(g)) byBitmap[g].push_back(static_cast<std::uint8_t>(b));
  }
  glyphs_.reserve(byBitmap.size());
  // The map is ordered by bitmap and each list ascends, so glyphs_ comes out
  // sorted with the lowest byte of each bitmap.
  for (const auto& [bitmap, bytes] : byBitmap) {
    glyphs_.push_back({bitmap, bytes.front()});
    if (bytes.size() > 1) shared_.push_back(bytes);
  }
  std::sort(shared_.begin(), shared_.end());
}

ScreenCell ScreenReader::readCell(const IndexedFrame& frame, int row, int column) const {
  const std::uint8_t* p = frame.data() + static_cast<std::size_t>(row * kGlyphHeight) * kScreenWidth +
                          static_cast<std::size_t>(column * kGlyphWidth);
  Glyph bitmap{};
  std::uint64_t colourBytes = 0;  // the colour in every byte, once known
  std::uint8_t colour = 0;
  for (int y = 0; y < kGlyphHeight; ++y, p += kScreenWidth) {
    const std::uint64_t v = loadRow(p);
    if (v == 0) continue;
    const std::uint64_t lit = litBytes(v);
    if (colour == 0) {
      colour = static_cast<std::uint8_t>(v >> (std::countr_zero(v) & ~7));
      colourBytes = kLowBits * colour;
    }
    // Every lit pixel must be the one colour: then v is the colour copied
    // into exactly the lit bytes.
    if (v != (lit * 0xFF & colourBytes)) return {ScreenCell::Kind::Drawing, 0, 0};
    bitmap[static_cast<std::size_t>(y)] = glyphRow(lit);
  }
  if (colour == 0) return {};
  const auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), bitmap,
                                   [](const Entry& e, const Glyph& g) { return e.bitmap < g; });
  if (it == glyphs_.end() || it->bitmap != bitmap) return {ScreenCell::Kind::Drawing, 0, 0};
  return {ScreenCell::Kind::Glyph, it->character, colour};
}

void ScreenReader::read(const IndexedFrame& frame, ScreenText& text) const {
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column)
      text[static_cast<std::size_t>(row * kTextColumns + column)] = readCell(frame, row, column);
}

std::string screenTextUtf8(const ScreenText& text) {
  std::string out;
  out.reserve(text.size() * 2 + kTextRows);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const ScreenCell& cell = text[i];
    switch (cell.kind) {
      case ScreenCell::Kind::Blank: out += ' '; break;
      case ScreenCell::Kind::Drawing: appendUtf8(out, kDrawingMarker); break;
      case ScreenCell::Kind::Glyph: {
        // Byte 0 stands for no character; only a font that draws it could
        // show it.
        const char32_t c = kCp866ToUnicode[cell.character];
        appendUtf8(out, c == 0 ? U'\uFFFD' : c);
        break;
      }
    }
    if (i % kTextColumns == kTextColumns - 1) out += '\n';
  }
  return out;
}

std::string screenColoursText(const ScreenText& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + kTextRows);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const ScreenCell& cell = text[i];
    switch (cell.kind) {
      case ScreenCell::Kind::Blank: out += '0'; break;
      case ScreenCell::Kind::Drawing: out += '.'; break;
      case ScreenCell::Kind::Glyph: out += kHex[cell.colour & 0x0F]; break;
    }
    if (i % kTextColumns == kTextColumns - 1) out += '\n';
  }
  return out;
}

}  // namespace zuh::platform
