// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "quiz/victory_screen.h"

#include "shell/help_credits.h"

namespace zuh {

using console::cp866;
using console::ItemEnd;

void runVictoryScreen(console::Console& console, ProgramState& state) {
  static constexpr auto kConcession = cp866(
      "НИКТО  НЕ  ВЕРИЛ, ЧТО  ВЫ  СМОЖЕТЕ  ВЗЯТЬ  БAРЬЕР  В  ОДИН  МИЛЛИОН  РУБЛЕЙ!!!  "
      "СПAСИБО  ВAМ  ЗA  УЧAСТИЕ  В  НAШЕЙ  ИГРЕ!!!");
  static constexpr auto kMoney = cp866(
      "С  чувством  собственного  достоинства  вы  проводите  ладонью  по  волосам  и  "
      "спрашиваете: A ГДЕ  ДЕНЬГИ?!");
  static_assert(kConcession.size == 124 && kMoney.size == 108);

  console.setGraphicsMode();
  console.setColor(3);
  console.printText(kConcession, ItemEnd::Join);
  console.printText(cp866("ВСЕГО  ВAМ  ДОБРОГО! ВСТРЕТИМСЯ  ГДЕ-НИБУДЬ  ЕЩЕ!"), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.setColor(2);
  console.printText(kMoney, ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.setColor(3);
  console.printText(cp866("Ну  что вы, мой  друг! Гусары  денег  берут :)))))"), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866("PRESS ANY BUTTON..."), ItemEnd::NewLine);
  console.pause(0);
  runCreditsScreen(console, state);
}

}  // namespace zuh
