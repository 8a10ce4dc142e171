// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"
#include "platform/web/web_text.h"

namespace zuh::platform {
namespace {

// The frame of a screen that shows `line` on its first row in colour 7, as
// the game prints it, each character by its code-page-866 byte.
IndexedFrame frameShowing(std::u32string_view line) {
  IndexedFrame frame{};
  for (std::size_t column = 0; column < line.size(); ++column) {
    const auto byte = unicodeToCp866(line[column]);
    if (!byte) ADD_FAILURE() << "no byte for U+" << std::hex << static_cast<unsigned>(line[column]);
    const Glyph& g = kFont8x14[byte.value_or(0)];
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < kGlyphWidth; ++x)
        if (g[static_cast<std::size_t>(y)] & (0x80 >> x))
          frame[static_cast<std::size_t>(y * kScreenWidth) + column * kGlyphWidth +
                static_cast<std::size_t>(x)] = 7;
  }
  return frame;
}

std::string trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

struct RowCase {
  const char* name;
  std::u32string_view shown;
  const char* read;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ReadableRowsTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReadableRowsTest, ReadsSharedLettersInTheScriptAroundThem) {
  const ScreenReader reader;
  const auto& c = GetParam();
  const ReadableRows rows = readableRows(reader.read(frameShowing(c.shown)), reader);
  EXPECT_EQ(trimmed(rows[0]), c.read);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ReadableRowsTest, ::testing::Values(
    // Н, А, К, О, Е, Т share Latin bitmaps; Ц settles the word, and the row the "ТО" after the hyphen.
    RowCase{"cyrillic_word", U"НАКОНЕЦ-ТО ТЕЛЕФОН", "НАКОНЕЦ-ТО ТЕЛЕФОН"},
    // The game's own text mixes a Latin A into a Cyrillic word: it is read as the word's.
    RowCase{"latin_lookalike_in_a_cyrillic_word", U"1 - ИГРAТЬ", "1 - ИГРАТЬ"},
    RowCase{"latin_words_stay_latin", U"ESC - ВЫХОД", "ESC - ВЫХОД"},
    RowCase{"latin_name_in_a_cyrillic_row", U"холодильник ZUH?", "холодильник ZUH?"},
    // An answer key stays the Latin letter it is typed as; the full stop ends
    // the phrase, so the initial has no word to take its alphabet from.
    RowCase{"answer_key_and_initial", U"a Т. Пирожков", "a T. Пирожков"},
    RowCase{"latin_row", U"a Socrates", "a Socrates"},
    // Nothing to tell the script by: as the reader reports it.
    RowCase{"undecided_stays_as_reported", U"TAK 123", "TAK 123"},
    RowCase{"box_drawing_is_no_letter", U"│ОК│", "│OK│"},
    RowCase{"empty_row", U"", ""}),
    [](const ::testing::TestParamInfo<RowCase>& c) { return std::string(c.param.name); });
// clang-format on

TEST(ReadableRows, EveryRowHasEightyCharactersWithDrawingsMarked) {
  const ScreenReader reader;
  IndexedFrame frame = frameShowing(U"Даже");
  frame[static_cast<std::size_t>(kScreenWidth * 3 + 5)] = 4;  // a stray pixel: a drawing in cell (0, 0)
  const ReadableRows rows = readableRows(reader.read(frame), reader);
  EXPECT_EQ(rows[0], "\u2593аже" + std::string(76, ' '));
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], std::string(80, ' ')) << "row " << r;
}

}  // namespace
}  // namespace zuh::platform
