#include "console/path_painter.h"

#include <stdexcept>

namespace zuh::console {

// Placeholders until the painter lands.
void drawPath(TextScreen&, Cp866View) { throw std::logic_error("drawPath is not built yet"); }
void floodFill(TextScreen&, std::int16_t, std::int16_t, int, int) {
  throw std::logic_error("floodFill is not built yet");
}

}  // namespace zuh::console
