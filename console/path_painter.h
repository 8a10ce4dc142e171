// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// drawPath and floodFill: the pen's drawing on the pixels of the text screen.
//
// Both throw FatalError for what they cannot do: a path they cannot read
// ("Illegal function call"), a fill whose queue cannot grow ("Out of
// memory"). The Console operations report it to the player.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "console/cp866_text.h"
#include "console/text_screen.h"

namespace zuh::console {

// Runs the path's commands from left to right, drawing in penColor from
// penPosition. Commands before a fault in the path have run.
void drawPath(TextScreen& screen, Cp866View path);

// Every pixel on the screen from p to q, both ends included, in `color`.
void drawLine(TextScreen& screen, PixelPoint p, PixelPoint q, ColorIndex color);

// Moves the pen to the seed and, when the seed is on the screen, fills the
// region around it up to pixels of the border colour, leaving penColor at
// the fill colour.
void floodFill(TextScreen& screen, std::int16_t x, std::int16_t y, int fillColor, int borderColor);

struct FillLimits {
  // The most searches the queue may hold; one more is out of memory.
  std::size_t maxPending = std::numeric_limits<std::size_t>::max();
};

struct FillStats {
  std::size_t peakPending = 0;  // the longest the queue of searches grew
};

// floodFill, reporting what its queue needed.
FillStats floodFill(TextScreen& screen, std::int16_t x, std::int16_t y, int fillColor, int borderColor,
                    const FillLimits& limits);

}  // namespace zuh::console
