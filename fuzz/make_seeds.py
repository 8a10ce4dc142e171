#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Writes the seed corpora of the fuzz targets from the replay scripts of the
end-to-end tests and of docs/: the scripts themselves for the parser, their
keys as game input (fuzz/game_fuzz.cpp), as the bytes a terminal sends
(fuzz/term_keys_fuzz.cpp) and as a page's key events (fuzz/web_keys_fuzz.cpp).
The reproductions of faults (corpus/*/repro-*) are written by hand and kept.

    fuzz/make_seeds.py --replay build/zuhquiz-replay
"""

import argparse
import hashlib
import json
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"

LETTER_SCANS = dict(zip("qwertyuiop", range(0x10, 0x1A))) | dict(zip("asdfghjkl", range(0x1E, 0x27))) | \
    dict(zip("zxcvbnm", range(0x2C, 0x33)))
DIGIT_SCANS = {str((i + 1) % 10): 0x02 + i for i in range(10)}
# Game key bytes (see keyOf in game_fuzz.cpp).
GAME_KEYS = {"Esc": 0x01, "Enter": 0x1C, "Space": 0x39, "F1": 0x3B, "Up": 0x59, "Pause": 0x64,
             "Backspace": 0x0E, "Tab": 0x0F, ",": 0x33, ".": 0x34, "-": 0x0C} | LETTER_SCANS | DIGIT_SCANS
# What a terminal sends for them.
TERM_KEYS = {"Esc": "\x1b", "Enter": "\r", "Space": " ", "F1": "\x1bOP", "Up": "\x1b[A", "Backspace": "\x7f",
             "Tab": "\t"}
# KeyboardEvent.code and .key.
WEB_KEYS = {"Esc": ("Escape", "Escape"), "Enter": ("Enter", "Enter"), "Space": ("Space", " "),
            "F1": ("F1", "F1"), "Up": ("ArrowUp", "ArrowUp"), "Pause": ("Pause", "Pause")}


def game_key(name):
    shift = name.startswith("Shift+")
    base = name.removeprefix("Shift+")
    if base not in GAME_KEYS:
        return None
    return GAME_KEYS[base] | (0x80 if shift else 0)


def presses(step):
    if step["command"] == "type":
        return list(step["text"])
    return step.get("keys", [])


def write(target, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + hashlib.sha1(data).hexdigest()[:16])).write_bytes(data)


def seeds(replay, script):
    listing = subprocess.run([replay, "--steps", str(script)], capture_output=True, text=True, check=True)
    steps = [json.loads(line) for line in listing.stdout.splitlines()]
    write("script_parser", script.read_bytes())

    pairs, closed, gap = [], False, 5  # a key every 100 ms unless the script waits
    term, web = b"", []
    for step in steps:
        if step["command"] == "wait":
            gap = min(255, gap + round(step["micros"] / 20000))
        elif step["command"] == "close":
            closed = True
            break
        for i, name in enumerate(presses(step)):
            key = game_key(name)
            if key is not None:
                pairs += [0 if step["command"] == "ahead" and i else gap, key]
                gap = 5
            sent = TERM_KEYS.get(name, name if len(name) == 1 else "")
            term += bytes([len(sent.encode()), 2]) + sent.encode()
            code, text = WEB_KEYS.get(name, (None, None))
            if len(name) == 1:
                code, text = ("Key" + name.upper() if name.isalpha() else "Digit" + name), name
            if code:
                web.append(bytes([0]) + code.encode() + b"\0" + text.encode())
    for mode in (0, 1):  # without and with keys answered ahead of real time
        write("game", bytes([mode | (2 if closed else 0)] + pairs))
    write("term_keys", term)
    for w in web:
        write("web_keys", w)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--replay", required=True, help="the replay runner (build/zuhquiz-replay)")
    args = parser.parse_args()
    for folder in CORPUS.glob("*"):
        for old in folder.glob("seed-*"):
            old.unlink()
    scripts = sorted((ROOT / "tests" / "e2e" / "scripts").glob("*.zqs")) + sorted((ROOT / "docs").glob("*.zqs"))
    for script in scripts:
        seeds(args.replay, script)
    # The screen reader: a row of the game's text, and pixels.
    write("screen_reader", bytes([0]) + b"".join(bytes([c, 14]) for c in "ZUHQUIZ ABCD abcd 0123 ".encode()))
    write("screen_reader", bytes([1]) + bytes(range(16)) * 4)


if __name__ == "__main__":
    main()
