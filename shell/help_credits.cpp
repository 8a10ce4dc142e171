#include "shell/help_credits.h"

namespace zuh {

// Placeholders until these screens land: back to the menu at once.
void runHelpScreen(console::Console& console, ProgramState&) { console.clearScreen(); }
void runCreditsScreen(console::Console& console, ProgramState&) { console.clearScreen(); }

}  // namespace zuh
