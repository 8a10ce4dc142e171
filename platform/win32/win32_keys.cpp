// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/win32/win32_keys.h"

#include "platform/cp866.h"

namespace zuh::platform {
namespace {

constexpr bool typesText(const KeyEvent& us, Modifiers mods) {
  return us.kind == KeyEvent::Kind::Press && us.character >= 32 && us.character < 127 && !mods.ctrl &&
         !mods.alt;
}

bool isPcKey(int code) {
  for (const auto& named : namedKeys())
    if (static_cast<int>(named.key) == code) return true;
  return false;
}

}  // namespace

std::optional<PcKey> pcKeyFromWin32(unsigned virtualKey, std::uint32_t lParam) {
  // Windows gives Pause the scan code of Num Lock and Num Lock an E0 prefix
  // it does not have on the wire; their virtual keys tell them apart.
  if (virtualKey == kVkPause || virtualKey == kVkCancel) return PcKey::Pause;
  if (virtualKey == kVkNumLock) return PcKey::NumLock;
  const int scan = static_cast<int>((lParam >> 16) & 0xFF);
  const bool extended = (lParam >> 24) & 1;
  if (scan == 0x56 && !extended) return PcKey::Backslash;  // the extra key of European keyboards
  const int code = scan | (extended ? 0x100 : 0);
  if (scan == 0 || !isPcKey(code)) return std::nullopt;
  return static_cast<PcKey>(code);
}

std::optional<PcKey> Win32KeyReader::keyDown(unsigned virtualKey, std::uint32_t lParam, Modifiers mods,
                                             std::vector<KeyEvent>& out) {
  flush(out);
  highSurrogate_ = 0;
  const auto key = pcKeyFromWin32(virtualKey, lParam);
  swallowCharacter_ = false;
  if (!key) return std::nullopt;
  if (virtualKey == kVkCancel) {
    // Only Ctrl makes this virtual key, whatever the key state says by now.
    mods.ctrl = true;
  }
  const KeyEvent us = translateKey(*key, mods);
  if (typesText(us, mods)) {
    pendingKey_ = key;
    pendingMods_ = mods;
  } else {
    out.push_back(us);
    // Enter, Esc, Backspace, Tab and Ctrl+letters make a WM_CHAR too.
    swallowCharacter_ = true;
  }
  return key;
}

void Win32KeyReader::character(char16_t unit, std::vector<KeyEvent>& out) {
  if (swallowCharacter_) {
    swallowCharacter_ = false;
    return;
  }
  char32_t c = unit;
  if (unit >= 0xD800 && unit < 0xDC00) {
    highSurrogate_ = unit;
    return;
  }
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (!highSurrogate_) return;
    c = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    highSurrogate_ = 0;
  }
  const auto byte = unicodeToCp866(c);
  if (pendingKey_) {
    // A character that code page 866 lacks, or a control character, types
    // the key as on the US layout.
    if (byte && *byte >= 32)
      out.push_back(translateKey(*pendingKey_, pendingMods_, *byte));
    else
      out.push_back(translateKey(*pendingKey_, pendingMods_));
    pendingKey_.reset();
    return;
  }
  // Text with no key behind it (an input method, a tool typing).
  if (!byte || *byte < 32) return;
  const auto stroke = keyForCharacter(*byte);
  out.push_back({KeyEvent::Kind::Press, *byte,
                 stroke ? static_cast<std::uint8_t>(static_cast<int>(stroke->key) & 0xFF) : std::uint8_t{0}});
}

void Win32KeyReader::deadCharacter() {
  pendingKey_.reset();
  swallowCharacter_ = false;
}

void Win32KeyReader::endOfQueue(std::vector<KeyEvent>& out) {
  flush(out);
  swallowCharacter_ = false;
}

void Win32KeyReader::flush(std::vector<KeyEvent>& out) {
  if (!pendingKey_) return;
  out.push_back(translateKey(*pendingKey_, pendingMods_));
  pendingKey_.reset();
}

}  // namespace zuh::platform
