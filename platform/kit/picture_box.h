// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Where the picture stands in a window of any size: at the 4:3 shape of the
// screen it was made for, each of its pixels about 1.37 times taller than
// wide, with the rest of the window left black.

namespace zuh::platform {

struct PictureBox {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

// The largest 4:3 rectangle in a w x h area, centred.
constexpr PictureBox fourByThreeBox(int w, int h) {
  int pw = w, ph = w * 3 / 4;
  if (ph > h) ph = h, pw = h * 4 / 3;
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

}  // namespace zuh::platform
