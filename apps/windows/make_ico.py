#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Packs the game's rendered PNG icons into one Windows .ico (each image kept
as PNG, which Windows reads since Vista), for the resource of zuhquiz.exe.

    apps/windows/make_ico.py OUT.ico ICON.png ...
"""
import struct
import sys
from pathlib import Path


def png_size(data, path):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_ico.py: {path} is not a PNG")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    images = []
    for path in sys.argv[2:]:
        data = Path(path).read_bytes()
        width, height = png_size(data, path)
        if width > 256 or height > 256:
            sys.exit(f"make_ico.py: {path} is {width}x{height}; an icon holds at most 256x256")
        images.append((width, height, data))
    images.sort(key=lambda i: i[0])
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, data in images:
        # 0 stands for 256; 32 bits a pixel.
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in images)
    Path(sys.argv[1]).write_bytes(out)


if __name__ == "__main__":
    main()
