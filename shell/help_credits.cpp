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
// The one character, 1B hex, that ends either screen; a poll that gives anything else leaves it
// up.
constexpr auto kEsc = cp866("\x1b");

// Texts of the staircase: each at its row and column, two columns further
// right each time. The first and the fourth are long enough to be moved to
// the next row (rows 2 and 8); their English keeps them there.
struct HelpTexts {
  // In the order they are printed, which is also the order both initializers below must keep,
  // since they fill the fields by position.
  console::Cp866View headline, smart, evenings, madeForYou, chooseRight, smallLetters, goodLuck;
};
constexpr HelpTexts kRussianHelp{
    txt<"ИГРA  ZUHQUIZ - ЭТО  AБСОЛЮТНО  НОВОЕ  НAПРAВЛЕНИЕ  В  СОВРЕМЕННОМ  МИРОВОМ ШОУ-БИЗНЕСЕ!">,
    txt<"ИГРA  ПО-СВОЕМУ  УМНA  И  ОБОЯТЕЛЬНA">,
    txt<"ОНA  НЕ  AAСТAВИТЬ  ВAС  СКУЧAТЬ  НУДНЫМИ  ВЕЧЕРAМИ">,
    txt<"Пушистый  холодильник  ZUH  сделал  ее  специально  для  вас!">,
    txt<"Выбирайте  правильные  ответы  и... все!">,
    txt<"Ответы  вводятся  ТОЛЬКО  МAЛЕНЬКИМИ  БУКВAМИ!">,
    txt<"ЖЕЛAЕМ  УДAЧИ!">,
};
constexpr HelpTexts kEnglishHelp{
    txt<"THE  GAME  ZUHQUIZ  IS  AN  ABSOLUTELY  NEW  TREND  IN  THE  MODERN  WORLD  OF  "
        "SHOWBIZ!">,
    txt<"A  GAME  BOTH  SMART  AND  CHARMING">,
    txt<"IT  WON'T  LET  YOU  GET  BORED  ON  DULL  EVENINGS">,
    txt<"Fluffy  Refrigerator  ZUH  has  made  it  specially  for you!">,
    txt<"Pick  the  right  answers  and... done!">,
    txt<"Type  answers  in  SMALL  LETTERS  ONLY!">,
    txt<"GOOD  LUCK!">,
};
// From column 15 no more than 66 cells are left in the row, and 88 are more than even a whole row
// of 80 holds, so row 3 has to stay free for the rest.
static_assert(kRussianHelp.headline.size() == 88 && kEnglishHelp.headline.size() == 88);
// One cell decides it: from column 21 a text of 61 would end in column 81, while one of 60 would
// still fit and stay in row 7.
static_assert(kRussianHelp.madeForYou.size() == 61 && kEnglishHelp.madeForYou.size() == 61);

// The labels end before column 32, where the values begin.
struct CreditsTexts {
  // All but the last are labels printed from column 1; `authors` is a value and goes in the
  // right-hand column.
  console::Cp866View fridgeIdea, gameIdea, development, graphics, toTheMasses, web, email, phone, authors;
};
constexpr CreditsTexts kRussianCredits{
    txt<"ИДЕЯ  ПУШИСТОГО ХОЛОДИЛЬНИКA  ">,
    txt<"ИДЕЯ  ИГРЫ  ">,
    txt<"РAAРAБОТКA ИГРЫ  ">,
    txt<"ГРAФИКA  ">,
    txt<"ВНЕДРЕНИЕ ИГРЫ В МAССЫ  ">,
    txt<"НAШ AДРЕС В ИНТЕРНЕТЕ">,
    txt<"AДРЕС ЭЛЕКТРОННОЙ ПОЧТЫ">,
    txt<"ТЕЛЕФОН:">,
    txt<"ТИМУР ПИРОЖКОВ, ГУРИЙ  БУБЛИКОВ">,
};
constexpr CreditsTexts kEnglishCredits{
    txt<"THE FLUFFY REFRIGERATOR IDEA  ">,
    txt<"GAME  IDEA  ">,
    txt<"GAME DEVELOPMENT ">,
    txt<"GRAPHICS ">,
    txt<"TAKING IT TO THE MASSES ">,
    txt<"OUR INTERNET ADDRESS">,
    txt<"ELECTRONIC MAIL ADDRESS">,
    txt<"PHONE:">,
    txt<"TIMUR PIROZHKOV, GURIY BUBLIKOV">,
};
// Run at compile time over both languages, so a translation that is too long stops the build. A
// label of 30 fills columns 1 to 30 and leaves column 31 blank before the values; the first label
// is exactly that long in both languages.
constexpr bool labelsEndBeforeTheValues(const CreditsTexts& t) {
  // `authors` is left out because it starts at column 32 itself.
  for (auto label :
       {t.fridgeIdea, t.gameIdea, t.development, t.graphics, t.toTheMasses, t.web, t.email, t.phone})
    if (label.size() > 30) return false;
  return true;
}
static_assert(labelsEndBeforeTheValues(kRussianCredits) && labelsEndBeforeTheValues(kEnglishCredits));

}  // namespace

// Expects a cleared screen, as runMainMenu leaves it, and clears it again on the way out. Every
// pass prints all the texts over themselves and then looks once for a key, so the page is complete
// before the first Esc can end it.
void runHelpScreen(console::Console& console, ProgramState& state) {
  const HelpTexts& texts = inLanguage(state.language, kRussianHelp, kEnglishHelp);
  for (;;) {
    // Set anew in each pass, because the last line of the pass before left colour 4 behind.
    console.setColor(2);
    console.locate(1, 15);
    console.printText(texts.headline, ItemEnd::NewLine);
    console.locate(4, 17);
    console.printText(texts.smart, ItemEnd::NewLine);
    console.locate(5, 19);
    console.printText(texts.evenings, ItemEnd::NewLine);
    console.locate(7, 21);
    console.printText(texts.madeForYou, ItemEnd::NewLine);
    console.locate(9, 23);
    console.printText(texts.chooseRight, ItemEnd::NewLine);
    console.locate(11, 25);
    console.printText(texts.smallLetters, ItemEnd::NewLine);
    console.setColor(4);
    console.locate(13, 27);
    console.printText(texts.goodLuck, ItemEnd::NewLine);
    // Keys other than Esc are taken here and dropped. The Esc stays in `lastKey` on return, which
    // does no harm as the menu polls again before it compares.
    state.lastKey = console.pollKey();
    if (textEquals(state.lastKey, kEsc)) {
      console.clearScreen();
      return;
    }
  }
}

// Unlike the help screen this one is drawn once, and only then waits. It too relies on the caller
// to have cleared the screen, and on the logo keeping to the rows above 15, where the labels
// begin.
void runCreditsScreen(console::Console& console, ProgramState& state) {
  const CreditsTexts& texts = inLanguage(state.language, kRussianCredits, kEnglishCredits);
  drawLogo(console);
  console.setColor(4);
  console.locate(15, 1);
  console.printText(texts.fridgeIdea, ItemEnd::NewLine);
  console.locate(16, 1);
  console.printText(texts.gameIdea, ItemEnd::NewLine);
  console.locate(17, 1);
  console.printText(texts.development, ItemEnd::NewLine);
  console.locate(18, 1);
  console.printText(texts.graphics, ItemEnd::NewLine);
  console.locate(19, 1);
  console.printText(texts.toTheMasses, ItemEnd::NewLine);
  console.locate(20, 1);
  console.printText(texts.web, ItemEnd::NewLine);
  console.locate(21, 1);
  console.printText(texts.email, ItemEnd::NewLine);
  console.locate(22, 1);
  console.printText(texts.phone, ItemEnd::NewLine);
  console.setColor(9);
  // The same names answer each of the first five labels, rows 15 to 19; the contact values for
  // rows 20 to 22 follow and are the same in both languages.
  for (int row = 15; row <= 19; ++row) {
    console.locate(row, 32);
    console.printText(texts.authors, ItemEnd::NewLine);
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
