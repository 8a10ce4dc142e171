// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Modifier sets and key events for the tables of the key translation tests.
#include <cstdint>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"

namespace zuh::platform::key_events {

inline constexpr Modifiers kNone{};
inline constexpr Modifiers kShift{.shift = true};
inline constexpr Modifiers kCtrl{.ctrl = true};
inline constexpr Modifiers kAlt{.alt = true};
inline constexpr Modifiers kCaps{.capsLock = true};
inline constexpr Modifiers kNum{.numLock = true};

constexpr KeyEvent press(int character, int scan) {
  return {KeyEvent::Kind::Press, static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}
inline constexpr KeyEvent kKeyDown{KeyEvent::Kind::KeyDown, 0, 0};
inline constexpr KeyEvent kPause{KeyEvent::Kind::Pause, 0, 0};
inline constexpr KeyEvent kCtrlBreak{KeyEvent::Kind::CtrlBreak, 0, 0};

}  // namespace zuh::platform::key_events
