// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Keys of a web page in PC terms: KeyboardEvent.code names the physical key,
// KeyboardEvent.key the character that the player's own layout typed.
// Plain C++, so that it is tested beside the other units.
#include <optional>
#include <span>
#include <string_view>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"

namespace zuh::platform {

struct WebCode {
  std::string_view code;  // KeyboardEvent.code
  PcKey key;
};

// Every KeyboardEvent.code that the game can read, with its PC key.
std::span<const WebCode> webCodes();
std::optional<PcKey> pcKeyFromWebCode(std::string_view code);

// The event a keydown makes: `code` and `key` as the browser reports them.
// A character key typed without Ctrl and Alt takes its byte from `key` when
// code page 866 has it (so Cyrillic comes from a Russian layout), else from
// the US layout. None for a code that no PC key has.
std::optional<KeyEvent> webKeyEvent(std::string_view code, std::string_view key, Modifiers mods);

// The press that types `character` (one UTF-8 character), for text that
// comes with no key, as a phone's keyboard or an input method gives it: the
// key that types it on the US layout, or the Russian one for Cyrillic, with
// Shift as needed, so that it arrives as from a keyboard. A line break is
// Enter. None for a character that code page 866 lacks or for more than one.
std::optional<KeyEvent> webTextKeyEvent(std::string_view character);

}  // namespace zuh::platform
