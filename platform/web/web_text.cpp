#include "platform/web/web_text.h"

#include <optional>
#include <vector>

#include "platform/cp866.h"

namespace zuh::platform {
namespace {

enum class Script : std::uint8_t { None, Latin, Cyrillic };

Script scriptOf(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return Script::Latin;
  if (c >= 0x400 && c <= 0x4FF) return Script::Cyrillic;
  return Script::None;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One cell's letter: the character the reader reports, and the one of the
// other script that shares its bitmap, if any.
struct Letter {
  char32_t shown = U' ';
  std::optional<char32_t> latin;
  std::optional<char32_t> cyrillic;
  bool ambiguous() const { return latin && cyrillic; }
  Script script() const { return ambiguous() ? Script::None : scriptOf(shown); }
};

struct Tally {
  int latin = 0;
  int cyrillic = 0;
  void add(Script s) {
    latin += s == Script::Latin;
    cyrillic += s == Script::Cyrillic;
  }
  Script winner() const {
    return latin > cyrillic ? Script::Latin : cyrillic > latin ? Script::Cyrillic : Script::None;
  }
};

}  // namespace

std::string readableRow(const ScreenText& text, int row, const ScreenReader& reader) {
  // For each byte, the other bytes of its bitmap.
  std::array<const std::vector<std::uint8_t>*, 256> group{};
  for (const auto& g : reader.sharedBytes())
    for (std::uint8_t b : g) group[b] = &g;

  std::array<Letter, kTextColumns> letters;
  Tally rowTally;
  for (int column = 0; column < kTextColumns; ++column) {
    const ScreenCell& cell = text[static_cast<std::size_t>(row * kTextColumns + column)];
    Letter& l = letters[static_cast<std::size_t>(column)];
    if (cell.kind == ScreenCell::Kind::Drawing) l.shown = kDrawingMarker;
    if (cell.kind != ScreenCell::Kind::Glyph || cell.character == 0) continue;
    l.shown = kCp866ToUnicode[cell.character];
    if (const auto* g = group[cell.character]) {
      for (std::uint8_t b : *g) {
        const char32_t c = kCp866ToUnicode[b];
        if (scriptOf(c) == Script::Latin && !l.latin) l.latin = c;
        if (scriptOf(c) == Script::Cyrillic && !l.cyrillic) l.cyrillic = c;
      }
    }
    rowTally.add(l.script());
  }

  std::string out;
  for (std::size_t start = 0; start < letters.size();) {
    if (scriptOf(letters[start].shown) == Script::None) {
      appendUtf8(out, letters[start++].shown);
      continue;
    }
    std::size_t end = start;
    Tally word;
    while (end < letters.size() && scriptOf(letters[end].shown) != Script::None)
      word.add(letters[end++].script());
    Script script = word.winner();
    if (script == Script::None) script = rowTally.winner();
    for (; start < end; ++start) {
      const Letter& l = letters[start];
      char32_t c = l.shown;
      if (l.ambiguous() && script == Script::Latin) c = *l.latin;
      if (l.ambiguous() && script == Script::Cyrillic) c = *l.cyrillic;
      appendUtf8(out, c);
    }
  }
  return out;
}

ReadableRows readableRows(const ScreenText& text, const ScreenReader& reader) {
  ReadableRows rows;
  for (int row = 0; row < kTextRows; ++row)
    rows[static_cast<std::size_t>(row)] = readableRow(text, row, reader);
  return rows;
}

}  // namespace zuh::platform
