// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "quiz/game.h"

#include <cstddef>

#include "quiz/question_ladder.h"
#include "quiz/question_screen.h"
#include "quiz/victory_screen.h"
#include "state/contact.h"

namespace zuh {

using console::cp866;
using console::Cp866Literal;
using console::ItemEnd;
using console::textEquals;

namespace {

// One text made of three at compile time, for the call's opening line that
// holds the contact number.
template <std::size_t A, std::size_t B, std::size_t C>
consteval Cp866Literal<A + B + C> joined(const Cp866Literal<A>& a, const Cp866Literal<B>& b,
                                         const Cp866Literal<C>& c) {
  // The size of out doubles as the write position, so the three loops run on without an offset,
  // and in the end it is the sum of the three sizes. Being consteval, a write past the end of
  // bytes would stop the build instead of corrupting memory.
  Cp866Literal<A + B + C> out;
  for (std::size_t i = 0; i < a.size; ++i) out.bytes[out.size++] = a.bytes[i];
  for (std::size_t i = 0; i < b.size; ++i) out.bytes[out.size++] = b.bytes[i];
  for (std::size_t i = 0; i < c.size; ++i) out.bytes[out.size++] = c.bytes[i];
  return out;
}

}  // namespace

// A chain of gates: the phone call and then the ordering question must each return true before the
// ladder starts. Neither touches Winnings, so a game lost there ends with the 0 set here.
void runGame(console::Console& console, ProgramState& state) {
  // A new game is played for a new prize: step 1 shows 0, not what the last
  // game ended with.
  state.Winnings = 0;
  // A losing question has already shown its message, paused and cleared the screen, so nothing is
  // left to do here but return.
  if (!runPhoneCall(console, state)) return;
  if (!runOrderingQuestion(console, state)) return;
  runLadder(console, state);
}

namespace {

// The telephone call: ten lines from row 1, each with NewLine. The first
// and the eighth take two rows each, so the answer is typed on row 13.
struct PhoneCallTexts {
  // The tables below fill these by position, so two swapped texts would still compile. The first
  // ten stand in the order in which runPhoneCall prints them.
  console::Cp866View opening, hello, greeting, yes, whoIsIt, name, honour, offer, umm, hurry;
  // Only one of these two is printed, after the answer has been read.
  console::Cp866View right, lost;
};
constexpr auto kRussianOpening = joined(cp866("НAКОНЕЦ-ТО  ТЕЛЕФОН  "), contactPhone,
                                        cp866("  ОТВЕЧAЕТ, И  КAКОЙ-ТО  ГОСПОДИН  СНИМAЕТ  ТРУБКУ"));
// The two blanks at the end bring the line to the same 86 characters as the Russian one.
constexpr auto kEnglishOpening = joined(cp866("AT LAST THE PHONE "), contactPhone,
                                        cp866(" ANSWERS AND SOME GENTLEMAN OR OTHER TAKES THE CALL  "));
constexpr PhoneCallTexts kRussianPhoneCall{
    kRussianOpening,
    txt<" - AЛЛО!">,
    txt<" - Здрасте! Это пушистый холодильник ZUH?">,
    txt<" - Да.">,
    txt<" - С  кем  имею  честь?">,
    txt<" - Бубликов,  Гурий.">,
    txt<" - Честь, которую  я  имею, это  деньги, которых  я  не  имею.">,
    txt<" - Вы  можете  сыграть  в  передаче  ZUHQUIZ, если  вы правильно  ответите  на  "
        "один  простой  вопросик... Какова  атомная  масса  натрия?">,
    txt<" - ЭЭЭ">,
    txt<"НУ ЖЕ, НУ ЖЕ... СКОЛЬКО  ЖЕ? ОТ  ЭТОГО  ОТВЕТA  AAВИСИТ  ВAШЕ  БУДУЩЕЕ!">,
    txt<"И  ЭТО  ПРAВИЛЬНО! УРA!">,
    txt<"УВЫ, ВЫ  ПРОИГРAЛИ. ОЧЕНЬ  ЖAЛЬ">,
};
constexpr PhoneCallTexts kEnglishPhoneCall{
    kEnglishOpening,
    txt<" - HELLO">,
    txt<" - Hi! Is this fluffy refrigerator ZUH?">,
    txt<" - Yep">,
    txt<" - And your honour is?">,
    txt<" - Bublikov,  Guriy.">,
    txt<" - Spotless, sir: not  a  penny  has  ever  stained  it.">,
    txt<" - You  can  play  on  the  show  ZUHQUIZ  if  you  answer  one  simple  little  "
        "question... What  is  the  atomic  mass  of  sodium?">,
    txt<" - Umm">,
    txt<"COME ON, COME ON... HOW MUCH? YOUR WHOLE FUTURE DEPENDS ON THIS ANSWER!">,
    txt<"THAT'S  RIGHT! HOORAY!">,
    txt<"ALAS, YOU  LOST. SUCH  A  PITY">,
};
// At 80 columns, 86 characters fill one row and 6 cells of the next. A contact number of another
// length changes the sum and fails here, before it can shift the rows below.
static_assert(kRussianOpening.size == 86 && kEnglishOpening.size == 86);
// The offer needs its second row too: 138 is 80 + 58. The English text may be shorter, but with 80
// or fewer the answer would move up a row.
static_assert(kRussianPhoneCall.offer.size() == 138 && kEnglishPhoneCall.offer.size() > 80 &&
              kEnglishPhoneCall.offer.size() <= 138);

// The ordering question. The first line of narration ends within row 1 and
// is filled out with blanks to its length: the second is printed from row 2,
// column 1, over them.
struct OrderingTexts {
  // Filled by position as well; wrong is printed only after a failed answer.
  console::Cp866View scene, listen, instruction, optionA, optionB, optionC, optionD, wrong;
};
constexpr OrderingTexts kRussianOrdering{
    txt<"ВЫ СИДИТЕ ЗA КОМПЬЮТЕРОМ, ВПЕРЕДИ - ОН. РУКУ В ВОЛОСЫ... И СНОВA ВИДИТЕ ЕГО..."
        "                          ">,
    txt<"НИЧУТЬ  НЕ  СМУТИВШИСЬ, ВЫ  ОЧЕНЬ  ВНИМAТЕЛЬНО  СЛУШAЕТЕ  ПЕРВЫЙ  ВОПРОС  ПЕРВОЙ  В  МИРЕ  "
        "СУПЕРИГРЫ">,
    txt<"РAСПОЛОЖИТЕ  ЭТИХ  ФИЛОСОФОВ  ПО  ГОДAМ  ИХ  РОЖДЕНИЯ  НAЧИНAЯ  С  СAМОГО  РAННЕГО">,
    txt<"a Т. Пирожков">,
    txt<"b Aристотель">,
    txt<"c Г. Бубликов">,
    txt<"d Гегель">,
    txt<"УУУ! ТAКИЕ  НЕ  ИГРAЮТ  В  ХОККЕЙ!">,
};
// The same four in the same letters, so that "bdac" is still the answer.
constexpr OrderingTexts kEnglishOrdering{
    txt<"YOU SIT AT THE COMPUTER. AHEAD - HIM. HAND IN HAIR... AND YOU SEE HIM AGAIN..."
        "                          ">,
    txt<"UNABASHED,  YOU LISTEN VERY CLOSELY TO THE  FIRST QUESTION OF THE WORLD'S FIRST "
        "SUPERGAME           ">,
    txt<"PUT  THESE  PHILOSOPHERS  IN  ORDER  OF  THEIR  BIRTH  YEARS, THE  EARLIEST  FIRST">,
    txt<"a T. Pirozhkov">,
    txt<"b Aristotle">,
    txt<"c G. Bublikov">,
    txt<"d Hegel">,
    txt<"BOOO! TO THE PENALTY BOX WITH YOU!">,
};
// 78 characters of text and 26 blanks: the first 80 cells fill row 1, and the 24 that run on into
// row 2 are all blank, so overprinting loses no words.
static_assert(kRussianOrdering.scene.size() == 104 && kEnglishOrdering.scene.size() == 104);
// More than 80 and at most 100 characters take rows 2 and 3, which leaves row 4 free for the
// instruction.
static_assert(kRussianOrdering.listen.size() == 100 && kEnglishOrdering.listen.size() > 80 &&
              kEnglishOrdering.listen.size() <= 100);
// 82 characters take row 4 and two cells of row 5, so the options can start on row 6.
static_assert(kRussianOrdering.instruction.size() == 82 && kEnglishOrdering.instruction.size() == 82);

}  // namespace

// Nothing here positions the cursor: the lines start where it stands, so the row layout holds only
// if the caller leaves it at the top left.
bool runPhoneCall(console::Console& console, ProgramState& state) {
  const PhoneCallTexts& texts = inLanguage(state.language, kRussianPhoneCall, kEnglishPhoneCall);
  // Set once, this colour serves the whole call, including the verdict.
  console.setColor(4);
  console.printText(texts.opening, ItemEnd::NewLine);
  console.printText(texts.hello, ItemEnd::NewLine);
  console.printText(texts.greeting, ItemEnd::NewLine);
  console.printText(texts.yes, ItemEnd::NewLine);
  console.printText(texts.whoIsIt, ItemEnd::NewLine);
  console.printText(texts.name, ItemEnd::NewLine);
  console.printText(texts.honour, ItemEnd::NewLine);
  console.printText(texts.offer, ItemEnd::NewLine);
  console.printText(texts.umm, ItemEnd::NewLine);
  console.printText(texts.hurry, ItemEnd::NewLine);
  // The answer is kept in the program state, not in a local, so it outlasts the call.
  state.phoneAnswer = console.readLine();
  // The answer is compared as text, not as a number. Sodium's atomic mass is about 22.99, hence
  // 23; 24 is accepted as well.
  if (textEquals(state.phoneAnswer, cp866("23")) || textEquals(state.phoneAnswer, cp866("24"))) {
    console.printText(texts.right, ItemEnd::NewLine);
    console.pause(1);
    console.clearScreen();
    return true;
  }
  console.printText(texts.lost, ItemEnd::NewLine);
  console.pause(0);
  console.clearScreen();
  return false;
}

bool runOrderingQuestion(console::Console& console, ProgramState& state) {
  const OrderingTexts& texts = inLanguage(state.language, kRussianOrdering, kEnglishOrdering);
  console.setColor(2);
  console.locate(1, 1);
  console.printText(texts.scene, ItemEnd::Join);
  // The explicit move back to column 1 puts the second line over the blanks left by the first,
  // wherever that one left the cursor.
  console.locate(2, 1);
  console.printText(texts.listen, ItemEnd::NewLine);
  console.setColor(3);
  console.locate(4, 1);
  console.printText(texts.instruction, ItemEnd::NewLine);
  // The four options take rows 6 to 9, one each, so the answer is typed on row 10.
  console.locate(6, 1);
  console.setColor(6);
  console.printText(texts.optionA, ItemEnd::NewLine);
  console.printText(texts.optionB, ItemEnd::NewLine);
  console.printText(texts.optionC, ItemEnd::NewLine);
  console.printText(texts.optionD, ItemEnd::NewLine);
  state.orderAnswer = console.readLine();
  // The letters go from the earliest birth to the latest: b (Aristotle) and d (Hegel) come first,
  // then a and c.
  if (textEquals(state.orderAnswer, cp866("bdac"))) {
    console.clearScreen();
    return true;
  }
  console.printText(texts.wrong, ItemEnd::NewLine);
  console.pause(1);
  console.clearScreen();
  return false;
}

void runLadder(console::Console& console, ProgramState& state) {
  // The ladder is picked once, before the first step, so a change of state.language during the
  // game would not switch the questions midway.
  for (const QuestionStep& step : inLanguage(state.language, QuestionLadder, EnglishQuestionLadder)) {
    // Any outcome but Correct ends the ladder at once, so the victory screen is reached only when
    // the loop runs out of steps. The caller is not told which way it ended.
    if (runQuestionStep(console, state, step) != QuestionOutcome::Correct) return;
  }
  runVictoryScreen(console, state);
}

}  // namespace zuh
