#include "console/line_input.h"

#include <stdexcept>

namespace zuh::console {

// Placeholder until the line input lands.
Cp866Text readLine(TextScreen&, Keyboard&) { throw std::logic_error("readLine is not built yet"); }

}  // namespace zuh::console
