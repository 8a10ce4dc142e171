// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Key presses from the bytes a terminal sends: characters in UTF-8, control
// bytes, and the xterm escape sequences of the cursor, editing and function
// keys with their modifiers. A terminal reports no key releases, no lone
// modifiers and no Pause key, so those never come from here.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zuh::platform {

class TermKeyDecoder {
 public:
  // How long an ESC, or the start of a sequence, waits for the rest before
  // it is taken as it stands: long enough for a sequence split by a slow
  // link, short enough that a lone Esc feels immediate.
  static constexpr Micros kSequenceTimeout = 80'000;
  // A bracketed paste whose end marker has not come after this silence ends
  // as if it had: a lost marker must not leave every key pasted for good.
  static constexpr Micros kPasteSilence = 1'000'000;

  // Decodes the bytes that arrived at `now`, appending the presses to `out`.
  // An unfinished sequence at the end is kept for the next call.
  void feed(std::string_view bytes, Micros now, std::vector<KeyEvent>& out);

  // When the kept bytes must be taken as they stand, or a paste or an
  // overlong sequence that has gone silent ends; kForever with nothing kept.
  Micros deadline() const;

  // Takes the kept bytes as they stand once their deadline has passed: a
  // lone ESC is the Esc key, a silent paste ends.
  void expire(Micros now, std::vector<KeyEvent>& out);

 private:
  enum class Parse { Done, NeedMore };
  Parse decodeOne(std::string_view bytes, std::size_t& used, bool final, std::vector<KeyEvent>& out);
  void pasteByte(std::string_view bytes, std::size_t& used, std::vector<KeyEvent>& out);
  void discardByte(std::string_view bytes, std::size_t& used);

  std::string pending_;
  Micros pendingSince_ = 0;
  Micros lastBytesAt_ = 0;
  bool pasting_ = false;
  // Inside a sequence too long to be a key, whose final byte has not come.
  bool discarding_ = false;
  bool lastPastedCr_ = false;
};

}  // namespace zuh::platform
