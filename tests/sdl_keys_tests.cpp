// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_keys.h"
#include "support/key_events.h"

namespace zuh::platform {
namespace {

using namespace key_events;

// SDL's scan codes are the USB keyboard usages.
constexpr int kScA = 4, kScS = 22, kScQ = 20, kSc1 = 30, kScReturn = 40, kScEscape = 41, kScBackspace = 42,
              kScSpace = 44, kScGrave = 53, kScF1 = 58, kScPrintScreen = 70, kScPause = 72, kScUp = 82,
              kScKpEnter = 88, kScKp7 = 95, kScNonUsBackslash = 100, kScF13 = 104, kScSysReq = 154,
              kScLCtrl = 224, kScLShift = 225, kScLGui = 227, kScRAlt = 230;
// SDL's modifier bits.
constexpr std::uint16_t kModLShift = 0x0001, kModRShift = 0x0002, kModLCtrl = 0x0040, kModRCtrl = 0x0080,
                        kModLAlt = 0x0100, kModRAlt = 0x0200, kModNum = 0x1000, kModCaps = 0x2000;

TEST(SdlKeys, ScanCodesNameThePcKey) {
  const struct {
    const char* name;
    int scancode;
    std::optional<PcKey> key;
  } cases[] = {
      {"a", kScA, PcKey::A},
      {"q", kScQ, PcKey::Q},
      {"1", kSc1, PcKey::Digit1},
      {"Enter", kScReturn, PcKey::Enter},
      {"keypad Enter", kScKpEnter, PcKey::KeypadEnter},
      {"Esc", kScEscape, PcKey::Esc},
      {"Backspace", kScBackspace, PcKey::Backspace},
      {"`", kScGrave, PcKey::Grave},
      {"F1", kScF1, PcKey::F1},
      {"Up", kScUp, PcKey::Up},
      {"keypad 7", kScKp7, PcKey::Keypad7},
      {"left Ctrl", kScLCtrl, PcKey::LeftCtrl},
      {"right Alt", kScRAlt, PcKey::RightAlt},
      {"Pause", kScPause, PcKey::Pause},
      {"Print Screen", kScPrintScreen, PcKey::PrintScreen},
      {"SysRq, Print Screen with Alt", kScSysReq, PcKey::PrintScreen},
      {"European extra key", kScNonUsBackslash, PcKey::Backslash},
      {"Windows key", kScLGui, std::nullopt},
      {"F13", kScF13, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pcKeyFromSdl(c.scancode), c.key) << c.name;
}

TEST(SdlKeys, ModifierBitsOfEitherSide) {
  const struct {
    const char* name;
    std::uint16_t mod;
    Modifiers expected;
  } cases[] = {
      {"none", 0, kNone},
      {"left Shift", kModLShift, kShift},
      {"right Shift", kModRShift, kShift},
      {"left Ctrl", kModLCtrl, kCtrl},
      {"right Ctrl", kModRCtrl, kCtrl},
      {"left Alt", kModLAlt, kAlt},
      {"AltGr", kModRAlt, kAlt},
      {"Num Lock", kModNum, kNum},
      {"Caps Lock", kModCaps, kCaps},
  };
  for (const auto& c : cases) {
    const Modifiers m = modifiersFromSdl(c.mod);
    EXPECT_EQ(m.shift, c.expected.shift) << c.name;
    EXPECT_EQ(m.ctrl, c.expected.ctrl) << c.name;
    EXPECT_EQ(m.alt, c.expected.alt) << c.name;
    EXPECT_EQ(m.numLock, c.expected.numLock) << c.name;
    EXPECT_EQ(m.capsLock, c.expected.capsLock) << c.name;
  }
}

// The events of a window, as SDL delivers them, in order.
struct Step {
  enum { Down, Text, Flush } kind;
  int scancode = 0;
  std::uint16_t mod = 0;
  std::string_view text = {};
};
constexpr Step down(int scancode, std::uint16_t mod = 0) { return {Step::Down, scancode, mod}; }
constexpr Step text(std::string_view utf8, std::uint16_t modNow = 0) { return {Step::Text, 0, modNow, utf8}; }
constexpr Step kFlush{Step::Flush};

struct ReaderCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<KeyEvent> expected;
};

// The case's name in test listings, not its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class SdlKeyReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SdlKeyReaderTest, MakesThePressOfAPcKeyboard) {
  SdlKeyReader reader;
  std::vector<KeyEvent> out;
  for (const Step& s : GetParam().steps) {
    if (s.kind == Step::Down) reader.keyDown(s.scancode, s.mod, out);
    if (s.kind == Step::Text) reader.text(s.text, s.mod, out);
    if (s.kind == Step::Flush) reader.flush(out);
  }
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlKeyReaderTest,
    ::testing::Values(
        ReaderCase{"us_letter", {down(kScA), text("a")}, {press('a', 0x1E)}},
        // The layout's character with the key's scan code: what a Russian
        // player types into an answer.
        ReaderCase{"russian_letter", {down(kScA), text("ф")}, {press(0xE4, 0x1E)}},
        ReaderCase{"russian_capital", {down(kScA, kModLShift), text("Ф")}, {press(0x94, 0x1E)}},
        ReaderCase{"russian_after_russian",
                   {down(kScA), text("ф"), down(kScS), text("ы")},
                   {press(0xE4, 0x1E), press(0xEB, 0x1F)}},
        ReaderCase{"space", {down(kScSpace), text(" ")}, {press(' ', 0x39)}},
        // A key whose text never came types as on the US layout, when the
        // next key comes or the queue is empty.
        ReaderCase{
            "no_text_then_a_key", {down(kScA), down(kScS), kFlush}, {press('a', 0x1E), press('s', 0x1F)}},
        ReaderCase{"no_text", {down(kScA), kFlush}, {press('a', 0x1E)}},
        ReaderCase{"keys_without_text_come_at_once",
                   {down(kScEscape), down(kScReturn), down(kScUp)},
                   {press(27, 0x01), press(13, 0x1C), press(0, 0x48)}},
        // Ctrl and Alt: the press is the whole key; SDL's text is dropped.
        ReaderCase{"ctrl_letter", {down(kScA, kModLCtrl), text("a", kModLCtrl)}, {press(1, 0x1E)}},
        ReaderCase{"alt_letter", {down(kScA, kModLAlt), text("a", kModLAlt)}, {press(0, 0x1E)}},
        ReaderCase{
            "text_of_a_ctrl_key_after_ctrl_is_up", {down(kScA, kModLCtrl), text("a")}, {press(1, 0x1E)}},
        ReaderCase{"lone_shift", {down(kScLShift, kModLShift)}, {kKeyDown}},
        ReaderCase{"pause", {down(kScPause)}, {kPause}},
        ReaderCase{"windows_key_makes_nothing", {down(kScLGui), kFlush}, {}},
        // Text with no key behind it (a tool typing, an input method): the
        // scan code of the key that types it on either layout.
        ReaderCase{"text_alone", {text("п")}, {press(0xAF, 0x22)}},
        ReaderCase{"text_alone_several", {text("да")}, {press(0xA4, 0x26), press(0xA0, 0x21)}},
        ReaderCase{"text_alone_not_in_the_code_page", {text("€")}, {}},
        // A cut character is none: "\xD0" then "A" is an A, not an Ё.
        ReaderCase{"cut_character",
                   {text("\xD0"
                         "A")},
                   {press('A', 0x1E)}},
        ReaderCase{"overlong_character", {text("\xC0\xC1\xE0\x80\xAF")}, {}},
        ReaderCase{"surrogate", {text("\xED\xA0\x80")}, {}},
        ReaderCase{"cut_character_for_a_key", {down(kScA), text("\xD0"), kFlush}, {press('a', 0x1E)}}),
    [](const ::testing::TestParamInfo<ReaderCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace zuh::platform
