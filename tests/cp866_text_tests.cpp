// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "console/cp866_text.h"
#include "platform/utf8.h"

namespace zuh::testing {
namespace {

using platform::decodeUtf8;
using Kind = platform::Utf8Char::Kind;

TEST(Utf8Decoder, ReadsOneCharacterOrSaysWhyNot) {
  const struct {
    const char* name;
    std::string_view bytes;
    Kind kind;
    std::size_t used;
    char32_t character;
  } cases[] = {
      {"ASCII", "A", Kind::Character, 1, U'A'},
      {"two bytes", "\xD0\x81", Kind::Character, 2, U'Ё'},
      {"three bytes", "\xE2\x96\x91", Kind::Character, 3, U'░'},
      {"four bytes", "\xF0\x9F\x98\x80", Kind::Character, 4, U'\U0001F600'},
      {"the last character", "\xF4\x8F\xBF\xBF", Kind::Character, 4, U'\U0010FFFF'},
      {"only its own bytes", "\xD0\x81\xD0\x81", Kind::Character, 2, U'Ё'},
      // A lead whose continuation is cut by a byte that starts anew: that
      // byte is read again, so "\xD0A" is no Ё but an error and then an A.
      {"cut by ASCII",
       "\xD0"
       "A",
       Kind::Invalid, 1, 0},
      {"cut by a lead", "\xE2\x96\xD0\x81", Kind::Invalid, 2, 0},
      {"a lone continuation", "\x81", Kind::Invalid, 1, 0},
      {"overlong two bytes", "\xC0\xAF", Kind::Invalid, 1, 0},
      {"overlong two bytes, C1", "\xC1\x81", Kind::Invalid, 1, 0},
      {"overlong three bytes", "\xE0\x80\xAF", Kind::Invalid, 1, 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", Kind::Invalid, 1, 0},
      {"a surrogate", "\xED\xA0\x80", Kind::Invalid, 1, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Kind::Invalid, 1, 0},
      {"no such lead", "\xF8\x88\x80\x80\x80", Kind::Invalid, 1, 0},
      {"ends in the middle", "\xE2\x96", Kind::Incomplete, 2, 0},
      {"ends after the lead", "\xD0", Kind::Incomplete, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = decodeUtf8(c.bytes);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.used, c.used);
    if (c.kind == Kind::Character) {
      EXPECT_EQ(got.character, c.character);
    }
  }
}

// The texts of the sources are converted at compile time with the same decoder.
static_assert(decodeUtf8("\xD0\x81").character == U'Ё');
static_assert(decodeUtf8("\xD0"
                         "A")
                  .kind == Kind::Invalid);
static_assert(console::cp866("Ё").view()[0] == 0xF0);

TEST(Cp866Text, FromUtf8TakesEveryCharacterOfTheCodePage) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    platform::appendUtf8(all, platform::kCp866ToUnicode[static_cast<std::size_t>(b)]);
  const console::Cp866Text text = console::fromUtf8(all);
  ASSERT_EQ(text.size(), 255u);
  for (int b = 1; b < 256; ++b) EXPECT_EQ(text[static_cast<std::size_t>(b - 1)], b) << "byte " << b;
  EXPECT_EQ(console::toUtf8(text), all);
}

TEST(Cp866Text, FromUtf8KeepsTheLatinAApart) {
  // "Aленушку" with the Latin capital, as the ladder writes it.
  const console::Cp866Text text = console::fromUtf8("A\xD0\xBB");
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0], 65);
  EXPECT_EQ(text[1], 0xAB);
}

TEST(Cp866Text, FromUtf8RefusesWhatIsNoCharacterOfTheCodePage) {
  // Cut, cut at the end, overlong, overlong, a surrogate, a lone
  // continuation, and the euro sign that the code page lacks.
  const std::string_view bad[] = {
      "\xD0"
      "A",
      "\xD0",
      "\xC0\xAF",
      "\xE0\x80\x81",
      "\xED\xA0\x80",
      "\x81",
      "\xE2\x82\xAC"};
  for (std::size_t i = 0; i < std::size(bad); ++i)
    EXPECT_THROW(console::fromUtf8(bad[i]), std::invalid_argument) << "case " << i;
}

}  // namespace
}  // namespace zuh::testing
