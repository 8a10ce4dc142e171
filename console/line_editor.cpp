// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

namespace zuh::console {
namespace {

constexpr Byte kBlank = ' ';
constexpr Byte kOvertypeMark = 219;  // full block
constexpr Byte kInsertMark = 220;    // lower half block
constexpr std::size_t kGroupSize = 16;
constexpr std::size_t kTabWidth = 8;

enum class Action {
  Type,
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  EraseToEnd,
  EraseLine,
  Tab,
  ToggleInsert,
  Bell,
  Break,
  Nothing,
};

// What a key does to insert mode before it acts.
enum class InsertMode { Kept, Off, Toggled };

struct Meaning {
  Action action;
  InsertMode insert;
};

constexpr Meaning kType{Action::Type, InsertMode::Kept};
constexpr Meaning kBell{Action::Bell, InsertMode::Kept};

// The control bytes 0-31 by value; 0 stands for the keys without a character.
constexpr std::array<Meaning, 32> kControlBytes = {{
    {Action::Nothing, InsertMode::Kept},          // 0
    kType,                                        // Ctrl+A
    {Action::WordLeft, InsertMode::Off},          // Ctrl+B
    {Action::Break, InsertMode::Kept},            // Ctrl+C
    kType,                                        // Ctrl+D
    {Action::EraseToEnd, InsertMode::Off},        // Ctrl+E
    {Action::WordRight, InsertMode::Off},         // Ctrl+F
    kBell,                                        // Ctrl+G
    {Action::Backspace, InsertMode::Kept},        // Backspace, Ctrl+H
    {Action::Tab, InsertMode::Kept},              // Tab, Ctrl+I
    {Action::Nothing, InsertMode::Off},           // Ctrl+J, Ctrl+Enter
    {Action::Home, InsertMode::Off},              // Ctrl+K
    kBell,                                        // Ctrl+L
    {Action::Enter, InsertMode::Off},             // Enter, Ctrl+M
    {Action::End, InsertMode::Off},               // Ctrl+N
    kType,                                        // Ctrl+O
    kType,                                        // Ctrl+P
    kType,                                        // Ctrl+Q
    {Action::ToggleInsert, InsertMode::Toggled},  // Ctrl+R
    kType,                                        // Ctrl+S
    {Action::Nothing, InsertMode::Kept},          // Ctrl+T: no function-key line here
    {Action::EraseLine, InsertMode::Off},         // Ctrl+U
    kType,                                        // Ctrl+V
    kType,                                        // Ctrl+W
    kType,                                        // Ctrl+X
    kType,                                        // Ctrl+Y
    kType,                                        // Ctrl+Z
    {Action::EraseLine, InsertMode::Off},         // Esc, Ctrl+[
    {Action::Right, InsertMode::Off},             // Ctrl+backslash
    {Action::Left, InsertMode::Off},              // Ctrl+]
    kBell,                                        // Ctrl+6
    kBell,                                        // Ctrl+-
}};

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Keys without a character whose two-byte key string the editor refuses.
bool ringsBell(int scan) {
  return scan == 0x03 || scan == 0x0F || inRange(scan, 0x10, 0x19) || inRange(scan, 0x1E, 0x26) ||
         inRange(scan, 0x2C, 0x32) || scan == 0x48 || scan == 0x49 || scan == 0x50 || scan == 0x51 ||
         inRange(scan, 0x54, 0x72) || scan == 0x76 || scan == 0x77 || inRange(scan, 0x78, 0x84) ||
         inRange(scan, 0x87, 0x8C);
}

Meaning meaningOf(KeyPress key) {
  const Byte c = key.character;
  if (c == 253) return {Action::Nothing, InsertMode::Kept};  // cannot be entered
  if (c >= 32) return kType;
  if (c != 0) return kControlBytes[c];
  switch (key.scanCode) {
    case 0x00: return {Action::Break, InsertMode::Kept};
    case 0x47: return {Action::Home, InsertMode::Off};
    case 0x4B: return {Action::Left, InsertMode::Off};
    case 0x4D: return {Action::Right, InsertMode::Off};
    case 0x4F: return {Action::End, InsertMode::Off};
    case 0x52: return {Action::ToggleInsert, InsertMode::Toggled};
    case 0x53: return {Action::Delete, InsertMode::Kept};
    case 0x73: return {Action::WordLeft, InsertMode::Off};
    case 0x74: return {Action::WordRight, InsertMode::Off};
    case 0x75: return {Action::EraseToEnd, InsertMode::Off};
    default: break;
  }
  if (ringsBell(key.scanCode)) return kBell;
  return {Action::Nothing, InsertMode::Kept};  // F1-F12 and the rest
}

bool isWordByte(Byte b) { return inRange(b, '0', '9') || inRange(b, 'A', 'Z') || inRange(b, 'a', 'z'); }

class LineEditor {
 public:
  LineEditor(TextScreen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {
    line_.reserve(kMaxLineLength);
    keyboard_.setLineEditing(true);
  }
  ~LineEditor() { keyboard_.setLineEditing(false); }
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  Cp866Text run() {
    if (screen_.cursorColumn() > kColumns) screen_.lineAdvance();
    startRow_ = screen_.cursorRow();
    startColumn_ = screen_.cursorColumn();
    settleCursor();
    for (;;) {
      const KeyPress key = nextKey();
      const Meaning meaning = meaningOf(key);
      if (meaning.insert == InsertMode::Off) insert_ = false;
      if (meaning.action == Action::Enter) return finish();
      act(meaning.action, key);
      settleCursor();
    }
  }

 private:
  struct Cell {
    int row;
    int column;
  };

  // The cells of the line run on from the start cell as printed text does.
  Cell cellOf(std::size_t index) const {
    const int offset = startColumn_ - 1 + static_cast<int>(index);
    return {startRow_ + offset / kColumns, offset % kColumns + 1};
  }

  // Row 25 does not scroll, so a line begun there has to end on it, with
  // room left for the cursor cell.
  std::size_t capacity() const {
    if (startRow_ <= kTextWindowRows) return kMaxLineLength;
    return std::min<std::size_t>(kMaxLineLength, static_cast<std::size_t>(kColumns - startColumn_));
  }

  // Scrolls the text window until the cell of `index` lies inside it.
  void keepOnScreen(std::size_t index) {
    if (startRow_ > kTextWindowRows) return;
    while (cellOf(index).row > kTextWindowRows) {
      screen_.setCursor(kTextWindowRows, 1);
      screen_.lineAdvance();
      --startRow_;
    }
  }

  void drawAt(std::size_t index, Byte b) {
    const Cell c = cellOf(index);
    assert(c.row >= 1 && c.row <= kRows);
    screen_.drawCell(c.row, c.column, b);
  }

  // Redraws from the first changed index and blanks the cells freed at the end.
  void redraw(std::size_t from, std::size_t oldLength) {
    keepOnScreen(std::max(cursor_, line_.empty() ? 0 : line_.size() - 1));
    for (std::size_t i = from; i < line_.size(); ++i) drawAt(i, line_[i]);
    for (std::size_t i = line_.size(); i < oldLength; ++i) drawAt(i, kBlank);
  }

  // The cursor cell never waits past column 80: it stands at column 1 of the
  // next row, drawn afresh.
  void settleCursor() {
    keepOnScreen(cursor_);
    if (cellOf(cursor_).column == 1) drawAt(cursor_, cursor_ < line_.size() ? line_[cursor_] : kBlank);
  }

  void toggleMark() {
    const Cell c = cellOf(cursor_);
    assert(c.row >= 1 && c.row <= kRows);
    screen_.xorCell(c.row, c.column, insert_ ? kInsertMark : kOvertypeMark, screen_.textColor());
  }

  // Waits through a halt of the Pause key as well as for a key.
  KeyPress nextKey() {
    toggleMark();
    keyboard_.fetchEvents();
    while (keyboard_.halted() || keyboard_.waiting() == 0) keyboard_.waitForEvent();
    toggleMark();
    return keyboard_.take();
  }

  void act(Action action, KeyPress key) {
    const std::size_t oldLength = line_.size();
    switch (action) {
      case Action::Type: typeGroup(key.character); break;
      case Action::Backspace:
        if (line_.empty()) break;
        if (cursor_ > 0) --cursor_;
        line_.erase(line_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        redraw(cursor_, oldLength);
        break;
      case Action::Delete:
        if (cursor_ == line_.size()) break;
        line_.erase(line_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        redraw(cursor_, oldLength);
        break;
      case Action::Left:
        if (cursor_ > 0) --cursor_;
        break;
      case Action::Right:
        if (cursor_ < line_.size()) {
          ++cursor_;
        } else {
          typeBytes(std::array{kBlank});
        }
        break;
      case Action::Home: cursor_ = 0; break;
      case Action::End: cursor_ = line_.size(); break;
      case Action::WordLeft:
        while (cursor_ > 0 && !isWordByte(line_[cursor_ - 1])) --cursor_;
        while (cursor_ > 0 && isWordByte(line_[cursor_ - 1])) --cursor_;
        break;
      case Action::WordRight:
        while (cursor_ < line_.size() && isWordByte(line_[cursor_])) ++cursor_;
        while (cursor_ < line_.size() && !isWordByte(line_[cursor_])) ++cursor_;
        break;
      case Action::EraseToEnd:
        line_.resize(cursor_);
        redraw(cursor_, oldLength);
        break;
      case Action::EraseLine:
        line_.clear();
        cursor_ = 0;
        redraw(0, oldLength);
        break;
      case Action::Tab: {
        std::array<Byte, kTabWidth> blanks;
        blanks.fill(kBlank);
        typeBytes(std::span(blanks).first(kTabWidth - cursor_ % kTabWidth));
        break;
      }
      case Action::ToggleInsert: insert_ = !insert_; break;
      case Action::Bell: keyboard_.bell(); break;
      case Action::Break: breakProgram();
      case Action::Enter:
      case Action::Nothing: break;
    }
  }

  // The character keys waiting behind the first are typed with it.
  void typeGroup(Byte first) {
    std::array<Byte, kGroupSize> group;
    std::size_t n = 0;
    group[n++] = first;
    while (n < kGroupSize && keyboard_.waiting() > 0 && meaningOf(keyboard_.peek(0)).action == Action::Type)
      group[n++] = keyboard_.take().character;
    typeBytes(std::span(group).first(n));
  }

  // Types the bytes together, or refuses them all with one bell when the
  // line would grow too long.
  void typeBytes(std::span<const Byte> bytes) {
    const std::size_t grown =
        insert_ ? line_.size() + bytes.size() : std::max(line_.size(), cursor_ + bytes.size());
    if (grown > capacity()) {
      keyboard_.bell();
      return;
    }
    const std::size_t from = cursor_;
    const std::size_t oldLength = line_.size();
    const auto at = line_.begin() + static_cast<std::ptrdiff_t>(cursor_);
    if (insert_) {
      line_.insert(at, bytes.begin(), bytes.end());
    } else {
      const std::size_t over = std::min(bytes.size(), line_.size() - cursor_);
      std::copy_n(bytes.begin(), over, at);
      line_.insert(line_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(over), bytes.end());
    }
    cursor_ += bytes.size();
    redraw(from, oldLength);
  }

  Cp866Text finish() {
    const Cell c = cellOf(cursor_);
    screen_.setCursor(c.row, c.column);
    screen_.lineAdvance();
    return Cp866Text(Cp866View(line_.data(), line_.size()));
  }

  [[noreturn]] void breakProgram() {
    const Cell c = cellOf(cursor_);
    screen_.setCursor(c.row, c.column);
    placeText(screen_, cp866("*Break*"));
    screen_.lineAdvance();
    placeText(screen_, cp866("Hit any key to return to system"));
    keyboard_.discardAll();
    keyboard_.waitForEvent();
    keyboard_.endProgram();
  }

  TextScreen& screen_;
  Keyboard& keyboard_;
  std::vector<Byte> line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  int startRow_ = 1;
  int startColumn_ = 1;
};

}  // namespace

Cp866Text editLine(TextScreen& screen, Keyboard& keyboard) { return LineEditor(screen, keyboard).run(); }

void placeText(TextScreen& screen, Cp866View text) {
  for (Byte b : text) screen.placeByte(b);
}

}  // namespace zuh::console
