// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/pc_keyboard.h"

#include <array>
#include <cctype>

#include "platform/cp866.h"

namespace zuh::platform {
namespace {

using Kind = KeyEvent::Kind;
using namespace std::string_view_literals;

// Turns a PC key with its modifiers into the character and scan code pair a BIOS would report, and
// finds the key for a given character or name. Translation settles the special keys first, then
// function keys, the keypad and editing block, and last the typing keys, where Alt and Ctrl are
// handled before a layout's character is considered. The reverse lookup searches the same US
// tables and then the Russian layout. Nothing here keeps state: modifiers and locks come in with
// each call.
constexpr KeyEvent press(int character, int scan) {
  return {Kind::Press, static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}
// A key that went down without producing a code: lone modifiers, and combinations that have no
// code here.
constexpr KeyEvent keyDown() { return {Kind::KeyDown, 0, 0}; }

// US layout, indexed by scan code 0x00-0x39: unshifted and shifted characters.
constexpr std::string_view kUsPlain =
    "\0\0331234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 "sv;
constexpr std::string_view kUsShifted =
    "\0\033!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 "sv;
// The sv suffix keeps the NULs inside the tables. A dropped or added character would shift the
// keys after it, and this catches the change in length.
static_assert(kUsPlain.size() == 0x3A && kUsShifted.size() == 0x3A);

bool isLetterScan(int s) {
  return (s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32);
}

char usCharacter(int scan, Modifiers mods) {
  const bool letter = isLetterScan(scan);
  // Caps Lock reverses Shift for letters only: with both on, "a" stays lower case, while the 1 key
  // still gives "!".
  const bool shifted = letter ? (mods.shift != mods.capsLock) : mods.shift;
  return (shifted ? kUsShifted : kUsPlain)[static_cast<std::size_t>(scan)];
}

// Ctrl and Alt with the cursor and editing keys: scan codes by the key's own
// scan code 0x47-0x53 (0 where the BIOS has none).
constexpr std::array<std::uint8_t, 13> kCtrlEditing = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                                       0x90, 0x75, 0x91, 0x76, 0x92, 0x93};
constexpr std::array<std::uint8_t, 13> kAltEditing = {0x97, 0x98, 0x99, 0x4A, 0x9B, 0x00, 0x9D,
                                                      0x4E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3};

KeyEvent editingKey(int scan, Modifiers mods) {
  // Scan 0x4B is index 4, which gives 0x73 with Ctrl and 0x9B with Alt. The caller must pass 0x47
  // to 0x53 only.
  const auto i = static_cast<std::size_t>(scan - 0x47);
  // Alt is tested before Ctrl, as elsewhere in the translation, so Ctrl+Alt counts as Alt.
  if (mods.alt) return kAltEditing[i] ? press(0, kAltEditing[i]) : keyDown();
  if (mods.ctrl) return press(0, kCtrlEditing[i]);
  return press(0, scan);
}

KeyEvent functionKey(int scan, Modifiers mods) {
  // F11 and F12 stand apart from the other ten and step by two for each modifier: F12 is 0x86
  // plain, 0x88 with Shift, 0x8A with Ctrl and 0x8C with Alt.
  if (scan == 0x57 || scan == 0x58) {
    const int base = 0x85 + (scan - 0x57);
    return press(0, base + (mods.alt ? 6 : mods.ctrl ? 4 : mods.shift ? 2 : 0));
  }
  // F3 has scan 0x3D, so i is 2, and Shift+F3 gives 0x54 + 2 = 0x56.
  const int i = scan - 0x3B;
  return press(0, (mods.alt ? 0x68 : mods.ctrl ? 0x5E : mods.shift ? 0x54 : 0x3B) + i);
}

}  // namespace

KeyEvent translateKey(PcKey key, Modifiers mods, std::optional<std::uint8_t> layoutCharacter) {
  const int code = static_cast<int>(key);
  // The low byte of a key's value is its scan code. Bit 0x100 tells the grey keys from keypad keys
  // that share a scan code.
  const int scan = code & 0xFF;
  const bool grey = (code & 0x100) != 0;

  // Keys whose result does not follow from their scan code's range. They must be taken out here,
  // since the range tests below would treat some of them as typing or editing keys.
  switch (key) {
    case PcKey::LeftShift:
    case PcKey::RightShift:
    case PcKey::LeftCtrl:
    case PcKey::RightCtrl:
    case PcKey::LeftAlt:
    case PcKey::RightAlt:
    case PcKey::CapsLock: return keyDown();
    case PcKey::NumLock: return mods.ctrl ? KeyEvent{Kind::Pause, 0, 0} : keyDown();
    case PcKey::ScrollLock: return mods.ctrl ? KeyEvent{Kind::CtrlBreak, 0, 0} : keyDown();
    case PcKey::Pause: return mods.ctrl ? KeyEvent{Kind::CtrlBreak, 0, 0} : KeyEvent{Kind::Pause, 0, 0};
    case PcKey::PrintScreen: return mods.ctrl ? press(0, 0x72) : keyDown();
    case PcKey::Esc: return mods.alt ? press(0, 0x01) : press(27, 0x01);
    case PcKey::Backspace: return mods.alt ? press(0, 0x0E) : mods.ctrl ? press(127, 0x0E) : press(8, 0x0E);
    case PcKey::Tab:
      return mods.alt     ? press(0, 0xA5)
             : mods.ctrl  ? press(0, 0x94)
             : mods.shift ? press(0, 0x0F)
                          : press(9, 0x0F);
    case PcKey::Enter:
    // The scan code is written out, so both Enter keys give the same event.
    case PcKey::KeypadEnter: return mods.alt ? press(0, 0x1C) : mods.ctrl ? press(10, 0x1C) : press(13, 0x1C);
    // Modifiers and the layout's character make no difference to Space.
    case PcKey::Space: return press(32, 0x39);
    case PcKey::KeypadMultiply:
    case PcKey::KeypadMinus:
    case PcKey::KeypadPlus:
    case PcKey::KeypadDivide: {
      if (mods.alt || mods.ctrl) return keyDown();
      const char c = key == PcKey::KeypadMultiply ? '*'
                     : key == PcKey::KeypadMinus  ? '-'
                     : key == PcKey::KeypadPlus   ? '+'
                                                  : '/';
      return press(c, scan);
    }
    default: break;
  }

  if ((scan >= 0x3B && scan <= 0x44) || scan == 0x57 || scan == 0x58) return functionKey(scan, mods);

  if (scan >= 0x47 && scan <= 0x53) {
    // Shift reverses Num Lock, so the digits come when exactly one of the two is on. Scan 0x4B is
    // index 4, the character "4". Otherwise the key acts as its editing key.
    if (!grey && !mods.alt && !mods.ctrl && mods.numLock != mods.shift)
      return press("789-456+1230."[scan - 0x47], scan);
    if (!grey && mods.alt) return keyDown();  // Alt with keypad digits types codes on a PC
    // The middle key is settled here, before the editing tables; without Ctrl it reports its own
    // scan code and no character.
    if (scan == 0x4C) return mods.ctrl ? press(0, 0x8F) : press(0, 0x4C);
    return editingKey(scan, mods);
  }

  if (scan >= 0x02 && scan <= 0x0D) {  // the digit row
    // Alt+1 (scan 0x02) gives 0x78, and the last key of the row (0x0D) gives 0x83.
    if (mods.alt) return press(0, 0x78 + (scan - 0x02));
    // Only three keys of this row have a Ctrl code; the others report just that a key went down.
    if (mods.ctrl) {
      if (key == PcKey::Digit2) return press(0, 0x03);
      if (key == PcKey::Digit6) return press(30, 0x07);
      if (key == PcKey::Minus) return press(31, 0x0C);
      return keyDown();
    }
  } else if (isLetterScan(scan)) {
    if (mods.alt) return press(0, scan);
    if (mods.ctrl) {
      // Taken from the US table, not the layout, so Ctrl+C works while a Cyrillic layout is
      // active: "c" is 99, and 99 - 97 + 1 = 3.
      const char latin = kUsPlain[static_cast<std::size_t>(scan)];
      return press(latin - 'a' + 1, scan);
    }
  } else if (scan < 0x3A) {  // punctuation
    if (mods.alt) return press(0, scan);
    if (mods.ctrl) {
      if (key == PcKey::LeftBracket) return press(27, scan);
      if (key == PcKey::Backslash) return press(28, scan);
      if (key == PcKey::RightBracket) return press(29, scan);
      return keyDown();
    }
  } else {
    return keyDown();
  }
  // Reached only without Alt and Ctrl. The layout changes the character, while the scan code
  // remains that of the physical key.
  if (layoutCharacter) return press(*layoutCharacter, scan);
  return press(static_cast<unsigned char>(usCharacter(scan, mods)), scan);
}

namespace {

// Cyrillic letters on the Russian layout, by the US letter on the same key.
struct CyrillicKey {
  // Unicode values, compared with the byte after its conversion from code page 866.
  char32_t lower, upper;
  PcKey key;
};
// clang-format off
constexpr std::array<CyrillicKey, 33> kRussianLayout = {{
    {U'й', U'Й', PcKey::Q}, {U'ц', U'Ц', PcKey::W}, {U'у', U'У', PcKey::E}, {U'к', U'К', PcKey::R},
    {U'е', U'Е', PcKey::T}, {U'н', U'Н', PcKey::Y}, {U'г', U'Г', PcKey::U}, {U'ш', U'Ш', PcKey::I},
    {U'щ', U'Щ', PcKey::O}, {U'з', U'З', PcKey::P}, {U'х', U'Х', PcKey::LeftBracket},
    {U'ъ', U'Ъ', PcKey::RightBracket}, {U'ф', U'Ф', PcKey::A}, {U'ы', U'Ы', PcKey::S},
    {U'в', U'В', PcKey::D}, {U'а', U'А', PcKey::F}, {U'п', U'П', PcKey::G}, {U'р', U'Р', PcKey::H},
    {U'о', U'О', PcKey::J}, {U'л', U'Л', PcKey::K}, {U'д', U'Д', PcKey::L},
    {U'ж', U'Ж', PcKey::Semicolon}, {U'э', U'Э', PcKey::Apostrophe}, {U'я', U'Я', PcKey::Z},
    {U'ч', U'Ч', PcKey::X}, {U'с', U'С', PcKey::C}, {U'м', U'М', PcKey::V}, {U'и', U'И', PcKey::B},
    {U'т', U'Т', PcKey::N}, {U'ь', U'Ь', PcKey::M}, {U'б', U'Б', PcKey::Comma},
    {U'ю', U'Ю', PcKey::Period}, {U'ё', U'Ё', PcKey::Grave},
}};
// clang-format on

}  // namespace

// Finds the key, and whether Shift is needed, that types a code page 866 byte. US keys are tried
// first, in scan code order, so a character found on two keys gets the lower scan code: "*"
// becomes Shift+8, not the keypad's key. Returns nothing when neither layout has the character.
std::optional<KeyStroke> keyForCharacter(std::uint8_t character) {
  if (character == 0) return std::nullopt;  // the US tables hold 0 for keys without a character
  for (int scan = 1; scan < 0x3A; ++scan) {
    const auto s = static_cast<std::size_t>(scan);
    // The unshifted table goes first, so Tab and Esc, which stand in both, come back without
    // Shift. The cast works because these keys' values are their scan codes.
    if (static_cast<unsigned char>(kUsPlain[s]) == character)
      return KeyStroke{static_cast<PcKey>(scan), false};
    if (static_cast<unsigned char>(kUsShifted[s]) == character)
      return KeyStroke{static_cast<PcKey>(scan), true};
  }
  // Letters outside the US tables are matched by their Unicode value on the Russian layout.
  const char32_t c = kCp866ToUnicode[character];
  for (const auto& k : kRussianLayout) {
    if (k.lower == c) return KeyStroke{k.key, false};
    if (k.upper == c) return KeyStroke{k.key, true};
  }
  return std::nullopt;
}

namespace {

// clang-format off
constexpr NamedKey kNames[] = {
    {"a", PcKey::A}, {"b", PcKey::B}, {"c", PcKey::C}, {"d", PcKey::D}, {"e", PcKey::E},
    {"f", PcKey::F}, {"g", PcKey::G}, {"h", PcKey::H}, {"i", PcKey::I}, {"j", PcKey::J},
    {"k", PcKey::K}, {"l", PcKey::L}, {"m", PcKey::M}, {"n", PcKey::N}, {"o", PcKey::O},
    {"p", PcKey::P}, {"q", PcKey::Q}, {"r", PcKey::R}, {"s", PcKey::S}, {"t", PcKey::T},
    {"u", PcKey::U}, {"v", PcKey::V}, {"w", PcKey::W}, {"x", PcKey::X}, {"y", PcKey::Y},
    {"z", PcKey::Z}, {"1", PcKey::Digit1}, {"2", PcKey::Digit2}, {"3", PcKey::Digit3},
    {"4", PcKey::Digit4}, {"5", PcKey::Digit5}, {"6", PcKey::Digit6}, {"7", PcKey::Digit7},
    {"8", PcKey::Digit8}, {"9", PcKey::Digit9}, {"0", PcKey::Digit0}, {"Minus", PcKey::Minus},
    {"Equals", PcKey::Equals}, {"LeftBracket", PcKey::LeftBracket},
    {"RightBracket", PcKey::RightBracket}, {"Semicolon", PcKey::Semicolon},
    {"Apostrophe", PcKey::Apostrophe}, {"Grave", PcKey::Grave}, {"Backslash", PcKey::Backslash},
    {"Comma", PcKey::Comma}, {"Period", PcKey::Period}, {"Slash", PcKey::Slash},
    {"Space", PcKey::Space}, {"Enter", PcKey::Enter}, {"Esc", PcKey::Esc},
    {"Backspace", PcKey::Backspace}, {"Tab", PcKey::Tab}, {"F1", PcKey::F1}, {"F2", PcKey::F2},
    {"F3", PcKey::F3}, {"F4", PcKey::F4}, {"F5", PcKey::F5}, {"F6", PcKey::F6}, {"F7", PcKey::F7},
    {"F8", PcKey::F8}, {"F9", PcKey::F9}, {"F10", PcKey::F10}, {"F11", PcKey::F11},
    {"F12", PcKey::F12}, {"Home", PcKey::Home}, {"End", PcKey::End}, {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown}, {"Insert", PcKey::Insert}, {"Delete", PcKey::Delete},
    {"Up", PcKey::Up}, {"Down", PcKey::Down}, {"Left", PcKey::Left}, {"Right", PcKey::Right},
    {"Shift", PcKey::LeftShift}, {"RightShift", PcKey::RightShift}, {"Ctrl", PcKey::LeftCtrl},
    {"RightCtrl", PcKey::RightCtrl}, {"Alt", PcKey::LeftAlt}, {"RightAlt", PcKey::RightAlt},
    {"CapsLock", PcKey::CapsLock}, {"NumLock", PcKey::NumLock}, {"ScrollLock", PcKey::ScrollLock},
    {"Pause", PcKey::Pause}, {"PrintScreen", PcKey::PrintScreen}, {"Keypad0", PcKey::Keypad0},
    {"Keypad1", PcKey::Keypad1}, {"Keypad2", PcKey::Keypad2}, {"Keypad3", PcKey::Keypad3},
    {"Keypad4", PcKey::Keypad4}, {"Keypad5", PcKey::Keypad5}, {"Keypad6", PcKey::Keypad6},
    {"Keypad7", PcKey::Keypad7}, {"Keypad8", PcKey::Keypad8}, {"Keypad9", PcKey::Keypad9},
    {"KeypadPeriod", PcKey::KeypadPeriod}, {"KeypadPlus", PcKey::KeypadPlus},
    {"KeypadMinus", PcKey::KeypadMinus}, {"KeypadMultiply", PcKey::KeypadMultiply},
    {"KeypadDivide", PcKey::KeypadDivide}, {"KeypadEnter", PcKey::KeypadEnter},
};
// clang-format on

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const NamedKey> namedKeys() { return kNames; }

std::optional<PcKey> keyFromName(std::string_view name) {
  // Case is ignored, so "A" and "a" both name the same key and neither implies Shift.
  for (const auto& n : kNames)
    if (equalsIgnoringCase(n.name, name)) return n.key;
  return std::nullopt;
}

}  // namespace zuh::platform
