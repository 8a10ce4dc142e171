#!/usr/bin/env python3
"""The text the replay runner writes beside each screenshot of the e2e
scripts says what the picture shows, cell by cell.

Read independently of the runner's reader: the glyphs come from its
--glyph-sheet, the code page from platform/cp866.h, the pixels from the PNG.
A glyph cell must be exactly its glyph in its colour on colour 0, and the
lowest byte that draws that bitmap; a blank cell all colour 0; a drawing
cell something no glyph in one colour on colour 0 draws.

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

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
COLUMNS, ROWS, CELL_W, CELL_H = 80, 25, 8, 14
DRAWING = "\u2593"
EXHAUSTED = 3  # the runner's status when the script ran out first


def read_indexed_png(path):
    """A paletted PNG as the runner writes it: (width, height, rows of colour indices)."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type == 3 and not interlace, f"{path}: not an 8-bit paletted PNG"
    raw = zlib.decompress(idat)
    rows, prior = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width):
            left = line[x - 1] if x else 0
            up, up_left = prior[x], (prior[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(bytes(line))
        prior = line
    return width, height, rows


def code_page():
    """Unicode character -> byte, as platform/cp866.h lists them."""
    text = (ROOT / "platform" / "cp866.h").read_text()
    table = text[text.index("kCp866ToUnicode = {"):text.index("};", text.index("kCp866ToUnicode = {"))]
    points = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]{4})", table)]
    assert len(points) == 256, len(points)
    page = {}
    for byte, point in enumerate(points):
        page.setdefault(chr(point), byte)
    return page


def cell_of(rows, row, column):
    """The 14 rows of 8 colour indices of one cell."""
    return tuple(rows[row * CELL_H + y][column * CELL_W:(column + 1) * CELL_W] for y in range(CELL_H))


def bitmap_of(cell):
    return tuple(sum(0x80 >> x for x in range(CELL_W) if line[x]) for line in cell)


class Font:
    def __init__(self, sheet_png):
        width, _, rows = read_indexed_png(sheet_png)
        per_row = width // CELL_W
        self.bitmaps = [bitmap_of(cell_of(rows, b // per_row, b % per_row)) for b in range(256)]
        self.lowest = {}
        for b, bits in enumerate(self.bitmaps):
            self.lowest.setdefault(bits, b)

    def explains(self, cell):
        """Whether one glyph in one colour on colour 0 draws the cell."""
        colours = {p for line in cell for p in line} - {0}
        return len(colours) == 1 and bitmap_of(cell) in self.lowest


def disagreements(png, text, colours, font, page):
    """Every cell where the text layers and the picture disagree, as messages."""
    _, _, rows = read_indexed_png(png)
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
        for c in range(COLUMNS):
            ch, colour = lines[r][c], colour_lines[r][c]
            cell = cell_of(rows, r, c)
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
                elif font.lowest[font.bitmaps[byte]] != byte:
                    wrong.append(f"{where}: byte {byte}, not the lowest byte with its bitmap")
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
                self.assertTrue(pictures, f"{script.name} took no screenshot")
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
        # The picture: "A" in colour 14 at row 1, column 1; a lone pixel at row 2, column 1.
        self.rows = [bytearray(640) for _ in range(350)]
        for y, bits in enumerate(self.font.bitmaps[ord("A")]):
            for x in range(8):
                if bits & (0x80 >> x):
                    self.rows[y][x] = 14
        self.rows[14 + 3][2] = 9
        self.png = temp / "made.png"
        self.write_png(self.png)

    def tearDown(self):
        self.temp.cleanup()

    def write_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        raw = b"".join(b"\0" + bytes(r) for r in self.rows)
        palette = bytes(range(48))
        path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 640, 350, 8, 3, 0, 0, 0))
                         + chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

    def layers(self, first_cells, first_colours, second_cell=DRAWING, second_colour="."):
        blank_text, blank_colours = " " * 80, "0" * 80
        text = [first_cells + blank_text[len(first_cells):], second_cell + blank_text[1:]] + [blank_text] * 23
        colours = [first_colours + blank_colours[len(first_colours):], second_colour + blank_colours[1:]]
        colours += [blank_colours] * 23
        return "\n".join(text) + "\n", "\n".join(colours) + "\n"

    def test_each_fault_is_named(self):
        cases = [
            ("the right layers", self.layers("A", "e"), None),
            ("a wrong letter", self.layers("B", "e"), "is not byte 66"),
            ("a wrong colour", self.layers("A", "f"), "is not byte 65 in colour f"),
            ("the Cyrillic twin, not the lowest byte", self.layers("\u0410", "e"), "not the lowest byte"),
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
