// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "apps/replay/replay_runner.h"
#include "platform/cp866.h"
#include "platform/screen_text.h"
#include "shell/title_screen.h"
#include "state/contact.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using platform::Glyph;
using platform::IndexedFrame;
using platform::kFont8x14;
using platform::ScreenCell;
using platform::ScreenReader;
using Kind = ScreenCell::Kind;

constexpr std::uint8_t kBlock = 219;  // every pixel lit

// The frame is one row-major array, and x and y are not checked here: a caller must keep the pixel
// inside the screen.
void setPixel(IndexedFrame& f, int x, int y, std::uint8_t c) {
  f[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = c;
}

// Draws a bitmap into a cell (row and column from 0): lit pixels in `fg`,
// the others in `bg`.
void drawBitmap(IndexedFrame& f, int row, int column, const Glyph& g, std::uint8_t fg, std::uint8_t bg = 0) {
  // Bit 0x80 is the leftmost pixel of a glyph row, so x = 0 tests 0x80 and x = 7 tests 0x01. Cell
  // (3, 10) covers x 80 to 87 and y 42 to 55. Unlit pixels are written too, so whatever the cell
  // held before is replaced in full.
  for (int y = 0; y < platform::kGlyphHeight; ++y)
    for (int x = 0; x < platform::kGlyphWidth; ++x)
      setPixel(f, column * 8 + x, row * 14 + y, (g[static_cast<std::size_t>(y)] & (0x80 >> x)) ? fg : bg);
}

void drawGlyph(IndexedFrame& f, int row, int column, std::uint8_t b, std::uint8_t fg, std::uint8_t bg = 0) {
  drawBitmap(f, row, column, kFont8x14[b], fg, bg);
}

ScreenCell glyph(std::uint8_t character, std::uint8_t colour) { return {Kind::Glyph, character, colour}; }
// A default cell stands for an empty one, which also makes a value-initialised ScreenText a screen
// of blanks that tests can fill in.
constexpr ScreenCell kBlank{};
constexpr ScreenCell kDrawing{Kind::Drawing, 0, 0};

// The byte a reader reports for a bitmap: the lowest byte that has it.
std::uint8_t lowestByteWithBitmap(std::uint8_t b) {
  // Scans upward and stops at the first equal bitmap, so the result is never above b, and is b
  // itself when no lower byte matches. For 0x80, the Cyrillic capital A, it gives 'A' (0x41),
  // because the font draws the two alike.
  for (int other = 0; other < b; ++other)
    if (kFont8x14[static_cast<std::size_t>(other)] == kFont8x14[b]) return static_cast<std::uint8_t>(other);
  return b;
}

// Such a byte leaves no lit pixel in any colour, so on the screen it cannot be told from an empty
// cell. Expected values must turn it into kBlank rather than name the byte.
bool blankBitmap(std::uint8_t b) {
  return std::all_of(kFont8x14[b].begin(), kFont8x14[b].end(), [](std::uint8_t r) { return r == 0; });
}

// The letters the font draws alike in the two alphabets: Latin, then
// Cyrillic.
constexpr std::pair<char, char32_t> kTwins[] = {
    {'A', U'А'}, {'B', U'В'}, {'C', U'С'}, {'E', U'Е'}, {'H', U'Н'}, {'K', U'К'},
    {'M', U'М'}, {'O', U'О'}, {'P', U'Р'}, {'T', U'Т'}, {'X', U'Х'}, {'a', U'а'},
    {'c', U'с'}, {'e', U'е'}, {'o', U'о'}, {'p', U'р'}, {'x', U'х'}, {'y', U'у'},
};

std::uint8_t byteOf(char32_t c) {
  for (int b = 0; b < 256; ++b)
    if (platform::kCp866ToUnicode[static_cast<std::size_t>(b)] == c) return static_cast<std::uint8_t>(b);
  ADD_FAILURE() << "no byte for U+" << std::hex << static_cast<std::uint32_t>(c);
  return 0;
}

// A twin letter as the alphabet asked for; any other character as itself.
std::uint8_t asTwin(std::uint8_t b, bool latin) {
  const char32_t c = platform::kCp866ToUnicode[b];
  for (const auto& [l, cyrillic] : kTwins)
    if (c == static_cast<char32_t>(l) || c == cyrillic)
      return latin ? static_cast<std::uint8_t>(l) : byteOf(cyrillic);
  return b;
}

bool isLetter(std::uint8_t b) {
  const char32_t c = platform::kCp866ToUnicode[b];
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x0400 && c <= 0x04FF);
}

// Each test gets its own reader and a frame starting in colour 0, since make_unique
// value-initialises it. The frame holds a byte for each of its 640 by 350 pixels, so it is kept on
// the heap.
class ScreenReaderTest : public ::testing::Test {
 protected:
  ScreenReader reader;
  std::unique_ptr<IndexedFrame> frame = std::make_unique<IndexedFrame>();
};

TEST_F(ScreenReaderTest, EveryGlyphInEveryColourReadsBackAsItself) {
  // All 256 bytes in each of the 16 colours, each between two drawings (a
  // letter is then a word and a phrase of its own), in every part of the
  // screen: 4096 cells over five frames.
  constexpr int kPerFrame = 1000;
  for (int part = 0; part * kPerFrame < 4096; ++part) {
    frame->fill(0);
    const auto cellOf = [](int i) { return std::pair{i / 40, i % 40 * 2 + i / 40 % 2}; };
    for (int row = 0; row < 25; ++row)
      for (int column = 1 - row % 2; column < 80; column += 2)
        setPixel(*frame, column * 8 + 3, row * 14 + 5, 1);
    for (int i = 0; i < kPerFrame && part * kPerFrame + i < 4096; ++i) {
      const int n = part * kPerFrame + i;
      const auto [row, column] = cellOf(i);
      drawGlyph(*frame, row, column, static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n / 256));
    }
    const auto text = reader.read(*frame);
    for (int i = 0; i < kPerFrame && part * kPerFrame + i < 4096; ++i) {
      const int n = part * kPerFrame + i;
      const auto [row, column] = cellOf(i);
      const auto b = static_cast<std::uint8_t>(n % 256);
      const auto colour = static_cast<std::uint8_t>(n / 256);
      const ScreenCell expected =
          colour == 0 || blankBitmap(b) ? kBlank : glyph(lowestByteWithBitmap(b), colour);
      EXPECT_EQ(text[static_cast<std::size_t>(row * 80 + column)], expected)
          << "byte " << int{b} << " in colour " << int{colour};
      EXPECT_EQ(reader.readCell(*frame, row, column), expected) << "byte " << int{b};
    }
  }
}

// One row of the table below. The draw member is a plain function pointer, so the lambdas given to
// it cannot capture anything.
struct CellCase {
  const char* name;
  void (*draw)(IndexedFrame&);  // into cell (3, 10)
  ScreenCell expected;
};

const CellCase kCellCases[] = {
    {"nothing drawn", [](IndexedFrame&) {}, kBlank},
    {"glyph in colour 0 on colour 0", [](IndexedFrame& f) { drawGlyph(f, 3, 10, 'A', 0); }, kBlank},
    {"blank glyph in colour 14", [](IndexedFrame& f) { drawGlyph(f, 3, 10, ' ', 14); }, kBlank},
    {"every pixel lit in colour 4", [](IndexedFrame& f) { drawGlyph(f, 3, 10, kBlock, 4); },
     glyph(kBlock, 4)},
    {"every pixel lit in colour 15", [](IndexedFrame& f) { drawGlyph(f, 3, 10, kBlock, 15); },
     glyph(kBlock, 15)},
    {"letter in colour 9", [](IndexedFrame& f) { drawGlyph(f, 3, 10, 'x', 9); }, glyph('x', 9)},
    {"Cyrillic capital A alone reads as the Latin one", [](IndexedFrame& f) { drawGlyph(f, 3, 10, 0x80, 2); },
     glyph('A', 2)},
    {"letter with one extra pixel",
     [](IndexedFrame& f) {
       drawGlyph(f, 3, 10, 'x', 9);
       setPixel(f, 10 * 8, 3 * 14, 9);  // the top left corner, unlit in 'x'
     },
     kDrawing},
    {"letter with one pixel missing",
     [](IndexedFrame& f) {
       drawGlyph(f, 3, 10, kBlock, 9);
       setPixel(f, 10 * 8 + 7, 3 * 14 + 13, 0);
     },
     kDrawing},
    {"letter with one pixel in another colour",
     [](IndexedFrame& f) {
       drawGlyph(f, 3, 10, kBlock, 9);
       setPixel(f, 10 * 8 + 3, 3 * 14 + 6, 10);
     },
     kDrawing},
    {"letter on a coloured background", [](IndexedFrame& f) { drawGlyph(f, 3, 10, 'x', 9, 1); }, kDrawing},
    {"a single pixel", [](IndexedFrame& f) { setPixel(f, 10 * 8 + 4, 3 * 14 + 7, 12); }, kDrawing},
    {"pixels of the neighbours do not count",
     [](IndexedFrame& f) {
       drawGlyph(f, 3, 10, 'x', 9);
       drawGlyph(f, 3, 9, kBlock, 3);
       drawGlyph(f, 3, 11, kBlock, 3);
       drawGlyph(f, 2, 10, kBlock, 3);
       drawGlyph(f, 4, 10, kBlock, 3);
     },
     glyph('x', 9)},
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class ScreenReaderCellTest : public ScreenReaderTest, public ::testing::WithParamInterface<CellCase> {};

// Both ways of reading are checked against the same case; cell (3, 10) is element 250 of the whole
// screen.
TEST_P(ScreenReaderCellTest, ReadsTheCell) {
  GetParam().draw(*frame);
  EXPECT_EQ(reader.readCell(*frame, 3, 10), GetParam().expected);
  EXPECT_EQ(reader.read(*frame)[3 * 80 + 10], GetParam().expected);
}

// GoogleTest does not accept spaces in a test name, so "nothing drawn" becomes "nothingdrawn". The
// cast to unsigned char is needed because isalnum is undefined for negative values other than EOF.
INSTANTIATE_TEST_SUITE_P(Cells, ScreenReaderCellTest, ::testing::ValuesIn(kCellCases), [](const auto& param) {
  std::string name;
  for (const char* c = param.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

// The corners are elements 0, 79, 1920 and 1999. Elements 1 and 80 must stay blank, which shows
// that the first glyph spills neither to the right nor down.
TEST_F(ScreenReaderTest, CornersOfTheScreenAreTheirOwnCells) {
  drawGlyph(*frame, 0, 0, '1', 1);
  drawGlyph(*frame, 0, 79, '2', 2);
  drawGlyph(*frame, 24, 0, '3', 3);
  drawGlyph(*frame, 24, 79, '4', 4);
  const auto text = reader.read(*frame);
  EXPECT_EQ(text[0], glyph('1', 1));
  EXPECT_EQ(text[79], glyph('2', 2));
  EXPECT_EQ(text[24 * 80], glyph('3', 3));
  EXPECT_EQ(text[24 * 80 + 79], glyph('4', 4));
  EXPECT_EQ(text[1], kBlank);
  EXPECT_EQ(text[80], kBlank);
}

// A line of text drawn from a column of row 10 on, running on into row 11
// past column 80. "▓" draws a drawing. Which byte of a twin letter the line
// is drawn with makes no difference to the pixels; `latin` marks with "L"
// the cells whose twin letter must read as Latin, every other twin reads as
// Cyrillic.
struct WordCase {
  const char* drawn;
  const char* latin;
  int column = 1;  // from 1
};

const WordCase kWordCases[] = {
    {"ИГРАТЬ", "      "},
    {"ИГPATЬ", "      "},  // drawn with Latin twins, as the game prints it
    {"медный таз", "          "},
    {"OK", "LL"},
    {"ZOOM", " LLL"},
    {"ZЖAP", "  LL"},  // a letter only of each alphabet: as today
    {"А", "L"},
    {"ОН", "LL"},
    {"ее", "LL"},
    {"ОН ЖИЛ", "      "},
    {"ЖИЛ  ОН", "       "},
    {"ЖИЛ ОН ТАМ ВСЕ ЖЕ", "                 "},  // the nearest that tell are further off
    {"ZOO ОН ЖИЛ", " LL LL    "},                // one Latin side keeps it Latin
    {"ZOO ОН", " LL LL"},
    {"a - Серп", "L       "},  // a spaced dash, a comma, a digit end the phrase
    {"ЖИЛ, ОН", "     LL"},
    {"ЖИЛ2ОН", "    LL"},
    {"КАКОЙ-ТО", "        "},  // a hyphen in a compound does not
    {"ТО-ТО", "LL LL"},
    {"ИГ▓РА", "   LL"},  // a drawing splits a word
    {"ЖИЛ▓ОН", "    LL"},
    {"P R E S E N T S", "L   L   L   L  "},
    {"ЖИЛ ОН", "      ", 75},      // at the end of the row
    {"ЖАРКОТОК", "     LLL", 76},  // a word does not run on into the next row
    {"ЖАР ОКНО", "    LLLL", 77},  // nor does its phrase
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.drawn << " at column " << c.column; }

class ScreenReaderWordTest : public ScreenReaderTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ScreenReaderWordTest, ReadsEachWordInOneAlphabet) {
  const auto& c = GetParam();
  const auto bytes = console::fromUtf8(c.drawn);
  const std::string_view latin = c.latin;
  ASSERT_EQ(bytes.bytes().size(), latin.size()) << "a mark for each cell";
  platform::ScreenText expected{}, alone{};
  for (std::size_t i = 0; i < latin.size(); ++i) {
    const std::size_t cell = 9 * 80 + static_cast<std::size_t>(c.column - 1) + i;
    const std::uint8_t b = bytes.bytes()[i];
    // Colours change from cell to cell and split nothing.
    const auto colour = static_cast<std::uint8_t>(2 + i % 3);
    if (platform::kCp866ToUnicode[b] == platform::kDrawingMarker) {
      drawGlyph(*frame, static_cast<int>(cell / 80), static_cast<int>(cell % 80), kBlock, colour);
      setPixel(*frame, static_cast<int>(cell % 80) * 8, static_cast<int>(cell / 80) * 14, 1);
      expected[cell] = alone[cell] = kDrawing;
    } else if (b != ' ') {
      drawGlyph(*frame, static_cast<int>(cell / 80), static_cast<int>(cell % 80), b, colour);
      ASSERT_TRUE(latin[i] == ' ' || isLetter(b)) << "L marks a letter";
      expected[cell] = glyph(asTwin(b, latin[i] == 'L'), colour);
      alone[cell] = glyph(lowestByteWithBitmap(b), colour);
    }
  }
  const auto text = reader.read(*frame);
  EXPECT_EQ(platform::screenTextUtf8(text), platform::screenTextUtf8(expected));
  EXPECT_EQ(platform::screenColoursText(text), platform::screenColoursText(expected));
  for (std::size_t cell = 0; cell < alone.size(); ++cell)
    EXPECT_EQ(reader.readCell(*frame, static_cast<int>(cell / 80), static_cast<int>(cell % 80)), alone[cell])
        << "readCell reads one cell alone: cell " << cell;
}

INSTANTIATE_TEST_SUITE_P(Words, ScreenReaderWordTest, ::testing::ValuesIn(kWordCases));

TEST_F(ScreenReaderTest, TheLettersTheFontDrawsAlikeAreTheTwins) {
  // The word cases above hold for this font only if its shared letters are
  // the twins, each a Latin and a Cyrillic letter of one case.
  // Each group as a string of its bytes.
  std::set<std::string> letterGroups, twins;
  for (const auto& group : reader.sharedBytes())
    if (std::any_of(group.begin(), group.end(), isLetter)) letterGroups.emplace(group.begin(), group.end());
  for (const auto& [l, cyrillic] : kTwins)
    twins.insert({static_cast<char>(l), static_cast<char>(byteOf(cyrillic))});
  EXPECT_EQ(letterGroups, twins);
}

TEST_F(ScreenReaderTest, AFontThatDrawsOtherBytesAlikeHasItsOwnTwins) {
  // Here the Latin small "b" looks like the Cyrillic "ь", and "3" like "З".
  auto font = kFont8x14;
  const std::uint8_t softSign = byteOf(U'ь'), ze = byteOf(U'З');
  font[softSign] = font['b'];
  font[ze] = font['3'];
  const ScreenReader own(font);
  const auto line = console::fromUtf8("ЖЕ жь 300 ЗУБ");
  for (std::size_t i = 0; i < line.bytes().size(); ++i)
    drawBitmap(*frame, 0, static_cast<int>(i), font[line.bytes()[i]], 7);
  const auto text = own.read(*frame);
  const auto readAs = [&](int column) { return text[static_cast<std::size_t>(column)].character; };
  EXPECT_EQ(readAs(3), byteOf(U'ж'));
  EXPECT_EQ(readAs(4), softSign) << "b is a twin of the soft sign in a Russian word";
  EXPECT_EQ(readAs(6), '3') << "a digit drawn like a letter stays the digit among Russian words";
  EXPECT_EQ(readAs(10), ze) << "a letter drawn like a digit is a letter in a word";
  EXPECT_EQ(readAs(1), byteOf(U'Е'));
}

// Checked in both directions: whatever is listed must really be alike, and whatever is alike must
// be listed. Either half alone would let through a list that is too short or one that holds
// strangers.
TEST_F(ScreenReaderTest, SharedBytesAreTheGroupsOfEqualBitmapsLowestFirst) {
  const auto& shared = reader.sharedBytes();
  ASSERT_FALSE(shared.empty());  // the Latin and Cyrillic capitals at least
  std::vector<bool> listed(256, false);
  for (const auto& group : shared) {
    // An ASSERT and not an EXPECT, because the lines after it call front(), which is undefined on
    // an empty group.
    ASSERT_GE(group.size(), 2u);
    EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
    // Blank bitmaps form no group, even when several bytes have one, since they read as blank
    // cells and not as a glyph.
    EXPECT_FALSE(blankBitmap(group.front()));
    for (auto b : group) {
      EXPECT_EQ(kFont8x14[b], kFont8x14[group.front()]) << int{b};
      EXPECT_FALSE(listed[b]) << int{b} << " in two groups";
      listed[b] = true;
    }
  }
  // Every byte that shares its bitmap with another is in a group.
  for (int a = 0; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b)
      if (kFont8x14[static_cast<std::size_t>(a)] == kFont8x14[static_cast<std::size_t>(b)] &&
          !blankBitmap(static_cast<std::uint8_t>(a))) {
        EXPECT_TRUE(listed[static_cast<std::size_t>(a)] && listed[static_cast<std::size_t>(b)])
            << a << " " << b;
      }
  // A known pair, Latin A with Cyrillic A at 0x80, must stand in the same group; finding each of
  // them in some group would not be enough.
  EXPECT_TRUE(std::any_of(shared.begin(), shared.end(), [](const auto& g) {
    return std::find(g.begin(), g.end(), std::uint8_t{'A'}) != g.end() &&
           std::find(g.begin(), g.end(), std::uint8_t{0x80}) != g.end();
  }));
}

TEST_F(ScreenReaderTest, ADifferentFontIsReadWithItsOwnBitmaps) {
  // Every byte its own bitmap: the byte's value in the top row, and row 1
  // lit so that byte 0 is not blank.
  std::array<Glyph, 256> font{};
  // Byte 0x80 gets the rows 80 FF and byte 0 gets 00 FF, with the other twelve rows empty. The top
  // row differs for each byte, so no two bitmaps are equal and sharedBytes() must come back empty.
  for (int b = 0; b < 256; ++b) {
    font[static_cast<std::size_t>(b)][0] = static_cast<std::uint8_t>(b);
    font[static_cast<std::size_t>(b)][1] = 0xFF;
  }
  const ScreenReader own(font);
  EXPECT_TRUE(own.sharedBytes().empty());
  drawBitmap(*frame, 5, 5, font[0x80], 7);
  drawBitmap(*frame, 5, 6, font[0], 7);
  EXPECT_EQ(own.readCell(*frame, 5, 5), glyph(0x80, 7));
  // Byte 0 is a legal glyph here, so a reader must not take character 0 as a sign of a blank cell.
  EXPECT_EQ(own.readCell(*frame, 5, 6), glyph(0, 7));
  drawGlyph(*frame, 5, 7, 'A', 7);  // the standard font's A is no glyph of this one
  EXPECT_EQ(own.readCell(*frame, 5, 7), kDrawing);
}

TEST(ScreenTextFiles, TextAndColoursLayersHaveEightyCellsInEachOfTwentyFiveLines) {
  platform::ScreenText text{};
  text[0] = glyph('H', 15);
  text[1] = glyph(0xAF, 14);  // Cyrillic small pe
  text[2] = kDrawing;
  text[79] = glyph(kBlock, 10);
  text[24 * 80 + 79] = glyph(0x10, 3);  // a graphic character of the low bytes

  // Three cells, 76 blanks and the block at index 79 make 80 cells. The string is longer than that
  // in bytes, as the characters outside ASCII take two or three each in UTF-8. A drawing is shown
  // as U+2593.
  const std::string expectedFirst = "Hп\u2593" + std::string(76, ' ') + "█\n";
  const std::string blankLine = std::string(80, ' ') + "\n";
  std::string expected = expectedFirst;
  for (int r = 1; r < 24; ++r) expected += blankLine;
  expected += std::string(79, ' ') + "►\n";
  EXPECT_EQ(platform::screenTextUtf8(text), expected);

  // One character per cell, with the colour as a lower-case hexadecimal digit: 15 is f, 14 is e
  // and 10 is a. A drawing has no single colour and shows as a dot, while a blank cell shows as 0.
  std::string colours = "fe." + std::string(76, '0') + "a\n";
  for (int r = 1; r < 24; ++r) colours += std::string(80, '0') + "\n";
  colours += std::string(79, '0') + "3\n";
  EXPECT_EQ(platform::screenColoursText(text), colours);
}

// ---- Through the console ----

class ScreenReaderConsoleTest : public ::testing::Test, public GameFixture {
 protected:
  // The tests read pixels back from the console, so graphics mode is set before any of them draws
  // or prints.
  void SetUp() override { console.setGraphicsMode(); }
  ScreenCell cell(int row, int column) const {  // from 1, as the console counts
    return reader.readCell(console.screen().pixels(), row - 1, column - 1);
  }
  void print(int row, int column, std::string_view utf8, int colour) {
    console.locate(row, column);
    console.setColor(colour);
    console.printText(console::fromUtf8(utf8), console::ItemEnd::Join);
  }
  // A diagonal line through the cells of row 5, columns 10 to 12.
  void drawLine() { console.drawPath(console::cp866("C13BM72,56F13")); }

  ScreenReader reader;
};

// The two asserts come first because the test proves nothing unless the line really crosses both
// cells. Afterwards no pixel of it may remain, even under a space, so printing has to write the
// background of a cell as well.
TEST_F(ScreenReaderConsoleTest, PrintingOverADrawingReplacesIt) {
  drawLine();
  ASSERT_EQ(cell(5, 10), kDrawing);
  ASSERT_EQ(cell(5, 11), kDrawing);
  print(5, 10, " ", 5);
  print(5, 11, "Ж", 11);
  EXPECT_EQ(cell(5, 10), kBlank) << "a blank in colour 5 clears the drawing";
  EXPECT_EQ(cell(5, 11), glyph(0x86, 11));
}

TEST_F(ScreenReaderConsoleTest, AGlyphWhosePixelsLandOnADrawingIsADrawing) {
  // Only the glyph's lit pixels, in the line's colour, over the line: the
  // line still shows between them.
  drawLine();
  // The pixels go straight into video memory, because printing would clear the line first. The
  // console's row 5 and column 10 are 4 and 9 counted from 0, hence 4 * 14 and 9 * 8.
  auto& pixels = console.screen().videoMemory();
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x)
      if (kFont8x14['H'][static_cast<std::size_t>(y)] & (0x80 >> x))
        pixels[static_cast<std::size_t>((4 * 14 + y) * 640 + 9 * 8 + x)] = 13;
  EXPECT_EQ(cell(5, 10), kDrawing);
}

TEST_F(ScreenReaderConsoleTest, TextInColourZeroIsBlank) {
  print(3, 3, "ZUH", 0);
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(cell(3, c), kBlank) << c;
}

// ---- Every screen of the game ----

// What the screen should read.
class ExpectedScreen {
 public:
  // A line of the game's Russian text: the twin letters of its words read
  // as Cyrillic, except in the `latin` words ("ZUH"), whichever bytes the
  // game prints them with.
  ExpectedScreen& text(int row, int column, std::string_view utf8, int colour,
                       std::initializer_list<std::string_view> latin = {}) {
    return put(row, column, utf8, colour, [&](console::Cp866View word) {
      return std::any_of(latin.begin(), latin.end(),
                         [&](std::string_view l) { return sameLetters(word, l); });
    });
  }
  // A line whose twin letters all read as Latin.
  ExpectedScreen& latinText(int row, int column, std::string_view utf8, int colour) {
    return put(row, column, utf8, colour, [](console::Cp866View) { return true; });
  }
  // The cells of the logo, as its pixels alone on the screen make them: a
  // cell all in one colour is a full block, any other with a lit pixel a
  // drawing (no part of the logo looks like a glyph).
  ExpectedScreen& logo() {
    GameFixture alone;
    alone.console.setGraphicsMode();
    drawLogo(alone.console);
    const auto& pixels = alone.console.screen().pixels();
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) {
        std::set<int> colours;
        for (int y = 0; y < 14; ++y)
          for (int x = 0; x < 8; ++x)
            colours.insert(pixels[static_cast<std::size_t>((row * 14 + y) * 640 + column * 8 + x)]);
        auto& cell = cells_[static_cast<std::size_t>(row * 80 + column)];
        if (colours.size() == 1 && *colours.begin() != 0)
          cell = glyph(kBlock, static_cast<std::uint8_t>(*colours.begin()));
        else if (colours.size() > 1)
          cell = kDrawing;
      }
    return *this;
  }
  const platform::ScreenText& cells() const { return cells_; }

 private:
  // Cells from (row, column) on, counted from 1, running on into the next
  // row at column 80 as printing does.
  template <typename IsLatin>
  ExpectedScreen& put(int row, int column, std::string_view utf8, int colour, IsLatin isLatin) {
    const auto text = console::fromUtf8(utf8);
    const auto bytes = text.bytes();
    int i = (row - 1) * 80 + column - 1;
    for (std::size_t start = 0; start < bytes.size();) {
      std::size_t end = start + 1;
      if (isLetter(bytes[start]))
        while (end < bytes.size() && isLetter(bytes[end])) ++end;
      const bool latin =
          isLetter(bytes[start]) && isLatin(console::Cp866View(bytes).subspan(start, end - start));
      for (std::size_t k = start; k < end; ++k) {
        // A blank bitmap is a blank cell, whatever the font makes alike.
        const std::uint8_t b = bytes[k];
        cells_[static_cast<std::size_t>(i++)] =
            blankBitmap(b) ? kBlank
                           : glyph(isLetter(b) ? asTwin(b, latin) : lowestByteWithBitmap(b),
                                   static_cast<std::uint8_t>(colour));
      }
      start = end;
    }
    return *this;
  }
  static bool sameLetters(console::Cp866View word, std::string_view utf8) {
    const auto other = console::fromUtf8(utf8);
    return std::equal(word.begin(), word.end(), other.bytes().begin(), other.bytes().end(),
                      [](std::uint8_t a, std::uint8_t b) { return asTwin(a, true) == asTwin(b, true); });
  }

  platform::ScreenText cells_{};
};

std::string describe(const ScreenCell& c) {
  switch (c.kind) {
    case Kind::Blank: return "blank";
    case Kind::Drawing: return "a drawing";
    case Kind::Glyph: break;
  }
  platform::ScreenText one{};
  one[0] = c;
  const std::string utf8 = platform::screenTextUtf8(one);
  std::ostringstream out;
  out << '"' << utf8.substr(0, utf8.find(' ')) << "\" (byte " << int{c.character} << ") in colour "
      << int{c.colour};
  return out.str();
}

::testing::AssertionResult readsAs(const platform::ScreenText& text, const ExpectedScreen& expected) {
  // Every difference is counted but only the first eight are spelled out, so a screen that is
  // wrong throughout still gives a readable message. Rows and columns are reported from 1, as the
  // expected screens are written.
  int wrong = 0;
  auto failure = ::testing::AssertionFailure();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == expected.cells()[i]) continue;
    if (++wrong <= 8)
      failure << "row " << i / 80 + 1 << " column " << i % 80 + 1 << " reads " << describe(text[i])
              << ", not " << describe(expected.cells()[i]) << "\n";
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return failure << wrong << " cells differ; the screen reads:\n" << platform::screenTextUtf8(text);
}

// Plays a script into the whole program and keeps the screen of each text command.
std::map<std::string, platform::ScreenText> textsOf(std::string_view script) {
  // Keyed by the file name in the script's text command, so a name used twice keeps only the later
  // screen. The callback ignores other kinds of shot, and it holds references to the map and the
  // reader, which both outlive the run.
  std::map<std::string, platform::ScreenText> texts;
  replay::RunOptions options;
  const ScreenReader reader;
  options.onScreenshot = [&](const replay::Step& step, const IndexedFrame& frame) {
    if (const auto* t = std::get_if<replay::TextShot>(&step.action)) texts[t->file] = reader.read(frame);
  };
  replay::runScript(replay::parseScript(script, "screens.zqs"), options);
  return texts;
}

std::string utf8Of(console::Cp866View bytes) { return console::toUtf8(bytes); }

TEST(GameScreensTest, MenuHelpAndCredits) {
  const auto texts = textsOf(
      "key Space\ntext menu.txt\nkey 2\ntext help.txt\nkey Esc\nkey 3\ntext credits.txt\nkey Esc\nkey Esc\n");
  ASSERT_EQ(texts.size(), 3u);

  ExpectedScreen menu;
  menu.text(6, 33, "1 - ИГРAТЬ", 14)
      .text(7, 33, "2 - ПОМОЩЬ", 14)
      .text(8, 33, "3 - AВТОРЫ!", 14)
      .text(9, 33, "ESC - ВЫХОД", 14, {"ESC"});
  EXPECT_TRUE(readsAs(texts.at("menu.txt"), menu));

  ExpectedScreen help;
  help.text(2, 1, "ИГРA  ZUHQUIZ - ЭТО  AБСОЛЮТНО  НОВОЕ  НAПРAВЛЕНИЕ  В  СОВРЕМЕННОМ  МИРОВОМ ШОУ-БИЗНЕСЕ!",
            2, {"ZUHQUIZ"})
      .text(4, 17, "ИГРA  ПО-СВОЕМУ  УМНA  И  ОБОЯТЕЛЬНA", 2)
      .text(5, 19, "ОНA  НЕ  AAСТAВИТЬ  ВAС  СКУЧAТЬ  НУДНЫМИ  ВЕЧЕРAМИ", 2)
      .text(8, 1, "Пушистый  холодильник  ZUH  сделал  ее  специально  для  вас!", 2, {"ZUH"})
      .text(9, 23, "Выбирайте  правильные  ответы  и... все!", 2)
      .text(11, 25, "Ответы  вводятся  ТОЛЬКО  МAЛЕНЬКИМИ  БУКВAМИ!", 2)
      .text(13, 27, "ЖЕЛAЕМ  УДAЧИ!", 4);
  EXPECT_TRUE(readsAs(texts.at("help.txt"), help));

  ExpectedScreen credits;
  credits.logo();
  const std::string authors = "ТИМУР ПИРОЖКОВ, ГУРИЙ  БУБЛИКОВ";
  const std::pair<const char*, std::string> lines[] = {
      {"ИДЕЯ  ПУШИСТОГО ХОЛОДИЛЬНИКA", authors},
      {"ИДЕЯ  ИГРЫ", authors},
      {"РAAРAБОТКA ИГРЫ", authors},
      {"ГРAФИКA", authors},
      {"ВНЕДРЕНИЕ ИГРЫ В МAССЫ", authors},
      {"НAШ AДРЕС В ИНТЕРНЕТЕ", utf8Of(contactWebAddress)},
      {"AДРЕС ЭЛЕКТРОННОЙ ПОЧТЫ", utf8Of(contactEmail)},
      {"ТЕЛЕФОН:", utf8Of(contactPhone)},
  };
  int row = 15;
  for (const auto& [label, value] : lines) {
    credits.text(row, 1, label, 4);
    if (value == authors)
      credits.text(row, 32, value, 9);
    else
      credits.latinText(row, 32, value, 9);
    ++row;
  }
  EXPECT_TRUE(readsAs(texts.at("credits.txt"), credits));
}

TEST(GameScreensTest, TheTelephoneCallWithATypedAnswerAndTheCursorMark) {
  // The cursor mark is a full block at the end of the line, and over a
  // character it inverts it, which no glyph draws.
  const auto texts = textsOf("key Space\nkey 1\ntype 23\ntext end.txt\nkey Left\ntext over.txt\nkey Esc\n");
  ExpectedScreen call;
  call.text(1, 1,
            "НAКОНЕЦ-ТО  ТЕЛЕФОН  " + utf8Of(contactPhone) +
                "  ОТВЕЧAЕТ, И  КAКОЙ-ТО  ГОСПОДИН  СНИМAЕТ  ТРУБКУ",
            4)
      .text(3, 1, " - AЛЛО!", 4)
      .text(4, 1, " - Здрасте! Это пушистый холодильник ZUH?", 4, {"ZUH"})
      .text(5, 1, " - Да.", 4)
      .text(6, 1, " - С  кем  имею  честь?", 4)
      .text(7, 1, " - Бубликов,  Гурий.", 4)
      .text(8, 1, " - Честь, которую  я  имею, это  деньги, которых  я  не  имею.", 4)
      .text(9, 1,
            " - Вы  можете  сыграть  в  передаче  ZUHQUIZ, если  вы правильно  ответите  на  "
            "один  простой  вопросик... Какова  атомная  масса  натрия?",
            4, {"ZUHQUIZ"})
      .text(11, 1, " - ЭЭЭ", 4)
      .text(12, 1, "НУ ЖЕ, НУ ЖЕ... СКОЛЬКО  ЖЕ? ОТ  ЭТОГО  ОТВЕТA  AAВИСИТ  ВAШЕ  БУДУЩЕЕ!", 4)
      .text(13, 1, "? 23█", 4);
  EXPECT_TRUE(readsAs(texts.at("end.txt"), call));
  call.text(13, 5, " ", 4);
  const auto& over = texts.at("over.txt");
  EXPECT_EQ(over[12 * 80 + 3], kDrawing);
  auto withoutMark = over;
  withoutMark[12 * 80 + 3] = call.cells()[12 * 80 + 3];
  EXPECT_TRUE(readsAs(withoutMark, call));
}

TEST(GameScreensTest, AStepOfTheLadder) {
  const auto texts = textsOf(
      "key Space\nkey 1\ntype 23\nkey Enter\nwait 1.5\ntype bdac\nkey Enter\n"
      "key a c b a\ntext step5.txt\nkey Esc\nkey Esc\n");
  ExpectedScreen step;
  step.text(1, 1,
            "Что  это  вы  так  сияете  от  счастья, как  медный  таз? A  имя-отчество  Лермонтова  все  и  "
            "без  вас  знали:",
            3)
      .text(3, 1,
            "Михаил  Юрьевич! Эх, молодежь, молодежь... A  ведь  сейчас  может  решиться  судьба  вашей  "
            "первой  несгораемой  суммы!!!",
            3)
      .text(7, 2, "Кто  исполняет  песню  БЕТОНОМЕШAЛКA?", 14)
      .text(10, 2, "a - Серп и молот", 2, {"a"})
      .text(11, 2, "b - Молоток", 2, {"b"})
      .text(12, 2, "c - Кувалда", 2, {"c"})
      .text(13, 2, "d - Топор", 2, {"d"})
      .text(20, 10, "Ваш выигрыш:        500          руб.", 1);
  EXPECT_TRUE(readsAs(texts.at("step5.txt"), step));
}

TEST(GameScreensTest, TheTitleWithTheLogoAsItsOnlyDrawing) {
  const auto texts = textsOf("wait 1\ntext title.txt\nkey Esc\nkey Esc\n");
  ExpectedScreen title;
  title.logo().text(1, 29, "Пушистый  холодильник", 14).latinText(18, 32, "P R E S E N T S", 4);
  EXPECT_TRUE(readsAs(texts.at("title.txt"), title));
  // The logo alone reads as drawings where its lines run, and full blocks
  // in the letters' colours inside them.
  std::set<int> fills;
  int drawings = 0;
  for (const auto& cell : title.cells()) {
    if (cell.kind == Kind::Drawing) ++drawings;
    if (cell.kind == Kind::Glyph && cell.character == kBlock) fills.insert(cell.colour);
  }
  EXPECT_GT(drawings, 0);
  EXPECT_EQ(fills, (std::set<int>{1, 3, 4}));
}

TEST(GameScreensTest, TheTitleCaptionReadsInEitherColour) {
  // Every frame the display shows over three seconds: each letter of the
  // caption reads as itself in white or in red, or, where the display took
  // the cell while it was being reprinted, half in each, as a drawing. The
  // caption may be missing only before it is first printed.
  GameFixture game;
  const ScreenReader reader;
  constexpr std::string_view kCaption = "P R E S E N T S";
  std::map<std::pair<int, int>, int> seen;  // (column, colour) -> frames that show the letter whole
  std::string faults;
  game.platform.onInputLook = [&] {
    const auto text = reader.read(game.platform.lastPresented());
    // The caption starts at row 18, column 32, which is element 17 * 80 + 31. It has 15
    // characters, so c runs from 0 to 14.
    const auto at = [&](std::size_t c) { return text[17 * 80 + 31 + c]; };
    bool missing = true;
    for (std::size_t c = 0; c < kCaption.size(); ++c) missing &= at(c) == kBlank;
    if (missing) return;
    for (std::size_t c = 0; c < kCaption.size(); ++c) {
      const ScreenCell cell = at(c);
      const auto letter = static_cast<std::uint8_t>(kCaption[c]);
      // The byte is compared without folding, which works as long as no lower byte shares the
      // bitmap of these capitals.
      const bool whole =
          cell.kind == Kind::Glyph && cell.character == letter && (cell.colour == 15 || cell.colour == 4);
      if (whole) ++seen[{static_cast<int>(c), cell.colour}];
      // The gaps between the letters must stay blank in every frame examined. A letter may be
      // whole or a drawing, but a blank, another glyph or another colour is a fault.
      if (letter == ' ' ? cell != kBlank : !whole && cell != kDrawing)
        faults += "column " + std::to_string(32 + c) + " reads " + describe(cell) + "\n";
    }
  };
  // The key is scheduled before the run starts, as it is what ends the title screen; the time is
  // in microseconds.
  game.platform.scheduleAt(3'000'000, GameFixture::key(PcKey::Space));
  ASSERT_EQ(game.run([&] { runTitleScreen(game.console, game.state); }), RunEnd::Returned);
  // Faults are collected as text during the run and checked once here, so one failure lists them
  // all.
  EXPECT_EQ(faults, "");
  // Letters stand at the even positions, so the step of 2 skips the gaps and leaves 8 letters in 2
  // colours, 16 checks. A pair never seen reads as 0 through operator[]. The extra parentheses
  // keep the comma inside the braces from splitting the macro's arguments.
  for (std::size_t c = 0; c < kCaption.size(); c += 2)
    for (int colour : {15, 4})
      EXPECT_GT((seen[{static_cast<int>(c), colour}]), 0)
          << "the letter at column " << 32 + c << " never read whole in colour " << colour;
}
}  // namespace
}  // namespace zuh::testing
