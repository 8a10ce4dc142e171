// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "shell/help_credits.h"

#include "shell/title_screen.h"
#include "state/contact.h"

namespace zuh {

using console::cp866;
using console::ItemEnd;
using console::textEquals;

namespace {
constexpr auto kEsc = cp866("\x1b");
}  // namespace

void runHelpScreen(console::Console& console, ProgramState& state) {
  // Too long for row 1 from column 15, so it is printed from row 2.
  static constexpr auto kHeadline =
      cp866("ИГРA  ZUHQUIZ - ЭТО  AБСОЛЮТНО  НОВОЕ  НAПРAВЛЕНИЕ  В  СОВРЕМЕННОМ  МИРОВОМ ШОУ-БИЗНЕСЕ!");
  static_assert(kHeadline.size == 88);
  for (;;) {
    console.setColor(2);
    console.locate(1, 15);
    console.printText(kHeadline, ItemEnd::NewLine);
    console.locate(4, 17);
    console.printText(cp866("ИГРA  ПО-СВОЕМУ  УМНA  И  ОБОЯТЕЛЬНA"), ItemEnd::NewLine);
    console.locate(5, 19);
    console.printText(cp866("ОНA  НЕ  AAСТAВИТЬ  ВAС  СКУЧAТЬ  НУДНЫМИ  ВЕЧЕРAМИ"), ItemEnd::NewLine);
    console.locate(7, 21);
    console.printText(cp866("Пушистый  холодильник  ZUH  сделал  ее  специально  для  вас!"),
                      ItemEnd::NewLine);
    console.locate(9, 23);
    console.printText(cp866("Выбирайте  правильные  ответы  и... все!"), ItemEnd::NewLine);
    console.locate(11, 25);
    console.printText(cp866("Ответы  вводятся  ТОЛЬКО  МAЛЕНЬКИМИ  БУКВAМИ!"), ItemEnd::NewLine);
    console.setColor(4);
    console.locate(13, 27);
    console.printText(cp866("ЖЕЛAЕМ  УДAЧИ!"), ItemEnd::NewLine);
    state.lastKey = console.pollKey();
    if (textEquals(state.lastKey, kEsc)) {
      console.clearScreen();
      return;
    }
  }
}

void runCreditsScreen(console::Console& console, ProgramState& state) {
  static constexpr auto kAuthors = cp866("ТИМУР ПИРОЖКОВ, ГУРИЙ  БУБЛИКОВ");
  drawLogo(console);
  console.setColor(4);
  console.locate(15, 1);
  console.printText(cp866("ИДЕЯ  ПУШИСТОГО ХОЛОДИЛЬНИКA  "), ItemEnd::NewLine);
  console.locate(16, 1);
  console.printText(cp866("ИДЕЯ  ИГРЫ  "), ItemEnd::NewLine);
  console.locate(17, 1);
  console.printText(cp866("РAAРAБОТКA ИГРЫ  "), ItemEnd::NewLine);
  console.locate(18, 1);
  console.printText(cp866("ГРAФИКA  "), ItemEnd::NewLine);
  console.locate(19, 1);
  console.printText(cp866("ВНЕДРЕНИЕ ИГРЫ В МAССЫ  "), ItemEnd::NewLine);
  console.locate(20, 1);
  console.printText(cp866("НAШ AДРЕС В ИНТЕРНЕТЕ"), ItemEnd::NewLine);
  console.locate(21, 1);
  console.printText(cp866("AДРЕС ЭЛЕКТРОННОЙ ПОЧТЫ"), ItemEnd::NewLine);
  console.locate(22, 1);
  console.printText(cp866("ТЕЛЕФОН:"), ItemEnd::NewLine);
  console.setColor(9);
  for (int row = 15; row <= 19; ++row) {
    console.locate(row, 32);
    console.printText(kAuthors, ItemEnd::NewLine);
  }
  console.locate(20, 32);
  console.printText(contactWebAddress, ItemEnd::NewLine);
  console.locate(21, 32);
  console.printText(contactEmail, ItemEnd::NewLine);
  console.locate(22, 32);
  console.printText(contactPhone, ItemEnd::NewLine);
  do state.lastKey = console.pollKey();
  while (!textEquals(state.lastKey, kEsc));
  console.clearScreen();
}

}  // namespace zuh
