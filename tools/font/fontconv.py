#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Turns PSF1 console fonts with Unicode tables into the 8x14 glyph table for
all 256 code-page-866 bytes (platform/font8x14_data.cpp), one glyph of its own
for every byte that the code page draws differently from the others.

Usage: tools/font/fontconv.py [--check FILE] [MAIN.psf.gz [OTHER.psf.gz ...]]
          > platform/font8x14_data.cpp

The main font is Debian's public-domain Uni2-VGA14, the other FullCyrSlav-VGA14
(package console-setup-linux). A byte gets, in this order:
  1. the main font's glyph, where the font has it for that character itself
     (the first character its Unicode table lists for the glyph; the others
     are stand-ins that borrow the glyph of a look-alike);
  2. the main font's stand-in too, where it stands a letter for a letter of
     another alphabet that looks alike (Cyrillic А as Latin A, Ё as Ë), as
     the code page's own fonts draw them;
  3. the glyph another font has for that character itself;
  4. for box-drawing characters that no font has, one drawn from its parts:
     single and double strokes in four directions, as the fonts draw them;
  5. the glyph of a look-alike character (► as ▶).
Bytes that still share a bitmap are reported on standard error; unless the
code page draws them alike (blanks, look-alike letters), that is an error.
With --check FILE, the output is compared with FILE instead of printed.
The generated file is committed, so building the game needs no font package.
"""
import gzip
import sys
import unicodedata

FONT_DIR = "/usr/share/consolefonts/"
DEFAULT_FONTS = ["Uni2-VGA14.psf.gz", "FullCyrSlav-VGA14.psf.gz"]

# Bytes 0x01-0x1F and 0x7F show the classic PC graphic characters; the rest
# follows Python's cp866 codec.
LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# Characters the fonts may lack, drawn as a look-alike that one has.
SUBSTITUTES = {"►": "▶", "◄": "◀", "∙": "·", "⌂": "^"}

BLANKS = {None, " ", "\u00a0"}


def cp866_char(b):
    if b == 0:
        return None
    if b < 32:
        return LOW[b]
    if b == 127:
        return "⌂"
    return bytes([b]).decode("cp866")


class Font:
    def __init__(self, path):
        self.name = path.rsplit("/", 1)[-1]
        data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
        if data[0:2] != b"\x36\x04":
            sys.exit(f"{path}: not a PSF1 font")
        mode, height = data[2], data[3]
        if height != 14:
            sys.exit(f"{path}: glyphs are {height} rows high, 14 needed")
        if not mode & 2:
            sys.exit(f"{path}: the font has no Unicode table")
        count = 512 if mode & 1 else 256
        self.glyphs = [bytes(data[4 + i * height:4 + (i + 1) * height]) for i in range(count)]
        self.index = {}  # character -> glyph
        self.owner = {}  # glyph -> the character it is drawn for
        pos = 4 + count * height
        glyph = 0
        while glyph < count and pos + 1 < len(data):
            value = data[pos] | data[pos + 1] << 8
            pos += 2
            if value == 0xFFFF:
                glyph += 1
            elif value != 0xFFFE:
                self.index.setdefault(chr(value), glyph)
                self.owner.setdefault(glyph, chr(value))

    def own(self, ch):
        """The glyph drawn for `ch` itself, or None (a stand-in, an empty
        glyph for a visible character, or no glyph at all)."""
        g = self.index.get(ch)
        if g is None or self.owner[g] != ch:
            return None
        rows = self.glyphs[g]
        if not any(rows) and ch not in BLANKS:
            return None
        return rows

    def drawn(self, ch):
        """The glyph shown for `ch`, its own or a stand-in, or None."""
        g = self.index.get(ch)
        return None if g is None else self.glyphs[g]

    def stand_in(self, ch):
        """The look-alike whose glyph the font borrows for `ch`, and the glyph."""
        g = self.index.get(ch)
        if g is None or self.owner[g] == ch:
            return None
        return self.owner[g], self.glyphs[g]


# ---- Box drawing from parts ----

# Where the fonts put the strokes: a single vertical in columns 3-4, a double
# one in 2-3 and 5-6 around a gap in column 4; a single horizontal in row 7, a
# double one in rows 5 and 7 around a gap in row 6.
V_SINGLE, V_DOUBLE, V_GAP = (3, 4), (2, 6), 4
H_SINGLE, H_DOUBLE, H_GAP = (7, 7), (5, 7), 6
WIDTH, HEIGHT = 8, 14


def arms(ch):
    """The weights (0 none, 1 single, 2 double) of the up, down, left and
    right arms of a box-drawing character, read from its Unicode name."""
    name = unicodedata.name(ch, "")
    if not name.startswith("BOX DRAWINGS "):
        return None
    words = name[len("BOX DRAWINGS "):].split()
    weight = {"LIGHT": 1, "SINGLE": 1, "DOUBLE": 2}
    default = 1
    if words[0] in weight:
        default = weight[words.pop(0)]
    result = {"UP": 0, "DOWN": 0, "LEFT": 0, "RIGHT": 0}
    spans = {"UP": ["UP"], "DOWN": ["DOWN"], "LEFT": ["LEFT"], "RIGHT": ["RIGHT"],
             "VERTICAL": ["UP", "DOWN"], "HORIZONTAL": ["LEFT", "RIGHT"]}
    for part in " ".join(words).split(" AND "):
        p = part.split()
        if p[0] not in spans or len(p) > 2 or (len(p) == 2 and p[1] not in weight):
            return None  # heavy, dashed, arcs, diagonals: none of these in the code page
        for direction in spans[p[0]]:
            result[direction] = weight[p[1]] if len(p) == 2 else default
    return result["UP"], result["DOWN"], result["LEFT"], result["RIGHT"]


def compose(up, down, left, right):
    """A box-drawing glyph from its arms: each arm a band from its edge into
    the middle, then the gap of each double arm cut along it. Gaps of two
    opposite double arms meet across the middle unless a single line passes
    straight through; a lone double arm's gap meets the gap of a double arm
    across it, or stops at a single line."""
    lit = [[False] * WIDTH for _ in range(HEIGHT)]

    def fill(rows, cols, value=True):
        for y in range(rows[0], rows[1] + 1):
            for x in range(cols[0], cols[1] + 1):
                lit[y][x] = value

    vertical = max(up, down)
    horizontal = max(left, right)
    v_cols = V_DOUBLE if vertical == 2 else V_SINGLE
    h_rows = H_DOUBLE if horizontal == 2 else H_SINGLE
    if up:
        fill((0, h_rows[1] if horizontal else HEIGHT - 1), v_cols)
    if down:
        fill((h_rows[0] if horizontal else 0, HEIGHT - 1), v_cols)
    if left:
        fill(h_rows, (0, v_cols[1] if vertical else WIDTH - 1))
    if right:
        fill(h_rows, (v_cols[0] if vertical else 0, WIDTH - 1))

    # The gap of a double arm runs from its edge: across the middle to the
    # arm opposite when that one is double too (unless a single line passes
    # straight through), to the middle to meet the gap of a double arm
    # across it, or else up to the single line across it.
    def gap(first, a, b, across, across_band, centre, size):
        if not max(across) or (a == 2 and b == 2 and across != (1, 1)):
            return (0, size - 1)
        if 2 in across:
            return (0, centre) if first else (centre, size - 1)
        return (0, across_band[0] - 1) if first else (across_band[1] + 1, size - 1)

    for first, arm in ((True, up), (False, down)):
        if arm == 2:
            fill(gap(first, up, down, (left, right), h_rows, H_GAP, HEIGHT), (V_GAP, V_GAP), False)
    for first, arm in ((True, left), (False, right)):
        if arm == 2:
            fill((H_GAP, H_GAP), gap(first, left, right, (up, down), v_cols, V_GAP, WIDTH), False)
    return bytes(sum(0x80 >> x for x in range(WIDTH) if lit[y][x]) for y in range(HEIGHT))


# ---- The table ----


def is_letter(ch):
    return ch is not None and unicodedata.category(ch).startswith("L")


def glyph_for(ch, main, others):
    """The glyph for one character, and how it was found (None when it is
    the main font's own)."""
    if ch is None:
        return bytes(HEIGHT), None
    rows = main.own(ch)
    if rows is not None:
        return rows, None
    stand_in = main.stand_in(ch)
    if stand_in:
        alike, rows = stand_in
        if is_letter(ch) and is_letter(alike):
            return rows, f"drawn as {alike!r}, the letter it looks like"
    for font in others:
        rows = font.own(ch)
        if rows is not None:
            return rows, f"from {font.name}"
    parts = arms(ch)
    if parts:
        return compose(*parts), "drawn from its parts"
    sub = SUBSTITUTES.get(ch)
    for font in [main] + others:
        rows = font.own(sub) if sub else None
        if rows is not None:
            return rows, f"drawn as {sub!r} from {font.name}"
    sys.exit(f"no glyph for {ch!r} in {', '.join(f.name for f in [main] + others)} and no way to draw it")


def alike_by_design(chars, notes):
    """Whether the code page draws these characters alike: blanks, or
    look-alike letters of different alphabets."""
    if all(c in BLANKS for c in chars):
        return True
    return all(is_letter(c) for c in chars) and all("the letter it looks like" in (notes[c] or "") for c in chars[1:])


def table(fonts):
    main, others = fonts[0], fonts[1:]
    rows, notes = [], {}
    for b in range(256):
        ch = cp866_char(b)
        glyph, note = glyph_for(ch, main, others)
        rows.append(glyph)
        notes[ch] = note
    shared = {}
    for b, glyph in enumerate(rows):
        shared.setdefault(glyph, []).append(b)
    problems = []
    for group in shared.values():
        if len(group) < 2:
            continue
        chars = [cp866_char(b) for b in group]
        names = ", ".join(f"0x{b:02X} {c!r}" for b, c in zip(group, chars))
        if alike_by_design(chars, notes):
            print(f"fontconv: alike, as the code page draws them: {names}", file=sys.stderr)
        else:
            problems.append(f"fontconv: share a bitmap: {names}")
    return rows, notes, problems


def render(fonts, rows, notes):
    out = ["// Generated by tools/font/fontconv.py from %s; do not edit." % ", ".join(f.name for f in fonts)]
    for b in range(256):
        note = notes[cp866_char(b)]
        if note:
            out.append(f"// 0x{b:02X} {cp866_char(b)!r}: {note}")
    out.append('#include "platform/font8x14.h"\n')
    out.append("namespace zuh::platform {\n")
    out.append("const std::array<Glyph, 256> kFont8x14 = {{")
    for b, glyph in enumerate(rows):
        ch = cp866_char(b)
        name = "U+%04X" % ord(ch) if ch else "none"
        out.append("    {{" + ", ".join("0x%02X" % r for r in glyph) + "}},  // 0x%02X %s" % (b, name))
    out.append("}};\n")
    out.append("}  // namespace zuh::platform")
    return "\n".join(out) + "\n"


def main():
    args = sys.argv[1:]
    check = None
    if args[:1] == ["--check"]:
        if len(args) < 2:
            sys.exit("--check needs the file to compare with")
        check, args = args[1], args[2:]
    paths = args or [FONT_DIR + f for f in DEFAULT_FONTS]
    fonts = [Font(p) for p in paths]
    rows, notes, problems = table(fonts)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        sys.exit("fontconv: bytes that the code page draws differently share a bitmap")
    text = render(fonts, rows, notes)
    if check is None:
        sys.stdout.write(text)
        return
    with open(check, encoding="utf-8") as f:
        if f.read() != text:
            sys.exit(f"fontconv: {check} is not what the fonts give now: regenerate it")
    print(f"fontconv: {check} is up to date", file=sys.stderr)


if __name__ == "__main__":
    main()
