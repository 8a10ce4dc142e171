// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "quiz/victory_screen.h"

#include "shell/help_credits.h"

namespace zuh {

using console::cp866;
using console::ItemEnd;

namespace {

// Printed one after the other from row 1: the first ends at row 2,
// column 44, where the second does not fit and so starts row 3.
struct VictoryTexts {
  console::Cp866View concession, farewell, money, hussars, pressAnyButton;
};
constexpr VictoryTexts kRussianVictory{
    txt<"НИКТО  НЕ  ВЕРИЛ, ЧТО  ВЫ  СМОЖЕТЕ  ВЗЯТЬ  БAРЬЕР  В  ОДИН  МИЛЛИОН  РУБЛЕЙ!!!  "
        "СПAСИБО  ВAМ  ЗA  УЧAСТИЕ  В  НAШЕЙ  ИГРЕ!!!">,
    txt<"ВСЕГО  ВAМ  ДОБРОГО! ВСТРЕТИМСЯ  ГДЕ-НИБУДЬ  ЕЩЕ!">,
    txt<"С  чувством  собственного  достоинства  вы  проводите  ладонью  по  волосам  и  "
        "спрашиваете: A ГДЕ  ДЕНЬГИ?!">,
    txt<"Ну  что вы, мой  друг! Гусары  денег  берут :)))))">,
    txt<"PRESS ANY BUTTON...">,
};
constexpr VictoryTexts kEnglishVictory{
    txt<"NOBODY  BELIEVED THAT  YOU COULD BREAK  THE BARRIER OF  ONE MILLION ROUBLES!!!  "
        "THANK  YOU  FOR TAKING  PART IN  OUR GAME!!!">,
    txt<"ALL THE BEST TO YOU! SEE YOU SOMEWHERE ELSE!">,
    txt<"With  a sense  of your own  dignity you  run a palm  through your  hair and ask:"
        "SO WHERE'S THE MONEY?!">,
    txt<"Money isn't everything, my friend! We kept it :)))">,
    txt<"PRESS ANY BUTTON...">,
};
// 124 characters fill the 80 columns of row 1 and 44 of row 2, which leaves 36. Both editions need
// this exact length for the farewell to land alike.
static_assert(kRussianVictory.concession.size() == 124 && kEnglishVictory.concession.size() == 124);
// More than the 36 free columns pushes the farewell to row 3; 49, the length of the Russian text,
// keeps it on that one row.
static_assert(kEnglishVictory.farewell.size() > 36 && kEnglishVictory.farewell.size() <= 49);
// Between 81 and 108 characters take two rows, as the 108 of the Russian text do, so everything
// below stands on the same rows in both editions.
static_assert(kEnglishVictory.money.size() > 80 && kEnglishVictory.money.size() <= 108);

}  // namespace

// The blank lines place the blocks: the farewell on row 3, the money on rows 6 and 7, the hussars
// on row 10 and the prompt on row 14. A text that takes one row more or less shifts all that
// follow it.
void runVictoryScreen(console::Console& console, ProgramState& state) {
  const VictoryTexts& texts = inLanguage(state.language, kRussianVictory, kEnglishVictory);
  console.setGraphicsMode();
  console.setColor(3);
  // Join keeps the cursor on row 2 behind the text; with NewLine the farewell would start row 3
  // whatever its length.
  console.printText(texts.concession, ItemEnd::Join);
  console.printText(texts.farewell, ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.setColor(2);
  console.printText(texts.money, ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.setColor(3);
  console.printText(texts.hussars, ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(cp866(""), ItemEnd::NewLine);
  console.printText(texts.pressAnyButton, ItemEnd::NewLine);
  // The prompt must be on the screen before this pause, and the credits take over only when it
  // ends.
  console.pause(0);
  runCreditsScreen(console, state);
}

}  // namespace zuh
