#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The text the replay runner writes beside each screenshot of the e2e
scripts says what the picture shows, cell by cell.

Read independently of the runner's reader: the glyphs come from its
--glyph-sheet, the code page from platform/cp866.h, the pixels from the PNG.
A glyph cell must be exactly its glyph in its colour on colour 0, and the
byte its word reads it as: the lowest byte that draws that bitmap, or in a
Russian word or phrase the Cyrillic twin of a letter; a blank cell all colour
0; a drawing cell something no glyph in one colour on colour 0 draws.

    test_text_agrees.py --replay build/zuhquiz-replay [SCRIPT.zqs ...]
"""

import argparse
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

from indexed_png import read_indexed_png

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
COLUMNS, ROWS, CELL_W, CELL_H = 80, 25, 8, 14
DRAWING = "\u2593"
EXHAUSTED = 3  # the runner's status when the script ran out first


def code_points():
    """The Unicode character of each byte, as platform/cp866.h lists them."""
    text = (ROOT / "platform" / "cp866.h").read_text()
    table = text[text.index("kCp866ToUnicode = {"):text.index("};", text.index("kCp866ToUnicode = {"))]
    points = [chr(int(h, 16)) for h in re.findall(r"0x([0-9A-Fa-f]{4})", table)]
    assert len(points) == 256, len(points)
    return points


def code_page():
    """Unicode character -> byte."""
    page = {}
    for byte, ch in enumerate(code_points()):
        page.setdefault(ch, byte)
    return page


def is_latin(ch):
    return "A" <= ch <= "Z" or "a" <= ch <= "z"


def is_cyrillic(ch):
    return "\u0400" <= ch <= "\u04ff"


def cell_of(rows, row, column):
    """The 14 rows of 8 colour indices of one cell."""
    return tuple(rows[row * CELL_H + y][column * CELL_W:(column + 1) * CELL_W] for y in range(CELL_H))


def bitmap_of(cell):
    return tuple(sum(0x80 >> x for x in range(CELL_W) if line[x]) for line in cell)


class Font:
    def __init__(self, sheet_png):
        width, _, rows, _ = read_indexed_png(sheet_png)
        per_row = width // CELL_W
        self.bitmaps = [bitmap_of(cell_of(rows, b // per_row, b % per_row)) for b in range(256)]
        self.lowest = {}
        groups = {}
        for b, bits in enumerate(self.bitmaps):
            self.lowest.setdefault(bits, b)
            groups.setdefault(bits, []).append(b)
        # Per bitmap: what its letters say of a word ("latin", "cyrillic",
        # "either" for twins, "letter-or-not" for a letter that is also
        # something else, None for no letter), its Cyrillic byte, and whether
        # it is a hyphen.
        points = code_points()
        self.says, self.cyrillic, self.hyphen = {}, {}, {}
        for bits, group in groups.items():
            latin = [b for b in group if is_latin(points[b])]
            cyrillic = [b for b in group if is_cyrillic(points[b])]
            if not latin and not cyrillic:
                self.says[bits] = None
            elif len(latin) == len(group):
                self.says[bits] = "latin"
            elif len(cyrillic) == len(group):
                self.says[bits] = "cyrillic"
            elif len(latin) + len(cyrillic) == len(group):
                self.says[bits] = "either"
            else:
                self.says[bits] = "letter-or-not"
            self.cyrillic[bits] = cyrillic[0] if cyrillic else group[0]
            self.hyphen[bits] = "-" in (points[b] for b in group)

    def explains(self, cell):
        """Whether one glyph in one colour on colour 0 draws the cell."""
        colours = {p for line in cell for p in line} - {0}
        return len(colours) == 1 and bitmap_of(cell) in self.lowest


def words_of_row(font, cells):
    """The byte each glyph cell of a row reads as. `cells`: 80 of None for a
    blank, False for a drawing, or a glyph's bitmap.

    A word is a run of letter cells. One with a letter of one alphabet only
    and none of the other only tells that alphabet; a Cyrillic word reads its
    twins as Cyrillic. A word of twins alone takes Cyrillic from its phrase
    (words joined by blanks or a hyphen between letters) if the nearest
    telling words on both sides that exist say Cyrillic."""
    def letter(c):
        return bool(cells[c]) and font.says[cells[c]] is not None

    phrases, c, end = [], 0, None
    while c < COLUMNS:
        if not letter(c):
            c += 1
            continue
        start = c
        while c < COLUMNS and letter(c):
            c += 1
        kinds = {font.says[cells[k]] for k in range(start, c)}
        if "cyrillic" in kinds and "latin" in kinds:
            tells = "both"
        else:
            tells = "cyrillic" if "cyrillic" in kinds else "latin" if "latin" in kinds else None
        word = {"cells": range(start, c), "tells": tells, "digit-like": "letter-or-not" in kinds}
        gap = cells[end:start] if end is not None else None
        joined = gap is not None and (all(g is None for g in gap) or
                                      (len(gap) == 1 and bool(gap[0]) and font.hyphen[gap[0]]))
        if joined:
            phrases[-1].append(word)
        else:
            phrases.append([word])
        end = c
    read = [font.lowest[bits] if bits else None for bits in cells]
    for phrase in phrases:
        for i, word in enumerate(phrase):
            cyrillic = word["tells"] == "cyrillic"
            if word["tells"] is None and not word["digit-like"]:
                left = next((w["tells"] for w in reversed(phrase[:i]) if w["tells"] in ("cyrillic", "latin")), None)
                right = next((w["tells"] for w in phrase[i + 1:] if w["tells"] in ("cyrillic", "latin")), None)
                sides = {left, right} - {None}
                cyrillic = sides == {"cyrillic"}
            if cyrillic:
                for k in word["cells"]:
                    read[k] = font.cyrillic[cells[k]]
    return read


def disagreements(png, text, colours, font, page):
    """Every cell where the text layers and the picture disagree, as messages."""
    _, _, rows, _ = read_indexed_png(png)
    lines, colour_lines = text.split("\n"), colours.split("\n")
    wrong = []
    if lines[-1] != "" or colour_lines[-1] != "":
        wrong.append("a layer does not end with a newline")
    lines, colour_lines = lines[:-1], colour_lines[:-1]
    if len(lines) != ROWS or len(colour_lines) != ROWS:
        return wrong + [f"{len(lines)} text lines and {len(colour_lines)} colour lines, not {ROWS}"]
    for r in range(ROWS):
        if len(lines[r]) != COLUMNS or len(colour_lines[r]) != COLUMNS:
            wrong.append(f"row {r + 1}: {len(lines[r])} characters and {len(colour_lines[r])} colours")
            continue
        cells = [cell_of(rows, r, c) for c in range(COLUMNS)]
        reads_as = words_of_row(font, [None if not any(any(line) for line in cell)
                                       else font.explains(cell) and bitmap_of(cell) for cell in cells])
        for c in range(COLUMNS):
            ch, colour = lines[r][c], colour_lines[r][c]
            cell = cells[c]
            where = f"row {r + 1} column {c + 1} ({ch!r}, colour {colour!r})"
            if colour == ".":
                if ch != DRAWING:
                    wrong.append(f"{where}: a drawing in the colours but not in the text")
                elif font.explains(cell) or not any(any(line) for line in cell):
                    wrong.append(f"{where}: marked a drawing, but one glyph or nothing draws it")
            elif ch == " " and colour == "0":
                if any(any(line) for line in cell):
                    wrong.append(f"{where}: blank, but pixels are lit")
            else:
                byte = page.get(ch)
                if byte is None or colour not in "123456789abcdef":
                    wrong.append(f"{where}: no glyph of the code page in a colour")
                    continue
                want = tuple(bytes(int(colour, 16) if bits & (0x80 >> x) else 0 for x in range(CELL_W))
                             for bits in font.bitmaps[byte])
                if cell != want:
                    wrong.append(f"{where}: the picture is not byte {byte} in colour {colour}")
                elif reads_as[c] != byte:
                    wrong.append(f"{where}: byte {byte}, but its word reads it as byte {reads_as[c]}")
    return wrong


class TextAgreesWithPictures(unittest.TestCase):
    replay = None
    scripts = []

    def test_every_screenshot_of_the_e2e_scripts(self):
        page = code_page()
        with tempfile.TemporaryDirectory(prefix="zuh-text-") as temp:
            temp = Path(temp)
            subprocess.run([self.replay, "--glyph-sheet", str(temp / "font.png")], check=True,
                           capture_output=True)
            font = Font(temp / "font.png")
            shots = 0
            for script in self.scripts:
                out = temp / script.stem
                run = subprocess.run([self.replay, str(script), "--out", str(out), "--text", "--colors"],
                                     capture_output=True, text=True)
                self.assertIn(run.returncode, (0, EXHAUSTED), f"{script.name}: {run.stdout}{run.stderr}")
                pictures = sorted(out.rglob("*.png"))
                takes = any(line.split()[:1] == ["screenshot"] for line in script.read_text().splitlines())
                self.assertEqual(bool(pictures), takes, f"{script.name}: screenshots written: {pictures}")
                for png in pictures:
                    with self.subTest(script=script.name, screenshot=png.name):
                        text = png.with_suffix(".txt").read_text(encoding="utf-8")
                        colours = png.with_suffix(".colors").read_text(encoding="ascii")
                        wrong = disagreements(png, text, colours, font, page)
                        self.assertEqual(wrong[:10], [], f"{len(wrong)} cells disagree; the text:\n{text}")
                    shots += 1
            print(f"{shots} screenshots of {len(self.scripts)} scripts agree with their text", file=sys.stderr)


class DisagreementsAreFound(unittest.TestCase):
    """The comparison itself, on a made-up picture: each kind of wrong layer is caught."""

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory(prefix="zuh-text-")
        temp = Path(self.temp.name)
        subprocess.run([TextAgreesWithPictures.replay, "--glyph-sheet", str(temp / "font.png")], check=True,
                       capture_output=True)
        self.font, self.page = Font(temp / "font.png"), code_page()
        # The picture: "A" in colour 14 at row 1, column 1; a lone pixel at
        # row 2, column 1; the word "ЖAP" (drawn with the Latin twins) and,
        # after a blank, "OH" in colour 10 from row 3, column 1.
        self.rows = [bytearray(640) for _ in range(350)]
        self.draw(0, 0, ord("A"), 14)
        self.rows[14 + 3][2] = 9
        for column, byte in enumerate(b"\x86AP OH"):
            self.draw(2, column, byte, 10)
        self.png = temp / "made.png"
        self.write_png(self.png)

    def draw(self, row, column, byte, colour):
        for y, bits in enumerate(self.font.bitmaps[byte]):
            for x in range(8):
                if bits & (0x80 >> x):
                    self.rows[row * 14 + y][column * 8 + x] = colour

    def tearDown(self):
        self.temp.cleanup()

    def write_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        raw = b"".join(b"\0" + bytes(r) for r in self.rows)
        palette = bytes(range(48))
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 640, 350, 8, 3, 0, 0, 0))
                         + chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

    def layers(self, first_cells, first_colours, second_cell=DRAWING, second_colour=".",
               third_cells="\u0416\u0410\u0420 \u041e\u041d"):
        blank_text, blank_colours = " " * 80, "0" * 80
        text = [first_cells + blank_text[len(first_cells):], second_cell + blank_text[1:],
                third_cells + blank_text[len(third_cells):]] + [blank_text] * 22
        colours = [first_colours + blank_colours[len(first_colours):], second_colour + blank_colours[1:],
                   "aaa0aa" + blank_colours[6:]]
        colours += [blank_colours] * 22
        return "\n".join(text) + "\n", "\n".join(colours) + "\n"

    def test_each_fault_is_named(self):
        cases = [
            ("the right layers", self.layers("A", "e"), None),
            ("a wrong letter", self.layers("B", "e"), "is not byte 66"),
            ("a wrong colour", self.layers("A", "f"), "is not byte 65 in colour f"),
            ("the Cyrillic twin of a letter alone", self.layers("\u0410", "e"), "its word reads it as byte 65"),
            ("a Latin twin in a Russian word", self.layers("A", "e", third_cells="\u0416A\u0420 \u041e\u041d"),
             "row 3 column 2 ('A', colour 'a'): byte 65, but its word reads it as byte 128"),
            ("a Latin word of twins in a Russian phrase", self.layers("A", "e", third_cells="\u0416\u0410\u0420 OH"),
             "row 3 column 5 ('O', colour 'a'): byte 79, but its word reads it as byte 142"),
            ("a glyph read as blank", self.layers(" ", "0"), "blank, but pixels are lit"),
            ("a glyph read as a drawing", self.layers(DRAWING, "."), "one glyph or nothing draws it"),
            ("a drawing read as blank", self.layers("A", "e", " ", "0"), "row 2 column 1"),
            ("a short row", (lambda t, c: (t.replace(" \n", "\n", 1), c))(*self.layers("A", "e")),
             "79 characters"),
        ]
        for name, (text, colours), fault in cases:
            with self.subTest(name):
                wrong = disagreements(self.png, text, colours, self.font, self.page)
                if fault is None:
                    self.assertEqual(wrong, [])
                else:
                    self.assertTrue(any(fault in w for w in wrong), wrong)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    parser.add_argument("scripts", nargs="*", type=Path)
    args, rest = parser.parse_known_args()
    TextAgreesWithPictures.replay = args.replay
    TextAgreesWithPictures.scripts = args.scripts or sorted((HERE / "scripts").glob("*.zqs"))
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
