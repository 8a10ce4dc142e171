#!/usr/bin/python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Takes docs/windows.png: the Windows program in its window, frame and title
bar included, at a ladder question, as Wine draws it on a virtual desktop
(which gives the window a Windows frame) in a private Xvfb.

    tools/pictures/windows_screenshot.py --prefix PREFIX [--game build-win/zuhquiz.exe] [--out docs/windows.png]

PREFIX is a Wine prefix (tests/e2e/wine_prefix.py make PREFIX makes one).
Needs Xvfb, xdotool, ImageMagick, python3-xlib, Wine and fonts-wine.
"""
import argparse
import os
import subprocess
import sys
import time

from Xlib import display as xdisplay

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/xvfb.py
from xvfb import find_window, start_xvfb  # noqa: E402

DESKTOP = "1360x1040"  # the game's window opens at 640x480 in it
# The question.zqs of docs/: the qualifying questions, then four right answers.
STEPS = [("key", "space"), ("key", "1"), ("type", "23"), ("key", "Return"), ("wait", 1.8), ("type", "bdac"),
         ("key", "Return"), ("wait", 0.5), ("key", "a"), ("key", "c"), ("key", "b"), ("key", "a"), ("wait", 1.0)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--prefix", required=True)
    ap.add_argument("--game", default=os.path.join(here, "..", "..", "build-win", "zuhquiz.exe"))
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "docs", "windows.png"))
    args = ap.parse_args()
    xvfb, name = start_xvfb()
    env = dict(os.environ, DISPLAY=name, WINEPREFIX=os.path.abspath(args.prefix), WINEDEBUG="-all")
    game = subprocess.Popen(["wine", "explorer", f"/desktop=zuhquiz-shot,{DESKTOP}", os.path.abspath(args.game)],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        disp = xdisplay.Display(name)
        desktop = find_window(disp, "zuhquiz-shot - Wine desktop", 30)
        window = find_window(disp, "zuhquiz", 30)
        if not desktop or not window:
            sys.exit("windows_screenshot: the game's window did not appear")
        time.sleep(1.0)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(desktop.id)], env=env, check=True,
                       stderr=subprocess.DEVNULL)
        for kind, value in STEPS:
            if kind == "wait":
                time.sleep(value)
            else:
                subprocess.run(["xdotool", kind, "--delay", "80", value], env=env, check=True)
                time.sleep(0.3)
        g = window.get_geometry()
        at = window.translate_coords(desktop, 0, 0)
        x, y = -at.x, -at.y
        crop = f"{g.width}x{g.height}+{x}+{y}"
        xwd = subprocess.run(["xwd", "-silent", "-id", str(desktop.id)], env=env, check=True, capture_output=True)
        subprocess.run(["/usr/bin/convert", "xwd:-", "-crop", crop, "+repage", "-strip", args.out], input=xwd.stdout,
                       check=True)
        print(f"{args.out}: {crop} of the Wine desktop")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        game.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
