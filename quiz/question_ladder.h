// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The fifteen questions of the ladder: the host's commentary, the question,
// the four options, which keys are right, the prize, and what a wrong answer
// shows. Data only; the question screen decides where and in what colour.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "console/cp866_text.h"
#include "console/text_screen.h"

namespace zuh {

struct TextPosition {
  int row = 1;     // 1-25
  int column = 1;  // 1-80
};

// One item of the host's commentary. Its length, its end and its blanks
// decide where the next item lands, so they are part of the layout.
struct HostText {
  console::Cp866View text;
  console::ItemEnd end = console::ItemEnd::NewLine;
  std::optional<TextPosition> position;  // none: where the previous item left the cursor
};

struct QuestionStep {
  std::span<const HostText> hostTexts;  // one to three items, printed in order
  console::Cp866View question;
  std::array<console::Cp866View, 4> options;       // for the keys a, b, c and d
  std::string_view correctKeys;                    // the option letters that count as right: "c", "abcd"
  float prize = 0;                                 // roubles, stored in Winnings by a right answer
  std::optional<console::Cp866View> wrongMessage;  // none: a wrong key leaves without a word
};

// The letters of the option keys, in the order of the options.
inline constexpr std::string_view kOptionKeys = "abcd";

// The ladder, from the first question to the million.
extern const std::array<QuestionStep, 15> QuestionLadder;  // NOLINT: the game's own name for it
// The same ladder in English: the same keys, prizes and layout.
extern const std::array<QuestionStep, 15> EnglishQuestionLadder;  // NOLINT: as QuestionLadder

}  // namespace zuh
