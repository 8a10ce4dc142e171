// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "quiz/question_screen.h"

namespace zuh {
namespace {

using console::cp866;
using console::ItemEnd;
using console::KeyString;
using console::textEquals;

constexpr auto kEsc = cp866("\x1b");

// Whether the key is the one-byte text of one of these option letters.
bool isOneOf(const KeyString& key, std::string_view letters) {
  // A key passes only by matching one whole one-letter text, so the order of the letters does not
  // matter and an empty list of letters matches nothing.
  for (char letter : letters) {
    const console::Byte text[] = {static_cast<console::Byte>(letter)};
    if (textEquals(key, text)) return true;
  }
  return false;
}

// The label ends before column 29 and the number's zone puts the currency
// at column 43, in either edition.
struct PrizeLineTexts {
  console::Cp866View label, currency;
};
constexpr PrizeLineTexts kRussianPrizeLine{txt<"Ваш выигрыш: ">, txt<"руб.">};
constexpr PrizeLineTexts kEnglishPrizeLine{txt<"Your prize: ">, txt<"rub.">};

}  // namespace

// Leaves colour 1 set and the cursor below row 20, so a caller that prints next has to set its own
// colour and position, as runQuestionStep does.
void printPrizeLine(console::Console& console, const ProgramState& state) {
  const PrizeLineTexts& texts = inLanguage(state.language, kRussianPrizeLine, kEnglishPrizeLine);
  console.locate(20, 10);
  console.setColor(1);
  console.printText(texts.label, ItemEnd::NextZone);
  console.printNumber(state.Winnings, ItemEnd::NextZone);
  console.printText(texts.currency, ItemEnd::NewLine);
}

// Each round redraws the whole step and polls once, so a key that decides nothing just leads to
// the next round. Winnings changes only on a right answer; a wrong one or ESC leaves the earlier
// prize in place for the caller.
QuestionOutcome runQuestionStep(console::Console& console, ProgramState& state, const QuestionStep& step) {
  for (;;) {
    printPrizeLine(console, state);
    console.setColor(3);
    console.locate(1, 1);
    for (const HostText& item : step.hostTexts) {
      // An item without a position continues from the cursor the previous item's end left, so
      // reordering the items or changing an end moves the ones after it.
      if (item.position) console.locate(item.position->row, item.position->column);
      console.printText(item.text, item.end);
    }
    console.locate(7, 2);
    console.setColor(14);
    console.printText(step.question, ItemEnd::NewLine);
    console.locate(10, 2);
    console.setColor(2);
    console.printText(step.options[0], ItemEnd::NewLine);
    console.locate(11, 2);
    console.printText(step.options[1], ItemEnd::NewLine);
    console.locate(12, 2);
    console.printText(step.options[2], ItemEnd::NewLine);
    console.locate(13, 2);
    console.printText(step.options[3], ItemEnd::NewLine);

    state.lastKey = console.pollKey();
    // The right letters are tested first because they are option keys too: after the test below, a
    // right "c" would count as wrong. With correctKeys "abcd" no option key reaches that test.
    if (isOneOf(state.lastKey, step.correctKeys)) {
      state.Winnings = step.prize;
      console.clearScreen();
      return QuestionOutcome::Correct;
    }
    if (isOneOf(state.lastKey, kOptionKeys)) {
      // Row 14, column 1, where option d left the cursor, still in colour 2.
      if (step.wrongMessage) {
        console.printText(*step.wrongMessage, ItemEnd::NewLine);
        // The message has to stand for a while here, since the clear that follows wipes it.
        console.pause(1);
      }
      console.clearScreen();
      return QuestionOutcome::Wrong;
    }
    if (textEquals(state.lastKey, kEsc)) {
      console.clearScreen();
      return QuestionOutcome::Quit;
    }
  }
}

}  // namespace zuh
