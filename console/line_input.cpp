// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/line_input.h"

#include <algorithm>

#include "console/line_editor.h"

namespace zuh::console {
namespace {

bool isBlank(Byte b) { return b == ' ' || b == '\t' || b == '\n'; }

}  // namespace

Cp866Text readLine(TextScreen& screen, Keyboard& keyboard) {
  for (;;) {
    placeText(screen, cp866("? "));
    const Cp866Text typed = editLine(screen, keyboard);
    // An empty text is a valid answer and ends the loop; only nullopt asks again.
    if (auto answer = parseLine(typed)) return *answer;
    screen.lineAdvance();
    placeText(screen, cp866("Redo from start"));
    screen.lineAdvance();
  }
}

std::optional<Cp866Text> parseLine(Cp866View line) {
  const auto first = std::find_if_not(line.begin(), line.end(), isBlank);
  if (first == line.end()) return Cp866Text{};
  if (*first == '"') {
    // With no closing quote, close is the end of the line, and the bytes after the opening quote
    // are kept as typed, trailing spaces included.
    const auto close = std::find(first + 1, line.end(), Byte{'"'});
    if (close != line.end() && !std::all_of(close + 1, line.end(), isBlank)) return std::nullopt;
    return Cp866Text(Cp866View(first + 1, close));
  }
  // Quotes protect a comma only when they open the line: "a,b" gives a,b, but x"a,b" is rejected
  // here.
  if (std::find(first, line.end(), Byte{','}) != line.end()) return std::nullopt;
  auto last = line.end();
  while (last != first && *(last - 1) == ' ') --last;
  return Cp866Text(Cp866View(first, last));
}

}  // namespace zuh::console
