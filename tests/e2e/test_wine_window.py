#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The Windows program under Wine, its window resized from outside (as an X
window manager does, which may grant less than the program's minimum): the
picture is drawn for the window it has, whole, at every size.

    test_wine_window.py --wine PREFIX --game build-win/zuhquiz.exe --replay build/zuhquiz-replay
"""
import argparse
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import run_e2e as e2e  # noqa: E402

GAME = PREFIX = REPLAY = None
TOLERANCE = 2  # window pixels: GDI's scaling rounds its own way


def lit_box(rows, width, height, lit):
    """(left, right, top, bottom) of the pixels for which lit(rows, x, y) holds."""
    xs, ys = [], []
    for y in range(height):
        for x in range(width):
            if lit(rows, x, y):
                xs.append(x)
                ys.append(y)
    return (min(xs), max(xs), min(ys), max(ys)) if xs else None


def expected_box(picture_box, w, h):
    """The window pixels that the picture's lit box covers, in a w x h window."""
    x0, y0, pw, ph = e2e.picture_box(w, h)
    left, right, top, bottom = picture_box
    return (x0 + left * pw // e2e.WIDTH, x0 + (right + 1) * pw // e2e.WIDTH - 1,
            y0 + top * ph // e2e.HEIGHT, y0 + (bottom + 1) * ph // e2e.HEIGHT - 1)


def window_box(window):
    g = window.get_geometry()
    data = window.get_image(0, 0, g.width, g.height, e2e.X.ZPixmap, 0xFFFFFFFF).data
    box = lit_box(data, g.width, g.height,
                  lambda d, x, y: any(d[4 * (y * g.width + x) + c] for c in range(3)))
    return (g.width, g.height), box


class ResizedFromOutside(unittest.TestCase):
    def test_the_picture_fits_the_window_it_has(self):
        with tempfile.TemporaryDirectory(prefix="zuh-wine-window-") as temp:
            script = Path(temp) / "menu.zqs"
            script.write_text("key Space\nwait 0.5\nscreenshot menu.png\n")
            # The runner ends with the script (status 3), the game still running.
            subprocess.run([REPLAY, str(script), "--out", temp], capture_output=True)
            width, height, rows = e2e.read_png(Path(temp) / "menu.png")
            menu = lit_box(rows, width, height, lambda r, x, y: r[y][x] != 0)
            with open(Path(temp) / "xvfb.log", "w") as log:
                server = e2e.XServer(log)
                game = None
                try:
                    game = subprocess.Popen(["wine", GAME], env=e2e.wine_environment(server.env, PREFIX),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, preexec_fn=e2e.die_with_parent)
                    window = server.wait_for_window("zuhquiz", game)
                    # This X server has no window manager, the test stands in for one: a manager marks each
                    # window it takes in WM_STATE, and Wine 10 holds back every size given from outside
                    # until it sees that its window has been taken.
                    wm_state = server.display.intern_atom("WM_STATE")
                    window.change_property(wm_state, wm_state, 32, [1, 0])  # NormalState, no icon window
                    server.display.sync()
                    server.xdotool("windowfocus", "--sync", str(window.id))
                    server.xdotool("key", "space")
                    # Below the 320x240 the program asks for, then above it.
                    for w, h in [(200, 150), (260, 300), (400, 300), (200, 150)]:
                        with self.subTest(size=f"{w}x{h}"):
                            server.xdotool("windowsize", str(window.id), str(w), str(h))
                            want = expected_box(menu, w, h)
                            deadline = time.monotonic() + e2e.WINDOW_TIMEOUT
                            while True:
                                size, got = window_box(window)
                                close = got is not None and all(abs(a - b) <= TOLERANCE for a, b in zip(got, want))
                                if (size == (w, h) and close) or time.monotonic() > deadline:
                                    break
                                time.sleep(0.1)
                            self.assertEqual(size, (w, h), "the window did not take the size")
                            self.assertTrue(close, f"the menu drawn at {got} (left, right, top, bottom), not {want}")
                    server.close_window(window)
                    self.assertEqual(e2e.wait_for_exit(game, "closing the window"), 0)
                finally:
                    e2e.stop(game)
                    e2e.end_wineserver(PREFIX)
                    server.close()


def main():
    global GAME, PREFIX, REPLAY
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--wine", required=True, metavar="PREFIX")
    parser.add_argument("--replay", required=True)
    args, rest = parser.parse_known_args()
    GAME, PREFIX, REPLAY = str(Path(args.game).resolve()), args.wine, str(Path(args.replay).resolve())
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
