#include "shell/title_screen.h"

namespace zuh {

// Placeholders until the title screen lands: the program goes straight on to
// the menu.
void drawLogo(console::Console&) {}
void runTitleScreen(console::Console&, ProgramState&) {}

}  // namespace zuh
