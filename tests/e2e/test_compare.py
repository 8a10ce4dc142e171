#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The window comparison of run_e2e.py on made-up windows: scaling undone for
any window shape, differences found to the pixel, flicker allowed only where
a script allows it."""

import random
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402

EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
RED, WHITE = EGA[4], EGA[15]


def picture(seed):
    rng = random.Random(seed)
    return [[rng.choice(EGA) for _ in range(e2e.WIDTH)] for _ in range(e2e.HEIGHT)]


def window(rows, w, h, rounding=0.0):
    """What a nearest-neighbour scaler shows in a w x h window, black around
    the picture; `rounding` moves the point each window pixel samples."""
    x0, y0, pw, ph = e2e.picture_rect(w, h)
    def source(i, offset, size, count):
        return min(count - 1, int((i - offset + rounding) * count / size))
    black = b"\0\0\0\0"
    out = bytearray()
    for wy in range(h):
        if not y0 <= wy < y0 + ph:
            out += black * w
            continue
        row = rows[source(wy, y0, ph, e2e.HEIGHT)]
        line = [black] * w
        for wx in range(x0, x0 + pw):
            rgb = row[source(wx, x0, pw, e2e.WIDTH)]
            line[wx] = bytes((rgb & 255, (rgb >> 8) & 255, rgb >> 16, 0))
        out += b"".join(line)
    return e2e.Capture(bytes(out), w * 4, w, h)


class CompareTest(unittest.TestCase):
    def test_every_pixel_is_recovered_from_windows_of_any_shape(self):
        rows = picture(1)
        expected = e2e.Expected(rows, [])
        # At twice the size or more, wherever the scaler samples its window
        # pixels; below that, when it samples their centres, as SDL's does.
        for w, h, rounding in [(1280, 960, 0.0), (1280, 960, 0.5), (1600, 1000, 0.0), (1600, 1000, 0.5),
                               (640, 480, 0.5), (1000, 1000, 0.5), (1100, 700, 0.5)]:
            with self.subTest(size=(w, h), rounding=rounding):
                self.assertEqual(e2e.differences(expected, window(rows, w, h, rounding)), [])

    def test_a_wrong_pixel_is_found_where_it_is(self):
        rows = picture(2)
        expected = e2e.Expected(rows, [])
        for x, y in [(0, 0), (639, 349), (320, 175), (17, 300)]:
            with self.subTest(pixel=(x, y)):
                shown = [list(r) for r in rows]
                shown[y][x] = EGA[(EGA.index(rows[y][x]) + 1) % 16]
                self.assertEqual(e2e.differences(expected, window(shown, 1280, 960)),
                                 [(x, y, shown[y][x], rows[y][x])])

    def test_lit_pixels_may_change_colour_only_in_cells_that_may_flicker(self):
        # A red caption on row 18, columns 32-46, shown white in the window.
        rows = [[0] * e2e.WIDTH for _ in range(e2e.HEIGHT)]
        caption = [(x, y) for y in range(17 * 14 + 2, 17 * 14 + 12) for x in range(31 * 8 + 1, 46 * 8, 3)]
        for x, y in caption:
            rows[y][x] = RED
        white = [list(r) for r in rows]
        for x, y in caption:
            white[y][x] = WHITE
        cases = [
            ([[18, 18, 32, 46]], white, 0),
            ([[18, 18, 1, 80]], white, 0),
            ([], white, len(caption)),
            ([[18, 18, 32, 40]], white, sum(1 for x, _ in caption if x >= 40 * 8)),
        ]
        for regions, shown, wrong in cases:
            with self.subTest(regions=regions):
                found = e2e.differences(e2e.Expected(rows, regions), window(shown, 1280, 960))
                self.assertEqual(len(found), wrong)
        # Flicker changes colours, never shapes.
        missing = [list(r) for r in rows]
        missing[caption[0][1]][caption[0][0]] = 0
        found = e2e.differences(e2e.Expected(rows, [[18, 18, 32, 46]]), window(missing, 1280, 960))
        self.assertEqual(found, [(caption[0][0], caption[0][1], 0, RED)])

    def test_a_window_too_small_to_show_every_pixel_is_refused(self):
        with self.assertRaises(e2e.Failure):
            window(picture(3), 600, 450)

    def test_the_key_names_of_scripts_become_x_keys(self):
        cases = {"a": "a", "Shift+Tab": "shift+Tab", "Ctrl+Alt+Delete": "ctrl+alt+Delete",
                 "Ctrl+Pause": "ctrl+Pause", "Enter": "Return", "PageDown": "Next", "Keypad7": "KP_Home",
                 "Shift": "Shift_L", "F12": "F12", "Grave": "grave"}
        for name, keysym in cases.items():
            self.assertEqual(e2e.keysym(name), keysym)
        for bad in ["Hyper+a", "Entr", "a+b"]:
            with self.assertRaises(e2e.Failure):
                e2e.keysym(bad)


if __name__ == "__main__":
    unittest.main()
