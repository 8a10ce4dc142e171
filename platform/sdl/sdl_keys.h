// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Keys of an SDL window in PC terms. SDL_KEYDOWN carries the key's scan code
// (SDL's, which numbers the keys as the USB keyboard usages do) and the
// modifier bits; SDL_TEXTINPUT the UTF-8 text that the player's own layout
// made of it. No SDL header here, so that the tests read it as the other
// key translations.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"

namespace zuh::platform {

// The PC key of an SDL scan code; none for keys a PC keyboard does not have.
std::optional<PcKey> pcKeyFromSdl(int scancode);

// SDL's modifier bits (SDL_Keymod) as the PC's shift states.
Modifiers modifiersFromSdl(std::uint16_t mod);

// Turns the key and text events of one window into the game's key events, in
// order. A key that types text is held back until its text event says what
// the layout made of it; flush() types a key whose text did not come, as on
// the US layout.
class SdlKeyReader {
 public:
  // SDL_KEYDOWN, with the modifiers it carries. The PC key, when there is one.
  std::optional<PcKey> keyDown(int scancode, std::uint16_t mod, std::vector<KeyEvent>& out);
  // SDL_TEXTINPUT; `modNow` is SDL's modifier state when it is read.
  void text(std::string_view utf8, std::uint16_t modNow, std::vector<KeyEvent>& out);
  void flush(std::vector<KeyEvent>& out);

 private:
  std::optional<PcKey> pendingKey_;  // waits for the text that the host layout makes of it
  Modifiers pendingMods_;
  bool swallowText_ = false;  // the text event of a key already delivered
};

}  // namespace zuh::platform
