#!/usr/bin/python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""How the title caption looks in a real window, and what the program costs.

Starts Xvfb and the game, then:
  1. measures the CPU the program uses on the title screen, untouched;
  2. samples the caption's cells in the window at random moments and counts
     the captures that show white (some of its pixels are white) and those
     that show red alone;
  3. presses a key, waits for the menu and measures its CPU the same way;
  4. presses Esc and checks that the program ends with status 0.

    tools/bench/title_flicker.py [build/zuhquiz] [--seconds S] [--samples N]

Needs Xvfb, xdotool and python3-xlib (Debian's python3).
"""
import argparse
import os
import random
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/xvfb.py
from xvfb import find_window as xvfb_find_window, start_xvfb  # noqa: E402

WHITE = (255, 255, 255)
RED = (170, 0, 0)
YELLOW = (255, 255, 85)


def find_window(disp, title, timeout=10):
    return xvfb_find_window(disp, title, timeout) or sys.exit("no window titled " + title)


def picture_rect(w, h):
    pw, ph = w, w * 3 // 4
    if ph > h:
        ph, pw = h, h * 4 // 3
    return (w - pw) // 2, (h - ph) // 2, pw, ph


def region(win, px0, py0, px1, py1):
    """The window pixels that show picture pixels px0..px1-1, py0..py1-1."""
    g = win.get_geometry()
    rx, ry, rw, rh = picture_rect(g.width, g.height)
    x0 = rx + px0 * rw // 640
    x1 = rx + px1 * rw // 640
    y0 = ry + py0 * rh // 350
    y1 = ry + py1 * rh // 350
    return x0, y0, x1 - x0, y1 - y0


def colours(win, rect):
    x, y, w, h = rect
    data = win.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    seen = set()
    for i in range(0, len(data), 4):
        seen.add((data[i + 2], data[i + 1], data[i]))
    return seen


def cpu_seconds(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def measure_cpu(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(pid), time.monotonic()
    return 100.0 * (c1 - c0) / (t1 - t0)


def wait_for(win, rect, colour, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if colour in colours(win, rect):
            return True
        time.sleep(0.02)
    return False


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("program", nargs="?", default=os.path.join(here, "..", "..", "build", "zuhquiz"))
    ap.add_argument("--seconds", type=float, default=10, help="CPU measuring time per screen")
    ap.add_argument("--samples", type=int, default=200, help="captures of the caption")
    args = ap.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit(f"title_flicker: no game at {args.program}; build it first")

    xvfb, disp_name = start_xvfb()
    env = dict(os.environ, DISPLAY=disp_name, SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([args.program], env=env)
    try:
        disp = xdisplay.Display(disp_name)
        win = find_window(disp, "zuhquiz")
        caption = region(win, 31 * 8, 17 * 14, 46 * 8, 18 * 14)
        menu = region(win, 32 * 8, 5 * 14, 43 * 8, 9 * 14)
        if not wait_for(win, caption, RED):
            sys.exit("the caption never showed red")
        time.sleep(1)

        title_cpu = measure_cpu(game.pid, args.seconds)

        white = red_only = other = 0
        start = time.monotonic()
        for _ in range(args.samples):
            seen = colours(win, caption)
            if WHITE in seen:
                white += 1
            elif RED in seen:
                red_only += 1
            else:
                other += 1
            time.sleep(random.uniform(0.005, 0.045))
        span = time.monotonic() - start

        subprocess.run(["xdotool", "windowfocus", "--sync", str(win.id)], env=env, check=True)
        subprocess.run(["xdotool", "key", "x"], env=env, check=True)
        if not wait_for(win, menu, YELLOW):
            sys.exit("the menu never showed")
        time.sleep(1)
        menu_cpu = measure_cpu(game.pid, args.seconds)

        if game.poll() is not None:
            sys.exit(f"the program ended on the menu with status {game.returncode}")
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
        status = game.wait(timeout=10)

        n = args.samples
        print(f"caption: {n} captures over {span:.1f} s: white {white} ({100 * white / n:.1f}%), "
              f"red alone {red_only} ({100 * red_only / n:.1f}%), neither {other}")
        print(f"title screen CPU: {title_cpu:.2f}% of one core over {args.seconds:.0f} s")
        print(f"menu CPU: {menu_cpu:.2f}% of one core over {args.seconds:.0f} s")
        print(f"exit status: {status}")
        return 0 if status == 0 else 1
    finally:
        if game.poll() is None:
            game.kill()
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
