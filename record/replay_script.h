// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Replay scripts: the key presses, waits and screenshots of one run of the
// game, one command a line. The README describes the format for users.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"
#include "state/language.h"

namespace zuh::replay {

using platform::KeyEvent;
using platform::Micros;

// A script that cannot be read or used. The message names the file and,
// where there is one, the line: "menu.zqs:4: unknown key \"Entr\" ...".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Presses that arrive at the program's looks for input: each group at a look
// of its own, all the presses of a group together. `key` and `type` make one
// group per press, `ahead` one group for all.
struct Presses {
  std::string command;             // "key", "ahead" or "type", for tools that retype the script
  std::vector<std::string> names;  // key and ahead: the keys by their canonical names
  std::string text;                // type: the text as written (UTF-8)
  std::vector<std::vector<KeyEvent>> groups;
};

// A key held down until it has made `count` presses: the first at the next
// look for input, the repeats at the keyboard's repeat rate after its delay.
struct Hold {
  static constexpr Micros kDelay = 500'000;  // the PC keyboard's default typematic delay
  static constexpr Micros kPeriod = 91'743;  // and its 10.9 repeats a second
  std::string name;
  KeyEvent event;
  int count = 1;
};

struct Wait {
  Micros duration = 0;
};

// Text cells (rows and columns counted from 1) whose lit pixels may show in
// another colour in a window than in the replay, such as a caption that the
// program redraws in two colours faster than frames follow.
struct CellRegion {
  int firstRow = 1, lastRow = 25, firstColumn = 1, lastColumn = 80;
  friend bool operator==(const CellRegion&, const CellRegion&) = default;
};

struct Screenshot {
  std::string file;  // relative to the output directory
  std::vector<CellRegion> mayFlicker;
};

// The screen as text, once it has settled as for a screenshot: FILE.txt,
// and the colour layer beside it when the runner is asked for one.
struct TextShot {
  std::string file;  // relative to the output directory
};

// The user closes the window.
struct Close {};

struct Step {
  int line = 0;
  std::variant<Presses, Hold, Wait, Screenshot, TextShot, Close> action;
};

struct Script {
  std::string fileName;  // as messages name it
  // The machine's clock when the program starts (the clock command): a
  // recorded game starts where the recording did, for the same timer ticks.
  Micros startTime = 0;
  // The edition played (the lang command): the Russian game unless it says en.
  Language language = Language::Russian;
  std::vector<Step> steps;
};

// Throws ScriptError for the first line that is wrong.
Script parseScript(std::string_view text, std::string_view fileName);
Script loadScript(const std::filesystem::path& path);

// The script as parsed, one JSON object a line, for tools that play the same
// keys elsewhere (the end-to-end tests type them into a window). A script
// in English begins with {"command":"lang","language":"en"}.
std::string stepsAsJson(const Script& script);

// Every key name a script accepts, for messages.
std::string acceptedKeyNames();

// The word by which `key` and `ahead` make exactly this event: a key name
// when one does (the simplest), else a press by its bytes, "press:A0:1E".
// Never a lock key, so the lock state of a script stays off. Quit has none
// (the close command).
std::string keyWordFor(const KeyEvent& event);
// A moment as a script writes seconds: "12.034500".
std::string secondsText(Micros t);
// The name a script gives the key, as it writes it ("Shift+" and the like
// aside): "Enter", "F1".
std::string_view keyName(platform::PcKey key);
// A press by its bytes: "press:A0:1E".
std::string pressWord(const KeyEvent& event);

}  // namespace zuh::replay
