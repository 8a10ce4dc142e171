#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/cp866.h"
#include "platform/screen_text.h"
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

void setPixel(IndexedFrame& f, int x, int y, std::uint8_t c) {
  f[static_cast<std::size_t>(y * platform::kScreenWidth + x)] = c;
}

// Draws a bitmap into a cell (row and column from 0): lit pixels in `fg`,
// the others in `bg`.
void drawBitmap(IndexedFrame& f, int row, int column, const Glyph& g, std::uint8_t fg, std::uint8_t bg = 0) {
  for (int y = 0; y < platform::kGlyphHeight; ++y)
    for (int x = 0; x < platform::kGlyphWidth; ++x)
      setPixel(f, column * 8 + x, row * 14 + y, (g[static_cast<std::size_t>(y)] & (0x80 >> x)) ? fg : bg);
}

void drawGlyph(IndexedFrame& f, int row, int column, std::uint8_t b, std::uint8_t fg, std::uint8_t bg = 0) {
  drawBitmap(f, row, column, kFont8x14[b], fg, bg);
}

ScreenCell glyph(std::uint8_t character, std::uint8_t colour) { return {Kind::Glyph, character, colour}; }
constexpr ScreenCell kBlank{};
constexpr ScreenCell kDrawing{Kind::Drawing, 0, 0};

// The byte a reader reports for a bitmap: the lowest byte that has it.
std::uint8_t lowestByteWithBitmap(std::uint8_t b) {
  for (int other = 0; other < b; ++other)
    if (kFont8x14[static_cast<std::size_t>(other)] == kFont8x14[b]) return static_cast<std::uint8_t>(other);
  return b;
}

bool blankBitmap(std::uint8_t b) {
  return std::all_of(kFont8x14[b].begin(), kFont8x14[b].end(), [](std::uint8_t r) { return r == 0; });
}

class ScreenReaderTest : public ::testing::Test {
 protected:
  ScreenReader reader;
  std::unique_ptr<IndexedFrame> frame = std::make_unique<IndexedFrame>();
};

TEST_F(ScreenReaderTest, EveryGlyphInEveryColourReadsBackAsItself) {
  // All 256 bytes in each of the 16 colours, one per cell, in every part of
  // the screen: 4096 cells over two frames.
  for (int half = 0; half < 2; ++half) {
    frame->fill(0);
    for (int i = 0; i < 2000; ++i) {
      const int n = half * 2000 + i;
      if (n >= 4096) break;
      drawGlyph(*frame, i / 80, i % 80, static_cast<std::uint8_t>(n % 256),
                static_cast<std::uint8_t>(n / 256));
    }
    const auto text = reader.read(*frame);
    for (int i = 0; i < 2000; ++i) {
      const int n = half * 2000 + i;
      if (n >= 4096) break;
      const auto b = static_cast<std::uint8_t>(n % 256);
      const auto colour = static_cast<std::uint8_t>(n / 256);
      const ScreenCell expected =
          colour == 0 || blankBitmap(b) ? kBlank : glyph(lowestByteWithBitmap(b), colour);
      EXPECT_EQ(text[static_cast<std::size_t>(i)], expected)
          << "byte " << int{b} << " in colour " << int{colour};
      EXPECT_EQ(reader.readCell(*frame, i / 80, i % 80), expected) << "byte " << int{b};
    }
  }
}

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
    {"Cyrillic capital A reads as the Latin one", [](IndexedFrame& f) { drawGlyph(f, 3, 10, 0x80, 2); },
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

class ScreenReaderCellTest : public ScreenReaderTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(ScreenReaderCellTest, ReadsTheCell) {
  GetParam().draw(*frame);
  EXPECT_EQ(reader.readCell(*frame, 3, 10), GetParam().expected);
  EXPECT_EQ(reader.read(*frame)[3 * 80 + 10], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cells, ScreenReaderCellTest, ::testing::ValuesIn(kCellCases), [](const auto& param) {
  std::string name;
  for (const char* c = param.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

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

TEST_F(ScreenReaderTest, SharedBytesAreTheGroupsOfEqualBitmapsLowestFirst) {
  const auto& shared = reader.sharedBytes();
  ASSERT_FALSE(shared.empty());  // the Latin and Cyrillic capitals at least
  std::vector<bool> listed(256, false);
  for (const auto& group : shared) {
    ASSERT_GE(group.size(), 2u);
    EXPECT_TRUE(std::is_sorted(group.begin(), group.end()));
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
  EXPECT_TRUE(std::any_of(shared.begin(), shared.end(), [](const auto& g) {
    return std::find(g.begin(), g.end(), std::uint8_t{'A'}) != g.end() &&
           std::find(g.begin(), g.end(), std::uint8_t{0x80}) != g.end();
  }));
}

TEST_F(ScreenReaderTest, ADifferentFontIsReadWithItsOwnBitmaps) {
  // Every byte its own bitmap: the byte's value in the top row, and row 1
  // lit so that byte 0 is not blank.
  std::array<Glyph, 256> font{};
  for (int b = 0; b < 256; ++b) {
    font[static_cast<std::size_t>(b)][0] = static_cast<std::uint8_t>(b);
    font[static_cast<std::size_t>(b)][1] = 0xFF;
  }
  const ScreenReader own(font);
  EXPECT_TRUE(own.sharedBytes().empty());
  drawBitmap(*frame, 5, 5, font[0x80], 7);
  drawBitmap(*frame, 5, 6, font[0], 7);
  EXPECT_EQ(own.readCell(*frame, 5, 5), glyph(0x80, 7));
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

  const std::string expectedFirst = "Hп\u2593" + std::string(76, ' ') + "█\n";
  const std::string blankLine = std::string(80, ' ') + "\n";
  std::string expected = expectedFirst;
  for (int r = 1; r < 24; ++r) expected += blankLine;
  expected += std::string(79, ' ') + "►\n";
  EXPECT_EQ(platform::screenTextUtf8(text), expected);

  std::string colours = "fe." + std::string(76, '0') + "a\n";
  for (int r = 1; r < 24; ++r) colours += std::string(80, '0') + "\n";
  colours += std::string(79, '0') + "3\n";
  EXPECT_EQ(platform::screenColoursText(text), colours);
}

}  // namespace
}  // namespace zuh::testing
