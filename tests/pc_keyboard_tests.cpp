// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "platform/cp866.h"
#include "platform/pc_keyboard.h"
#include "support/key_events.h"

namespace zuh::platform {
namespace {

using Kind = KeyEvent::Kind;

using namespace key_events;

// One row of the translation table: a key, the modifiers held with it and a layout character go
// into translateKey, and expected is the event that must come out. Both suites below, the keys
// that make no press and the presses, use this row type.
struct EventCase {
  const char* name;
  PcKey key;
  // Modifier keys appear both with and without their own flag: LeftShift comes with kNone and
  // RightShift with kShift, and both must give kKeyDown.
  Modifiers mods;
  // The code page 866 byte the host layout gives for the key, or empty when there is none. With
  // 0xA0 on F, a plain press yields 0xA0, but Ctrl yields 6 and Alt yields 0.
  std::optional<std::uint8_t> layoutCharacter;
  KeyEvent expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EventCase. Without it a failing row would be shown as raw bytes instead of by its name.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class TranslateKeyTest : public ::testing::TestWithParam<EventCase> {};

// All three fields are compared for every row, so kKeyDown, kPause and kCtrlBreak rows also fix
// the character and scan code. The checks do not stop at the first mismatch, so one run reports
// each field that differs.
TEST_P(TranslateKeyTest, MakesTheBiosEvent) {
  const auto& c = GetParam();
  const KeyEvent e = translateKey(c.key, c.mods, c.layoutCharacter);
  // Compared as integers, so a failure shows two plain numbers.
  EXPECT_EQ(static_cast<int>(e.kind), static_cast<int>(c.expected.kind));
  EXPECT_EQ(e.character, c.expected.character);
  EXPECT_EQ(e.scanCode, c.expected.scanCode);
}

// What reaches the keyboard besides presses: keys alone, Pause, Break.
INSTANTIATE_TEST_SUITE_P(
    KeysThatMakeNoPress, TranslateKeyTest,
    ::testing::Values(EventCase{"LeftShift", PcKey::LeftShift, kNone, {}, kKeyDown},
                      EventCase{"RightShift", PcKey::RightShift, kShift, {}, kKeyDown},
                      EventCase{"LeftCtrl", PcKey::LeftCtrl, kCtrl, {}, kKeyDown},
                      EventCase{"RightCtrl", PcKey::RightCtrl, kNone, {}, kKeyDown},
                      EventCase{"LeftAlt", PcKey::LeftAlt, kAlt, {}, kKeyDown},
                      EventCase{"RightAlt", PcKey::RightAlt, kNone, {}, kKeyDown},
                      EventCase{"CapsLock", PcKey::CapsLock, kNone, {}, kKeyDown},
                      EventCase{"NumLock", PcKey::NumLock, kNone, {}, kKeyDown},
                      EventCase{"ScrollLock", PcKey::ScrollLock, kNone, {}, kKeyDown},
                      EventCase{"PrintScreen", PcKey::PrintScreen, kNone, {}, kKeyDown},
                      EventCase{"Pause", PcKey::Pause, kNone, {}, kPause},
                      EventCase{"CtrlNumLock", PcKey::NumLock, kCtrl, {}, kPause},
                      EventCase{"CtrlPause", PcKey::Pause, kCtrl, {}, kCtrlBreak},
                      EventCase{"CtrlScrollLock", PcKey::ScrollLock, kCtrl, {}, kCtrlBreak},
                      EventCase{"Ctrl1", PcKey::Digit1, kCtrl, {}, kKeyDown},
                      EventCase{"CtrlSemicolon", PcKey::Semicolon, kCtrl, {}, kKeyDown},
                      EventCase{"AltKeypad5", PcKey::Keypad5, {.alt = true, .numLock = true}, {}, kKeyDown}));

// Presses keep the key's own scan code; a character from the host layout is
// used only for keys that type one.
INSTANTIATE_TEST_SUITE_P(
    Presses, TranslateKeyTest,
    ::testing::Values(
        EventCase{"A", PcKey::A, kNone, {}, press('a', 0x1E)},
        EventCase{"ShiftA", PcKey::A, kShift, {}, press('A', 0x1E)},
        EventCase{"CapsA", PcKey::A, kCaps, {}, press('A', 0x1E)},
        EventCase{"ShiftCapsA", PcKey::A, {.shift = true, .capsLock = true}, {}, press('a', 0x1E)},
        EventCase{"CapsDigit", PcKey::Digit1, kCaps, {}, press('1', 0x02)},
        EventCase{"ShiftDigit", PcKey::Digit1, kShift, {}, press('!', 0x02)},
        EventCase{"Space", PcKey::Space, kNone, {}, press(' ', 0x39)},
        EventCase{"Enter", PcKey::Enter, kNone, {}, press(13, 0x1C)},
        EventCase{"KeypadEnter", PcKey::KeypadEnter, kNone, {}, press(13, 0x1C)},
        EventCase{"CtrlEnter", PcKey::Enter, kCtrl, {}, press(10, 0x1C)},
        EventCase{"Esc", PcKey::Esc, kNone, {}, press(27, 0x01)},
        EventCase{"Backspace", PcKey::Backspace, kNone, {}, press(8, 0x0E)},
        EventCase{"CtrlBackspace", PcKey::Backspace, kCtrl, {}, press(127, 0x0E)},
        EventCase{"Tab", PcKey::Tab, kNone, {}, press(9, 0x0F)},
        EventCase{"ShiftTab", PcKey::Tab, kShift, {}, press(0, 0x0F)},
        EventCase{"CtrlC", PcKey::C, kCtrl, {}, press(3, 0x2E)},
        EventCase{"CtrlShiftC", PcKey::C, {.shift = true, .ctrl = true}, {}, press(3, 0x2E)},
        EventCase{"Cyrillic", PcKey::F, kNone, 0xA0, press(0xA0, 0x21)},          // а
        EventCase{"CyrillicCapital", PcKey::F, kShift, 0x80, press(0x80, 0x21)},  // А
        EventCase{"CyrillicPunctuation", PcKey::Semicolon, kNone, 0xA6, press(0xA6, 0x27)},
        EventCase{"CtrlIgnoresTheLayout", PcKey::F, kCtrl, 0xA0, press(6, 0x21)},
        EventCase{"AltIgnoresTheLayout", PcKey::F, kAlt, 0xA0, press(0, 0x21)},
        EventCase{"KeypadDigit", PcKey::Keypad7, kNum, {}, press('7', 0x47)},
        EventCase{"KeypadDigitShift", PcKey::Keypad7, {.shift = true, .numLock = true}, {}, press(0, 0x47)},
        EventCase{"KeypadHome", PcKey::Keypad7, kNone, {}, press(0, 0x47)},
        EventCase{"KeypadHomeShift", PcKey::Keypad7, kShift, {}, press('7', 0x47)},
        EventCase{"GreyHomeIgnoresNumLock", PcKey::Home, kNum, {}, press(0, 0x47)},
        EventCase{"KeypadPlus", PcKey::KeypadPlus, kNone, {}, press('+', 0x4E)},
        EventCase{"KeypadDivide", PcKey::KeypadDivide, kNone, {}, press('/', 0x35)},
        EventCase{"AltEnter", PcKey::Enter, kAlt, {}, press(0, 0x1C)},
        EventCase{"AltEsc", PcKey::Esc, kAlt, {}, press(0, 0x01)},
        EventCase{"CtrlUp", PcKey::Up, kCtrl, {}, press(0, 0x8D)},
        EventCase{"Keypad5", PcKey::Keypad5, kNone, {}, press(0, 0x4C)}));

// Every character of the US layout comes back from its own key.
TEST(KeyForCharacterTest, UsLayoutCharactersRoundTripThroughTheirKeys) {
  // The range is printable ASCII, 32 to 126. 127 stays out: in the table above it comes from
  // Ctrl+Backspace, and this loop carries over only Shift.
  for (int c = 32; c < 127; ++c) {
    const auto stroke = keyForCharacter(static_cast<std::uint8_t>(c));
    // Has to be an ASSERT, since the stroke is dereferenced below; the first character without a
    // key ends the test.
    ASSERT_TRUE(stroke) << "no key for '" << static_cast<char>(c) << "'";
    Modifiers mods;
    // Shift is the one modifier taken from the stroke. '!' therefore comes back through Digit1
    // with Shift, while a bare Keypad7 would not do for '7', because without NumLock or Shift it
    // gives character 0.
    mods.shift = stroke->shift;
    const KeyEvent e = translateKey(stroke->key, mods);
    EXPECT_EQ(e.kind, Kind::Press) << static_cast<char>(c);
    EXPECT_EQ(e.character, c) << static_cast<char>(c);
  }
}

// Each letter goes from Unicode to its code page 866 byte and then to a stroke, as keyForCharacter
// takes bytes. The sample includes letters on US punctuation keys, such as х on LeftBracket and ю
// on Period, which a mapping limited to the keys A to Z would miss. Capitals must ask for Shift.
TEST(KeyForCharacterTest, CyrillicLettersSitOnTheRussianKeys) {
  struct Case {
    char32_t letter;
    PcKey key;
    bool shift;
  };
  for (const Case& c : {Case{U'й', PcKey::Q, false}, Case{U'Й', PcKey::Q, true}, Case{U'ф', PcKey::A, false},
                        Case{U'я', PcKey::Z, false}, Case{U'х', PcKey::LeftBracket, false},
                        Case{U'Э', PcKey::Apostrophe, true}, Case{U'ю', PcKey::Period, false},
                        Case{U'ё', PcKey::Grave, false}, Case{U'Ё', PcKey::Grave, true}}) {
    const auto b = unicodeToCp866(c.letter);
    ASSERT_TRUE(b);
    const auto stroke = keyForCharacter(*b);
    // The letter is cast because C++20 deletes the output of char32_t to a narrow stream. A
    // failure shows the code point in decimal, 1081 for й.
    ASSERT_TRUE(stroke) << static_cast<std::uint32_t>(c.letter);
    EXPECT_EQ(stroke->key, c.key) << static_cast<std::uint32_t>(c.letter);
    EXPECT_EQ(stroke->shift, c.shift) << static_cast<std::uint32_t>(c.letter);
  }
  // Every Cyrillic letter of code page 866 has a key.
  for (int b = 0x80; b <= 0xAF; ++b) EXPECT_TRUE(keyForCharacter(static_cast<std::uint8_t>(b))) << b;
  // The letters lie in two blocks: 0x80 to 0xAF holds the capitals and а to п, 0xE0 to 0xF1 holds
  // р to я and then Ё and ё. That makes 48 + 18 = 66 bytes, 33 letters in two cases.
  for (int b = 0xE0; b <= 0xF1; ++b) EXPECT_TRUE(keyForCharacter(static_cast<std::uint8_t>(b))) << b;
  EXPECT_FALSE(keyForCharacter(0xB0));  // a box-drawing character
  // 0 is the character of presses that type nothing, such as Shift+Tab or Alt+Enter, so it names
  // no single key.
  EXPECT_FALSE(keyForCharacter(0));
}

// Walks the whole name table and looks up each entry as written and in lower case. Two names for
// one key would pass; one name for two keys would not.
TEST(KeyNamesTest, AreUniqueAndFoundWhateverTheirCase) {
  std::set<std::string> lower;
  for (const auto& n : namedKeys()) {
    std::string l(n.name);
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF.
    for (auto& ch : l) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Uniqueness is tested on the lower-case form: names differing only in case would be the same
    // to a lookup that ignores case. insert reports false in second for a duplicate.
    EXPECT_TRUE(lower.insert(l).second) << n.name;
    // An empty optional compares unequal to any key, so a name that is not found fails here
    // without being dereferenced.
    EXPECT_EQ(keyFromName(n.name), n.key) << n.name;
    EXPECT_EQ(keyFromName(l), n.key) << n.name;
  }
  EXPECT_EQ(keyFromName("ENTER"), PcKey::Enter);
  EXPECT_EQ(keyFromName("F12"), PcKey::F12);
  EXPECT_FALSE(keyFromName("F13"));
  EXPECT_FALSE(keyFromName(""));
}

}  // namespace
}  // namespace zuh::platform
