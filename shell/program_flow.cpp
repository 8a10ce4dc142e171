// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "shell/program_flow.h"

#include "quiz/game.h"
#include "shell/help_credits.h"
#include "shell/title_screen.h"

namespace zuh {

using console::cp866;
using console::ItemEnd;
using console::textEquals;

// Needs a state whose `lastKey` is empty, since the title screen waits only as long as it is. The
// key that ends the title is not taken as a menu choice: runMainMenu polls a new one first. That
// menu has no way to return, which is what makes this function noreturn.
void runProgram(console::Console& console, ProgramState& state) {
  console.setGraphicsMode();
  runTitleScreen(console, state);
  console.clearScreen();
  console.setGraphicsMode();
  runMainMenu(console, state);
}

// Only ProgramExit is turned into a status; any other exception passes on to the caller. No return
// is needed after the try block, because runProgram leaves by throwing.
int runProgramToItsEnd(platform::Platform& platform, console::KeyObserver* observer, Language language) {
  console::Console console(platform);
  ProgramState state;
  state.language = language;
  // Attached before the program starts, so that the key which ends the title screen is observed
  // too. The observer must live until this call returns.
  if (observer) console.keyboard().observe(*observer);
  try {
    runProgram(console, state);
  } catch (const console::ProgramExit& exit) {
    return exit.status;
  }
}

namespace {

struct MenuTexts {
  console::Cp866View play, help, credits, leave;
};
// Ten and eleven columns from column 33: the English no wider.
constexpr MenuTexts kRussianMenu{
    txt<"1 - ИГРAТЬ">,
    txt<"2 - ПОМОЩЬ">,
    txt<"3 - AВТОРЫ!">,
    txt<"ESC - ВЫХОД">,
};
constexpr MenuTexts kEnglishMenu{
    txt<"1 - PLAY">,
    txt<"2 - HELP">,
    txt<"3 - MAKERS!">,
    txt<"ESC - QUIT">,
};

}  // namespace

// The menu is drawn only in passes that bring no choice, so after a game, help or credits the next
// such pass puts it back on the cleared screen. A key already waiting on entry is acted on before
// anything is drawn.
void runMainMenu(console::Console& console, ProgramState& state) {
  static constexpr auto kEsc = cp866("\x1b");
  const MenuTexts& texts = inLanguage(state.language, kRussianMenu, kEnglishMenu);
  for (;;) {
    state.lastKey = console.pollKey();
    if (textEquals(state.lastKey, cp866("1"))) {
      console.clearScreen();
      runGame(console, state);
    } else if (textEquals(state.lastKey, cp866("2"))) {
      console.clearScreen();
      runHelpScreen(console, state);
    } else if (textEquals(state.lastKey, cp866("3"))) {
      console.clearScreen();
      runCreditsScreen(console, state);
    } else if (textEquals(state.lastKey, kEsc)) {
      console.endProgram();
    } else {
      console.setColor(14);
      console.locate(6, 33);
      console.printText(texts.play, ItemEnd::NewLine);
      console.locate(7, 33);
      console.printText(texts.help, ItemEnd::NewLine);
      console.locate(8, 33);
      console.printText(texts.credits, ItemEnd::NewLine);
      console.locate(9, 33);
      console.printText(texts.leave, ItemEnd::NewLine);
      // Leaves colour 15 set for whatever a choice in the next pass starts.
      console.setColor(15);
    }
  }
}

}  // namespace zuh
