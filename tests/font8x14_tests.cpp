// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/cp866_text.h"
#include "platform/font8x14.h"

namespace zuh::platform {
namespace {

const Glyph& glyphOf(int byte) { return kFont8x14[static_cast<std::size_t>(byte)]; }

bool lit(const Glyph& g, int x, int y) { return g[static_cast<std::size_t>(y)] & (0x80 >> x); }

// Separate runs of lit pixels along one edge of a glyph: the strokes that
// leave the cell there (a single line is one, a double line two).
int strokesAtEdge(const Glyph& g, char edge) {
  const bool across = edge == 'U' || edge == 'D';
  const int length = across ? kGlyphWidth : kGlyphHeight;
  int runs = 0;
  bool inRun = false;
  for (int i = 0; i < length; ++i) {
    const bool on = edge == 'U'   ? lit(g, i, 0)
                    : edge == 'D' ? lit(g, i, kGlyphHeight - 1)
                    : edge == 'L' ? lit(g, 0, i)
                                  : lit(g, kGlyphWidth - 1, i);
    if (on && !inRun) ++runs;
    inRun = on;
  }
  return runs;
}

// Every byte that the code page draws differently has a glyph of its own:
// only the blanks and the Latin and Cyrillic letters that look alike share
// one.
TEST(Font8x14Test, OnlyBlanksAndLookAlikeLettersShareAGlyph) {
  std::set<std::set<int>> alike = {{0x00, 0x20, 0xFF}};
  for (const char* pair : {"AА", "BВ", "CС", "EЕ", "HН", "KК", "MМ", "OО", "PР", "TТ", "XХ", "aа", "cс", "eе",
                           "oо", "pр", "xх", "yу"}) {
    const auto bytes = console::fromUtf8(pair).bytes();
    ASSERT_EQ(bytes.size(), 2u) << pair;
    alike.insert({bytes[0], bytes[1]});
  }
  std::map<Glyph, std::set<int>> byGlyph;
  for (int b = 0; b < 256; ++b) byGlyph[glyphOf(b)].insert(b);
  std::set<std::set<int>> shared;
  for (const auto& [glyph, bytes] : byGlyph)
    if (bytes.size() > 1) shared.insert(bytes);
  EXPECT_EQ(shared, alike);
}

// Each box-drawing character leaves its cell with the strokes its name
// gives: none, one for a single line, two for a double line.
TEST(Font8x14Test, BoxDrawingCharactersHaveTheirSingleAndDoubleArms) {
  const std::map<int, std::string> arms = {
      // up, down, left, right
      {0xB3, "1100"}, {0xB4, "1110"}, {0xB5, "1120"}, {0xB6, "2210"}, {0xB7, "0210"}, {0xB8, "0120"},
      {0xB9, "2220"}, {0xBA, "2200"}, {0xBB, "0220"}, {0xBC, "2020"}, {0xBD, "2010"}, {0xBE, "1020"},
      {0xBF, "0110"}, {0xC0, "1001"}, {0xC1, "1011"}, {0xC2, "0111"}, {0xC3, "1101"}, {0xC4, "0011"},
      {0xC5, "1111"}, {0xC6, "1102"}, {0xC7, "2201"}, {0xC8, "2002"}, {0xC9, "0202"}, {0xCA, "2022"},
      {0xCB, "0222"}, {0xCC, "2202"}, {0xCD, "0022"}, {0xCE, "2222"}, {0xCF, "1022"}, {0xD0, "2011"},
      {0xD1, "0122"}, {0xD2, "0211"}, {0xD3, "2001"}, {0xD4, "1002"}, {0xD5, "0102"}, {0xD6, "0201"},
      {0xD7, "2211"}, {0xD8, "1122"}, {0xD9, "1010"}, {0xDA, "0101"}};
  for (const auto& [byte, want] : arms) {
    std::string got;
    for (const char edge : {'U', 'D', 'L', 'R'}) got += std::to_string(strokesAtEdge(glyphOf(byte), edge));
    EXPECT_EQ(got, want) << "byte 0x" << std::hex << byte;
  }
}

// The PC graphic characters that fonts often draw as stand-ins: each is
// drawn, and unlike the one it is mistaken for.
TEST(Font8x14Test, GraphicCharactersAreNotTheirStandIns) {
  const struct {
    int byte, mistakenFor;
  } cases[] = {{0x10, 0x1A}, {0x11, 0x1B}, {0x1E, 0x18}, {0x1F, 0x19}, {0x14, 0x00}};
  for (const auto& c : cases) {
    EXPECT_NE(glyphOf(c.byte), glyphOf(c.mistakenFor)) << "byte 0x" << std::hex << c.byte;
    EXPECT_NE(glyphOf(c.byte), Glyph{}) << "byte 0x" << std::hex << c.byte;
  }
}

}  // namespace
}  // namespace zuh::platform
