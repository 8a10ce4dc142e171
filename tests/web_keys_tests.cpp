// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/web/web_keys.h"
#include "support/key_events.h"

namespace zuh::platform {
namespace {

using Kind = KeyEvent::Kind;

using namespace key_events;

TEST(WebCodes, NameThePcKeysOfTheirPlaces) {
  const struct {
    const char* code;
    std::optional<PcKey> key;
  } cases[] = {
      {"KeyQ", PcKey::Q},
      {"Quote", PcKey::Apostrophe},
      {"Backquote", PcKey::Grave},
      {"IntlBackslash", PcKey::Backslash},  // the extra key of European keyboards
      {"NumpadEnter", PcKey::KeypadEnter},
      {"ControlRight", PcKey::RightCtrl},
      {"Pause", PcKey::Pause},
      {"ArrowLeft", PcKey::Left},
      {"MetaLeft", std::nullopt},  // no PC key: the page leaves it to the browser
      {"keyq", std::nullopt},      // codes are case-sensitive
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pcKeyFromWebCode(c.code), c.key) << c.code;
}

TEST(WebCodes, EveryKeyThatScriptsNameHasACode) {
  std::set<PcKey> reachable;
  std::set<std::string_view> codes;
  for (const auto& c : webCodes()) {
    // insert reports false in second when the code is already in the set. The set holds views, not
    // copies, so the text behind webCodes() must outlive the loop.
    EXPECT_TRUE(codes.insert(c.code).second) << "listed twice: " << c.code;
    reachable.insert(c.key);
  }
  // This goes one way: a named key without a code fails, while a key with a code but no name
  // passes.
  for (const auto& named : namedKeys()) EXPECT_TRUE(reachable.count(named.key)) << named.name;
}

struct WebKeyCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and hold just
  // letters, digits and underscores.
  const char* name;
  const char* code;
  const char* key;
  Modifiers mods;
  // Empty when the browser's key has no PC counterpart, unlike Shift alone, which still yields a
  // KeyDown event.
  std::optional<KeyEvent> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WebKeyCase.
void PrintTo(const WebKeyCase& c, std::ostream* os) { *os << c.name; }

class WebKeyEventTest : public ::testing::TestWithParam<WebKeyCase> {};

TEST_P(WebKeyEventTest, MakesThePressOfAPcKeyboard) {
  const auto& c = GetParam();
  // The scan code follows the place and the character follows the layout: KeyQ gives scan 0x10
  // with either "q" or a Cyrillic letter. With Ctrl the layout is ignored, so KeyF gives 6, F
  // being the sixth letter.
  EXPECT_EQ(webKeyEvent(c.code, c.key, c.mods), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WebKeyEventTest, ::testing::Values(
    WebKeyCase{"latin_letter", "KeyQ", "q", kNone, press('q', 0x10)},
    WebKeyCase{"cyrillic_from_the_layout", "KeyQ", "\u0439", kNone, press(0xA9, 0x10)},
    WebKeyCase{"cyrillic_capital", "KeyQ", "\u0419", kShift, press(0x89, 0x10)},
    WebKeyCase{"cyrillic_on_punctuation", "Comma", "\u0431", kNone, press(0xA1, 0x33)},
    WebKeyCase{"layout_punctuation", "Digit2", "\"", kShift, press('"', 0x03)},
    WebKeyCase{"ctrl_letter_ignores_layout", "KeyF", "\u0430", kCtrl, press(6, 0x21)},
    WebKeyCase{"alt_letter", "KeyA", "a", kAlt, press(0, 0x1E)},
    WebKeyCase{"dead_key_types_us", "KeyE", "Dead", kNone, press('e', 0x12)},
    WebKeyCase{"no_cp866_byte_types_us", "KeyE", "\u20AC", kNone, press('e', 0x12)},
    WebKeyCase{"broken_utf8_types_us", "KeyE", "\xD0", kNone, press('e', 0x12)},
    // An overlong form of \u0430 and the control character DEL are no typed text either.
    WebKeyCase{"overlong_utf8_types_us", "KeyF", "\xE0\x90\xB0", kNone, press('f', 0x21)},
    WebKeyCase{"del_types_us", "Quote", "\x7F", kNone, press('\'', 0x28)},
    WebKeyCase{"two_characters_type_us", "KeyE", "ee", kNone, press('e', 0x12)},
    WebKeyCase{"enter", "Enter", "Enter", kNone, press(13, 0x1C)},
    WebKeyCase{"keypad_enter", "NumpadEnter", "Enter", kNone, press(13, 0x1C)},
    WebKeyCase{"backspace", "Backspace", "Backspace", kNone, press(8, 0x0E)},
    WebKeyCase{"f1", "F1", "F1", kNone, press(0, 0x3B)},
    WebKeyCase{"keypad_without_num_lock", "Numpad1", "End", kNone, press(0, 0x4F)},
    WebKeyCase{"keypad_with_num_lock", "Numpad1", "1", kNum, press('1', 0x4F)},
    WebKeyCase{"shift_alone", "ShiftLeft", "Shift", kShift, KeyEvent{Kind::KeyDown, 0, 0}},
    WebKeyCase{"pause", "Pause", "Pause", kNone, KeyEvent{Kind::Pause, 0, 0}},
    WebKeyCase{"ctrl_break", "Pause", "Cancel", kCtrl, KeyEvent{Kind::CtrlBreak, 0, 0}},
    WebKeyCase{"no_pc_key", "MetaLeft", "Meta", kNone, std::nullopt}),
    [](const ::testing::TestParamInfo<WebKeyCase>& c) { return std::string(c.param.name); });
// clang-format on

// Text from a phone's keyboard comes with no key: each character arrives as
// the press of the key that types it, so that the game sees what a keyboard
// would have sent.
TEST(WebTextKeyEvent, TypesEachCharacterByItsKey) {
  const struct {
    const char* text;
    std::optional<KeyEvent> expected;
  } cases[] = {
      {"2", press('2', 0x03)},
      {"b", press('b', 0x30)},
      {"B", press('B', 0x30)},  // with Shift
      {",", press(',', 0x33)},  // the answer's decimal comma
      {" ", press(' ', 0x39)},
      {"\u0436", press(0xA6, 0x27)},  // ж on the Russian layout's place of ;
      {"\u0416", press(0x86, 0x27)},  // and its capital, with Shift
      {"\u0451", press(0xF1, 0x29)},  // ё on the place of `
      {"\n", press(13, 0x1C)},        // a line break is Enter
      {"\u2591", press(0xB0, 0)},     // no key types it: the byte alone
      {"\u20AC", std::nullopt},       // not in code page 866
      {"\t", std::nullopt},           // control characters are no text
      {"ab", std::nullopt},           // one character at a time
      {"\xD0", std::nullopt},         // broken UTF-8
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(webTextKeyEvent(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace zuh::platform
