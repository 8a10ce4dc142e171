// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "record/replay_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <system_error>

#include "console/keyboard.h"
#include "platform/cp866.h"

namespace zuh::replay {
namespace {

using platform::equalsIgnoringCase;
using platform::Modifiers;
using platform::PcKey;

// A fault of one line; the parser adds the file and the line.
struct LineError {
  std::string message;
};

// Text for the unknown-command message only. Parser::line does the matching, so a new command has
// to be added in both places.
constexpr std::string_view kCommands = "key, ahead, type, hold, wait, screenshot, text, close, clock, lang";
// In bytes, counted after parseScript has taken off the line feed and a carriage return before it.
constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kMostSteps = 100'000;
constexpr std::size_t kLongestQuote = 32;  // characters of a bad word shown in a message
// One day, 86,400,000,000 microseconds, which is too large for 32 bits; hence the LL on the first
// factor. It bounds the clock's start as well as a wait.
constexpr Micros kLongestWait = 24LL * 3600 * 1'000'000;
constexpr int kMostHeldPresses = 1000;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The words of a line up to a word that begins a comment.
std::vector<std::string_view> wordsOf(std::string_view line) {
  // The words are views into the line, not copies, so they are valid only while the script's text
  // is. "hold Backspace 5 # five" gives three words.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    // A # begins a comment only at the start of a word; inside one, as in "a#b", it is an ordinary
    // character.
    if (i == line.size() || line[i] == '#') break;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Length of the UTF-8 sequence that starts `s`, or 0 when it is not one.
std::size_t utf8Length(std::string_view s) {
  // Reads the first byte unchecked, so `s` must not be empty. The lead bytes C0 and C1 are refused
  // because they could only begin an overlong form of an ASCII character.
  const auto b0 = static_cast<unsigned char>(s[0]);
  const std::size_t n = b0 < 0x80                 ? 1
                        : b0 >= 0xC2 && b0 < 0xE0 ? 2
                        : b0 >= 0xE0 && b0 < 0xF0 ? 3
                        : b0 >= 0xF0 && b0 < 0xF5 ? 4
                                                  : 0;
  if (n == 0 || n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  // These two refuse the overlong forms that the lead byte alone does not show: E0 80 80 would be
  // a three-byte zero, and F0 80 80 80 a four-byte one.
  if (n == 3 && b0 == 0xE0 && static_cast<unsigned char>(s[1]) < 0xA0) return 0;
  if (n == 4 && b0 == 0xF0 && static_cast<unsigned char>(s[1]) < 0x90) return 0;
  return n;
}

// A word of the script as a message shows it: in quotes, cut short, and with
// control characters and broken UTF-8 as \xNN, so that a wrong file puts
// nothing on the terminal that it would act on.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  std::size_t shown = 0;
  while (!s.empty()) {
    // Counts characters, not bytes, and an escaped one counts once, so 32 Cyrillic letters are
    // shown whole although they take 64 bytes.
    if (shown == kLongestQuote) {
      out += "...";
      break;
    }
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = utf8Length(s);
    // U+0080 to U+009F are control characters too, in two bytes: C2 85 is well-formed UTF-8 but is
    // shown as \xC2\x85.
    const bool c1 = n == 2 && b == 0xC2 && static_cast<unsigned char>(s[1]) < 0xA0;
    if (n == 0 || b < 0x20 || b == 0x7F || c1) {
      // A broken sequence gives up just its first byte, and the next round starts at the byte
      // after it. That way the loop always advances and a good character behind a bad byte is
      // still shown.
      n = n == 0 ? 1 : n;
      for (std::size_t i = 0; i < n; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(s[i]));
        out += buf;
      }
    } else {
      // A quote or backslash of the word itself is escaped, so it cannot be taken for the closing
      // quote or for one of the \xNN escapes.
      if (b == '"' || b == '\\') out += '\\';
      out += s.substr(0, n);
    }
    s.remove_prefix(n);
    ++shown;
  }
  return out + "\"";
}

// The whole text must be the number: "18x", "+5", " 5" and an empty text all give nothing. Callers
// add their own limits, since zero passes here.
std::optional<long long> wholeNumber(std::string_view s) {
  long long value = 0;
  if (s.empty() || s.size() > 12) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
  return value;
}

// "2", "0.5", ".25": whole microseconds, or nothing when it is no such number.
std::optional<Micros> secondsAsMicros(std::string_view s) {
  // Splits at the first point and does whole-number arithmetic, so no rounding comes in. Without a
  // point, substr(0, npos) is the whole text and the fraction stays empty.
  const auto dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // "2." is refused, while ".25" passes with an empty whole part.
  if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
  // Six decimals are one microsecond; a seventh could not be kept exactly, so it is refused rather
  // than dropped.
  if (fraction.size() > 6) return std::nullopt;
  for (char c : fraction)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  Micros micros = 0;
  if (!whole.empty()) {
    const auto w = wholeNumber(whole);
    if (!w || *w > kLongestWait / 1'000'000) return std::nullopt;
    micros = *w * 1'000'000;
  }
  // Each digit is worth a tenth of the one before: ".25" adds 2 * 100,000 and 5 * 10,000, which
  // makes 250,000.
  Micros scale = 100'000;
  for (char c : fraction) {
    micros += (c - '0') * scale;
    scale /= 10;
  }
  // The check on the whole part lets 86400 through, so "86400.5" is caught only here, once the
  // fraction is added.
  if (micros > kLongestWait) return std::nullopt;
  return micros;
}

// ---- Key names ----

struct KeyChord {
  std::string name;  // canonical: "Shift+Tab"
  PcKey key;
  Modifiers held;
  // When set, it is the event to deliver as it stands, and `key` and `held` are not used.
  std::optional<KeyEvent> raw;  // a press by its bytes instead of a key
};

// The order here is the order in the canonical name, and `mods` in parseKeySpec must list its
// flags in the same order.
constexpr std::array<std::string_view, 3> kModifierNames = {"Shift", "Ctrl", "Alt"};

std::optional<PcKey> keyNamed(std::string_view name) {
  if (equalsIgnoringCase(name, "Break")) return PcKey::Pause;  // the key is labelled Pause and Break
  return platform::keyFromName(name);
}

// "press:A0:1E": a press by its character byte and scan code, in hexadecimal.
std::optional<KeyEvent> rawPress(std::string_view word) {
  constexpr std::string_view kPrefix = "press:";
  // The length is tested first, so the reads at fixed places below stay inside the word: in
  // "press:A0:1E" the digits stand at 6 and 9 and the colon at 8.
  if (word.size() != kPrefix.size() + 5 || !equalsIgnoringCase(word.substr(0, kPrefix.size()), kPrefix) ||
      word[kPrefix.size() + 2] != ':')
    return std::nullopt;
  const auto hex = [&](std::size_t at) -> std::optional<std::uint8_t> {
    unsigned value = 0;
    const char* first = word.data() + at;
    const auto [end, ec] = std::from_chars(first, first + 2, value, 16);
    // Both characters must be digits: for "1G" from_chars stops after one, which would otherwise
    // pass as 01.
    if (ec != std::errc() || end != first + 2) return std::nullopt;
    return static_cast<std::uint8_t>(value);
  };
  const auto character = hex(kPrefix.size()), scan = hex(kPrefix.size() + 3);
  if (!character || !scan) return std::nullopt;
  return KeyEvent{KeyEvent::Kind::Press, *character, *scan};
}

// Tries the raw form first, then reads modifiers up to the last + and a key after it. A faulty
// press: word is no raw press, so it falls through and is reported as an unknown key.
KeyChord parseKeySpec(std::string_view word) {
  KeyChord chord{};
  if (const auto raw = rawPress(word)) {
    chord.raw = raw;
    chord.name = pressWord(*raw);
    return chord;
  }
  std::string_view rest = word;
  for (;;) {
    const auto plus = rest.find('+');
    const std::string_view part = rest.substr(0, plus);
    // Catches "Shift+" and "+Tab" alike, where nothing stands on one side of a plus.
    if (part.empty()) throw LineError{"a key name is missing in " + quoted(word)};
    if (plus == std::string_view::npos) {
      const auto key = keyNamed(part);
      if (!key)
        throw LineError{"unknown key " + quoted(part) +
                        (part.size() < word.size() ? " in " + quoted(word) : "") + ". " + acceptedKeyNames()};
      chord.key = *key;
      break;
    }
    bool* flag = equalsIgnoringCase(part, "Shift")  ? &chord.held.shift
                 : equalsIgnoringCase(part, "Ctrl") ? &chord.held.ctrl
                 : equalsIgnoringCase(part, "Alt")  ? &chord.held.alt
                                                    : nullptr;
    if (!flag)
      throw LineError{quoted(part) + " in " + quoted(word) +
                      " is not a modifier: Shift, Ctrl or Alt may stand before +"};
    if (*flag) throw LineError{quoted(part) + " stands twice in " + quoted(word)};
    *flag = true;
    rest = rest.substr(plus + 1);
  }
  // The name is rebuilt from the flags, not copied from the word, so "ctrl+SHIFT+tab" and
  // "Shift+Ctrl+Tab" both become "Shift+Ctrl+Tab".
  const bool mods[] = {chord.held.shift, chord.held.ctrl, chord.held.alt};
  for (std::size_t i = 0; i < kModifierNames.size(); ++i)
    if (mods[i]) chord.name += std::string(kModifierNames[i]) + "+";
  chord.name += keyName(chord.key);
  return chord;
}

// The lock keys toggle their state as on a keyboard; both start off.
class KeyTranslator {
 public:
  // Changes the lock state, so it has to be called once for each press and in the order of the
  // script. A raw press passes through and leaves the locks alone.
  KeyEvent press(const KeyChord& chord) {
    if (chord.raw) return *chord.raw;
    Modifiers mods = chord.held;
    mods.capsLock = locks_.capsLock;
    mods.numLock = locks_.numLock;
    const KeyEvent event = platform::translateKey(chord.key, mods);
    // The toggles come after the translation, so a lock key's own press is translated with the
    // state before it and only later presses see the new one.
    if (chord.key == PcKey::CapsLock) locks_.capsLock = !locks_.capsLock;
    if (chord.key == PcKey::NumLock && !chord.held.ctrl)
      locks_.numLock = !locks_.numLock;  // Ctrl+NumLock is Pause
    return event;
  }

 private:
  Modifiers locks_;
};

// One character as a person types it; a character that no key types comes
// as the window delivers text without a key behind it.
KeyEvent pressForCharacter(std::uint8_t c) {
  // Shift comes from the stroke alone. The script's lock keys play no part, so a typed text gives
  // the same characters whether CapsLock is on or off.
  const auto stroke = platform::keyForCharacter(c);
  if (!stroke) return {KeyEvent::Kind::Press, c, 0};
  Modifiers mods;
  mods.shift = stroke->shift;
  return platform::translateKey(stroke->key, mods, c);
}

std::string codePoint(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Decodes and checks the UTF-8 itself, then maps each character to one byte. The first character
// that fails ends the line with an error, so no text is typed in part.
std::vector<std::uint8_t> cp866OfText(std::string_view text) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const int extra = b0 < 0x80                 ? 0
                      : b0 >= 0xC2 && b0 < 0xE0 ? 1
                      : b0 >= 0xE0 && b0 < 0xF0 ? 2
                      : b0 >= 0xF0 && b0 < 0xF5 ? 3
                                                : -1;
    // Makes sure the continuation bytes are there before they are read: a two-byte lead as the
    // last byte leaves 1 <= 1 and is refused.
    if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra))
      throw LineError{"the text is not valid UTF-8"};
    // The shift leaves the payload bits of the lead byte: 5, 4 or 3 for one, two or three bytes
    // more. For D0 AF that is 10 hex, and the loop makes it 42F hex, the letter Я.
    char32_t c = extra == 0 ? b0 : b0 & (0x3Fu >> extra);
    const std::size_t start = i++;
    for (int k = 0; k < extra; ++k, ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if ((b & 0xC0) != 0x80) throw LineError{"the text is not valid UTF-8"};
      c = (c << 6) | (b & 0x3Fu);
    }
    // The smallest code point that needs each length, indexed by `extra`; a smaller value is an
    // overlong form and is refused.
    static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kShortest[extra]) throw LineError{"the text is not valid UTF-8"};
    const auto byte = platform::unicodeToCp866(c);
    if (!byte)
      throw LineError{quoted(text.substr(start, i - start)) + " (" + codePoint(c) +
                      ") is not in code page 866 and cannot be typed"};
    out.push_back(*byte);
  }
  return out;
}

// ---- Lines ----

struct Range {
  int first, last;
};

// "18" gives 18 to 18 and "3-11" gives 3 to 11; "11-3", "0" and "-5" are errors. The caller's
// limit also makes sure that both ends fit an int.
Range parseRange(std::string_view s, int limit, std::string_view what) {
  const auto dash = s.find('-');
  const auto a = wholeNumber(s.substr(0, dash));
  const auto b = dash == std::string_view::npos ? a : wholeNumber(s.substr(dash + 1));
  if (!a || !b || *a < 1 || *b > limit || *a > *b)
    throw LineError{quoted(s) + " is not a " + std::string(what) + " or a range of them (1-" +
                    std::to_string(limit) + ", such as 18 or 3-11)"};
  return {static_cast<int>(*a), static_cast<int>(*b)};
}

// Turns lines into steps, one call of line() for each in file order. Locks, flicker regions, names
// taken and the order of lang and clock all carry over from line to line, so a Parser serves one
// script only.
class Parser {
 public:
  explicit Parser(std::string_view fileName) { script_.fileName = fileName; }

  void line(int number, std::string_view text) {
    // Set before anything else, because add() and outputFile() take the line number from here.
    line_ = number;
    const std::string_view content = trim(text);
    if (content.empty()) return;
    if (content.front() == '#') {
      directive(trim(content.substr(1)));
      return;
    }
    // There is at least one word: the content is not empty, has no blank in front and does not
    // begin with #.
    const auto words = wordsOf(content);
    const std::string_view command = words.front();
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    // Handled before commandSeen_ is set, so that lang does not refuse itself. The clock command
    // does set it, so lang has to stand before clock.
    if (command == "lang") {
      lang(args);
      return;
    }
    commandSeen_ = true;
    if (command == "key" || command == "ahead") {
      keys(command, args);
    } else if (command == "clock") {
      clock(args);
    } else if (command == "type") {
      // Gets the raw content instead of the words, because a text keeps its inner blanks and its #
      // signs.
      type(content);
    } else if (command == "hold") {
      hold(args);
    } else if (command == "wait") {
      wait(args);
    } else if (command == "screenshot") {
      // The step gets a copy of the regions as they are now; a later may-flicker line affects only
      // the screenshots after it.
      add(Screenshot{outputFile("screenshot", ".png", "menu.png", args), mayFlicker_});
    } else if (command == "text") {
      add(TextShot{outputFile("text", ".txt", "menu.txt", args)});
    } else if (command == "close") {
      if (!args.empty()) throw LineError{"close takes nothing after it"};
      add(Close{});
    } else {
      throw LineError{"unknown command " + quoted(command) + "; the commands are " + std::string(kCommands)};
    }
  }

  // Moves the script out, so it is called once, after the last line.
  Script finish() { return std::move(script_); }

 private:
  template <typename Action>
  void add(Action action) {
    // Checked before the step is added: the 100,000th command is taken and the next is an error.
    // Comments, lang and clock add no step and do not count.
    if (script_.steps.size() == kMostSteps)
      throw LineError{"the script has more than " + std::to_string(kMostSteps) + " commands"};
    auto& step = script_.steps.emplace_back();
    step.line = line_;
    step.action.emplace<Action>(std::move(action));
  }

  void directive(std::string_view comment) {
    // Any other comment is ignored, but one that begins with e2e: must be understood, so a
    // misspelt directive is an error and does not pass as a remark.
    if (!comment.starts_with("e2e:")) return;
    const auto words = wordsOf(comment.substr(4));
    if (words.empty() || words.front() != "may-flicker")
      throw LineError{"unknown e2e directive; the one there is: may-flicker ROWS [COLUMNS], may-flicker off"};
    // Drops all the regions at once; there is no way to take back a single one.
    if (words.size() == 2 && words[1] == "off") {
      mayFlicker_.clear();
      return;
    }
    if (words.size() < 2 || words.size() > 3)
      throw LineError{"may-flicker takes text rows and, if not whole rows, columns: may-flicker 18 32-46"};
    const Range rows = parseRange(words[1], 25, "row");
    const Range columns = words.size() == 3 ? parseRange(words[2], 80, "column") : Range{1, 80};
    // Regions add up until off. "may-flicker 18 32-46" adds row 18, columns 32 to 46; without
    // columns it would be 1 to 80.
    mayFlicker_.push_back({rows.first, rows.last, columns.first, columns.last});
  }

  void keys(std::string_view command, const std::vector<std::string_view>& args) {
    if (args.empty()) throw LineError{std::string(command) + " needs at least one key name, such as Enter"};
    Presses p;
    p.command = command;
    std::vector<KeyEvent> together;
    for (auto word : args) {
      const KeyChord chord = parseKeySpec(word);
      p.names.push_back(chord.name);
      const KeyEvent e = keyboard_.press(chord);
      // The grouping is the difference between the two commands: "key Tab Enter" makes two groups
      // of one event, "ahead Tab Enter" one group of two.
      if (command == "key")
        p.groups.push_back({e});
      else
        together.push_back(e);
    }
    if (command == "ahead") p.groups.push_back(std::move(together));
    add(std::move(p));
  }

  void type(std::string_view content) {
    // The rest of the line, comment signs included; blanks at its ends are
    // not typed, since editors drop them unseen.
    const std::string_view text = trim(content.substr(4));
    if (text.empty()) throw LineError{"type needs the text to type after it"};
    Presses p;
    p.command = "type";
    p.text = text;
    for (auto c : cp866OfText(text)) p.groups.push_back({pressForCharacter(c)});
    add(std::move(p));
  }

  // The edition the script plays; without this line, the Russian game.
  void lang(const std::vector<std::string_view>& args) {
    if (commandSeen_ || langSet_) throw LineError{"lang comes once, before every other command"};
    if (args.size() == 1 && args[0] == "en")
      script_.language = Language::English;
    else if (args.size() == 1 && args[0] == "ru")
      script_.language = Language::Russian;
    else
      throw LineError{"lang takes en (the English edition) or ru (the Russian game, as without lang)"};
    langSet_ = true;
  }

  void clock(const std::vector<std::string_view>& args) {
    // Looking for steps is enough to find an earlier command, since each command but lang and
    // clock adds one. Comments and lang may stand before it.
    if (clockSet_ || !script_.steps.empty()) throw LineError{"clock comes once, before every other command"};
    const auto start = args.size() == 1 ? secondsAsMicros(args[0]) : std::nullopt;
    if (!start) throw LineError{"clock takes the machine's time at the start in seconds, such as 0.215000"};
    script_.startTime = *start;
    clockSet_ = true;
  }

  void hold(const std::vector<std::string_view>& args) {
    if (args.size() != 2)
      throw LineError{"hold takes a key and the number of presses it makes: hold Backspace 5"};
    const auto count = wholeNumber(args[1]);
    if (!count || *count < 1 || *count > kMostHeldPresses)
      throw LineError{quoted(args[1]) + " is not a number of presses from 1 to " +
                      std::to_string(kMostHeldPresses)};
    // The count is checked before the key is translated. The key is translated once for the whole
    // hold, so holding CapsLock toggles the lock once, whatever the count.
    const KeyChord chord = parseKeySpec(args[0]);
    add(Hold{chord.name, keyboard_.press(chord), static_cast<int>(*count)});
  }

  void wait(const std::vector<std::string_view>& args) {
    std::optional<Micros> duration;
    if (args.size() == 1) {
      duration = secondsAsMicros(args[0]);
    } else if (args.size() == 2 && (args[1] == "ticks" || args[1] == "tick")) {
      // The tick count is held to the ticks of one day before it is converted, so both ways of
      // writing a wait have the same upper limit.
      if (const auto n = wholeNumber(args[0]); n && *n <= console::timerTick(kLongestWait))
        duration = console::timeOfTick(*n);
    }
    if (!duration)
      throw LineError{
          "wait takes seconds (such as 0.5, at most six decimals) or timer ticks (such as 18 ticks), "
          "up to a day"};
    add(Wait{*duration});
  }

  // The file a screenshot or a text command writes: one relative name inside
  // the output directory with the command's extension, each written once.
  std::string outputFile(std::string_view command, std::string_view extension, std::string_view example,
                         const std::vector<std::string_view>& args) {
    const std::string what = command == "text" ? "text file" : "screenshot file";
    if (args.size() != 1)
      throw LineError{std::string(command) + " takes one file name (without blanks), such as " +
                      std::string(example)};
    for (const char ch : args[0])
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
        throw LineError{"the " + what + " " + quoted(args[0]) + " holds a control character"};
    // The extension is compared without regard to case, so "MENU.PNG" is accepted. A bare ".png"
    // is not: to the path library it is a stem without an extension.
    const std::filesystem::path file(args[0]);
    const std::string ext = file.extension().string();
    if (!equalsIgnoringCase(ext, extension) || file.stem().empty())
      throw LineError{"the " + what + " " + quoted(args[0]) + " needs a name ending in " +
                      std::string(extension)};
    if (file.is_absolute())
      throw LineError{"the " + what + " " + quoted(args[0]) + " must be relative to the output directory"};
    // Any .. part is refused, even in "a/../b.png", which would end up inside the directory again.
    for (const auto& part : file)
      if (part == "..")
        throw LineError{"the " + what + " " + quoted(args[0]) + " must stay inside the output directory"};
    // Compared in normal form, so "./menu.png" and "menu.png" count as the same file. The step
    // still gets the name as the script writes it.
    const std::string key = file.lexically_normal().string();
    if (const auto it = shots_.find(key); it != shots_.end())
      throw LineError{"the " + std::string(command == "text" ? "text" : "screenshot") + " " +
                      quoted(args[0]) + " is already taken on line " + std::to_string(it->second)};
    shots_.emplace(key, line_);
    return std::string(args[0]);
  }

  Script script_;
  int line_ = 0;
  // Lives as long as the parser: a CapsLock on one line still counts for the key, ahead and hold
  // lines further down.
  KeyTranslator keyboard_;
  std::vector<CellRegion> mayFlicker_;
  // The normalized file name and the line that took it, for the message about a second use.
  std::map<std::string, int> shots_;
  bool clockSet_ = false;
  bool langSet_ = false;
  bool commandSeen_ = false;
};

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

Script parseScript(std::string_view text, std::string_view fileName) {
  // Some editors put a byte order mark in front; left there, it would become part of the first
  // command's name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Parser parser(fileName);
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number is the one an editor shows.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed is still parsed, and the empty text then ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    try {
      if (line.size() > kLongestLine)
        throw LineError{"the line is longer than " + std::to_string(kLongestLine) + " bytes"};
      parser.line(number, line);
    } catch (const LineError& e) {
      // The first bad line ends the parsing, and no script is returned. Here the message gets its
      // place, in the form "game.zqs:3: ...".
      throw ScriptError(std::string(fileName) + ":" + std::to_string(number) + ": " + e.message);
    }
  }
  return parser.finish();
}

std::string acceptedKeyNames() {
  std::string out = "Key names (in any case; Shift+, Ctrl+ and Alt+ before one make a combination):";
  // Starts beyond the limit, so that the first name already goes to a new line below the heading.
  std::size_t width = 80;
  auto add = [&](std::string_view name) {
    // The blank before the name counts too: at width 70 a name of 7 letters still fits, one of 8
    // starts a new line.
    if (width + 1 + name.size() > 78) {
      out += "\n ";
      width = 1;
    }
    out += ' ';
    out += name;
    width += 1 + name.size();
  };
  for (const auto& n : platform::namedKeys()) add(n.name);
  add("Break");
  return out + "\nAny press also by its character byte and scan code in hexadecimal: press:A0:1E";
}

std::string stepsAsJson(const Script& script) {
  std::string out;
  // Only a script that plays the English edition says so, first.
  if (script.language == Language::English) out += "{\"line\":0,\"command\":\"lang\",\"language\":\"en\"}\n";
  for (const auto& step : script.steps) {
    out += "{\"line\":" + std::to_string(step.line) + ",\"command\":";
    if (const auto* p = std::get_if<Presses>(&step.action)) {
      appendJsonString(out, p->command);
      // For type the text itself is written, as its step has no key names; key and ahead list
      // their canonical names.
      if (p->command == "type") {
        out += ",\"text\":";
        appendJsonString(out, p->text);
      } else {
        out += ",\"keys\":[";
        for (std::size_t i = 0; i < p->names.size(); ++i) {
          if (i) out += ',';
          appendJsonString(out, p->names[i]);
        }
        out += ']';
      }
    } else if (const auto* h = std::get_if<Hold>(&step.action)) {
      out += "\"hold\",\"key\":";
      appendJsonString(out, h->name);
      out += ",\"count\":" + std::to_string(h->count);
    } else if (const auto* w = std::get_if<Wait>(&step.action)) {
      out += "\"wait\",\"micros\":" + std::to_string(w->duration);
    } else if (const auto* t = std::get_if<TextShot>(&step.action)) {
      out += "\"text\",\"file\":";
      appendJsonString(out, t->file);
    } else if (const auto* s = std::get_if<Screenshot>(&step.action)) {
      out += "\"screenshot\",\"file\":";
      appendJsonString(out, s->file);
      out += ",\"mayFlicker\":[";
      for (std::size_t i = 0; i < s->mayFlicker.size(); ++i) {
        const auto& r = s->mayFlicker[i];
        if (i) out += ',';
        // The order is first row, last row, first column, last column, the same as in the
        // directive.
        out += "[" + std::to_string(r.firstRow) + "," + std::to_string(r.lastRow) + "," +
               std::to_string(r.firstColumn) + "," + std::to_string(r.lastColumn) + "]";
      }
      out += ']';
    } else {
      // Reached by whatever the tests above do not name, which is Close; a new kind of action
      // needs its own branch before this one.
      out += "\"close\"";
    }
    out += "}\n";
  }
  return out;
}

}  // namespace zuh::replay
