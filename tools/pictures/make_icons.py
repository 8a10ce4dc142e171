#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Draws the game's icons from its own logo.

Plays the title screen in the replay runner, cuts the logo out of the
screenshot and sets it on a black 4:3 screen, at the shape the logo has on
the display it was made for (each pixel about 1.37 times taller than wide):

  data/icons/hicolor/NxN/apps/zuhquiz.png   the menu's icons, 16 to 256 px
  data/icons/hicolor/scalable/apps/zuhquiz.svg
                                            every pixel of the logo as a square
  shell/game_icon_data.cpp                  the window's icon, built into the game

    tools/pictures/make_icons.py                 build the runner, rewrite the icons
    tools/pictures/make_icons.py --check         fail when an icon differs from the logo
    ... --replay PATH                   use this zuhquiz-replay

Needs python3-pil (tools/deps.sh installs it).
"""

import argparse
import io
import os
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    from PIL import Image
except ImportError:
    # Debian's python3-pil belongs to Debian's interpreter, which another
    # python3 on PATH may hide.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("make_icons.py: python3-pil is missing (tools/deps.sh installs it)")

ROOT = Path(__file__).resolve().parents[2]
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WINDOW_ICON_SIZE = 64
# A 640x350 picture fills a 4:3 screen: a pixel is this much taller than wide.
PIXEL_ASPECT = (3 / 350) / (4 / 640)
# Between the maker line (text row 1) and the caption (row 18).
LOGO_BAND = (0, 14, 640, 14 * 17)
# The logo's width on the icon, as a share of the icon's width.
LOGO_WIDTH = 0.875

TITLE_SCRIPT = "screenshot title.png\nkey Space\nkey Esc\n"


def png_path(size):
    return Path("data/icons/hicolor") / f"{size}x{size}" / "apps" / "zuhquiz.png"


SVG_PATH = Path("data/icons/hicolor/scalable/apps/zuhquiz.svg")
CPP_PATH = Path("shell/game_icon_data.cpp")


def title_screen(replay):
    with tempfile.TemporaryDirectory() as scratch:
        script = Path(scratch) / "title.zqs"
        script.write_text(TITLE_SCRIPT)
        run = subprocess.run([replay, str(script), "--out", scratch], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"make_icons.py: the replay runner failed:\n{run.stdout}{run.stderr}")
        with Image.open(Path(scratch) / "title.png") as shot:
            return shot.convert("RGB")


def cut_logo(screen):
    band = screen.crop(LOGO_BAND)
    box = band.getbbox()
    if box is None:
        sys.exit("make_icons.py: the title screen shows no logo")
    return band.crop(box)


def geometry(size, logo):
    """The black screen's rectangle and the logo's, in icon pixels."""
    screen_h = round(size * 3 / 4)
    screen = (0, (size - screen_h) // 2, size, (size - screen_h) // 2 + screen_h)
    w = round(size * LOGO_WIDTH)
    h = round(w * logo.height * PIXEL_ASPECT / logo.width)
    x, y = (size - w) // 2, (size - h) // 2
    return screen, (x, y, x + w, y + h)


def raster_icon(logo, size):
    screen, (x0, y0, x1, y1) = geometry(size, logo)
    icon = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    icon.paste((0, 0, 0, 255), screen)
    # An area average: each icon pixel is the mean of the logo pixels it covers.
    icon.paste(logo.resize((x1 - x0, y1 - y0), Image.BOX), (x0, y0))
    return icon


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def svg_text(logo):
    """One path per colour, a rectangle for each run of pixels in a row."""
    size = 256
    screen, (x0, y0, x1, y1) = geometry(size, logo)
    sx, sy = (x1 - x0) / logo.width, (y1 - y0) / logo.height
    runs = {}
    pixels = logo.load()
    for y in range(logo.height):
        x = 0
        while x < logo.width:
            colour = pixels[x, y]
            end = x
            while end < logo.width and pixels[end, y] == colour:
                end += 1
            if colour != (0, 0, 0):
                runs.setdefault(colour, []).append(f"M{x} {y}h{end - x}v1h{x - end}z")
            x = end
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">',
        "  <title>zuhquiz</title>",
        f'  <rect x="{screen[0]}" y="{screen[1]}" width="{screen[2] - screen[0]}" '
        f'height="{screen[3] - screen[1]}" fill="#000000"/>',
        f'  <g transform="translate({x0} {y0}) scale({sx:.6f} {sy:.6f})" shape-rendering="crispEdges">',
    ]
    for colour in sorted(runs):
        lines.append(f'    <path fill="#{colour[0]:02x}{colour[1]:02x}{colour[2]:02x}" d="{"".join(runs[colour])}"/>')
    lines += ["  </g>", "</svg>", ""]
    return "\n".join(lines)


def cpp_text(icon):
    data = icon.tobytes()
    rows = []  # as many bytes to a line as clang-format puts there
    for at in range(0, len(data), 17):
        rows.append("    " + ", ".join(f"0x{b:02x}" for b in data[at:at + 17]) + ",")
    return "\n".join([
        "// Generated by tools/pictures/make_icons.py from the title screen's logo: do not edit.",
        '#include "shell/game_icon.h"',
        "",
        "namespace zuh {",
        "",
        f"static_assert(kGameIconSize == {icon.width});",
        "",
        "const std::array<std::uint8_t, kGameIconBytes> kGameIconRgba = {",
        *rows,
        "};",
        "",
        "}  // namespace zuh",
        "",
    ])


def outputs(replay):
    """Every file this tool makes: path relative to the tree -> bytes."""
    logo = cut_logo(title_screen(replay))
    files = {png_path(size): png_bytes(raster_icon(logo, size)) for size in SIZES}
    files[SVG_PATH] = svg_text(logo).encode()
    files[CPP_PATH] = cpp_text(raster_icon(logo, WINDOW_ICON_SIZE)).encode()
    return files


def same(path, made):
    """PNGs are compared by their pixels: another zlib may pack them otherwise."""
    if not path.exists():
        return False
    if path.suffix != ".png":
        return path.read_bytes() == made
    with Image.open(path) as old, Image.open(io.BytesIO(made)) as new:
        return old.size == new.size and old.convert("RGBA").tobytes() == new.convert("RGBA").tobytes()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--replay", help="the replay runner (default: build it in build/)")
    args = parser.parse_args()
    replay = args.replay
    if replay is None:
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(ROOT / "build"), "-G", "Ninja"], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(ROOT / "build"), "--target", "zuhquiz-replay"], check=True,
                       stdout=subprocess.DEVNULL)
        replay = str(ROOT / "build" / "zuhquiz-replay")

    stale = []
    for rel, made in outputs(replay).items():
        path = ROOT / rel
        if args.check:
            if not same(path, made):
                stale.append(rel)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(made)
    if stale:
        for rel in stale:
            print(f"{rel} differs from the logo the game draws: run tools/pictures/make_icons.py", file=sys.stderr)
        return 1
    print("the icons show the logo the game draws" if args.check else "rewrote the icons")
    return 0


if __name__ == "__main__":
    sys.exit(main())
