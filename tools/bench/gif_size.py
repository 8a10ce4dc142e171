#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The runner's GIF of a script beside what gifsicle -O3 makes of it: the
bytes and the seconds of each (medians of --runs), and whether gifsicle's
file still shows the same pictures for the same times (decoded with PIL).

    tools/bench/gif_size.py [--replay build/zuhquiz-replay] [--script docs/game.zqs] [--runs 5]

Needs gifsicle and python3-pil (tools/deps.sh installs them with the tools).
"""
import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parents[2]


def timed(command, runs):
    times = []
    for _ in range(runs):
        started = time.monotonic()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.monotonic() - started)
    return statistics.median(times)


def frames(path):
    """[RGB bytes, duration in ms] of each picture shown, a picture that
    repeats the one before (which gifsicle merges) counted as part of it."""
    image = Image.open(path)
    found = []
    for n in range(image.n_frames):
        image.seek(n)
        picture = image.convert("RGB").tobytes()
        if found and found[-1][0] == picture:
            found[-1][1] += image.info["duration"]
        else:
            found.append([picture, image.info["duration"]])
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--replay", type=Path, default=ROOT / "build" / "zuhquiz-replay")
    parser.add_argument("--script", type=Path, default=ROOT / "docs" / "game.zqs")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not shutil.which("gifsicle"):
        sys.exit("gif_size: gifsicle is missing (tools/deps.sh installs it with the tools)")
    with tempfile.TemporaryDirectory(prefix="zuh-gif-size-") as temp_name:
        temp = Path(temp_name)
        ours, theirs = temp / "runner.gif", temp / "gifsicle.gif"
        runner = timed([str(args.replay), str(args.script), "--out", str(temp), "--gif", str(ours)], args.runs)
        gifsicle = timed(["gifsicle", "-O3", str(ours), "-o", str(theirs)], args.runs)
        same = frames(ours) == frames(theirs)
        print(f"{args.script.name}: the runner {ours.stat().st_size} bytes in {runner:.3f} s; "
              f"gifsicle -O3 of it {theirs.stat().st_size} bytes in {gifsicle:.3f} s "
              f"({'the same' if same else 'OTHER'} pictures and times)")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
