# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Reading the paletted PNGs that the replay runner writes, with nothing but
the standard library, so that every test script can use it whatever python3
runs it."""
import struct
import zlib
from pathlib import Path


class NotAnIndexedPng(Exception):
    pass


def read_indexed_png(path):
    """(width, height, rows of colour indices as bytes, palette of 0xRRGGBB)."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise NotAnIndexedPng(f"{path}: not a PNG")
    pos, idat, header, palette = 8, b"", None, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [int.from_bytes(body[i:i + 3], "big") for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour_type, _, _, interlace = header
    if depth not in (1, 2, 4, 8) or colour_type != 3 or interlace:
        raise NotAnIndexedPng(f"{path}: not a paletted PNG")
    raw = zlib.decompress(idat)
    # Filters work on bytes; below 8 bits a pixel, a row packs several
    # pixels a byte, the leftmost in the high bits.
    stride = (width * depth + 7) // 8
    rows, prior = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - 1] if x else 0
            up, up_left = prior[x], (prior[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        prior = line
        if depth == 8:
            rows.append(bytes(line))
            continue
        mask, per_byte = (1 << depth) - 1, 8 // depth
        rows.append(bytes((line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width)))
    return width, height, rows, palette
