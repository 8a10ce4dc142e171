// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "support/test_support.h"

namespace zuh::testing {
namespace {

using console::KeyString;
using platform::KeyEvent;
using platform::Micros;
using platform::Modifiers;

// Checks the keyboard side of the console, from a host key press to the key string a poll returns,
// and the timer and pauses built on it. A press becomes an event through translateKey or the
// fixture's helpers, waits in the headless platform, and enters the 15-place keyboard queue when
// fetchEvents or a poll looks for input. Polls take key strings from that queue, while a pause
// watches for new presses and leaves the queue's contents alone. Time is virtual: tests schedule
// events at exact microseconds and compare the end of a pause with timer ticks.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kNum{.numLock = true};

// Writes the bytes as decimal numbers, because many key strings hold unprintable codes. The Up key
// shows as {0, 72} and an empty string as {}.
std::string show(const KeyString& k) {
  std::string s = "{";
  for (std::size_t i = 0; i < k.size(); ++i) s += (i ? ", " : "") + std::to_string(k[i]);
  return s + "}";
}

// ---------------------------------------------------------------------------
// What a poll returns for each host key.

struct KeyCase {
  // Identifies the case in test output through PrintTo; the test itself does not use it.
  const char* name;
  PcKey key;
  Modifiers mods;
  // When set, this character takes the place of the one the key would give by itself, but Ctrl and
  // Alt combinations still go by the key: Ctrl+C with 0xE1 here yields 3.
  std::optional<std::uint8_t> layoutCharacter;  // what the host layout typed
  // No value differs from an empty key string: it says that the poll passes over this press and
  // goes on to the next one.
  std::optional<KeyString> polled;              // none: the poll skips the press
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of a
// dump of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

KeyString bytes(std::initializer_list<console::Byte> b) { return KeyString(b); }
// Keys without a character are two bytes, a zero and then a code, so F1 is {0, 0x3B}. The leading
// zero keeps them apart from the one-byte characters.
KeyString extended(int scan) { return bytes({0, static_cast<console::Byte>(scan)}); }
KeyString character(int c) { return bytes({static_cast<console::Byte>(c)}); }

class KeyStringTest : public ::testing::TestWithParam<KeyCase>, public GameFixture {};

// The key is followed by "x" in the same look: a press that yields nothing is
// skipped by the same poll, which returns the "x" behind it.
TEST_P(KeyStringTest, PollReturnsItsKeyString) {
  const auto& c = GetParam();
  // Both events go in as one batch, so the x is already there when the first poll has to skip a
  // press that yields nothing.
  platform.queueBatch({platform::translateKey(c.key, c.mods, c.layoutCharacter), key(PcKey::X)});
  const KeyString first = console.pollKey();
  const KeyString second = console.pollKey();
  if (c.polled) {
    EXPECT_EQ(first, *c.polled) << show(first);
    EXPECT_EQ(second, character('x')) << show(second);
  } else {
    EXPECT_EQ(first, character('x')) << show(first);
    // The x was taken by the first poll, so a second result here would mean that the skipped press
    // had left something behind.
    EXPECT_TRUE(second.empty()) << show(second);
  }
  EXPECT_TRUE(console.pollKey().empty());
}

// Caps Lock affects letters but not digits, and Shift with Caps Lock cancels out to a small
// letter. A layout character replaces the key's own one, as 0xF1 does on the Grave key. Byte 253
// is the exception: the press is skipped, and the key does not fall back to its usual @.
INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, KeyStringTest,
    ::testing::Values(KeyCase{"a", PcKey::A, kNone, {}, character('a')},
                      KeyCase{"ShiftA", PcKey::A, kShift, {}, character('A')},
                      KeyCase{"CapsA", PcKey::A, {.capsLock = true}, {}, character('A')},
                      KeyCase{"ShiftCapsA", PcKey::A, {.shift = true, .capsLock = true}, {}, character('a')},
                      KeyCase{"z", PcKey::Z, kNone, {}, character('z')},
                      KeyCase{"Digit1", PcKey::Digit1, kNone, {}, character('1')},
                      KeyCase{"CapsDigit1", PcKey::Digit1, {.capsLock = true}, {}, character('1')},
                      KeyCase{"ShiftDigit2", PcKey::Digit2, kShift, {}, character('@')},
                      KeyCase{"Minus", PcKey::Minus, kNone, {}, character('-')},
                      KeyCase{"ShiftEquals", PcKey::Equals, kShift, {}, character('+')},
                      KeyCase{"ShiftSlash", PcKey::Slash, kShift, {}, character('?')},
                      KeyCase{"Grave", PcKey::Grave, kNone, {}, character('`')},
                      KeyCase{"Backslash", PcKey::Backslash, kNone, {}, character('\\')},
                      KeyCase{"ShiftApostrophe", PcKey::Apostrophe, kShift, {}, character('"')},
                      KeyCase{"Space", PcKey::Space, kNone, {}, character(32)},
                      KeyCase{"Enter", PcKey::Enter, kNone, {}, character(13)},
                      KeyCase{"KeypadEnter", PcKey::KeypadEnter, kNone, {}, character(13)},
                      KeyCase{"Esc", PcKey::Esc, kNone, {}, character(27)},
                      KeyCase{"Backspace", PcKey::Backspace, kNone, {}, character(8)},
                      KeyCase{"Tab", PcKey::Tab, kNone, {}, character(9)},
                      KeyCase{"CyrillicA", PcKey::F, kNone, 0xA0, character(0xA0)},           // а
                      KeyCase{"CyrillicCapitalYa", PcKey::Z, kShift, 0x9F, character(0x9F)},  // Я
                      KeyCase{"CyrillicYo", PcKey::Grave, kNone, 0xF1, character(0xF1)},      // ё
                      KeyCase{"Byte253", PcKey::Digit2, kShift, 253, std::nullopt}));

// Ctrl with a letter gives the letter's place in the alphabet, so A is 1 and Z is 26, with or
// without Shift. Some results coincide with other keys: Ctrl+M equals Enter (13) and Ctrl+[ equals
// Esc (27), so code that compares key strings can't tell them apart. Ctrl+2 is the odd one, a
// two-byte string, and Ctrl+1 and Ctrl+Tab yield nothing.
INSTANTIATE_TEST_SUITE_P(
    ControlCodes, KeyStringTest,
    ::testing::Values(KeyCase{"CtrlA", PcKey::A, kCtrl, {}, character(1)},
                      KeyCase{"CtrlC", PcKey::C, kCtrl, {}, character(3)},
                      KeyCase{"CtrlShiftC", PcKey::C, {.shift = true, .ctrl = true}, {}, character(3)},
                      KeyCase{"CtrlM", PcKey::M, kCtrl, {}, character(13)},
                      KeyCase{"CtrlZ", PcKey::Z, kCtrl, {}, character(26)},
                      KeyCase{"CtrlCyrillicLayout", PcKey::C, kCtrl, 0xE1, character(3)},
                      KeyCase{"Ctrl2", PcKey::Digit2, kCtrl, {}, extended(0x03)},
                      KeyCase{"Ctrl6", PcKey::Digit6, kCtrl, {}, character(30)},
                      KeyCase{"CtrlMinus", PcKey::Minus, kCtrl, {}, character(31)},
                      KeyCase{"CtrlLeftBracket", PcKey::LeftBracket, kCtrl, {}, character(27)},
                      KeyCase{"CtrlBackslash", PcKey::Backslash, kCtrl, {}, character(28)},
                      KeyCase{"CtrlRightBracket", PcKey::RightBracket, kCtrl, {}, character(29)},
                      KeyCase{"CtrlEnter", PcKey::Enter, kCtrl, {}, character(10)},
                      KeyCase{"CtrlBackspace", PcKey::Backspace, kCtrl, {}, character(127)},
                      KeyCase{"Ctrl1", PcKey::Digit1, kCtrl, {}, std::nullopt},
                      KeyCase{"CtrlTab", PcKey::Tab, kCtrl, {}, std::nullopt}));

// Alt codes follow the position of the key on the keyboard, not the alphabet. Q starts its row at
// 0x10, so P, nine keys on, is 0x19; A starts at 0x1E and Z at 0x2C. The digit row runs from 0x78
// for 1 to 0x83 for the equals key. A Cyrillic layout changes nothing, as F still gives 0x21.
// Shift+Tab is listed here because it too is a two-byte string.
INSTANTIATE_TEST_SUITE_P(AltKeys, KeyStringTest,
                         ::testing::Values(KeyCase{"AltQ", PcKey::Q, kAlt, {}, extended(0x10)},
                                           KeyCase{"AltP", PcKey::P, kAlt, {}, extended(0x19)},
                                           KeyCase{"AltA", PcKey::A, kAlt, {}, extended(0x1E)},
                                           KeyCase{"AltL", PcKey::L, kAlt, {}, extended(0x26)},
                                           KeyCase{"AltZ", PcKey::Z, kAlt, {}, extended(0x2C)},
                                           KeyCase{"AltM", PcKey::M, kAlt, {}, extended(0x32)},
                                           KeyCase{"AltCyrillicLayout", PcKey::F, kAlt, 0xA0, extended(0x21)},
                                           KeyCase{"Alt1", PcKey::Digit1, kAlt, {}, extended(0x78)},
                                           KeyCase{"Alt9", PcKey::Digit9, kAlt, {}, extended(0x80)},
                                           KeyCase{"Alt0", PcKey::Digit0, kAlt, {}, extended(0x81)},
                                           KeyCase{"AltMinus", PcKey::Minus, kAlt, {}, extended(0x82)},
                                           KeyCase{"AltEquals", PcKey::Equals, kAlt, {}, extended(0x83)},
                                           KeyCase{"ShiftTab", PcKey::Tab, kShift, {}, extended(0x0F)},
                                           KeyCase{"AltEnter", PcKey::Enter, kAlt, {}, std::nullopt},
                                           KeyCase{"AltBackspace", PcKey::Backspace, kAlt, {}, std::nullopt},
                                           KeyCase{"AltEsc", PcKey::Esc, kAlt, {}, std::nullopt},
                                           KeyCase{"AltTab", PcKey::Tab, kAlt, {}, std::nullopt},
                                           KeyCase{"AltSemicolon", PcKey::Semicolon, kAlt, {}, std::nullopt},
                                           KeyCase{
                                               "AltLeftBracket", PcKey::LeftBracket, kAlt, {}, std::nullopt},
                                           KeyCase{"AltComma", PcKey::Comma, kAlt, {}, std::nullopt}));

// F1 to F10 take ten consecutive codes per modifier: from 0x3B plain, 0x54 with Shift, 0x5E with
// Ctrl and 0x68 with Alt. F11 and F12 stand outside these runs, in pairs from 0x85 in the same
// order of modifiers, so their codes can't be computed by adding to the code of F1.
INSTANTIATE_TEST_SUITE_P(FunctionKeys, KeyStringTest,
                         ::testing::Values(KeyCase{"F1", PcKey::F1, kNone, {}, extended(0x3B)},
                                           KeyCase{"F10", PcKey::F10, kNone, {}, extended(0x44)},
                                           KeyCase{"ShiftF1", PcKey::F1, kShift, {}, extended(0x54)},
                                           KeyCase{"ShiftF10", PcKey::F10, kShift, {}, extended(0x5D)},
                                           KeyCase{"CtrlF1", PcKey::F1, kCtrl, {}, extended(0x5E)},
                                           KeyCase{"CtrlF10", PcKey::F10, kCtrl, {}, extended(0x67)},
                                           KeyCase{"AltF1", PcKey::F1, kAlt, {}, extended(0x68)},
                                           KeyCase{"AltF10", PcKey::F10, kAlt, {}, extended(0x71)},
                                           KeyCase{"F11", PcKey::F11, kNone, {}, extended(0x85)},
                                           KeyCase{"F12", PcKey::F12, kNone, {}, extended(0x86)},
                                           KeyCase{"ShiftF11", PcKey::F11, kShift, {}, extended(0x87)},
                                           KeyCase{"ShiftF12", PcKey::F12, kShift, {}, extended(0x88)},
                                           KeyCase{"CtrlF11", PcKey::F11, kCtrl, {}, extended(0x89)},
                                           KeyCase{"CtrlF12", PcKey::F12, kCtrl, {}, extended(0x8A)},
                                           KeyCase{"AltF11", PcKey::F11, kAlt, {}, extended(0x8B)},
                                           KeyCase{"AltF12", PcKey::F12, kAlt, {}, extended(0x8C)}));

// Shift and Num Lock leave the separate cursor keys unchanged, unlike those on the keypad. Ctrl
// gives some of them codes of their own, not in line with the plain ones: Left goes from 0x4B to
// 0x73, and Page Up from 0x49 to 0x84. Ctrl with Up, Down, Insert or Delete yields nothing, and
// neither do the Alt combinations tried here.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyStringTest,
    ::testing::Values(KeyCase{"Home", PcKey::Home, kNone, {}, extended(0x47)},
                      KeyCase{"Up", PcKey::Up, kNone, {}, extended(0x48)},
                      KeyCase{"PageUp", PcKey::PageUp, kNone, {}, extended(0x49)},
                      KeyCase{"Left", PcKey::Left, kNone, {}, extended(0x4B)},
                      KeyCase{"Right", PcKey::Right, kNone, {}, extended(0x4D)},
                      KeyCase{"End", PcKey::End, kNone, {}, extended(0x4F)},
                      KeyCase{"Down", PcKey::Down, kNone, {}, extended(0x50)},
                      KeyCase{"PageDown", PcKey::PageDown, kNone, {}, extended(0x51)},
                      KeyCase{"Insert", PcKey::Insert, kNone, {}, extended(0x52)},
                      KeyCase{"Delete", PcKey::Delete, kNone, {}, extended(0x53)},
                      KeyCase{"ShiftUp", PcKey::Up, kShift, {}, extended(0x48)},
                      KeyCase{"UpWithNumLock", PcKey::Up, kNum, {}, extended(0x48)},
                      KeyCase{"CtrlLeft", PcKey::Left, kCtrl, {}, extended(0x73)},
                      KeyCase{"CtrlRight", PcKey::Right, kCtrl, {}, extended(0x74)},
                      KeyCase{"CtrlEnd", PcKey::End, kCtrl, {}, extended(0x75)},
                      KeyCase{"CtrlPageDown", PcKey::PageDown, kCtrl, {}, extended(0x76)},
                      KeyCase{"CtrlHome", PcKey::Home, kCtrl, {}, extended(0x77)},
                      KeyCase{"CtrlPageUp", PcKey::PageUp, kCtrl, {}, extended(0x84)},
                      KeyCase{"CtrlPrintScreen", PcKey::PrintScreen, kCtrl, {}, extended(0x72)},
                      KeyCase{"CtrlUp", PcKey::Up, kCtrl, {}, std::nullopt},
                      KeyCase{"CtrlDown", PcKey::Down, kCtrl, {}, std::nullopt},
                      KeyCase{"CtrlInsert", PcKey::Insert, kCtrl, {}, std::nullopt},
                      KeyCase{"CtrlDelete", PcKey::Delete, kCtrl, {}, std::nullopt},
                      KeyCase{"AltUp", PcKey::Up, kAlt, {}, std::nullopt},
                      KeyCase{"AltHome", PcKey::Home, kAlt, {}, std::nullopt},
                      KeyCase{"AltDelete", PcKey::Delete, kAlt, {}, std::nullopt}));

// Num Lock and Shift cancel each other: either one alone turns Keypad8 into the character 8, while
// both together give the Up code again. Without Num Lock, the 5 in the middle has no cursor
// meaning and yields nothing. With Ctrl the keypad follows the cursor keys, so 4 gives the code of
// Ctrl+Left and 8 gives nothing. The four operator keys give their characters without Num Lock.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyStringTest,
    ::testing::Values(
        KeyCase{"Keypad7", PcKey::Keypad7, kNone, {}, extended(0x47)},
        KeyCase{"Keypad8", PcKey::Keypad8, kNone, {}, extended(0x48)},
        KeyCase{"Keypad4", PcKey::Keypad4, kNone, {}, extended(0x4B)},
        KeyCase{"Keypad3", PcKey::Keypad3, kNone, {}, extended(0x51)},
        KeyCase{"Keypad0", PcKey::Keypad0, kNone, {}, extended(0x52)},
        KeyCase{"KeypadPeriod", PcKey::KeypadPeriod, kNone, {}, extended(0x53)},
        KeyCase{"Keypad5", PcKey::Keypad5, kNone, {}, std::nullopt},
        KeyCase{"CtrlKeypad8", PcKey::Keypad8, kCtrl, {}, std::nullopt},
        KeyCase{"CtrlKeypad4", PcKey::Keypad4, kCtrl, {}, extended(0x73)},
        KeyCase{"NumLockKeypad7", PcKey::Keypad7, kNum, {}, character('7')},
        KeyCase{"NumLockKeypad5", PcKey::Keypad5, kNum, {}, character('5')},
        KeyCase{"NumLockKeypad0", PcKey::Keypad0, kNum, {}, character('0')},
        KeyCase{"NumLockKeypadPeriod", PcKey::KeypadPeriod, kNum, {}, character('.')},
        KeyCase{"NumLockShiftKeypad8", PcKey::Keypad8, {.shift = true, .numLock = true}, {}, extended(0x48)},
        KeyCase{"ShiftKeypad8", PcKey::Keypad8, kShift, {}, character('8')},
        KeyCase{"KeypadPlus", PcKey::KeypadPlus, kNone, {}, character('+')},
        KeyCase{"KeypadMinus", PcKey::KeypadMinus, kNone, {}, character('-')},
        KeyCase{"KeypadMultiply", PcKey::KeypadMultiply, kNone, {}, character('*')},
        KeyCase{"KeypadDivide", PcKey::KeypadDivide, kNone, {}, character('/')}));

// These presses change modifier or lock state, or have no key string. Ctrl+Break also empties the
// queue, but the x comes after it in the batch and is therefore still returned.
INSTANTIATE_TEST_SUITE_P(KeysThatYieldNothing, KeyStringTest,
                         ::testing::Values(KeyCase{"Shift", PcKey::LeftShift, kShift, {}, std::nullopt},
                                           KeyCase{"Ctrl", PcKey::RightCtrl, kCtrl, {}, std::nullopt},
                                           KeyCase{"Alt", PcKey::LeftAlt, kAlt, {}, std::nullopt},
                                           KeyCase{"CapsLock", PcKey::CapsLock, kNone, {}, std::nullopt},
                                           KeyCase{"NumLock", PcKey::NumLock, kNone, {}, std::nullopt},
                                           KeyCase{"ScrollLock", PcKey::ScrollLock, kNone, {}, std::nullopt},
                                           KeyCase{
                                               "PrintScreen", PcKey::PrintScreen, kNone, {}, std::nullopt},
                                           KeyCase{"Pause", PcKey::Pause, kNone, {}, std::nullopt},
                                           KeyCase{"CtrlBreak", PcKey::Pause, kCtrl, {}, std::nullopt}));

// ---------------------------------------------------------------------------
// Equality of whole texts.

struct EqualityCase {
  KeyString a;
  KeyString b;
  bool equal;
};

// The cases vary length as well as content. A comparison that stopped at the shorter text, or at a
// zero byte, would take {27} and {27, 0} for equal, and one that looked at the last byte alone
// would confuse Esc with {0, 27}.
TEST(TextEqualsTest, ComparesWholeTextsByteForByte) {
  const std::vector<EqualityCase> cases = {
      {character(27), character(27), true},
      {character(27), {}, false},
      {character(27), bytes({27, 27}), false},
      {character(27), bytes({0, 27}), false},
      {character(27), bytes({27, 0}), false},
      {character('a'), character('A'), false},
      {character('1'), extended('1'), false},  // Alt+N is 0 and the byte of "1"
      {extended(0x48), extended(0x48), true},
      {extended(0x48), extended(0x50), false},
      {{}, {}, true},
      {{}, character(0), false},
  };
  // Both orders are tried, so a comparison that measures one argument alone can't pass by luck.
  for (const auto& c : cases) {
    EXPECT_EQ(console::textEquals(c.a, c.b), c.equal) << show(c.a) << " and " << show(c.b);
    EXPECT_EQ(console::textEquals(c.b, c.a), c.equal) << show(c.b) << " and " << show(c.a);
  }
}

// ---------------------------------------------------------------------------
// The queue.

class KeyQueueTest : public ::testing::Test, public GameFixture {
 protected:
  // Makes one press per byte, so the text must be in single-byte characters; the tests pass plain
  // ASCII letters. The cast keeps a negative char from becoming a large value on the way.
  std::vector<KeyEvent> letters(std::string_view s) {
    std::vector<KeyEvent> out;
    for (char c : s) out.push_back(keyForText(static_cast<std::uint8_t>(c)));
    return out;
  }
  // Empties the queue, relying on a poll returning an empty key string when nothing is left.
  std::string pollAll() {
    std::string out;
    for (KeyString k = console.pollKey(); !k.empty(); k = console.pollKey()) out += console::toUtf8(k);
    return out;
  }
};

TEST_F(KeyQueueTest, EmptyQueuePollsEmptyAtOnce) {
  const Micros before = platform.now();
  EXPECT_TRUE(console.pollKey().empty());
  // A poll does not wait for input: the clock moved only by what the poll cost.
  EXPECT_LT(platform.now() - before, 50'000);
}

TEST_F(KeyQueueTest, PressesComeOutInTheOrderMade) {
  platform.queueBatch(letters("ab"));
  platform.queueBatch(letters("c"));
  EXPECT_EQ(console.pollKey(), character('a'));
  EXPECT_EQ(console.pollKey(), character('b'));
  EXPECT_EQ(console.pollKey(), character('c'));
  EXPECT_TRUE(console.pollKey().empty());
}

TEST_F(KeyQueueTest, HoldsFifteenAndDropsTheSixteenthWithABell) {
  // Sixteen letters in one batch, one more than the queue holds.
  platform.queueBatch(letters("abcdefghijklmnop"));
  // Fetching without polling puts the whole batch against an unemptied queue, so the p finds no
  // room.
  console.keyboard().fetchEvents();
  EXPECT_EQ(platform.bells(), 1);
  // The newest press is the one lost; those already waiting keep their places.
  EXPECT_EQ(pollAll(), "abcdefghijklmno");
}

TEST_F(KeyQueueTest, ModifierAloneDoesNotNeedRoomInAFullQueue) {
  platform.queueBatch(letters("abcdefghijklmno"));
  platform.queue(key(PcKey::LeftShift, kShift));
  // Two looks, one for the batch that fills the queue and one for the Shift press queued after it.
  console.keyboard().fetchEvents();
  console.keyboard().fetchEvents();
  // A bell here would mean that the queue was checked for room before the press was known to yield
  // a key string.
  EXPECT_EQ(platform.bells(), 0);
  EXPECT_EQ(pollAll(), "abcdefghijklmno");
}

TEST_F(KeyQueueTest, RoomFreedByPollsIsUsedAgain) {
  platform.queueBatch(letters("abcdefghijklmno"));
  EXPECT_EQ(console.pollKey(), character('a'));
  for (char c : std::string_view("bcd")) EXPECT_EQ(console.pollKey(), character(c));
  // Four polls leave 11 of the 15 presses, so these four fill the queue exactly. They have to take
  // the places freed at the front, and must still come out last.
  platform.queueBatch(letters("pqrs"));
  console.keyboard().fetchEvents();
  EXPECT_EQ(platform.bells(), 0);
  EXPECT_EQ(pollAll(), "efghijklmnopqrs");
}

TEST_F(KeyQueueTest, CtrlBreakEmptiesTheQueue) {
  platform.queueBatch(letters("xy"));
  EXPECT_EQ(console.pollKey(), character('x'));  // the queue no longer starts at its first place
  // The y is already waiting when this batch arrives. Ctrl+Break has to discard it together with
  // the a and b just ahead of it, and the c pressed afterwards must survive.
  auto batch = letters("ab");
  batch.push_back(key(PcKey::Pause, kCtrl));
  batch.push_back(keyForText('c'));
  platform.queueBatch(batch);
  EXPECT_EQ(pollAll(), "c");
}

TEST_F(KeyQueueTest, EndProgramEndsWithStatus0) {
  // Presses still waiting don't hold up the end of the program.
  platform.queueBatch(letters("ab"));
  EXPECT_EQ(run([&] { console.endProgram(); }), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
}

// ---------------------------------------------------------------------------
// The PC timer.

TEST(TimerTest, TicksAtThePcRate) {
  // A tick counts once its period is complete: the result is rounded down, so one second, about
  // 18.2 periods, gives 18.
  EXPECT_EQ(console::timerTick(0), 0);
  EXPECT_EQ(console::timerTick(54'925), 0);  // one period is 54925.4 microseconds
  EXPECT_EQ(console::timerTick(54'926), 1);
  EXPECT_EQ(console::timerTick(1'000'000), 18);
  EXPECT_EQ(console::timerTick(10'000'000), 182);
  EXPECT_EQ(console::timerTick(3'600'000'000), 65543);  // 65543.3 ticks an hour
  for (std::int64_t k : {1, 2, 18, 1000, 65543, 2385492}) {
    // Together the two checks say that timeOfTick(k) is the first whole microsecond at which the
    // timer reads k. For k = 1 that is 54,926, because the timer still reads 0 at 54,925. Rounding
    // that time down instead of up would break the pauses, which end at these moments.
    EXPECT_EQ(console::timerTick(console::timeOfTick(k)), k) << k;
    EXPECT_EQ(console::timerTick(console::timeOfTick(k) - 1), k - 1) << k;
  }
}

// A program left running for months: the products inside the conversions
// must not overflow.
TEST(TimerTest, StaysExactAfterMonthsOfRunning) {
  // The LL suffix makes the whole product 64-bit. The result, 8.64e12 microseconds, multiplied
  // directly by the timer frequency of 1,193,182 would be about 1.03e19, beyond the signed 64-bit
  // limit of about 9.22e18.
  constexpr Micros kHundredDays = 100LL * 86'400 * 1'000'000;
  EXPECT_EQ(console::timerTick(kHundredDays), 157'304'267);
  // The opposite direction is tighter still: a billion ticks times 65536 times a million is about
  // 6.6e19, so this conversion can't form the plain product in 64 bits either.
  EXPECT_EQ(console::timeOfTick(1'000'000'000), 54'925'401'154'225);
  for (std::int64_t k : {157'304'267LL, 1'000'000'000LL}) {
    EXPECT_EQ(console::timerTick(console::timeOfTick(k)), k) << k;
    EXPECT_EQ(console::timerTick(console::timeOfTick(k) - 1), k - 1) << k;
  }
}

// ---------------------------------------------------------------------------
// Pauses, on the virtual clock.

constexpr double kTickPeriod = 65536.0 * 1e6 / 1193182.0;  // microseconds

class PauseTest : public ::testing::Test, public GameFixture {
 protected:
  // The longest pauses here last 200,000 virtual seconds, so the platform's idle limit must not
  // cut a run short.
  PauseTest() { platform.idleLimit = platform::kForever; }

  // Reads the clock that the pause runs on; the tests also use its value as the base for
  // scheduleAt.
  Micros now() { return console.clock().now(); }

  // Moves the clock to `offset` microseconds after a tick of the timer.
  void startAfterTick(Micros offset) {
    // Aims at the next tick, not the current one, so the time to spend is positive even for an
    // offset of 0.
    const Micros tick = console::timeOfTick(console::timerTick(now()) + 1);
    console.clock().spend(tick + offset - now());
    // A fatal failure leaves this helper but not the test that called it. GoogleTest allows these
    // assertions in void functions only.
    ASSERT_EQ(now(), tick + offset);
  }

  // Runs pause(seconds) and returns how long it lasted.
  Micros timedPause(std::int32_t seconds) {
    const Micros start = now();
    // EXPECT and not ASSERT, because this function returns a value. A pause that ended in some
    // other way is still reported as a failure.
    EXPECT_EQ(run([&] { console.pause(seconds); }), RunEnd::Returned);
    return now() - start;
  }
};

struct PauseLimitCase {
  // The argument of pause. The tick counts in the cases below fit this number times 18.2, rounded
  // to the nearest whole: 2 gives 36.4 and so 36, while 3 gives 54.6 and so 55.
  std::int32_t seconds;
  std::int64_t ticks;
};

// Shows the seconds of a failing case in place of raw bytes.
void PrintTo(const PauseLimitCase& c, std::ostream* os) { *os << c.seconds << " s"; }

// PauseTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base. The parameter pairs a limit with an offset into
// the tick period.
class PauseLimitTest : public PauseTest,
                       public ::testing::WithParamInterface<std::tuple<PauseLimitCase, Micros>> {};

// The pause ends at the t-th tick after the call, wherever in a tick period it began.
TEST_P(PauseLimitTest, EndsOnTheTickOfItsLimit) {
  const auto [c, offset] = GetParam();
  startAfterTick(offset);
  const Micros start = now();
  const Micros lasted = timedPause(c.seconds);
  // The end is fixed by counting ticks and not by adding a duration to the start, so the length
  // depends on the offset while the end falls exactly on a tick.
  EXPECT_EQ(now(), console::timeOfTick(console::timerTick(start) + c.ticks));
  // The first tick may come almost at once or nearly a full period later, hence a range from t - 1
  // to t periods. For 18 ticks, offset 0 lasts about 988,657 microseconds and offset 54,924 about
  // 933,733. The extra microsecond on both sides allows for rounding ticks to whole microseconds.
  EXPECT_GE(static_cast<double>(lasted), (static_cast<double>(c.ticks) - 1) * kTickPeriod - 1);
  EXPECT_LE(static_cast<double>(lasted), static_cast<double>(c.ticks) * kTickPeriod + 1);
}

// Combine runs each limit with each offset, 20 cases in all. The offsets lie on a tick, just after
// it, near the middle, and in the last whole microseconds before the next. The longest limit, over
// 36 hours, passes on the virtual clock.
INSTANTIATE_TEST_SUITE_P(
    Seconds, PauseLimitTest,
    ::testing::Combine(::testing::Values(PauseLimitCase{1, 18}, PauseLimitCase{2, 36}, PauseLimitCase{3, 55},
                                         PauseLimitCase{10, 182}, PauseLimitCase{131071, 2385492}),
                       ::testing::Values(Micros{0}, Micros{1}, Micros{27'000}, Micros{54'924})));

// 17 to 18 tick periods: 0.9337 to 0.9887 seconds.
TEST_F(PauseTest, OneSecondLastsBetween17And18TickPeriods) {
  // The rounds share one clock, so each starts from wherever the last pause ended and moves on to
  // its own offset first.
  for (Micros offset : {0, 10'000, 40'000, 54'924}) {
    startAfterTick(offset);
    const Micros lasted = timedPause(1);
    // Seventeen periods are about 933,732 microseconds and eighteen about 988,657; the limits are
    // these figures rounded outwards to hundreds.
    EXPECT_GE(lasted, 933'700) << offset;
    EXPECT_LE(lasted, 988'700) << offset;
  }
}

struct EndingKeyCase {
  const char* name;
  KeyEvent event;
  // What a poll finds once the pause is over. No value means that the press ended the pause
  // although it yields no key string.
  std::optional<KeyString> polledAfter;
};

void PrintTo(const EndingKeyCase& c, std::ostream* os) { *os << c.name; }

class PauseEndingKeyTest : public PauseTest, public ::testing::WithParamInterface<EndingKeyCase> {};

// Whatever goes down during the pause ends it at once; the pause takes
// nothing from the queue.
TEST_P(PauseEndingKeyTest, EndsThePauseAtOnce) {
  const auto& c = GetParam();
  const Micros start = now();
  // Well before the earliest possible end of a one-second pause, about 933,700 microseconds, so
  // ending at 400,000 can be due to the key alone.
  platform.scheduleAt(start + 400'000, c.event);
  EXPECT_EQ(timedPause(1), 400'000);
  if (c.polledAfter) {
    // The key that ended the pause is still queued, and the next poll returns it. Code that pauses
    // and then polls will see this press.
    EXPECT_EQ(console.pollKey(), *c.polledAfter);
  }
  EXPECT_TRUE(console.pollKey().empty());
}

// The events are built while the tests are being registered, before a fixture object exists, so
// they go through the class and not through an instance. The cases from Shift on are presses that
// a poll would skip; a pause reacts to the key going down, not to a key string.
INSTANTIATE_TEST_SUITE_P(
    Keys, PauseEndingKeyTest,
    ::testing::Values(EndingKeyCase{"x", GameFixture::key(PcKey::X), character('x')},
                      EndingKeyCase{"Esc", GameFixture::key(PcKey::Esc), character(27)},
                      EndingKeyCase{"F1", GameFixture::key(PcKey::F1), extended(0x3B)},
                      EndingKeyCase{"CtrlC", GameFixture::key(PcKey::C, kCtrl), character(3)},
                      EndingKeyCase{"Shift", GameFixture::key(PcKey::LeftShift, kShift), std::nullopt},
                      EndingKeyCase{"Ctrl", GameFixture::key(PcKey::LeftCtrl, kCtrl), std::nullopt},
                      EndingKeyCase{"CapsLock", GameFixture::key(PcKey::CapsLock), std::nullopt},
                      EndingKeyCase{"AltEnter", GameFixture::key(PcKey::Enter, kAlt), std::nullopt},
                      EndingKeyCase{"Keypad5", GameFixture::key(PcKey::Keypad5), std::nullopt},
                      EndingKeyCase{"PauseKey", GameFixture::key(PcKey::Pause), std::nullopt},
                      EndingKeyCase{"CtrlBreak", GameFixture::key(PcKey::Pause, kCtrl), std::nullopt}));

TEST_F(PauseTest, KeyWaitingInTheQueueDoesNotEndIt) {
  platform.queue(key(PcKey::A));
  // Moves the key from the platform into the keyboard queue, so that it is waiting before the
  // pause starts.
  console.keyboard().fetchEvents();
  ASSERT_EQ(console.keyboard().waiting(), 1u);
  const Micros start = now();
  timedPause(1);
  // The pause runs its full 18 ticks, and the waiting key is still there afterwards.
  EXPECT_EQ(now(), console::timeOfTick(console::timerTick(start) + 18));
  EXPECT_EQ(console.pollKey(), character('a'));
}

// A key typed before the pause began, still on its way from the platform
// when the pause starts, was already waiting: it must not end the pause.
TEST_F(PauseTest, KeyTypedBeforeThePauseDoesNotEndIt) {
  // Not fetched here, unlike in the test above: the pause itself has to take in what is already
  // pending before it starts to watch for new presses.
  platform.queue(key(PcKey::A));
  const Micros start = now();
  timedPause(1);
  EXPECT_EQ(now(), console::timeOfTick(console::timerTick(start) + 18));
  EXPECT_EQ(console.pollKey(), character('a'));
}

TEST_F(PauseTest, KeyThatEndsItQueuesBehindTheWaitingOnes) {
  platform.queue(key(PcKey::A));
  console.keyboard().fetchEvents();
  const Micros start = now();
  // The a is in the queue and must not end the pause, so the measured length shows that the b did.
  platform.scheduleAt(start + 700'000, key(PcKey::B));
  EXPECT_EQ(timedPause(1), 700'000);
  EXPECT_EQ(console.pollKey(), character('a'));
  EXPECT_EQ(console.pollKey(), character('b'));
}

TEST_F(PauseTest, KeyIntoAFullQueueStillEndsIt) {
  std::vector<KeyEvent> batch;
  for (char c : std::string_view("abcdefghijklmno"))
    batch.push_back(keyForText(static_cast<std::uint8_t>(c)));
  platform.queueBatch(batch);
  console.keyboard().fetchEvents();
  // Confirms that the queue is full; with a free place the Z would simply be stored and the case
  // not tested.
  ASSERT_EQ(console.keyboard().waiting(), 15u);
  platform.scheduleAt(now() + 100'000, key(PcKey::Z));
  // The press has no place in the queue and is dropped with a bell, yet it cuts the three-second
  // pause short. Ending a pause can't depend on the queue growing.
  EXPECT_EQ(timedPause(3), 100'000);
  EXPECT_EQ(platform.bells(), 1);
}

class UnlimitedPauseTest : public PauseTest, public ::testing::WithParamInterface<std::int32_t> {};

// Only a key ends these, however long it takes: here well beyond the longest
// limited pause (131071 seconds).
TEST_P(UnlimitedPauseTest, EndsOnlyByAKey) {
  // About 55 hours on the virtual clock. The LL suffix is needed, as the product of 2e11 does not
  // fit in 32 bits.
  constexpr Micros kLater = 200'000LL * 1'000'000;
  platform.queue(key(PcKey::A));  // waiting: does not end it either
  console.keyboard().fetchEvents();
  platform.scheduleAt(now() + kLater, key(PcKey::B));
  // An exact match shows that no tick limit came into play before or at the key press.
  EXPECT_EQ(timedPause(GetParam()), kLater);
  EXPECT_EQ(console.pollKey(), character('a'));
  EXPECT_EQ(console.pollKey(), character('b'));
}

// Zero, negative numbers and numbers from 131072 up all mean no limit. 131072 is the first value
// past the longest limited pause. The two extremes of the 32-bit range guard against tick
// arithmetic that wraps round: 18 ticks a second times the largest value would overflow 32 bits
// and could turn into a short limit.
INSTANTIATE_TEST_SUITE_P(Seconds, UnlimitedPauseTest,
                         ::testing::Values(0, -1, -18, std::numeric_limits<std::int32_t>::min(), 131072,
                                           200000, std::numeric_limits<std::int32_t>::max()));

TEST_F(PauseTest, WithoutLimitAndWithoutKeysWaitsForever) {
  // The headless platform reports a wait for input that can never come.
  EXPECT_EQ(run([&] { console.pause(0); }), RunEnd::InputExhausted);
}

// A pause without limit must still react to the window closing. The quit event is not a key press,
// and it ends the whole program with status 0 instead of returning from the pause.
TEST_F(PauseTest, ClosingTheWindowDuringAPauseEndsTheProgram) {
  platform.scheduleAt(now() + 300'000, KeyEvent{KeyEvent::Kind::Quit, 0, 0});
  EXPECT_EQ(run([&] { console.pause(0); }), RunEnd::ProgramExit);
  EXPECT_EQ(exitStatus(), 0);
}

}  // namespace
}  // namespace zuh::testing
