// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/sdl/sdl_keys.h"

#include <SDL_keyboard.h>

#include "platform/cp866.h"
#include "platform/utf8.h"

namespace zuh::platform {
namespace {

// Turns SDL key-down and text events into the key events the console reads. A key that types no
// text, or is pressed with Ctrl or Alt, makes its event at once; a character key waits as the one
// pending key until its text event brings the byte of the host's layout. If no usable text comes,
// the next key down or a flush sends the pending key with its US character. Events therefore come
// out in the order of the presses, as long as the caller passes each key down before its text.
struct ScancodeMapping {
  int sdl;
  PcKey pc;
};

// Searched from the front by SDL scan code. Two pairs of SDL codes share one PC key: the extra
// non-US backslash key reads as Backslash and SysReq as PrintScreen.
constexpr ScancodeMapping kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Esc},
    {SDL_SCANCODE_1, PcKey::Digit1},
    {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4},
    {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7},
    {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0},
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_Q, PcKey::Q},
    {SDL_SCANCODE_W, PcKey::W},
    {SDL_SCANCODE_E, PcKey::E},
    {SDL_SCANCODE_R, PcKey::R},
    {SDL_SCANCODE_T, PcKey::T},
    {SDL_SCANCODE_Y, PcKey::Y},
    {SDL_SCANCODE_U, PcKey::U},
    {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O},
    {SDL_SCANCODE_P, PcKey::P},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_LCTRL, PcKey::LeftCtrl},
    {SDL_SCANCODE_A, PcKey::A},
    {SDL_SCANCODE_S, PcKey::S},
    {SDL_SCANCODE_D, PcKey::D},
    {SDL_SCANCODE_F, PcKey::F},
    {SDL_SCANCODE_G, PcKey::G},
    {SDL_SCANCODE_H, PcKey::H},
    {SDL_SCANCODE_J, PcKey::J},
    {SDL_SCANCODE_K, PcKey::K},
    {SDL_SCANCODE_L, PcKey::L},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_LSHIFT, PcKey::LeftShift},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_Z, PcKey::Z},
    {SDL_SCANCODE_X, PcKey::X},
    {SDL_SCANCODE_C, PcKey::C},
    {SDL_SCANCODE_V, PcKey::V},
    {SDL_SCANCODE_B, PcKey::B},
    {SDL_SCANCODE_N, PcKey::N},
    {SDL_SCANCODE_M, PcKey::M},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_RSHIFT, PcKey::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_LALT, PcKey::LeftAlt},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_CAPSLOCK, PcKey::CapsLock},
    {SDL_SCANCODE_F1, PcKey::F1},
    {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4},
    {SDL_SCANCODE_F5, PcKey::F5},
    {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7},
    {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_RCTRL, PcKey::RightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide},
    {SDL_SCANCODE_PRINTSCREEN, PcKey::PrintScreen},
    {SDL_SCANCODE_SYSREQ, PcKey::PrintScreen},
    {SDL_SCANCODE_RALT, PcKey::RightAlt},
    {SDL_SCANCODE_PAUSE, PcKey::Pause},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
};

// Judges by the US character, since the layout's is not known yet. The range 32 to 126 takes Space
// and printable ASCII and leaves out keys with character 0 and control characters such as Enter's
// 13, so those never wait for text.
constexpr bool typesText(const KeyEvent& us, Modifiers mods) {
  return us.kind == KeyEvent::Kind::Press && us.character >= 32 && us.character < 127 && !mods.ctrl &&
         !mods.alt;
}

}  // namespace

std::optional<PcKey> pcKeyFromSdl(int scancode) {
  for (const auto& m : kScancodes)
    if (m.sdl == scancode) return m.pc;
  return std::nullopt;
}

// The values fill Modifiers by position, so their order must follow its fields. Each of the Shift,
// Ctrl and Alt masks covers both the left and the right key.
Modifiers modifiersFromSdl(std::uint16_t mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CAPS) != 0,
          (mod & KMOD_NUM) != 0};
}

std::optional<PcKey> SdlKeyReader::keyDown(int scancode, std::uint16_t mod, std::vector<KeyEvent>& out) {
  // A key still waiting here got no text; it must go out before anything the new key adds.
  flush(out);
  const auto key = pcKeyFromSdl(scancode);
  const Modifiers mods = modifiersFromSdl(mod);
  // The host may still make text of a key pressed with Ctrl or Alt
  // (Ctrl+1 as "1", Alt+A as "a"); the press made here is the whole key.
  swallowText_ = key && (mods.ctrl || mods.alt);
  // An unmapped key has left swallowText_ false, so text it types can still come through text()
  // without a key.
  if (!key) return std::nullopt;
  const KeyEvent us = translateKey(*key, mods);
  // A character key's byte comes from the layout, in the text event that follows.
  if (typesText(us, mods)) {
    // The modifiers are kept with the key because they may have changed by the time it is sent.
    pendingKey_ = key;
    pendingMods_ = mods;
  } else {
    out.push_back(us);
  }
  // The key is returned even while its event is only pending, so a result does not mean that out
  // has grown.
  return key;
}

void SdlKeyReader::text(std::string_view utf8, std::uint16_t modNow, std::vector<KeyEvent>& out) {
  // Drops the whole text event, and the flag covers just one. A pending key is left as it is, for
  // flush() to send.
  if (swallowText_ || (modNow & (KMOD_ALT | KMOD_CTRL))) {
    swallowText_ = false;
    return;
  }
  while (!utf8.empty()) {
    const Utf8Char c = decodeUtf8(utf8);
    // An unfinished sequence at the end is dropped, not kept for the next event.
    if (c.kind == Utf8Char::Kind::Incomplete) break;
    utf8.remove_prefix(c.used);
    if (c.kind != Utf8Char::Kind::Character) continue;
    const auto byte = unicodeToCp866(c.character);
    // A character without a byte leaves the key pending for the next one, or for flush().
    if (!byte) continue;
    // Only the first usable character belongs to the key. With A pending, "ab" sends "a" as that
    // key and "b" through the other branch with scan code 0x30.
    if (pendingKey_) {
      out.push_back(translateKey(*pendingKey_, pendingMods_, *byte));
      pendingKey_.reset();
    } else {
      // Text with no key behind it (an input method, a tool typing).
      const auto stroke = keyForCharacter(*byte);
      // The mask removes the 0x100 mark of grey keys, which does not fit the byte: 0x135 would
      // become 0x35. A character that no key types gets scan code 0.
      out.push_back(
          {KeyEvent::Kind::Press, *byte,
           stroke ? static_cast<std::uint8_t>(static_cast<int>(stroke->key) & 0xFF) : std::uint8_t{0}});
    }
  }
}

// Sends the pending key as on the US layout, or adds nothing if none waits. Without this call, a
// key whose text never comes stays unsent until the next key down.
void SdlKeyReader::flush(std::vector<KeyEvent>& out) {
  if (!pendingKey_) return;
  out.push_back(translateKey(*pendingKey_, pendingMods_));
  pendingKey_.reset();
}

}  // namespace zuh::platform
