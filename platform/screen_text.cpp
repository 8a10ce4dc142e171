// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/screen_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "platform/cp866.h"
#include "platform/utf8.h"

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

// The letters of the code page: the Latin ones of ASCII and the Cyrillic
// ones. Nothing else in it is a letter.
bool isLatinLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isCyrillicLetter(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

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
    const std::uint8_t lowest = bytes.front();
    glyphs_.push_back({bitmap, lowest});
    if (bytes.size() > 1) shared_.push_back(bytes);
    // A bitmap is a letter if any of its bytes is one (a digit drawn like a
    // letter still joins a word), and belongs to one alphabet only if all
    // of them are letters of it. One that is also no letter never takes its
    // alphabet from the phrase: "3" next to Russian words stays a digit.
    int latin = 0, cyrillic = 0;
    std::uint8_t firstCyrillic = lowest;
    for (auto b : bytes) {
      const char32_t c = kCp866ToUnicode[b];
      if (isLatinLetter(c)) ++latin;
      if (isCyrillicLetter(c) && cyrillic++ == 0) firstCyrillic = b;
    }
    const int all = static_cast<int>(bytes.size());
    script_[lowest] = latin + cyrillic == 0    ? Script::NotALetter
                      : cyrillic == all        ? Script::CyrillicOnly
                      : latin == all           ? Script::LatinOnly
                      : latin + cyrillic < all ? Script::LetterOrNot
                                               : Script::Either;
    inCyrillicWord_[lowest] = firstCyrillic;
    hyphen_[lowest] =
        std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return kCp866ToUnicode[b] == U'-'; });
  }
  // The groups are disjoint and each is in ascending order, so their first
  // bytes order them.
  std::sort(shared_.begin(), shared_.end(),
            [](const auto& a, const auto& b) { return a.front() < b.front(); });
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
  for (int row = 0; row < kTextRows; ++row) {
    ScreenCell* cells = text.data() + static_cast<std::size_t>(row * kTextColumns);
    for (int column = 0; column < kTextColumns; ++column) cells[column] = readCell(frame, row, column);
    readWordsOfRow(cells);
  }
}

void ScreenReader::readWordsOfRow(ScreenCell* row) const {
  const auto scriptOf = [&](int column) {
    const ScreenCell& c = row[column];
    return c.kind == ScreenCell::Kind::Glyph ? script_[c.character] : Script::NotALetter;
  };
  // What a word's own letters say: Cyrillic, Latin, or nothing (only
  // look-alikes, or letters only of each alphabet).
  enum class Says : std::uint8_t { Nothing, Cyrillic, Latin };
  struct Word {
    int start, end;
    Says says;
    bool keep;        // letters only of each alphabet, or a bitmap that is also no letter
    bool samePhrase;  // as the word before: only blanks or a hyphen between
  };
  std::array<Word, kTextColumns / 2> words;  // a word and the cell after it
  int count = 0;
  for (int column = 0; column < kTextColumns;) {
    if (scriptOf(column) == Script::NotALetter) {
      ++column;
      continue;
    }
    Word& w = words[static_cast<std::size_t>(count)];
    w.start = column;
    w.samePhrase = false;
    if (count > 0) {
      const int after = words[static_cast<std::size_t>(count - 1)].end;
      w.samePhrase = column - after == 1 && row[after].kind == ScreenCell::Kind::Glyph
                         ? hyphen_[row[after].character]
                         : std::all_of(row + after, row + column,
                                       [](const ScreenCell& c) { return c.kind == ScreenCell::Kind::Blank; });
    }
    ++count;
    bool cyrillic = false, latin = false, notOnlyALetter = false;
    for (; column < kTextColumns && scriptOf(column) != Script::NotALetter; ++column) {
      cyrillic |= scriptOf(column) == Script::CyrillicOnly;
      latin |= scriptOf(column) == Script::LatinOnly;
      notOnlyALetter |= scriptOf(column) == Script::LetterOrNot;
    }
    w.end = column;
    w.keep = (cyrillic && latin) || notOnlyALetter;
    w.says = cyrillic == latin ? Says::Nothing : cyrillic ? Says::Cyrillic : Says::Latin;
  }
  // A word of look-alikes reads as the words that tell nearest to it on
  // each side within its phrase: Cyrillic only if every one of them (one
  // or two) is.
  const auto nearest = [&](int k, int step) {
    while (true) {
      if (step < 0 && !words[static_cast<std::size_t>(k)].samePhrase) return Says::Nothing;
      k += step;
      if (k >= count) return Says::Nothing;
      if (step > 0 && !words[static_cast<std::size_t>(k)].samePhrase) return Says::Nothing;
      if (words[static_cast<std::size_t>(k)].says != Says::Nothing)
        return words[static_cast<std::size_t>(k)].says;
    }
  };
  for (int k = 0; k < count; ++k) {
    const Word& w = words[static_cast<std::size_t>(k)];
    bool cyrillic = w.says == Says::Cyrillic;
    if (w.says == Says::Nothing && !w.keep) {
      const Says left = nearest(k, -1), right = nearest(k, 1);
      cyrillic =
          (left == Says::Cyrillic || right == Says::Cyrillic) && left != Says::Latin && right != Says::Latin;
    }
    if (cyrillic)
      for (int c = w.start; c < w.end; ++c) row[c].character = inCyrillicWord_[row[c].character];
  }
}

std::string screenRowUtf8(const ScreenText& text, int row) {
  std::string out;
  out.reserve(kTextColumns * 2);
  for (int column = 0; column < kTextColumns; ++column) {
    const ScreenCell& cell = text[static_cast<std::size_t>(row * kTextColumns + column)];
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
  }
  return out;
}

std::string screenTextUtf8(const ScreenText& text) {
  std::string out;
  out.reserve(text.size() * 2 + kTextRows);
  for (int row = 0; row < kTextRows; ++row) {
    out += screenRowUtf8(text, row);
    out += '\n';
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
