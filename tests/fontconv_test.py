#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Checks of the font converter: box-drawing characters drawn from their
parts look as the fonts draw them, a byte that shares a bitmap with one that
the code page draws differently is reported, and the committed glyph table is
what the converter makes now."""
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "font"))
import fontconv  # noqa: E402

FONTS = [fontconv.FONT_DIR + f for f in fontconv.DEFAULT_FONTS]


class ComposeTest(unittest.TestCase):
    def test_drawn_box_characters_match_every_font_that_has_them(self):
        fonts = [fontconv.Font(p) for p in FONTS]
        compared = set()
        for b in range(0xB3, 0xDB):
            ch = fontconv.cp866_char(b)
            drawn = fontconv.compose(*fontconv.arms(ch))
            for font in fonts:
                own = font.own(ch)
                if own is not None:
                    compared.add(ch)
                    self.assertEqual(drawn, own, f"{ch!r} in {font.name}")
        # Both kinds of line and all their mixes are among those compared.
        for ch in "│─┼║═╬╪╡╞╧╨":
            self.assertIn(ch, compared)


class ReportTest(unittest.TestCase):
    def test_a_byte_that_shares_a_bitmap_with_another_is_an_error(self):
        main, other = (fontconv.Font(p) for p in FONTS)
        self.assertEqual(fontconv.table([main, other])[2], [])
        # The ¶ that the main font lacks, taken from a font that draws it as §.
        other.glyphs = list(other.glyphs)
        other.glyphs[other.index["¶"]] = main.own("§")
        problems = fontconv.table([main, other])[2]
        self.assertEqual(problems, ["fontconv: share a bitmap: 0x14 '¶', 0x15 '§'"])

    def test_the_committed_table_is_what_the_fonts_give(self):
        fonts = [fontconv.Font(p) for p in FONTS]
        rows, notes, problems = fontconv.table(fonts)
        self.assertEqual(problems, [])
        with open(os.path.join(ROOT, "platform", "font8x14_data.cpp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), fontconv.render(fonts, rows, notes))


if __name__ == "__main__":
    unittest.main()
