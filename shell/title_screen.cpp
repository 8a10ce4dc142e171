// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "shell/title_screen.h"

namespace zuh {

using console::cp866;
using console::ItemEnd;

void drawLogo(console::Console& console) {
  console.drawPath(cp866("C15"));
  for (const LogoLetter& letter : logoLetters) console.drawPath(letter.path);
  for (const LogoLetter& letter : logoLetters)
    console.floodFill(letter.seedX, letter.seedY, letter.fillColor, kLogoBorderColor);
}

void runTitleScreen(console::Console& console, ProgramState& state) {
  // The maker's name is a joke, so the English translates it. The caption
  // is the same in both.
  static constexpr console::Cp866View kRussianMaker = txt<"Пушистый  холодильник">;
  static constexpr console::Cp866View kEnglishMaker = txt<"Fluffy  Refrigerator">;
  console.locate(1, 29);
  console.setColor(14);
  console.printText(inLanguage(state.language, kRussianMaker, kEnglishMaker), ItemEnd::NewLine);
  drawLogo(console);
  // No delay in a pass: the caption is red but for the instant between the
  // two prints, and that instant, caught by the display now and then, is
  // its flicker.
  while (state.lastKey.empty()) {
    state.lastKey = console.pollKey();
    console.locate(18, 32);
    console.setColor(15);
    console.printText(cp866("P R E S E N T S"), ItemEnd::NewLine);
    console.setColor(4);
    console.locate(18, 32);
    console.printText(cp866("P R E S E N T S"), ItemEnd::NewLine);
  }
}

}  // namespace zuh
