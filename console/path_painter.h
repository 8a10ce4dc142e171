#pragma once
// drawPath and floodFill: the pen's drawing on the pixels of the text screen.
#include <cstdint>

#include "console/cp866_text.h"
#include "console/text_screen.h"

namespace zuh::console {

void drawPath(TextScreen& screen, Cp866View path);
void floodFill(TextScreen& screen, std::int16_t x, std::int16_t y, int fillColor, int borderColor);

}  // namespace zuh::console
