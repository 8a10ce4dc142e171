#!/usr/bin/python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""zuhquiz-replay --gif: the animated picture decoded back with PIL.

docs/game.zqs is played twice, once as it is and once with a screenshot
after every key: the screenshots leave the run, and so the GIF, unchanged.
Decoded, every colour of its palettes and every pixel of every frame is
one of the 16 EGA colours (the palette holds the colours the movie shows,
in the order that codes shortest); frame by frame, the pictures and their
delays are those of the committed docs/game.gif, made with the
runner's own cut of long waits (a picture that repeats the
one before counted as part of it), so that a coding that changes one pixel,
one delay or one moment fails; each screenshot is one of its frames, in the
order taken; the title's flicker makes frames of its
own; the delays add up to the length the runner reports and, with no wait
cut, to the run's time, within the rounding of the moments to hundredths
(5 ms) and the first picture's frame (the raster presents it at the end of
the first frame, under 17 ms in); with waits cut, no delay is longer than
the cut allows.

    gif_test.py build/zuhquiz-replay
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parent.parent
EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
FRAME = 16.667  # ms, the raster's frame
ROUNDING = 5.0  # ms, the moments rounded to hundredths


def run(replay, script, out, *options):
    result = subprocess.run([replay, str(script), "--out", str(out), *options], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"zuhquiz-replay {script} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    length = float(re.search(r"\.gif: \d+ frames, ([0-9.]+) s", result.stdout).group(1))
    end = float(re.search(r"after ([0-9.]+) s of virtual time", result.stdout).group(1))
    return length, end


def frames(path):
    """[(RGB bytes, duration in ms)] and the colours of every palette, as
    (r, g, b): the global one and each frame's own."""
    image = Image.open(path)
    colours = set()
    found = []
    for n in range(image.n_frames):
        image.seek(n)
        palette = image.palette.palette if image.palette else b""
        colours.update(tuple(palette[i:i + 3]) for i in range(0, len(palette) - 2, 3))
        found.append((image.convert("RGB").tobytes(), image.info["duration"]))
    return found, colours


def shown(movie):
    """The pictures as a player sees them: a frame that repeats the one
    before only lengthens it."""
    pictures = []
    for picture, delay in movie:
        if pictures and pictures[-1][0] == picture:
            pictures[-1][1] += delay
        else:
            pictures.append([picture, delay])
    return pictures


def fail(message):
    print(f"gif_test: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    replay = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="zuh-gif-") as temp_name:
        temp = Path(temp_name)
        plain = ROOT / "docs" / "game.zqs"
        lines, shots = [], []
        source = plain.read_text().splitlines()
        last_key = max(i for i, line in enumerate(source) if line.startswith("key "))
        for i, line in enumerate(source):
            lines.append(line)
            if line.startswith("key ") and i != last_key:  # the last ends the program
                shots.append(f"s{len(shots):02d}.png")
                lines.append(f"screenshot {shots[-1]}")
        shot_script = temp / "shots.zqs"
        shot_script.write_text("\n".join(lines) + "\n")

        whole = 86400
        length, end = run(replay, plain, temp / "plain", "--gif", str(temp / "plain.gif"), "--max-wait", str(whole))
        run(replay, shot_script, temp / "shots", "--gif", str(temp / "shots.gif"), "--max-wait", str(whole))
        if (temp / "plain.gif").read_bytes() != (temp / "shots.gif").read_bytes():
            fail("screenshots changed the run: the two GIFs differ")

        movie, colours = frames(temp / "shots.gif")
        ega = {((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255) for rgb in EGA}
        if not colours <= ega:
            fail(f"colours in the palettes that are not EGA colours: {sorted(colours - ega)}")
        for n, (picture, _) in enumerate(movie):
            outside = {tuple(picture[i:i + 3]) for i in range(0, len(picture), 3)} - ega
            if outside:
                fail(f"frame {n} shows colours that are not EGA colours: {sorted(outside)}")
        # docs/game.gif is made with the runner's own cut of long waits.
        run(replay, plain, temp / "readme", "--gif", str(temp / "readme.gif"))
        readme, _ = frames(temp / "readme.gif")
        committed, _ = frames(ROOT / "docs" / "game.gif")
        ours, theirs = shown(readme), shown(committed)
        for n, ((picture, delay), (wanted, wanted_delay)) in enumerate(zip(ours, theirs)):
            if picture != wanted:
                at = next(i for i in range(len(picture)) if picture[i] != wanted[i]) // 3
                fail(f"picture {n} differs from docs/game.gif's at pixel ({at % 640}, {at // 640}) "
                     "(run tools/pictures/readme_screenshots.sh if the game draws otherwise now)")
            if delay != wanted_delay:
                fail(f"picture {n} shows for {delay} ms, in docs/game.gif for {wanted_delay} ms")
        if len(ours) != len(theirs):
            fail(f"{len(ours)} pictures, docs/game.gif has {len(theirs)}")
        total = sum(d for _, d in movie)
        if abs(total - length * 1000) > 0.5:
            fail(f"the delays add up to {total} ms, the runner says {length} s")
        if not -ROUNDING <= end * 1000 - total <= FRAME + ROUNDING + 1:
            fail(f"the delays add up to {total} ms, the run took {end} s")
        if min(d for _, d in movie) < 20:
            fail("a delay under 20 ms, which players stretch")

        at = 0
        for shot in shots:
            picture = Image.open(temp / "shots" / shot).convert("RGB").tobytes()
            while at < len(movie) and movie[at][0] != picture:
                at += 1
            if at == len(movie):
                fail(f"{shot} is not among the frames after the one before it")

        # The title: the logo drawn, then the caption flickering until the key
        # (docs/game.zqs waits 3 s there). The first menu frame ends it.
        menu = Image.open(temp / "shots" / shots[0]).convert("RGB").tobytes()
        title = [p for p, _ in movie[:next(i for i, (p, _) in enumerate(movie) if p == menu)]]
        if len(set(title[-20:])) < 2 or len(title) < 20:
            fail(f"the title's flicker shows in {len(title)} frames only")

        cut_length, _ = run(replay, plain, temp / "cut", "--gif", str(temp / "cut.gif"), "--max-wait", "0.5")
        cut_movie, _ = frames(temp / "cut.gif")
        # A cut wait of 0.5 s, and at most a merged picture under 20 ms, rounded.
        if max(d for _, d in cut_movie) > 500 + 20 + 10:
            fail(f"a delay of {max(d for _, d in cut_movie)} ms with waits cut to 0.5 s")
        if abs(sum(d for _, d in cut_movie) - cut_length * 1000) > 0.5 or cut_length >= length:
            fail("the delays with waits cut do not add up")
    print(f"gif_test: ok: {len(movie)} frames, {total / 1000:.2f} s for a run of {end:.3f} s; "
          f"{len(shots)} screenshots found among the frames in order; {len(title)} frames of the title")


if __name__ == "__main__":
    main()
