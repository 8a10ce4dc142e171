# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Where the window backends put the 640x350 picture in a window of any size:
the largest 4:3 rectangle, centred (platform/kit/picture_box.h). For the
tests and tools that read the picture out of a window."""


def picture_box(w, h):
    """(x, y, width, height) of the picture in a w x h window."""
    pw, ph = w, w * 3 // 4
    if ph > h:
        ph, pw = h, h * 4 // 3
    return (w - pw) // 2, (h - ph) // 2, pw, ph
