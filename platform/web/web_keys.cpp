// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/web/web_keys.h"

#include <cstdint>

#include "platform/cp866.h"
#include "platform/utf8.h"

namespace zuh::platform {
namespace {

// clang-format off
constexpr WebCode kCodes[] = {
    {"Escape", PcKey::Esc}, {"Digit1", PcKey::Digit1}, {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3}, {"Digit4", PcKey::Digit4}, {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6}, {"Digit7", PcKey::Digit7}, {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9}, {"Digit0", PcKey::Digit0}, {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals}, {"Backspace", PcKey::Backspace}, {"Tab", PcKey::Tab},
    {"KeyQ", PcKey::Q}, {"KeyW", PcKey::W}, {"KeyE", PcKey::E}, {"KeyR", PcKey::R},
    {"KeyT", PcKey::T}, {"KeyY", PcKey::Y}, {"KeyU", PcKey::U}, {"KeyI", PcKey::I},
    {"KeyO", PcKey::O}, {"KeyP", PcKey::P}, {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket}, {"Enter", PcKey::Enter}, {"ControlLeft", PcKey::LeftCtrl},
    {"KeyA", PcKey::A}, {"KeyS", PcKey::S}, {"KeyD", PcKey::D}, {"KeyF", PcKey::F},
    {"KeyG", PcKey::G}, {"KeyH", PcKey::H}, {"KeyJ", PcKey::J}, {"KeyK", PcKey::K},
    {"KeyL", PcKey::L}, {"Semicolon", PcKey::Semicolon}, {"Quote", PcKey::Apostrophe},
    {"Backquote", PcKey::Grave}, {"ShiftLeft", PcKey::LeftShift}, {"Backslash", PcKey::Backslash},
    {"IntlBackslash", PcKey::Backslash}, {"KeyZ", PcKey::Z}, {"KeyX", PcKey::X},
    {"KeyC", PcKey::C}, {"KeyV", PcKey::V}, {"KeyB", PcKey::B}, {"KeyN", PcKey::N},
    {"KeyM", PcKey::M}, {"Comma", PcKey::Comma}, {"Period", PcKey::Period},
    {"Slash", PcKey::Slash}, {"ShiftRight", PcKey::RightShift},
    {"NumpadMultiply", PcKey::KeypadMultiply}, {"AltLeft", PcKey::LeftAlt},
    {"Space", PcKey::Space}, {"CapsLock", PcKey::CapsLock}, {"F1", PcKey::F1},
    {"F2", PcKey::F2}, {"F3", PcKey::F3}, {"F4", PcKey::F4}, {"F5", PcKey::F5},
    {"F6", PcKey::F6}, {"F7", PcKey::F7}, {"F8", PcKey::F8}, {"F9", PcKey::F9},
    {"F10", PcKey::F10}, {"NumLock", PcKey::NumLock}, {"ScrollLock", PcKey::ScrollLock},
    {"Numpad7", PcKey::Keypad7}, {"Numpad8", PcKey::Keypad8}, {"Numpad9", PcKey::Keypad9},
    {"NumpadSubtract", PcKey::KeypadMinus}, {"Numpad4", PcKey::Keypad4},
    {"Numpad5", PcKey::Keypad5}, {"Numpad6", PcKey::Keypad6}, {"NumpadAdd", PcKey::KeypadPlus},
    {"Numpad1", PcKey::Keypad1}, {"Numpad2", PcKey::Keypad2}, {"Numpad3", PcKey::Keypad3},
    {"Numpad0", PcKey::Keypad0}, {"NumpadDecimal", PcKey::KeypadPeriod}, {"F11", PcKey::F11},
    {"F12", PcKey::F12}, {"NumpadEnter", PcKey::KeypadEnter}, {"ControlRight", PcKey::RightCtrl},
    {"NumpadDivide", PcKey::KeypadDivide}, {"PrintScreen", PcKey::PrintScreen},
    {"AltRight", PcKey::RightAlt}, {"Pause", PcKey::Pause}, {"Home", PcKey::Home},
    {"ArrowUp", PcKey::Up}, {"PageUp", PcKey::PageUp}, {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right}, {"End", PcKey::End}, {"ArrowDown", PcKey::Down},
    {"PageDown", PcKey::PageDown}, {"Insert", PcKey::Insert}, {"Delete", PcKey::Delete},
};
// clang-format on

// The one character `text` holds, or none when it holds more (a key name
// such as "Enter") or is not well-formed UTF-8.
std::optional<char32_t> singleCharacter(std::string_view text) {
  // decodeUtf8 reads the first byte without checking the length, so an empty string has to be
  // turned away here.
  if (text.empty()) return std::nullopt;
  const Utf8Char c = decodeUtf8(text);
  // The decoded form must span the whole string. "Enter" decodes as E with 1 of its 5 bytes used
  // and is refused, while the two bytes D0 B9 are both used and give U+0439.
  if (c.kind != Utf8Char::Kind::Character || c.used != text.size()) return std::nullopt;
  return c.character;
}

}  // namespace

// The span points at a constant table that lives as long as the program. WebPlatform joins these
// codes with spaces and the page splits them again, so no code may contain a space.
std::span<const WebCode> webCodes() { return kCodes; }

// An exact, case-sensitive search from the front of the table. Two codes may share a key, as
// Backslash and IntlBackslash do, so a key does not lead back to a single code.
std::optional<PcKey> pcKeyFromWebCode(std::string_view code) {
  for (const auto& c : kCodes)
    if (c.code == code) return c.key;
  return std::nullopt;
}

// Translates the key as on the US layout first, to learn whether it types text at all, and only
// then lets the character in `key` replace the US one.
std::optional<KeyEvent> webKeyEvent(std::string_view code, std::string_view key, Modifiers mods) {
  const auto pc = pcKeyFromWebCode(code);
  if (!pc) return std::nullopt;
  const KeyEvent us = translateKey(*pc, mods);
  // Tested on the US character, not on `key`: with Ctrl or Alt held, or for a key like Enter, the
  // US event stands whatever the layout reports.
  const bool typesText =
      us.kind == KeyEvent::Kind::Press && us.character >= 32 && us.character < 127 && !mods.ctrl && !mods.alt;
  if (!typesText) return us;
  const auto c = singleCharacter(key);
  // Empty when `key` is a name or malformed, or when the code page lacks the character. A byte
  // therefore implies that `c` is set, which the test below relies on when it reads *c.
  const auto byte = c ? unicodeToCp866(*c) : std::nullopt;
  // Control characters are no typed text: a layout that reports one keeps the US character.
  if (!byte || *byte < 32 || *c == 0x7F) return us;
  // For KeyQ with "й" the byte is 0xA9: the key stays Q and only the character changes.
  return translateKey(*pc, mods, *byte);
}

std::optional<KeyEvent> webTextKeyEvent(std::string_view character) {
  const auto c = singleCharacter(character);
  if (!c) return std::nullopt;
  // Has to come before the test for bytes below 32, which would drop both line breaks. A CR LF
  // pair in one string is two characters and was already refused above.
  if (*c == U'\n' || *c == U'\r') return translateKey(PcKey::Enter, {});
  const auto byte = unicodeToCp866(*c);
  // No physical key is known here, so there is no US character to fall back on as in webKeyEvent,
  // and the text is dropped.
  if (!byte || *byte < 32) return std::nullopt;
  const auto stroke = keyForCharacter(*byte);
  // A character that no key of either layout types (a pseudographic symbol)
  // comes as a keypad Alt code does: its byte alone.
  if (!stroke) return KeyEvent{KeyEvent::Kind::Press, *byte, 0};
  Modifiers mods;
  mods.shift = stroke->shift;
  // The byte goes along with the key, as in webKeyEvent, so that a Cyrillic letter is not replaced
  // by the key's US character.
  return translateKey(stroke->key, mods, *byte);
}

}  // namespace zuh::platform
