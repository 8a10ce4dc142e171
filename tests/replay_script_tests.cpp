// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "apps/replay/replay_runner.h"
#include "console/console.h"
#include "platform/font8x14.h"
#include "platform/screen_text.h"
#include "record/replay_script.h"
#include "support/test_support.h"

namespace zuh::replay {
namespace {

using Kind = KeyEvent::Kind;
using console::cp866;
using testing::litPixels;

// Takes ints so that a test can pass a character literal or a plain number alike; the casts cut
// each to one byte and keep the braces from refusing a narrowing int. Keys that give no character
// pass 0, as F1 does in press(0, 0x3B).
constexpr KeyEvent press(int character, int scan) {
  return {Kind::Press, static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}

// The presses of a script, group by group, in the order they arrive.
std::vector<std::vector<KeyEvent>> groupsOf(const Script& script) {
  std::vector<std::vector<KeyEvent>> out;
  // Steps that press nothing, such as waits and screenshots, add no group, so the position of a
  // group is not the index of its step.
  for (const auto& step : script.steps) {
    if (const auto* p = std::get_if<Presses>(&step.action))
      out.insert(out.end(), p->groups.begin(), p->groups.end());
    // A held key adds one group with a single press whatever its count: "hold a 3" gives one group
    // here. Its repeats depend on time, so they are tested by running a script instead.
    if (const auto* h = std::get_if<Hold>(&step.action)) out.push_back({h->event});
  }
  return out;
}

// Turns the outcome of parsing into a string, so that accepted and refused scripts can stand in
// one table. The fixed name bad.zqs is why the expected messages begin with it. An exception other
// than ScriptError is not caught here and fails the test that called.
std::string errorOf(std::string_view text) {
  try {
    parseScript(text, "bad.zqs");
  } catch (const ScriptError& e) {
    return e.what();
  }
  return "(no error)";
}

// ---- Parsing ----

struct ParseErrorCase {
  // Read up to the first NUL, being a plain C string. A script with a NUL inside it has to be a
  // std::string with an explicit length, as in the test of hostile lines below.
  const char* script;
  const char* expected;  // the start of the message: file, line and what is wrong
};

TEST(ReplayScriptTest, ReportsTheFileTheLineAndWhatIsWrong) {
  // Several rows sit just past a limit whose last good value is accepted by another test: 86401
  // seconds against 86400, and seven decimals against the six of 1.000001. The "\r\n" row shows
  // that a carriage return belongs to the line end and is not taken for an argument. "lang EN" is
  // refused although key names ignore case.
  const ParseErrorCase cases[] = {
      {"kye a", "bad.zqs:1: unknown command \"kye\"; the commands are key, ahead, type"},
      {"# menu\n\nkey Entr", "bad.zqs:3: unknown key \"Entr\". Key names"},
      {"key Ctrl+Entr", "bad.zqs:1: unknown key \"Entr\" in \"Ctrl+Entr\""},
      {"key", "bad.zqs:1: key needs at least one key name"},
      {"ahead # nothing", "bad.zqs:1: ahead needs at least one key name"},
      {"key Hyper+a", "bad.zqs:1: \"Hyper\" in \"Hyper+a\" is not a modifier"},
      {"key a+b", "bad.zqs:1: \"a\" in \"a+b\" is not a modifier"},
      {"key Ctrl+", "bad.zqs:1: a key name is missing in \"Ctrl+\""},
      {"key +a", "bad.zqs:1: a key name is missing in \"+a\""},
      {"key Shift+shift+a", "bad.zqs:1: \"shift\" stands twice in \"Shift+shift+a\""},
      {"key a\r\nwait\r\n", "bad.zqs:2: wait takes seconds"},
      {"wait soon", "bad.zqs:1: wait takes seconds"},
      {"wait -1", "bad.zqs:1: wait takes seconds"},
      {"wait 1.", "bad.zqs:1: wait takes seconds"},
      {"wait 0.1234567", "bad.zqs:1: wait takes seconds"},
      {"wait 1.5 ticks", "bad.zqs:1: wait takes seconds"},
      {"wait 3 minutes", "bad.zqs:1: wait takes seconds"},
      {"wait 86401", "bad.zqs:1: wait takes seconds"},
      {"wait 99999999999999999999", "bad.zqs:1: wait takes seconds"},
      {"hold Backspace", "bad.zqs:1: hold takes a key and the number of presses"},
      {"hold Backspace 0", "bad.zqs:1: \"0\" is not a number of presses from 1 to 1000"},
      {"hold Backspace 1001", "bad.zqs:1: \"1001\" is not a number of presses"},
      {"hold Bksp 3", "bad.zqs:1: unknown key \"Bksp\""},
      {"type", "bad.zqs:1: type needs the text"},
      {"type   ", "bad.zqs:1: type needs the text"},
      {"type 5 €", "bad.zqs:1: \"€\" (U+20AC) is not in code page 866"},
      {"type a\xFF", "bad.zqs:1: the text is not valid UTF-8"},
      {"type \xD0", "bad.zqs:1: the text is not valid UTF-8"},
      {"type \xC0\x81", "bad.zqs:1: the text is not valid UTF-8"},
      {"screenshot", "bad.zqs:1: screenshot takes one file name"},
      {"screenshot a.png b.png", "bad.zqs:1: screenshot takes one file name"},
      {"screenshot menu.bmp", "bad.zqs:1: the screenshot file \"menu.bmp\" needs a name ending in .png"},
      {"screenshot .png", "bad.zqs:1: the screenshot file \".png\" needs a name ending in .png"},
      {"screenshot /tmp/menu.png", "bad.zqs:1: the screenshot file \"/tmp/menu.png\" must be relative"},
      {"screenshot shots/../../menu.png",
       "bad.zqs:1: the screenshot file \"shots/../../menu.png\" must stay inside"},
      {"screenshot a.png\nkey a\nscreenshot ./a.png",
       "bad.zqs:3: the screenshot \"./a.png\" is already taken on line 1"},
      {"text", "bad.zqs:1: text takes one file name"},
      {"text menu.png", "bad.zqs:1: the text file \"menu.png\" needs a name ending in .txt"},
      {"text .txt", "bad.zqs:1: the text file \".txt\" needs a name ending in .txt"},
      {"text /tmp/menu.txt", "bad.zqs:1: the text file \"/tmp/menu.txt\" must be relative"},
      {"text a/../../menu.txt", "bad.zqs:1: the text file \"a/../../menu.txt\" must stay inside"},
      {"text a.txt\ntext ./a.txt", "bad.zqs:2: the text \"./a.txt\" is already taken on line 1"},
      {"close now", "bad.zqs:1: close takes nothing after it"},
      {"lang", "bad.zqs:1: lang takes en (the English edition) or ru"},
      {"lang EN", "bad.zqs:1: lang takes en (the English edition) or ru"},
      {"lang en gb", "bad.zqs:1: lang takes en (the English edition) or ru"},
      {"lang de", "bad.zqs:1: lang takes en (the English edition) or ru"},
      {"key a\nlang en", "bad.zqs:2: lang comes once, before every other command"},
      {"clock 0.5\nlang en", "bad.zqs:2: lang comes once, before every other command"},
      {"lang en\nlang en", "bad.zqs:2: lang comes once, before every other command"},
      {"# e2e: shimmer 18", "bad.zqs:1: unknown e2e directive"},
      {"# e2e: may-flicker", "bad.zqs:1: may-flicker takes text rows"},
      {"# e2e: may-flicker 26", "bad.zqs:1: \"26\" is not a row or a range of them (1-25"},
      {"# e2e: may-flicker 5-3", "bad.zqs:1: \"5-3\" is not a row"},
      {"# e2e: may-flicker 18 0-10", "bad.zqs:1: \"0-10\" is not a column or a range of them (1-80"},
  };
  for (const auto& c : cases) {
    const std::string message = errorOf(c.script);
    // Only the start is compared, so a row may stop before the list of names or the hint that ends
    // a message. The script is printed as well, since one loop runs the whole table and a bare
    // mismatch would not tell which row it was.
    EXPECT_TRUE(message.starts_with(c.expected)) << "script: " << c.script << "\nmessage: " << message;
  }
}

// Hostile input: sizes that would exhaust memory are refused with a limit,
// and a bad word is quoted short, with control characters and broken UTF-8
// escaped, so that nothing reaches the terminal raw.
TEST(ReplayScriptTest, HostileLinesAreRefusedAndQuotedShortAndEscaped) {
  std::string manyCommands;
  for (int i = 0; i < 100'001; ++i) manyCommands += "close\n";
  const struct {
    // A std::string, because one row holds a NUL: its length of 18 counts the 11 bytes of
    // "screenshot ", then a, the NUL and the 5 bytes of "b.png". Another row splits its literal
    // after \x9B, since a hex escape would otherwise swallow the digits 31 that follow.
    std::string script;
    std::string expected;  // the whole message, or its start when it ends in "..."
  } cases[] = {
      {"key " + std::string(5000, 'a'), "bad.zqs:1: the line is longer than 4096 bytes"},
      {"key a\n" + std::string(4096, ' ') + "\n", "(no error)"},  // the longest line there may be
      {manyCommands, "bad.zqs:100001: the script has more than 100000 commands"},
      {std::string("screenshot a\0b.png", 18),
       "bad.zqs:1: the screenshot file \"a\\x00b.png\" holds a control character"},
      {"screenshot a\tb\x1b.png", "bad.zqs:1: screenshot takes one file name ..."},
      {"screenshot a\x1b[2J.png",
       "bad.zqs:1: the screenshot file \"a\\x1B[2J.png\" holds a control character"},
      {"kye\x1b]0;owned\x07 a", "bad.zqs:1: unknown command \"kye\\x1B]0;owned\\x07\"; the commands are ..."},
      {"\xFF\xFEkey a", "bad.zqs:1: unknown command \"\\xFF\\xFEkey\"; ..."},
      {"key \xC2\x9B"
       "31m",
       "bad.zqs:1: unknown key \"\\xC2\\x9B31m\". ..."},
      {"key Ввод\"\\", "bad.zqs:1: unknown key \"Ввод\\\"\\\\\". ..."},
      {"key " + std::string(40, 'x') + "й",
       "bad.zqs:1: unknown key \"" + std::string(32, 'x') + "...\". ..."},
  };
  for (const auto& c : cases) {
    const std::string message = errorOf(c.script);
    // The script of 100001 commands is 600006 bytes long, so the trace shows just the first 60
    // characters.
    SCOPED_TRACE(c.script.substr(0, 60));
    // The three dots are a mark of this table and are cut off before comparing. A row without them
    // must match to the last character, which includes the "(no error)" row with a line of exactly
    // 4096 spaces.
    if (c.expected.ends_with("..."))
      EXPECT_TRUE(message.starts_with(c.expected.substr(0, c.expected.size() - 3))) << message;
    else
      EXPECT_EQ(message, c.expected);
    // Looks for raw ESC, BEL, NUL and the byte 0x9B. The cast matters where char is signed: the
    // byte is then negative and would never equal the int 0x9B. The byte can also be part of a
    // good letter, as in Л, which is D0 9B in UTF-8, so a new row that quotes such a letter would
    // fail here.
    for (const char ch : message)
      EXPECT_FALSE(ch == 0x1B || ch == 0x07 || ch == 0 || ch == static_cast<char>(0x9B)) << message;
  }
}

TEST(ReplayScriptTest, AnUnknownKeyListsTheAcceptedNames) {
  const std::string message = errorOf("key Entr");
  // The single letters and digits are searched with spaces around them, because a bare "a" would
  // also be found inside a word such as "Backspace" and prove nothing.
  for (const char* name : {"Enter", "Esc", "Backspace", "Tab", "F12", "PageDown", "Pause", "Break", "Shift",
                           "KeypadEnter", " a ", " z ", " 9 0"})
    EXPECT_NE(message.find(name), std::string::npos) << name << " missing from:\n" << message;
}

TEST(ReplayScriptTest, CommentsBlankLinesAndATrailingCommentAreIgnored) {
  const auto script =
      parseScript("\xEF\xBB\xBF# a demo\n\n   \n  key Enter   # start\r\nkey\tEsc\n", "ok.zqs");
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].line, 4);
  EXPECT_EQ(script.steps[1].line, 5);
  EXPECT_EQ(groupsOf(script), (std::vector<std::vector<KeyEvent>>{{press(13, 0x1C)}, {press(27, 0x01)}}));
}

// ---- Keys ----

struct KeyCase {
  const char* name;
  KeyEvent event;
};

TEST(ReplayScriptTest, KeyNamesAndCombinationsMakeThePressesOfAPcKeyboard) {
  // A modifier changes the character, the scan code or both. Ctrl+c keeps scan 0x2E and gives
  // character 3, the place of c in the alphabet; Alt+1 gives no character and the scan code 0x78
  // in place of 0x02. Shift+Tab differs from Tab only by its character 0. A modifier pressed alone
  // is a KeyDown with neither.
  const KeyCase cases[] = {
      {"a", press('a', 0x1E)},
      {"A", press('a', 0x1E)},  // names ignore case: the A key, not a capital
      {"Shift+a", press('A', 0x1E)},
      {"shift+A", press('A', 0x1E)},
      {"1", press('1', 0x02)},
      {"Shift+1", press('!', 0x02)},
      {"Enter", press(13, 0x1C)},
      {"Ctrl+Enter", press(10, 0x1C)},
      {"Esc", press(27, 0x01)},
      {"Backspace", press(8, 0x0E)},
      {"Ctrl+Backspace", press(127, 0x0E)},
      {"Tab", press(9, 0x0F)},
      {"Shift+Tab", press(0, 0x0F)},
      {"Space", press(' ', 0x39)},
      {"Ctrl+c", press(3, 0x2E)},
      {"Ctrl+a", press(1, 0x1E)},
      {"Alt+x", press(0, 0x2D)},
      {"Alt+1", press(0, 0x78)},
      {"F1", press(0, 0x3B)},
      {"Shift+F1", press(0, 0x54)},
      {"Ctrl+F10", press(0, 0x67)},
      {"Alt+F10", press(0, 0x71)},
      {"F11", press(0, 0x85)},
      {"F12", press(0, 0x86)},
      {"Alt+F12", press(0, 0x8C)},
      {"Up", press(0, 0x48)},
      {"Home", press(0, 0x47)},
      {"Ctrl+Left", press(0, 0x73)},
      {"Delete", press(0, 0x53)},
      {"Keypad7", press(0, 0x47)},  // Num Lock starts off
      {"Pause", {Kind::Pause, 0, 0}},
      {"Break", {Kind::Pause, 0, 0}},
      {"Ctrl+Pause", {Kind::CtrlBreak, 0, 0}},
      {"Ctrl+Break", {Kind::CtrlBreak, 0, 0}},
      {"Shift", {Kind::KeyDown, 0, 0}},
      {"RightCtrl", {Kind::KeyDown, 0, 0}},
      {"Alt", {Kind::KeyDown, 0, 0}},
      {"Alt+Enter", press(0, 0x1C)},
  };
  for (const auto& c : cases) {
    const auto script = parseScript(std::string("key ") + c.name, "keys.zqs");
    const auto groups = groupsOf(script);
    // Has to stop the test on a mismatch, since groups[0] below must exist.
    ASSERT_EQ(groups.size(), 1u) << c.name;
    EXPECT_EQ(groups[0], std::vector<KeyEvent>{c.event}) << c.name;
  }
}

TEST(ReplayScriptTest, CapsLockAndNumLockToggleForTheKeysAfterThem) {
  // One script, because the locks are state that lasts from press to press. With Caps Lock on, a
  // gives A and Shift+a gives a, as the two cancel out; the second CapsLock brings back a.
  // Pressing a lock key is a group of its own, so the 6 keys of the first line and the 8 of the
  // second make 14 groups.
  const auto script = parseScript(
      "key a CapsLock a Shift+a CapsLock a\n"
      "key Keypad7 NumLock Keypad7 Shift+Keypad7 Ctrl+NumLock Keypad7 NumLock Keypad7\n",
      "locks.zqs");
  const std::vector<std::vector<KeyEvent>> expected = {
      {press('a', 0x1E)},      {{Kind::KeyDown, 0, 0}}, {press('A', 0x1E)}, {press('a', 0x1E)},
      {{Kind::KeyDown, 0, 0}}, {press('a', 0x1E)},      {press(0, 0x47)},  // Home
      {{Kind::KeyDown, 0, 0}}, {press('7', 0x47)},      {press(0, 0x47)},  // Shift undoes Num Lock
      {{Kind::Pause, 0, 0}},  // Ctrl+NumLock is Pause and leaves Num Lock on
      {press('7', 0x47)},      {{Kind::KeyDown, 0, 0}}, {press(0, 0x47)},
  };
  EXPECT_EQ(groupsOf(script), expected);
}

TEST(ReplayScriptTest, KeyMakesOneGroupPerPressAndAheadOneForAll) {
  const auto script = parseScript("key 1 2\nahead 3 Esc\n", "groups.zqs");
  // The grouping decides whether presses reach the program apart or together, which the run tests
  // below check through the queue. "key 1 2" gives two groups of one press, "ahead 3 Esc" one
  // group of two.
  const std::vector<std::vector<KeyEvent>> expected = {
      {press('1', 0x02)}, {press('2', 0x03)}, {press('3', 0x04), press(27, 0x01)}};
  EXPECT_EQ(groupsOf(script), expected);
}

TEST(ReplayScriptTest, TypedTextIsOnePressPerCharacterOnTheUsAndRussianLayouts) {
  // Everything after the command word is typed, spaces and number signs included, which makes 14
  // characters and 14 groups. Capitals and signs carry the shifted character in the press itself,
  // with no separate group for Shift. The comma after the Russian letters still has scan code
  // 0x33, the comma key of the US layout.
  const auto script = parseScript("type Да, bdac! #1 №\n", "type.zqs");
  const std::vector<std::vector<KeyEvent>> expected = {
      {press(cp866("Д").bytes[0], 0x26)},  // Д is on the L key
      {press(cp866("а").bytes[0], 0x21)},  // а on F
      {press(',', 0x33)},
      {press(' ', 0x39)},
      {press('b', 0x30)},
      {press('d', 0x20)},
      {press('a', 0x1E)},
      {press('c', 0x2E)},
      {press('!', 0x02)},
      {press(' ', 0x39)},
      {press('#', 0x04)},  // comment signs are typed
      {press('1', 0x02)},
      {press(' ', 0x39)},
      {press(cp866("№").bytes[0], 0)},  // no key types it: as text without a key
  };
  EXPECT_EQ(groupsOf(script), expected);
}

TEST(ReplayScriptTest, WaitsInSecondsAndTimerTicks) {
  struct Case {
    const char* line;
    Micros micros;
  };
  // The rounding is done once, on the whole wait, not tick by tick. One tick is about 54925.4
  // microseconds and becomes 54926; 18 ticks are about 988657.2 and become 988658, whereas 18
  // rounded ticks would add up to 988668.
  const Case cases[] = {
      {"wait 0.5", 500'000},
      {"wait 2", 2'000'000},
      {"wait .25", 250'000},
      {"wait 1.000001", 1'000'001},
      {"wait 0", 0},
      {"wait 86400", 86'400'000'000},
      // n * 65536/1193182 s, rounded up to the microsecond
      {"wait 1 tick", 54'926},
      {"wait 18 ticks", 988'658},
      {"wait 182 ticks", 9'996'424},
  };
  for (const auto& c : cases) {
    const auto script = parseScript(c.line, "wait.zqs");
    ASSERT_EQ(script.steps.size(), 1u) << c.line;
    // std::get throws when the step is of another kind, so a line parsed as something other than a
    // wait fails here as well.
    EXPECT_EQ(std::get<Wait>(script.steps[0].action).duration, c.micros) << c.line;
  }
}

// A script plays the Russian game unless its first command says lang en;
// comments and the e2e directives may stand before it, and the clock after.
TEST(ReplayScriptTest, LangChoosesTheEditionBeforeEveryOtherCommand) {
  struct Case {
    const char* script;
    Language language;
  };
  const Case cases[] = {
      {"key Space\n", Language::Russian},
      {"lang en\nkey Space\n", Language::English},
      {"lang ru\nkey Space\n", Language::Russian},
      {"# heading\n\n# e2e: may-flicker 18\nlang en # the English\nclock 0.25\nkey Space\n",
       Language::English},
  };
  for (const auto& c : cases) {
    const auto script = parseScript(c.script, "lang.zqs");
    EXPECT_EQ(script.language, c.language) << c.script;
    // The last row has a heading, a directive, lang and clock besides its key, and still makes one
    // step: the edition and the start time are kept on the script itself.
    EXPECT_EQ(script.steps.size(), 1u) << c.script;
  }
  EXPECT_EQ(parseScript("lang en\nclock 0.25\n", "lang.zqs").startTime, 250'000);
  // The tools that type a script elsewhere learn its edition first.
  EXPECT_EQ(stepsAsJson(parseScript("lang en\nkey a\n", "lang.zqs")),
            "{\"line\":0,\"command\":\"lang\",\"language\":\"en\"}\n"
            "{\"line\":2,\"command\":\"key\",\"keys\":[\"a\"]}\n");
  EXPECT_EQ(stepsAsJson(parseScript("lang ru\nkey a\n", "lang.zqs")),
            "{\"line\":2,\"command\":\"key\",\"keys\":[\"a\"]}\n");
}

TEST(ReplayScriptTest, StepsAsJsonGiveCanonicalNamesAndTheRegionsThatMayFlicker) {
  // A directive holds for the screenshots after it, and a second one adds to the first: title.png
  // gets both regions, menu.png none after "off". "3-4" names rows without columns and becomes
  // [3,4,1,80], the full width. Directives make no JSON line but count as lines, which is why the
  // numbers go from 5 to 8.
  const auto script = parseScript(
      "key ctrl+ALT+delete break a\n"
      "ahead shift+f1 Esc\n"
      "type say \"hi\" \\ ok\n"
      "hold backspace 4\n"
      "wait 1.5\n"
      "# e2e: may-flicker 18 32-46\n"
      "# e2e: may-flicker 3-4\n"
      "screenshot title.png\n"
      "# e2e: may-flicker off\n"
      "screenshot shots/menu.png\n"
      "close\n"
      "text shots/menu.txt\n",
      "json.zqs");
  // One object to a line, in script order. Names come out in one spelling whatever the script
  // used: "ctrl+ALT+delete" becomes Ctrl+Alt+Delete, and break becomes Pause because both names
  // mean the same key. Quotes and backslashes in typed text are escaped.
  EXPECT_EQ(stepsAsJson(script),
            "{\"line\":1,\"command\":\"key\",\"keys\":[\"Ctrl+Alt+Delete\",\"Pause\",\"a\"]}\n"
            "{\"line\":2,\"command\":\"ahead\",\"keys\":[\"Shift+F1\",\"Esc\"]}\n"
            "{\"line\":3,\"command\":\"type\",\"text\":\"say \\\"hi\\\" \\\\ ok\"}\n"
            "{\"line\":4,\"command\":\"hold\",\"key\":\"Backspace\",\"count\":4}\n"
            "{\"line\":5,\"command\":\"wait\",\"micros\":1500000}\n"
            "{\"line\":8,\"command\":\"screenshot\",\"file\":\"title.png\",\"mayFlicker\":[[18,18,32,46],[3,"
            "4,1,80]]}\n"
            "{\"line\":10,\"command\":\"screenshot\",\"file\":\"shots/menu.png\",\"mayFlicker\":[]}\n"
            "{\"line\":11,\"command\":\"close\"}\n"
            "{\"line\":12,\"command\":\"text\",\"file\":\"shots/menu.txt\"}\n");
}

TEST(ReplayScriptTest, AMissingFileIsAnErrorNamingIt) {
  try {
    loadScript("/nonexistent/demo.zqs");
    // Reached only when loadScript returns without throwing; otherwise the test would pass on a
    // missing file without having checked anything.
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    // No line number stands after the path, since the failure comes before there is a line to
    // blame.
    EXPECT_STREQ(e.what(), "/nonexistent/demo.zqs: cannot be read");
  }
}

// What is no script file: a directory, a device without end, a file too
// large. Each is "cannot be read", as the command line reports it with exit
// status 2, before anything plays.
TEST(ReplayScriptTest, WhatCannotBeAScriptIsRefusedBeforeItIsRead) {
  const auto dir = testing::makeOwnDirectory("zuh-script-files-");
  // One byte over the limit of 1048576. The stream is a temporary, so the file is flushed and
  // closed at the end of the statement, before loadScript opens it.
  std::ofstream(dir / "large.zqs") << std::string((1 << 20) + 1, '#');
  // Exactly at the limit and therefore accepted: "key a" with its newline is 6 bytes, and 1048570
  // empty lines fill the rest.
  std::ofstream(dir / "fits.zqs") << "key a\n" << std::string((1 << 20) - 6, '\n');
  const struct {
    std::filesystem::path path;
    std::string expected;
  } cases[] = {
      {dir, dir.string() + ": cannot be read: it is a directory"},
      {"/dev/zero", "/dev/zero: cannot be read: it is larger than 1048576 bytes, more than a script may be"},
      {dir / "large.zqs", (dir / "large.zqs").string() +
                              ": cannot be read: it is larger than 1048576 bytes, more than a script may be"},
      {dir / "fits.zqs", "(no error)"},
  };
  for (const auto& c : cases) {
    std::string message = "(no error)";
    try {
      loadScript(c.path);
    } catch (const ScriptError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.expected) << c.path;
  }
  // The loop uses EXPECT and not ASSERT, so a mismatch does not return early and the directory is
  // still removed.
  std::filesystem::remove_all(dir);
}

// ---- Running ----

// Records when each press arrived, by the program's own clock.
struct Arrival {
  Micros at;
  console::KeyString key;
  std::size_t stillWaiting;  // presses in the queue behind it
};

// Runs scripts against small programs written in the tests, so that a test can read the program's
// clock and queue from inside. Each test gets a fresh fixture, so arrivals starts empty and
// options start at their defaults; a test that needs a handler has to set it in options before it
// calls run.
class ReplayRunTest : public ::testing::Test {
 protected:
  RunResult run(std::string_view text, const Program& program) {
    return runScript(parseScript(text, "run.zqs"), options, program);
  }

  // Polls like a menu and notes every key it gets, until Esc.
  Program pollingLoop() {
    // Captures the fixture itself, so the program must not be run after the test has ended.
    // Nothing in the loop leaves it but endProgram, so a script for it has to send Esc to end as
    // ProgramEnded.
    return [this](console::Console& c, ProgramState&) {
      c.setGraphicsMode();
      for (;;) {
        auto k = c.pollKey();
        if (k.empty()) continue;
        // Read after the poll has taken its key, so the count holds only the presses behind that
        // key.
        arrivals.push_back({c.clock().now(), k, c.keyboard().waiting()});
        if (console::textEquals(k, cp866("\x1b"))) c.endProgram();
      }
    };
  }

  RunOptions options;
  std::vector<Arrival> arrivals;
};

TEST_F(ReplayRunTest, KeyPressesArriveAtLooksOfTheirOwnAndAheadTogether) {
  auto result = run("key a b\nahead c d\nkey Esc\n", pollingLoop());
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  // Must be an ASSERT: the loop below runs over arrivals and uses the same index on the five
  // entries of waitingBehind.
  ASSERT_EQ(arrivals.size(), 5u);
  const std::size_t waitingBehind[] = {0, 0, 1, 0, 0};  // only d came with c
  for (std::size_t i = 0; i < arrivals.size(); ++i)
    EXPECT_EQ(arrivals[i].stillWaiting, waitingBehind[i]) << i;
}

TEST_F(ReplayRunTest, APressAfterAWaitArrivesAtThatMomentIntoAPause) {
  struct Case {
    const char* script;
    Micros afterFirstKey;
  };
  // Waits in a row add up, so 0.25 and 0.25 equal 0.5. The last row shows that a screenshot
  // between two waits takes no time from the program: 0.5 and 0.5 still give 1000000 microseconds.
  const Case cases[] = {
      {"key x\nwait 0.5\nkey y\n", 500'000},
      {"key x\nwait 0.25\nwait 0.25\nkey y\n", 500'000},
      {"key x\nwait 18 ticks\nkey y\n", 988'658},
      {"key x\nwait 3.5\nkey y\n", 3'500'000},  // longer than the runner lets a program idle
      {"key x\nwait 0.5\nscreenshot a.png\nwait 0.5\nkey y\n", 1'000'000},
  };
  // The frame is of no interest here, only that taking it does not shift the press that follows.
  options.onScreenshot = [](const Step&, const platform::IndexedFrame&) {};
  for (const auto& c : cases) {
    Micros first = 0, second = 0;
    const auto result = run(c.script, [&](console::Console& con, ProgramState&) {
      con.setGraphicsMode();
      // Each of the two pauses ends with a press, so the clock read right after it is the moment
      // the press arrived. The clock is the console's own, which is why the difference can be
      // compared exactly and not within a tolerance.
      con.pause(0);
      first = con.clock().now();
      con.pause(0);
      second = con.clock().now();
      con.endProgram();
    });
    EXPECT_EQ(result.end, RunResult::End::ProgramEnded) << c.script;
    EXPECT_EQ(second - first, c.afterFirstKey) << c.script;
  }
}

TEST_F(ReplayRunTest, APressComesAfterTheLookForInputThatTookTheOneBefore) {
  // A key pressed while a pause waits ends it; so does the next key, in
  // the next pause: neither was typed before its pause began.
  std::vector<Micros> lengths;
  // Three presses for three pauses. The first is a bare Shift, which has no character and must end
  // a pause all the same. A length under 1000 microseconds shows that the press ended the pause
  // and not the pause's own limit.
  const auto result = run("key Shift a Esc\n", [&](console::Console& c, ProgramState&) {
    c.setGraphicsMode();
    for (int i = 0; i < 3; ++i) {
      const Micros start = c.clock().now();
      c.pause(1);
      lengths.push_back(c.clock().now() - start);
    }
    c.endProgram();
  });
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  ASSERT_EQ(lengths.size(), 3u);
  for (auto length : lengths) EXPECT_LT(length, 1000) << length;
}

TEST_F(ReplayRunTest, APressAfterAWaitReachesAPollingLoopAtItsFirstPollFromThen) {
  const auto result = run("wait 2\nkey Esc\n", pollingLoop());
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_GE(arrivals[0].at, 2'000'000);
  // The loop sees the clock only at its polls, so the first poll from the moment of the press can
  // come up to one poll later. An exact comparison would depend on how the polls happen to fall.
  EXPECT_LE(arrivals[0].at, 2'000'000 + console::cost::kPoll);
}

TEST_F(ReplayRunTest, AHeldKeyRepeatsAfterTheDelayAtTheRepeatRate) {
  std::vector<Micros> ends;
  const auto result = run("hold a 3\nkey Esc\n", [&](console::Console& c, ProgramState&) {
    c.setGraphicsMode();
    // Four pauses for the three presses of the held key and the Esc after it. The delay lies
    // between the first two presses, and from there on the shorter step is the period: with "hold
    // a 3" there is one of each.
    for (int i = 0; i < 4; ++i) {
      c.pause(0);
      ends.push_back(c.clock().now());
    }
    c.endProgram();
  });
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  ASSERT_EQ(ends.size(), 4u);
  EXPECT_EQ(ends[1] - ends[0], Hold::kDelay);
  EXPECT_EQ(ends[2] - ends[1], Hold::kPeriod);
  EXPECT_EQ(ends[3] - ends[2], 1);  // Esc comes once the last repeat has arrived
}

TEST_F(ReplayRunTest, RepeatsOfAKeyHeldWhileTheProgramIsBusyWaitInTheQueue) {
  // Holds the key named 1 for four presses. The poll takes the first, and the other three fall due
  // while the program is busy. Esc is not among those waiting, or the count below would be 4.
  const auto result = run("hold 1 4\nkey Esc\n", [&](console::Console& c, ProgramState&) {
    c.setGraphicsMode();
    while (c.pollKey().empty()) {
    }
    c.clock().spend(2'000'000);  // busy past every repeat
    // The time was spent without a look at the keyboard, so the presses that came due have to be
    // fetched before the queue is counted.
    c.keyboard().fetchEvents();
    arrivals.push_back({c.clock().now(), {}, c.keyboard().waiting()});
    c.endProgram();
  });
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].stillWaiting, 3u);
}

TEST_F(ReplayRunTest, HowARunEnds) {
  struct Case {
    const char* script;
    RunResult::End end;
    // Counts script lines that were played, not keys: "ahead Space Esc a" is one step even though
    // the program ends before it takes the a. Steps after the end are not counted, so the second
    // row has 2 of its 4.
    std::size_t stepsDone;
  };
  // The whole program: the first key ends the title screen, and Esc at the
  // menu ends the program.
  const Case cases[] = {
      {"key Space\nkey Esc\n", RunResult::End::ProgramEnded, 2},
      {"key Space\nkey Esc\nkey a\nscreenshot late.png\n", RunResult::End::ProgramEnded, 2},
      {"ahead Space Esc a\n", RunResult::End::ProgramEnded, 1},
      {"key Esc\n", RunResult::End::ScriptExhausted, 1},
      {"close\n", RunResult::End::ProgramEnded, 1},
      {"key a\n", RunResult::End::ScriptExhausted, 1},
      {"", RunResult::End::ScriptExhausted, 0},
  };
  options.onScreenshot = [](const Step&, const platform::IndexedFrame&) {};
  for (const auto& c : cases) {
    // Without a program argument the runner plays the game itself. That is why "key Esc" alone
    // ends as ScriptExhausted: it is spent on the title screen, and the menu never gets one.
    const auto result = runScript(parseScript(c.script, "end.zqs"), options);
    EXPECT_EQ(result.end, c.end) << c.script;
    EXPECT_EQ(result.exitStatus, 0) << c.script;
    EXPECT_EQ(result.stepsDone, c.stepsDone) << c.script;
  }
}

// The line input of the telephone question rings for a key it has no use
// for and for a key typed into a full keyboard queue; the run reports each
// bell at the moment of its press.
TEST_F(ReplayRunTest, ReportsTheBellsOfTheLineInputWithTheirTimes) {
  struct Case {
    const char* name;
    const char* atTheQuestion;       // played once the telephone question waits
    std::vector<Micros> sinceFirst;  // each bell's time after the first one's
  };
  const Case cases[] = {
      {"typing rings nothing", "type 23\n", {}},
      {"Ctrl+G and Ctrl+L ring, half a second apart", "key Ctrl+g\nwait 0.5\nkey Ctrl+l\n", {0, 500'000}},
      {"a key after a wait rings at its moment", "key Ctrl+g\nwait 18 ticks\nkey Ctrl+g\n", {0, 988'658}},
      {"the sixteenth key typed ahead finds the queue full", "ahead a a a a a a a a a a a a a a a a\n", {0}},
  };
  for (const auto& c : cases) {
    // The shared start leaves the title screen, picks the menu's 1 and waits a second, so that the
    // question is already waiting when the row's own keys come. It also puts every bell later than
    // 1000000 microseconds, which is checked below.
    const auto script = parseScript("key Space\nkey 1\nwait 1\n" + std::string(c.atTheQuestion), "bells.zqs");
    const auto result = runScript(script, options);
    EXPECT_EQ(result.end, RunResult::End::ScriptExhausted) << c.name;
    std::vector<Micros> since;
    // Times are taken relative to the first bell, so the table does not depend on how long the
    // game needs to reach the question. With no bells the loop has no pass, and front is not
    // called on an empty vector.
    for (const auto at : result.bells) since.push_back(at - result.bells.front());
    EXPECT_EQ(since, c.sinceFirst) << c.name;
    for (const auto at : result.bells) {
      EXPECT_GT(at, 1'000'000) << c.name;  // after the wait at the question
      EXPECT_LE(at, result.endTime) << c.name;
    }
  }
}

TEST_F(ReplayRunTest, AScreenshotShowsTheScreenAfterThePreviousPressWasHandled) {
  std::map<std::string, platform::IndexedFrame> shots;
  options.onScreenshot = [&](const Step& step, const platform::IndexedFrame& frame) {
    shots[std::get<Screenshot>(step.action).file] = frame;
  };
  // The program draws only in answer to x. The first picture must therefore have an empty cell and
  // the second an X, which shows that the screenshot waits until the press was handled and not
  // merely delivered.
  run("screenshot before.png\nkey x\nscreenshot after.png\nkey Esc\n",
      [](console::Console& c, ProgramState&) {
        c.setGraphicsMode();
        for (;;) {
          const auto k = c.pollKey();
          if (console::textEquals(k, cp866("x"))) c.printText(cp866("X"), console::ItemEnd::Join);
          if (console::textEquals(k, cp866("\x1b"))) c.endProgram();
        }
      });
  ASSERT_EQ(shots.count("before.png"), 1u);
  ASSERT_EQ(shots.count("after.png"), 1u);
  EXPECT_EQ(litPixels(shots["before.png"], 1, 1), platform::Glyph{});
  EXPECT_EQ(litPixels(shots["after.png"], 1, 1), platform::kFont8x14['X']);
}

TEST_F(ReplayRunTest, AScreenshotAndATextWaitForThePictureToSettle) {
  // A loop that polls before it draws, as the menu does: at its first look
  // the screen is still empty. A loop that draws something new on every
  // pass never settles; it is taken after two seconds all the same.
  struct Case {
    const char* name;
    bool changesEveryPass;
    Micros latest;
  };
  const Case cases[] = {{"settles", false, 4 * console::cost::kPoll}, {"never settles", true, 2'100'000}};
  for (const char* command : {"screenshot a.png", "text a.txt"})
    for (const auto& c : cases) {
      // Lets the handler read the clock of the running console. The program sets it before its
      // first poll, so it is valid by the time a picture is taken.
      console::Console* shown = nullptr;
      // Stays at -1 if the handler is never called, and the check for a time above 0 then fails.
      Micros takenAt = -1;
      platform::Glyph firstCell{};
      options.onScreenshot = [&](const Step&, const platform::IndexedFrame& frame) {
        takenAt = shown->clock().now();
        firstCell = litPixels(frame, 1, 1);
      };
      const auto result =
          run(std::string(command) + "\nkey Esc\n", [&](console::Console& con, ProgramState&) {
            shown = &con;
            con.setGraphicsMode();
            for (int pass = 0;; ++pass) {
              if (console::textEquals(con.pollKey(), cp866("\x1b"))) con.endProgram();
              con.locate(1, 1);
              con.printText(cp866("M"), console::ItemEnd::Join);
              // The number grows with every pass, so no two passes leave the same screen. The M in
              // the first cell stays the same, which lets one check of that cell serve both rows.
              if (c.changesEveryPass) con.printNumber(static_cast<float>(pass), console::ItemEnd::Join);
            }
          });
      EXPECT_EQ(result.end, RunResult::End::ProgramEnded) << command << ": " << c.name;
      EXPECT_EQ(firstCell, platform::kFont8x14['M']) << command << ": " << c.name;
      EXPECT_GT(takenAt, 0) << command << ": " << c.name;
      EXPECT_LE(takenAt, c.latest) << command << ": " << c.name;
    }
}

// Gives each test a directory of its own and removes it with all it holds afterwards, also when an
// ASSERT has ended the test early.
class ReplayFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing::makeOwnDirectory("zuh-replay-test-"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A file that cannot be opened reads as an empty string and gives no error, so a caller
  // comparing two files has to make sure that they are not both empty.
  static std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir;
};

TEST_F(ReplayFilesTest, TheSameScriptWritesTheSameBytesEveryRun) {
  const auto script = parseScript("key Space\nscreenshot menu.png\nkey Esc\n", "menu.zqs");
  for (const char* sub : {"first", "second"}) {
    RunOptions options;
    // The subdirectory does not exist yet; the runner has to create it.
    options.outputDirectory = dir / sub;
    const auto result = runScript(script, options);
    EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
    EXPECT_EQ(result.written, std::vector<std::filesystem::path>{dir / sub / "menu.png"});
  }
  const auto first = contents(dir / "first" / "menu.png");
  // Two missing files would compare equal as empty strings, so the size and the PNG signature are
  // checked before the two runs are compared.
  EXPECT_GT(first.size(), 100u);
  EXPECT_TRUE(first.starts_with("\x89PNG"));
  EXPECT_EQ(first, contents(dir / "second" / "menu.png"));
}

TEST_F(ReplayFilesTest, AScreenshotThatCannotBeWrittenIsAnErrorAndLeavesNothingBehind) {
  std::ofstream(dir / "file") << "not a directory";
  const auto script = parseScript("key Space\nscreenshot menu.png\nkey Esc\n", "menu.zqs");
  // A plain file stands where a directory is needed: once as the output directory itself and once
  // as its parent.
  for (const auto& out : {dir / "file", dir / "file" / "sub"}) {
    RunOptions options;
    options.outputDirectory = out;
    try {
      runScript(script, options);
      // Records the failure without leaving the test, so the second path is tried too.
      ADD_FAILURE() << "no error for " << out;
    } catch (const ScriptError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("menu.zqs:2: cannot write the screenshot: ")) << e.what();
    }
  }
  // Lists the whole tree, so a partly written picture or a temporary file left anywhere under the
  // directory would show up beside "file".
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"file"});
}

// The text the runner writes for the screen of each observation, as the
// reader reads the picture it was given.
std::map<std::string, platform::ScreenText> readScreens(const Script& script) {
  std::map<std::string, platform::ScreenText> screens;
  RunOptions options;
  options.onScreenshot = [&](const Step& step, const platform::IndexedFrame& frame) {
    // The handler is called for screenshots and for text steps alike, so the file name has to come
    // from whichever of the two the step holds.
    const auto* shot = std::get_if<Screenshot>(&step.action);
    screens[shot ? shot->file : std::get<TextShot>(step.action).file] = platform::ScreenReader().read(frame);
  };
  runScript(script, options);
  return screens;
}

TEST_F(ReplayFilesTest, TextFilesAndColourLayersAsTheOptionsAskForThem) {
  // The menu is taken as a picture and the help as a text, so one script shows what the options
  // add to each kind. Two Esc are needed: one to leave the help and one to end the program at the
  // menu.
  const auto script = parseScript(
      "key Space\nscreenshot shots/menu.png\nkey 2\ntext help.txt\nkey Esc\nkey Esc\n", "text.zqs");
  const auto screens = readScreens(script);
  ASSERT_EQ(screens.size(), 2u);
  const auto& menu = screens.at("shots/menu.png");
  const auto& help = screens.at("help.txt");
  struct Case {
    const char* name;
    // The colour layer goes with a text file, not with a picture: with colours alone, help.txt
    // gets help.colors while menu.png gets nothing beside it. Both options are needed for
    // menu.colors.
    bool textBesideScreenshots, colourLayers;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"plain", false, false, {"shots/menu.png", "help.txt"}},
      {"--text", true, false, {"shots/menu.png", "shots/menu.txt", "help.txt"}},
      {"--colors", false, true, {"shots/menu.png", "help.txt", "help.colors"}},
      {"--text --colors",
       true,
       true,
       {"shots/menu.png", "shots/menu.txt", "shots/menu.colors", "help.txt", "help.colors"}},
  };
  for (const auto& c : cases) {
    // Each row writes to a directory of its own, so files from another row cannot be counted.
    // Adding 2 skips the leading dashes, which makes "--text" the directory "text".
    const auto out = dir / (std::string(c.name) == "plain" ? "plain" : c.name + 2);
    RunOptions options;
    options.outputDirectory = out;
    options.textBesideScreenshots = c.textBesideScreenshots;
    options.colourLayers = c.colourLayers;
    runScript(script, options);
    std::vector<std::filesystem::path> expected, found;
    for (const auto& f : c.written) expected.push_back(out / f);
    // Goes down into shots as well; the directory itself is listed too and is skipped as not being
    // a regular file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
      if (entry.is_regular_file()) found.push_back(entry.path());
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << c.name;
    EXPECT_EQ(contents(out / "help.txt"), platform::screenTextUtf8(help)) << c.name;
    if (c.textBesideScreenshots) {
      EXPECT_EQ(contents(out / "shots/menu.txt"), platform::screenTextUtf8(menu)) << c.name;
    }
    if (c.colourLayers) {
      EXPECT_EQ(contents(out / "help.colors"), platform::screenColoursText(help)) << c.name;
    }
    if (c.textBesideScreenshots && c.colourLayers) {
      EXPECT_EQ(contents(out / "shots/menu.colors"), platform::screenColoursText(menu)) << c.name;
    }
  }
  // What was read: the menu's first choice in yellow, the help's last line in red.
  EXPECT_EQ(menu[5 * 80 + 32], (platform::ScreenCell{platform::ScreenCell::Kind::Glyph, '1', 14}));
  // Cells lie row by row, 80 to a row and counted from 0: 12 * 80 + 26 = 986 is column 27 of row
  // 13.
  EXPECT_EQ(help[12 * 80 + 26].colour, 4);
}

TEST_F(ReplayFilesTest, ATextThatCannotBeWrittenIsAnErrorAndLeavesNothingBehind) {
  std::ofstream(dir / "file") << "not a directory";
  const auto script = parseScript("key Space\ntext menu.txt\nkey Esc\n", "menu.zqs");
  for (const auto& out : {dir / "file", dir / "file" / "sub"}) {
    RunOptions options;
    options.outputDirectory = out;
    // Asks for the second file as well, so the check for leftovers covers the colour layer and not
    // just the text.
    options.colourLayers = true;
    try {
      runScript(script, options);
      ADD_FAILURE() << "no error for " << out;
    } catch (const ScriptError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("menu.zqs:2: cannot write the text: ")) << e.what();
    }
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"file"});
}

// Links planted in the output directory, to a file and to a directory
// outside it: a screenshot goes inside or is refused, and what lies outside
// is never written.
TEST_F(ReplayFilesTest, LinksInTheOutputDirectoryNeverLeadOutside) {
  struct Case {
    const char* name;
    const char* link;     // made inside the output directory...
    bool toDirectory;     // ...to the outside directory, or to a file in it
    const char* shot;     // the screenshot's name
    const char* refusal;  // the error, or nullptr when it is written inside
  };
  const Case cases[] = {
      {"a link at the old temporary name", "p.png.partial", false, "p.png", nullptr},
      {"a link at the name itself is replaced", "p.png", false, "p.png", nullptr},
      {"a link to a directory", "link", true, "link/x.png", "out/link is a symbolic link"},
      {"a link deeper down", "sub/link", true, "sub/link/deeper/x.png", "out/sub/link is a symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = dir / "out", outside = dir / "outside";
    // The rows use the same two directories, so both start anew each time. remove_all deletes a
    // link itself and does not follow it.
    std::filesystem::remove_all(out);
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "target") << "not yours";
    // For "sub/link" this makes out/sub, where the link is to stand; for the other rows it makes
    // the output directory itself.
    std::filesystem::create_directories((out / c.link).parent_path());
    std::filesystem::create_symlink(c.toDirectory ? outside : outside / "target", out / c.link);

    RunOptions options;
    options.outputDirectory = out;
    const auto script = parseScript("key Space\nscreenshot " + std::string(c.shot) + "\nkey Esc\n", "s.zqs");
    try {
      runScript(script, options);
      // Reached only when the run did not throw, so a row that expects a refusal has failed here.
      EXPECT_FALSE(c.refusal) << "written through " << c.link;
      EXPECT_TRUE(contents(out / c.shot).starts_with("\x89PNG"));
      // Reading through a link would give the same PNG bytes, so the name is also checked to be no
      // link any more.
      EXPECT_FALSE(std::filesystem::is_symlink(out / c.shot));
    } catch (const ScriptError& e) {
      // Must stop the test when no refusal was expected, because the null pointer would otherwise
      // be made into a path in the next statement.
      ASSERT_TRUE(c.refusal) << e.what();
      EXPECT_EQ(std::string(e.what()), "s.zqs:2: cannot write the screenshot: " + (dir / c.refusal).string() +
                                           "; screenshots are written only inside the output directory");
    }
    // Checked after success and after refusal alike: nothing new may stand outside, and the target
    // must keep its old text.
    std::vector<std::string> there;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outside))
      there.push_back(entry.path().filename().string());
    EXPECT_EQ(there, std::vector<std::string>{"target"});
    EXPECT_EQ(contents(outside / "target"), "not yours");
  }
}

TEST(GlyphSheetTest, HoldsEveryGlyphInItsCellWhiteOnBlack) {
  const auto sheet = glyphSheet();
  // Stops the test on a wrong size, since the loops below index the sheet without any further
  // check.
  ASSERT_EQ(sheet.size(), static_cast<std::size_t>(kGlyphSheetWidth * kGlyphSheetHeight));
  for (int b = 0; b < 256; ++b) {
    platform::Glyph lit{};
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) {
        // The sheet has 16 glyphs to a row in cells 8 wide and 14 high. Byte 65 lies in row 65 /
        // 16 = 4 and column 65 % 16 = 1, so its cell starts at y = 56 and x = 8.
        const auto p = sheet[static_cast<std::size_t>((b / 16 * 14 + y) * kGlyphSheetWidth + b % 16 * 8 + x)];
        ASSERT_TRUE(p == 0 || p == 15) << b;
        // Rebuilds the font's own form, one byte to a row of the glyph with the leftmost pixel in
        // the highest bit: x = 0 sets 0x80 and x = 7 sets 0x01.
        if (p) lit[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    EXPECT_EQ(lit, platform::kFont8x14[static_cast<std::size_t>(b)]) << "byte " << b;
  }
}

}  // namespace
}  // namespace zuh::replay
