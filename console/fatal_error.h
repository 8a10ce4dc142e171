// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Errors after which the console cannot go on, such as a path it cannot read.
// The part that meets one throws FatalError; the Console operation that
// called it shows the message at the cursor, waits for a key and ends the
// program, so the player sees what happened and the run still ends cleanly.
#include <stdexcept>

#include "console/cp866_text.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zuh::console {

inline constexpr auto kIllegalFunctionCall = cp866("Illegal function call");
inline constexpr auto kOutOfMemory = cp866("Out of memory");

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(Cp866View message);
  Cp866View message() const { return message_; }

 private:
  Cp866Text message_;
};

// From column 1 of the cursor's row (the next row when the cursor is not in
// column 1), in white: the message, then a line asking for a key. Waits for
// a key to go down after the message is shown, then ends the program with
// status 0 (ProgramExit).
[[noreturn]] void reportFatalError(TextScreen& screen, Keyboard& keyboard, Cp866View message);

}  // namespace zuh::console
