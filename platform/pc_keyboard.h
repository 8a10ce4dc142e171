// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The PC keyboard as the BIOS sees it: physical keys by their scan codes, and
// the translation of a key with its modifiers into the character byte and
// scan code of a press. Shared by every backend and by the replay tools, so
// that a key means the same everywhere.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform.h"

namespace zuh::platform {

// Scan code set 1; 0x100 marks the grey keys that a PC keyboard sends with an
// E0 prefix (the separate cursor block, the keypad's Enter and /, the right
// Ctrl and Alt).
// clang-format off
enum class PcKey : std::uint16_t {
  Esc = 0x01, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equals, Backspace, Tab,
  Q = 0x10, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Enter, LeftCtrl,
  A = 0x1E, S, D, F, G, H, J, K, L, Semicolon, Apostrophe, Grave, LeftShift, Backslash,
  Z = 0x2C, X, C, V, B, N, M, Comma, Period, Slash, RightShift, KeypadMultiply, LeftAlt, Space,
  CapsLock,
  F1 = 0x3B, F2, F3, F4, F5, F6, F7, F8, F9, F10, NumLock, ScrollLock,
  Keypad7 = 0x47, Keypad8, Keypad9, KeypadMinus, Keypad4, Keypad5, Keypad6, KeypadPlus,
  Keypad1, Keypad2, Keypad3, Keypad0, KeypadPeriod,
  F11 = 0x57, F12 = 0x58,
  KeypadEnter = 0x11C, RightCtrl = 0x11D, KeypadDivide = 0x135, PrintScreen = 0x137,
  RightAlt = 0x138, Pause = 0x145,
  Home = 0x147, Up, PageUp, Left = 0x14B, Right = 0x14D, End = 0x14F, Down, PageDown, Insert, Delete,
};
// clang-format on

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
};

// The event that pressing `key` with `mods` makes. `layoutCharacter` is the
// code-page-866 byte that the host's keyboard layout typed for the key, Shift
// and Caps Lock applied; without it the US layout is assumed. It is used only
// for character keys pressed without Ctrl and Alt.
KeyEvent translateKey(PcKey key, Modifiers mods, std::optional<std::uint8_t> layoutCharacter = {});

// A key and whether Shift is needed to type `character` (a code-page-866
// byte) on the US layout, or for Cyrillic letters on the Russian one.
struct KeyStroke {
  PcKey key;
  bool shift;
};
std::optional<KeyStroke> keyForCharacter(std::uint8_t character);

// Key names for scripts and messages: "a", "1", "Enter", "F1", "KeypadEnter".
struct NamedKey {
  std::string_view name;
  PcKey key;
};
std::span<const NamedKey> namedKeys();
std::optional<PcKey> keyFromName(std::string_view name);  // case-insensitive
// The comparison keyFromName makes: ASCII letters match either case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zuh::platform
