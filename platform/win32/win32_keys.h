// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Keys of a Win32 window in PC terms. WM_KEYDOWN and WM_SYSKEYDOWN carry the
// key's scan code (and whether it came with an E0 prefix) in lParam, WM_CHAR
// the UTF-16 character that the player's own layout made of it. Plain C++,
// with no Windows header, so that it is tested beside the other units.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"

namespace zuh::platform {

// The virtual-key codes that the translation needs by name.
inline constexpr unsigned kVkCancel = 0x03;  // Ctrl+Break
inline constexpr unsigned kVkPause = 0x13;
inline constexpr unsigned kVkNumLock = 0x90;

// The PC key of a key message: its virtual key (wParam) and lParam. None for
// keys a PC keyboard does not have (the Windows keys, media keys) and for the
// fake Shift presses that come with the grey keys.
std::optional<PcKey> pcKeyFromWin32(unsigned virtualKey, std::uint32_t lParam);

// Whether a key message repeats a held key (lParam's previous-state bit).
constexpr bool isRepeat(std::uint32_t lParam) { return (lParam >> 30) & 1; }

// Turns the key messages of one window into the game's key events, in order.
// A key that types text is held back until its WM_CHAR says what the layout
// made of it; the messages of one key come together in the queue, so
// endOfQueue() types a key whose character did not come on the US layout.
class Win32KeyReader {
 public:
  // WM_KEYDOWN and WM_SYSKEYDOWN; `mods` as the key state says at the
  // message. The PC key, when there is one.
  std::optional<PcKey> keyDown(unsigned virtualKey, std::uint32_t lParam, Modifiers mods,
                               std::vector<KeyEvent>& out);
  // WM_CHAR: one UTF-16 code unit.
  void character(char16_t unit, std::vector<KeyEvent>& out);
  // WM_DEADCHAR: the key only starts a character that a later key completes.
  void deadCharacter();
  // The queue holds no more messages for now.
  void endOfQueue(std::vector<KeyEvent>& out);

 private:
  void flush(std::vector<KeyEvent>& out);

  std::optional<PcKey> pendingKey_;  // waits for its WM_CHAR
  Modifiers pendingMods_;
  bool swallowCharacter_ = false;  // the WM_CHAR of a key already delivered
  char16_t highSurrogate_ = 0;
};

}  // namespace zuh::platform
