#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Pictures of zuhquiz-term as it looks in a terminal emulator, for the
README: xterm (80x25, DejaVu Sans Mono, its 16 colours set to the EGA's) in
a private Xvfb server, the keys typed with xdotool, the window captured with
ImageMagick's import.

    tools/pictures/term_screenshots.py [--game build/zuhquiz-term] [--out docs]

Writes terminal-title.png and terminal-question.png. The title is taken at
a moment when its flickering caption shows red, as it does whenever the game
looks for a key, so that a rerun on the same machine writes the same
pictures; fonts differ between machines, so ./test does not compare them.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/xvfb.py
from xvfb import start_xvfb  # noqa: E402

EGA = ["#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
       "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"]


def ansi_of(ega):
    return (ega & 8) | ((ega & 1) << 2) | (ega & 2) | ((ega & 4) >> 2)


# The title's caption: row 18, columns 32-46 (1-based), white between its red moments.
CAPTION_ROW, CAPTION_COLUMNS = 18, (32, 46)


def caption_is_white(path, env):
    size = subprocess.run(["identify", "-format", "%w %h", path], env=env, check=True, capture_output=True,
                          text=True).stdout.split()
    cell_w, cell_h = int(size[0]) / 80, int(size[1]) / 25
    x, y = int((CAPTION_COLUMNS[0] - 1) * cell_w), int((CAPTION_ROW - 1) * cell_h)
    w, h = int(CAPTION_COLUMNS[1] * cell_w) - x, int(CAPTION_ROW * cell_h) - y
    # The brightest pixel of the caption's cells: white is 1, the EGA's red about 0.2.
    brightest = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-colorspace", "Gray", "-format",
                                "%[fx:maxima]", "info:"], env=env, check=True, capture_output=True, text=True).stdout
    return float(brightest) > 0.8


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(here, "..", "..", "build", "zuhquiz-term"))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "docs"))
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xterm", "import"):
        if not shutil.which(tool):
            sys.exit(f"term_screenshots: {tool} is missing (tools/deps.sh installs it)")
    game = os.path.abspath(args.game)
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("COLORTERM", None)
    colours = [f"-xrm=XTerm*color{ansi_of(i)}: {c}" for i, c in enumerate(EGA)]
    colours = [a for c in colours for a in ("-xrm", c.split("=", 1)[1])]
    term = subprocess.Popen(["xterm", "-u8", "-fa", "DejaVu Sans Mono", "-fs", "12", "-geometry", "80x25",
                             "-bg", "black", "-fg", "#AAAAAA", "-b", "0", "-bw", "0", "+sb", "-title", "zuhquiz-term",
                             *colours, "-e", game], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^zuhquiz-term$"], env=env, check=True,
                                capture_output=True, text=True, timeout=20).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)

        def shot(name):
            path = os.path.join(args.out, name)
            subprocess.run(["import", "-window", window, path], env=env, check=True)
            print(f"wrote {path}")

        def keys(*names, delay=0.3):
            for n in names:
                subprocess.run(["xdotool", "key", n], env=env, check=True)
                time.sleep(delay)

        time.sleep(3)  # the logo is drawn
        for _ in range(100):
            shot("terminal-title.png")
            if not caption_is_white(os.path.join(args.out, "terminal-title.png"), env):
                break
            time.sleep(0.03)
        else:
            sys.exit("term_screenshots: the title's caption never showed red")
        keys("space", "1")
        subprocess.run(["xdotool", "type", "--delay", "100", "23"], env=env, check=True)
        keys("Return")
        time.sleep(1.5)
        subprocess.run(["xdotool", "type", "--delay", "100", "bdac"], env=env, check=True)
        keys("Return", "a", "c", "b", "a", delay=0.5)
        time.sleep(1)
        shot("terminal-question.png")
        keys("Escape", "Escape")
        term.wait(timeout=10)
    finally:
        if term.poll() is None:
            term.kill()
            term.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
