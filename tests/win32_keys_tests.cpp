// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win32/win32_keys.h"
#include "support/key_events.h"

namespace zuh::platform {
namespace {

using Kind = KeyEvent::Kind;

using namespace key_events;

// Virtual keys as Windows numbers them.
constexpr unsigned kVkBack = 0x08, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12,
                   kVkCapital = 0x14, kVkEscape = 0x1B, kVkLeft = 0x25, kVkHome = 0x24, kVkDelete = 0x2E,
                   kVkF1 = 0x70, kVkF10 = 0x79, kVkDivide = 0x6F, kVkNumpad7 = 0x67, kVkLwin = 0x5B,
                   kVkOem102 = 0xE2, kVkSpace = 0x20;

// lParam of a key message: the scan code, the E0 bit, a repeat.
constexpr std::uint32_t lParamOf(int scan, bool extended = false, bool repeat = false) {
  // Bit 0 is a repeat count of 1, bits 16 to 23 hold the scan code, bit 24 the E0 flag and bit 30
  // the previous key state. Keypad Enter, lParamOf(0x1C, true), gives 1 + 0x1C0000 + 0x1000000 =
  // 0x011C0001. The scan code is made unsigned before the shift, so all the arithmetic stays in 32
  // unsigned bits.
  return 1u | (static_cast<std::uint32_t>(scan) << 16) | (extended ? 1u << 24 : 0u) |
         (repeat ? 1u << 30 : 0u);
}

// Pairs of rows share a scan code and differ only in the E0 bit: 0x4B is keypad 4 without it and
// the grey Left arrow with it. The virtual key is passed too, because Windows' codes for Pause,
// Num Lock and Ctrl+Break do not follow the scan codes of the PC keys they stand for.
TEST(Win32Keys, ScanCodesAndTheE0BitNameThePcKey) {
  const struct {
    const char* name;
    unsigned vk;
    std::uint32_t lParam;
    // Empty when the message stands for no PC key, as for the Windows key or a scan code of 0.
    std::optional<PcKey> key;
  } cases[] = {
      {"a", 'A', lParamOf(0x1E), PcKey::A},
      {"Esc", kVkEscape, lParamOf(0x01), PcKey::Esc},
      {"Enter", kVkReturn, lParamOf(0x1C), PcKey::Enter},
      {"keypad Enter", kVkReturn, lParamOf(0x1C, true), PcKey::KeypadEnter},
      {"left Ctrl", kVkControl, lParamOf(0x1D), PcKey::LeftCtrl},
      {"right Ctrl", kVkControl, lParamOf(0x1D, true), PcKey::RightCtrl},
      {"right Alt", kVkMenu, lParamOf(0x38, true), PcKey::RightAlt},
      {"right Shift", kVkShift, lParamOf(0x36), PcKey::RightShift},
      {"grey Left", kVkLeft, lParamOf(0x4B, true), PcKey::Left},
      {"keypad 4 without Num Lock", kVkLeft, lParamOf(0x4B), PcKey::Keypad4},
      {"grey Home", kVkHome, lParamOf(0x47, true), PcKey::Home},
      {"keypad 7", kVkNumpad7, lParamOf(0x47), PcKey::Keypad7},
      {"grey Delete", kVkDelete, lParamOf(0x53, true), PcKey::Delete},
      {"keypad /", kVkDivide, lParamOf(0x35, true), PcKey::KeypadDivide},
      {"F10", kVkF10, lParamOf(0x44), PcKey::F10},
      // Windows reports Pause with Num Lock's scan code and Num Lock with an E0 bit.
      {"Pause", kVkPause, lParamOf(0x45), PcKey::Pause},
      {"Num Lock", kVkNumLock, lParamOf(0x45, true), PcKey::NumLock},
      {"Ctrl+Break", kVkCancel, lParamOf(0x46, true), PcKey::Pause},
      {"European extra key", kVkOem102, lParamOf(0x56), PcKey::Backslash},
      {"Windows key", kVkLwin, lParamOf(0x5B, true), std::nullopt},
      {"fake Shift of a grey key", kVkShift, lParamOf(0x2A, true), std::nullopt},
      {"no scan code (injected text)", 0xE7, lParamOf(0), std::nullopt},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed name
  // tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(pcKeyFromWin32(c.vk, c.lParam), c.key) << c.name;
}

// One key as Windows sends it: the key message, then the WM_CHAR units the
// layout made of it (none for keys without a character), then the end of
// the queue.
struct KeyCase {
  const char* name;
  unsigned vk;
  std::uint32_t lParam;
  // Handed to the reader beside the virtual key, so a case can pair them freely: Ctrl+Break is
  // expected even with no modifier set.
  Modifiers mods;
  // UTF-16 units, not whole characters: U+1F600 is stored as two surrogates, which reach the
  // reader in two separate calls.
  std::u16string characters;
  // The complete output in order; an empty list means the key must produce no event at all.
  std::vector<KeyEvent> expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in KeyCase's namespace.
// The suite is instantiated without a name generator, which leaves its tests numbered; this text
// is what identifies a case in the output.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Win32KeyReaderTest : public ::testing::TestWithParam<KeyCase> {};

// Replays one key in the order of the message queue. The characters must follow keyDown, since the
// reader ties them to the key before them, and endOfQueue comes last to settle a key that got
// none: E with no character becomes the US 'e' with scan code 0x12.
TEST_P(Win32KeyReaderTest, MakesThePressOfAPcKeyboard) {
  const auto& c = GetParam();
  Win32KeyReader reader;
  std::vector<KeyEvent> out;
  reader.keyDown(c.vk, c.lParam, c.mods, out);
  for (char16_t unit : c.characters) reader.character(unit, out);
  reader.endOfQueue(out);
  // Comparing whole vectors also catches extra events: Enter followed by its "\r" must give one
  // press, not two.
  EXPECT_EQ(out, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Win32KeyReaderTest, ::testing::Values(
    KeyCase{"latin_letter", 'Q', lParamOf(0x10), kNone, u"q", {press('q', 0x10)}},
    KeyCase{"shifted_letter", 'Q', lParamOf(0x10), kShift, u"Q", {press('Q', 0x10)}},
    KeyCase{"caps_lock_letter", 'Q', lParamOf(0x10), kCaps, u"Q", {press('Q', 0x10)}},
    KeyCase{"cyrillic_from_the_layout", 'Q', lParamOf(0x10), kNone, u"\u0439", {press(0xA9, 0x10)}},
    KeyCase{"cyrillic_capital", 'Q', lParamOf(0x10), kShift, u"\u0419", {press(0x89, 0x10)}},
    KeyCase{"cyrillic_on_punctuation", 0xBC, lParamOf(0x33), kNone, u"\u0431", {press(0xA1, 0x33)}},
    KeyCase{"yo_on_the_grave_key", 0xC0, lParamOf(0x29), kNone, u"\u0451", {press(0xF1, 0x29)}},
    KeyCase{"layout_punctuation", '2', lParamOf(0x03), kShift, u"\"", {press('"', 0x03)}},
    KeyCase{"no_character_types_us", 'E', lParamOf(0x12), kNone, u"", {press('e', 0x12)}},
    KeyCase{"character_outside_cp866_types_us", 'E', lParamOf(0x12), kNone, u"\u20AC", {press('e', 0x12)}},
    KeyCase{"astral_character_types_us", 'E', lParamOf(0x12), kNone, u"\U0001F600", {press('e', 0x12)}},
    KeyCase{"repeat_of_a_held_key", 'A', lParamOf(0x1E, false, true), kNone, u"a", {press('a', 0x1E)}},
    KeyCase{"space", kVkSpace, lParamOf(0x39), kNone, u" ", {press(' ', 0x39)}},
    KeyCase{"enter_and_its_character", kVkReturn, lParamOf(0x1C), kNone, u"\r", {press(13, 0x1C)}},
    KeyCase{"keypad_enter", kVkReturn, lParamOf(0x1C, true), kNone, u"\r", {press(13, 0x1C)}},
    KeyCase{"esc", kVkEscape, lParamOf(0x01), kNone, u"\x1b", {press(27, 0x01)}},
    KeyCase{"backspace", kVkBack, lParamOf(0x0E), kNone, u"\b", {press(8, 0x0E)}},
    KeyCase{"ctrl_letter_ignores_layout", 'F', lParamOf(0x21), kCtrl, u"\x06", {press(6, 0x21)}},
    KeyCase{"ctrl_c_on_a_russian_layout", 'C', lParamOf(0x2E), kCtrl, u"\x03", {press(3, 0x2E)}},
    KeyCase{"alt_letter", 'A', lParamOf(0x1E), kAlt, u"", {press(0, 0x1E)}},
    KeyCase{"f1", kVkF1, lParamOf(0x3B), kNone, u"", {press(0, 0x3B)}},
    KeyCase{"shift_f1", kVkF1, lParamOf(0x3B), kShift, u"", {press(0, 0x54)}},
    KeyCase{"f10", kVkF10, lParamOf(0x44), kNone, u"", {press(0, 0x44)}},
    KeyCase{"grey_left", kVkLeft, lParamOf(0x4B, true), kNone, u"", {press(0, 0x4B)}},
    KeyCase{"grey_left_ignores_num_lock", kVkLeft, lParamOf(0x4B, true), kNum, u"", {press(0, 0x4B)}},
    KeyCase{"keypad_7_with_num_lock", kVkNumpad7, lParamOf(0x47), kNum, u"7", {press('7', 0x47)}},
    KeyCase{"keypad_7_without_num_lock", kVkHome, lParamOf(0x47), kNone, u"", {press(0, 0x47)}},
    KeyCase{"shift_alone", kVkShift, lParamOf(0x2A), kShift, u"", {kKeyDown}},
    KeyCase{"ctrl_alone", kVkControl, lParamOf(0x1D), kCtrl, u"", {kKeyDown}},
    KeyCase{"alt_alone", kVkMenu, lParamOf(0x38), kAlt, u"", {kKeyDown}},
    KeyCase{"caps_lock", kVkCapital, lParamOf(0x3A), kNone, u"", {kKeyDown}},
    KeyCase{"num_lock", kVkNumLock, lParamOf(0x45, true), kNone, u"", {kKeyDown}},
    KeyCase{"pause", kVkPause, lParamOf(0x45), kNone, u"", {kPause}},
    KeyCase{"ctrl_break", kVkCancel, lParamOf(0x46, true), kCtrl, u"\x03", {kCtrlBreak}},
    KeyCase{"break_whatever_the_key_state", kVkCancel, lParamOf(0x46, true), kNone, u"",
            {kCtrlBreak}},
    KeyCase{"windows_key_makes_nothing", kVkLwin, lParamOf(0x5B, true), kNone, u"", {}}
));
// clang-format on

TEST(Win32KeyReader, TextWithoutAKeyIsTypedOnTheKeyThatMakesIt) {
  Win32KeyReader reader;
  std::vector<KeyEvent> out;
  // No keyDown comes first, so the scan code has to be found from the character itself: 0x33 for
  // this letter, 0x2D for x.
  reader.character(u'\u0431', out);  // б, from an input method
  reader.character(u'x', out);
  reader.character(u'\x07', out);  // a control character types nothing
  reader.endOfQueue(out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{press(0xA1, 0x33), press('x', 0x2D)}));
}

TEST(Win32KeyReader, KeysFollowEachOtherInOrder) {
  Win32KeyReader reader;
  std::vector<KeyEvent> out;
  // a, then F1 before a's character came, then Enter and its character, then b.
  reader.keyDown('A', lParamOf(0x1E), kNone, out);
  // The A key is still without a character here. The next keyDown has to settle it first, as the
  // US letter 'a', or F1 would overtake it in the output.
  reader.keyDown(kVkF1, lParamOf(0x3B), kNone, out);
  reader.keyDown(kVkReturn, lParamOf(0x1C), kNone, out);
  // Enter's own character adds no second event, and it must not disturb the B that follows.
  reader.character(u'\r', out);
  reader.keyDown('B', lParamOf(0x30), kNone, out);
  reader.character(u'b', out);
  reader.endOfQueue(out);
  EXPECT_EQ(out,
            (std::vector<KeyEvent>{press('a', 0x1E), press(0, 0x3B), press(13, 0x1C), press('b', 0x30)}));
}

TEST(Win32KeyReader, OnlyTheCharacterRightAfterADeliveredKeyIsSwallowed) {
  Win32KeyReader reader;
  std::vector<KeyEvent> out;
  reader.keyDown(kVkF1, lParamOf(0x3B), kNone, out);  // makes no WM_CHAR
  // Ends the wait for a character belonging to F1. Without this call the letter below would come
  // right after a delivered key and count as that key's own.
  reader.endOfQueue(out);
  reader.character(u'\u0431', out);  // later text of an input method
  reader.endOfQueue(out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{press(0, 0x3B), press(0xA1, 0x33)}));
}

// The reader keeps state across endOfQueue here: an accent key yields nothing until another key
// follows, and then only that key's press appears.
TEST(Win32KeyReader, ADeadKeyWaitsForTheKeyThatCompletesIt) {
  Win32KeyReader reader;
  std::vector<KeyEvent> out;
  reader.keyDown(0xDE, lParamOf(0x28), kNone, out);  // a dead accent on the apostrophe key
  // Tells the reader that the layout made a dead character of the key just pressed. This sets it
  // apart from a key with no character, which endOfQueue would turn into its US character.
  reader.deadCharacter();
  reader.endOfQueue(out);
  EXPECT_TRUE(out.empty());
  reader.keyDown('E', lParamOf(0x12), kNone, out);
  // The composed letter has no byte to send, so the E key falls back to its US letter, and the
  // accent leaves no event of its own.
  reader.character(u'\u00E9', out);  // é, which code page 866 lacks
  reader.endOfQueue(out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{press('e', 0x12)}));
}

// The two values differ only in bit 30: 0x001E0001 for a first press and 0x401E0001 for a repeat.
// The reader itself still delivers repeats as ordinary presses, as the held-key case above shows.
TEST(Win32Keys, RepeatsAreTheBitOfThePreviousKeyState) {
  EXPECT_FALSE(isRepeat(lParamOf(0x1E)));
  EXPECT_TRUE(isRepeat(lParamOf(0x1E, false, true)));
}

}  // namespace
}  // namespace zuh::platform
