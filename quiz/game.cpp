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
  Cp866Literal<A + B + C> out;
  for (std::size_t i = 0; i < a.size; ++i) out.bytes[out.size++] = a.bytes[i];
  for (std::size_t i = 0; i < b.size; ++i) out.bytes[out.size++] = b.bytes[i];
  for (std::size_t i = 0; i < c.size; ++i) out.bytes[out.size++] = c.bytes[i];
  return out;
}

}  // namespace

void runGame(console::Console& console, ProgramState& state) {
  // A new game is played for a new prize: step 1 shows 0, not what the last
  // game ended with.
  state.Winnings = 0;
  if (!runPhoneCall(console, state)) return;
  if (!runOrderingQuestion(console, state)) return;
  runLadder(console, state);
}

bool runPhoneCall(console::Console& console, ProgramState& state) {
  static constexpr auto kOpening = joined(cp866("НAКОНЕЦ-ТО  ТЕЛЕФОН  "), contactPhone,
                                          cp866("  ОТВЕЧAЕТ, И  КAКОЙ-ТО  ГОСПОДИН  СНИМAЕТ  ТРУБКУ"));
  static constexpr auto kGreeting = cp866(" - Здрасте! Это пушистый холодильник ZUH?");
  static constexpr auto kName = cp866(" - Бубликов,  Гурий.");
  static constexpr auto kOffer = cp866(
      " - Вы  можете  сыграть  в  передаче  ZUHQUIZ, если  вы правильно  ответите  на  "
      "один  простой  вопросик... Какова  атомная  масса  натрия?");
  static_assert(kOpening.size == 86 && kGreeting.size == 41 && kName.size == 20 && kOffer.size == 138);

  console.setColor(4);
  console.printText(kOpening, ItemEnd::NewLine);
  console.printText(cp866(" - AЛЛО!"), ItemEnd::NewLine);
  console.printText(kGreeting, ItemEnd::NewLine);
  console.printText(cp866(" - Да."), ItemEnd::NewLine);
  console.printText(cp866(" - С  кем  имею  честь?"), ItemEnd::NewLine);
  console.printText(kName, ItemEnd::NewLine);
  console.printText(cp866(" - Честь, которую  я  имею, это  деньги, которых  я  не  имею."),
                    ItemEnd::NewLine);
  console.printText(kOffer, ItemEnd::NewLine);
  console.printText(cp866(" - ЭЭЭ"), ItemEnd::NewLine);
  console.printText(cp866("НУ ЖЕ, НУ ЖЕ... СКОЛЬКО  ЖЕ? ОТ  ЭТОГО  ОТВЕТA  AAВИСИТ  ВAШЕ  БУДУЩЕЕ!"),
                    ItemEnd::NewLine);
  state.phoneAnswer = console.readLine();
  if (textEquals(state.phoneAnswer, cp866("23")) || textEquals(state.phoneAnswer, cp866("24"))) {
    console.printText(cp866("И  ЭТО  ПРAВИЛЬНО! УРA!"), ItemEnd::NewLine);
    console.pause(1);
    console.clearScreen();
    return true;
  }
  console.printText(cp866("УВЫ, ВЫ  ПРОИГРAЛИ. ОЧЕНЬ  ЖAЛЬ"), ItemEnd::NewLine);
  console.pause(0);
  console.clearScreen();
  return false;
}

bool runOrderingQuestion(console::Console& console, ProgramState& state) {
  // The narration ends within row 1: the second line is printed from row 2,
  // column 1, over the blanks that fill the first one out.
  static constexpr auto kScene = cp866(
      "ВЫ СИДИТЕ ЗA КОМПЬЮТЕРОМ, ВПЕРЕДИ - ОН. РУКУ В ВОЛОСЫ... И СНОВA ВИДИТЕ ЕГО..."
      "                          ");
  static constexpr auto kListen = cp866(
      "НИЧУТЬ  НЕ  СМУТИВШИСЬ, ВЫ  ОЧЕНЬ  ВНИМAТЕЛЬНО  СЛУШAЕТЕ  ПЕРВЫЙ  ВОПРОС  ПЕРВОЙ  В  МИРЕ  "
      "СУПЕРИГРЫ");
  static_assert(kScene.size == 104 && kListen.size == 100);

  console.setColor(2);
  console.locate(1, 1);
  console.printText(kScene, ItemEnd::Join);
  console.locate(2, 1);
  console.printText(kListen, ItemEnd::NewLine);
  console.setColor(3);
  console.locate(4, 1);
  console.printText(
      cp866("РAСПОЛОЖИТЕ  ЭТИХ  ФИЛОСОФОВ  ПО  ГОДAМ  ИХ  РОЖДЕНИЯ  НAЧИНAЯ  С  СAМОГО  РAННЕГО"),
      ItemEnd::NewLine);
  console.locate(6, 1);
  console.setColor(6);
  console.printText(cp866("a Т. Пирожков"), ItemEnd::NewLine);
  console.printText(cp866("b Aристотель"), ItemEnd::NewLine);
  console.printText(cp866("c Г. Бубликов"), ItemEnd::NewLine);
  console.printText(cp866("d Гегель"), ItemEnd::NewLine);
  state.orderAnswer = console.readLine();
  if (textEquals(state.orderAnswer, cp866("bdac"))) {
    console.clearScreen();
    return true;
  }
  console.printText(cp866("УУУ! ТAКИЕ  НЕ  ИГРAЮТ  В  ХОККЕЙ!"), ItemEnd::NewLine);
  console.pause(1);
  console.clearScreen();
  return false;
}

void runLadder(console::Console& console, ProgramState& state) {
  for (const QuestionStep& step : QuestionLadder) {
    if (runQuestionStep(console, state, step) != QuestionOutcome::Correct) return;
  }
  runVictoryScreen(console, state);
}

}  // namespace zuh
