// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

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
  // Latin capital A, not the Cyrillic one), except for letters in a Cyrillic
  // word or phrase (ScreenReader::read); sharedBytes() lists the others.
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

  // One cell on its own: a bitmap that several bytes share reads as the
  // lowest of them.
  ScreenCell readCell(const IndexedFrame& frame, int row, int column) const;

  // The whole screen, each cell as readCell reads it, and then word by word,
  // so that a Russian word does not come out with Latin letters in it. A
  // word is a run of glyph cells on one row whose bitmaps are letters (in
  // any colours; a blank, a drawing, a digit or a punctuation mark ends it).
  // A word tells its alphabet if one of its letters is of one alphabet only
  // (no letter of the other shares its bitmap) and none is of the other
  // only. A word that tells Cyrillic reads every letter that a Cyrillic one
  // shares a bitmap with as that Cyrillic letter, in the same case.
  // A word made only of look-alikes ("OH", a lone "A") reads as the telling
  // words nearest to it in its phrase, the words of the row that only blanks
  // or a hyphen in a compound ("КАКОЙ-ТО") separate from it: Cyrillic if
  // the nearest on each side that tell (one or two) all tell Cyrillic.
  // Every other word keeps the lowest bytes: a Latin one, a word with
  // letters only of each alphabet, and a word of look-alikes with no telling
  // word in its phrase, such as the "c" in "c - Кувалда". A bitmap that is
  // a letter and also something else (a digit) joins words, but a word with
  // one takes nothing from its phrase. Shared bitmaps that are not letters
  // (lines, arrows) keep the lowest byte.
  void read(const IndexedFrame& frame, ScreenText& text) const;
  ScreenText read(const IndexedFrame& frame) const {
    ScreenText text;
    read(frame, text);
    return text;
  }

  // The word step of read() alone, on one row (from 0) of cells that
  // readCell read: for a caller that reads only the rows that changed.
  void readWords(ScreenText& text, int row) const {
    readWordsOfRow(text.data() + static_cast<std::size_t>(row * kTextColumns));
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
  // What a bitmap's letters say of the word they are in, by the byte a
  // cell reads as alone.
  enum class Script : std::uint8_t { NotALetter, LetterOrNot, Either, CyrillicOnly, LatinOnly };
  void readWordsOfRow(ScreenCell* row) const;

  std::vector<Entry> glyphs_;  // one per distinct bitmap, sorted by it
  std::vector<std::vector<std::uint8_t>> shared_;
  std::array<Script, 256> script_{};
  std::array<std::uint8_t, 256> inCyrillicWord_{};  // the byte read in a Cyrillic word
  std::array<bool, 256> hyphen_{};
};

// The marker written for a drawing cell in a text file. Byte 0xB2 shows the
// same character; the colour layer tells the two apart.
inline constexpr char32_t kDrawingMarker = U'\u2593';  // ▓

// The screen as UTF-8 text, one line of 80 characters per row with "\n" after
// each: glyphs as their Unicode characters, blanks as spaces, drawings as the
// marker.
std::string screenTextUtf8(const ScreenText& text);
// One row of it (from 0), without the line end.
std::string screenRowUtf8(const ScreenText& text, int row);

// The colour layer: one line per row, one hex digit per cell: the glyph's
// colour, "0" for a blank cell, "." for a drawing.
std::string screenColoursText(const ScreenText& text);

}  // namespace zuh::platform
