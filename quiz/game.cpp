#include "quiz/game.h"

namespace zuh {

// Placeholder until the game lands: back to the menu at once.
void runGame(console::Console& console, ProgramState&) { console.clearScreen(); }

}  // namespace zuh
