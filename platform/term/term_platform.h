// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The text terminal backend: the game in a terminal, locally, in tmux or over
// SSH.
//
//  [X] Each 8x14 cell of the picture shown as one character cell: the text
//      as its characters in its colours, the drawings (the logo) as block
//      symbols chosen by libchafa. The 16 colours as the terminal's 16 ANSI
//      colours, or as their exact RGB values on a true-colour terminal.
//  [X] Only the cells that changed are sent; a still screen sends nothing.
//  [X] The alternate screen, the cursor hidden, raw input, bracketed paste;
//      all given back exactly on every way out, signals and crashes included.
//  [X] SIGINT, SIGTERM, SIGQUIT and SIGHUP (a dropped link) end the program
//      like Esc. SIGTSTP gives the terminal back and stops; SIGCONT takes it
//      again and redraws the whole screen.
//  [X] A terminal smaller than 80x25 shows a line asking for more room, and
//      keys typed meanwhile are dropped; a larger one shows the picture
//      centred. Resizing redraws.
//  [X] For a terminal that lacks what xterm has (term_caps.h): eight
//      colours, drawings in whole cells, the screen cleared at the end.
//  [X] The bell is the terminal's.
//  [ ] No Pause, Ctrl+Break, lone modifiers or key releases: a terminal
//      cannot report them.
#include <signal.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_text.h"
#include "platform/term/term_keys.h"

namespace zuh::platform {

struct TermOptions {
  bool trueColour = false;  // exact RGB colours instead of the 16 ANSI ones
  bool sextants = false;    // 2x3 sextant symbols for drawings, besides the blocks
  // For a terminal of eight colours: the light ones as bold, light
  // backgrounds as the dark ones.
  bool eightColours = false;
  bool wholeCellDrawings = false;  // drawings in whole cells of one colour, for fonts without blocks
  bool clearAtEnd = false;         // for a terminal without a screen of its own to give back
};

// The choice for a terminal that says, in COLORTERM, what it can show.
TermOptions termOptionsFromEnvironment(const char* colorterm);

class TermPlatform final : public Platform {
 public:
  // Takes over the terminal on `inFd` and `outFd`; throws std::runtime_error
  // when they are not a terminal.
  TermPlatform(int inFd, int outFd, TermOptions options);
  ~TermPlatform() override;

  Micros now() override;
  void takeInput(Micros until, InputSink& sink) override;
  void sleepUntil(Micros until) override;
  bool sleepUntilInput(Micros until) override;
  Micros inputLead() const override;
  void present(const IndexedFrame& frame) override;
  void bell() override;
  void shutdown() override;

  // Bytes written to the terminal so far.
  std::uint64_t bytesWritten() const { return bytesWritten_; }

 private:
  struct Cell {
    char32_t symbol = U' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  struct Chafa;

  void handleSignals(InputSink* sink, bool& delivered);
  void takeTerminal();
  void leave();
  void suspend();
  void readArrived();
  void decodeArrived(std::vector<KeyEvent>& events);
  void querySize();
  bool tooSmall() const { return rows_ < kTextRows || columns_ < kTextColumns; }
  bool textOfCell(const IndexedFrame& frame, int row, int column);
  void render();
  void drawDrawings(std::vector<Cell>& cells);
  void write(const std::string& bytes);

  int in_;
  int out_;
  TermOptions options_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool active_ = false;
  bool outputDead_ = false;
  bool inputClosed_ = false;
  bool quitPending_ = false;
  bool suspended_ = false;
  termios raw_{};
  TermKeyDecoder decoder_;
  struct Arrived {
    std::string bytes;
    Micros at;
  };
  std::vector<Arrived> arrived_;   // read while the program was busy, not decoded yet
  std::vector<KeyEvent> decoded_;  // keys that ended a sleep, for the next takeInput

  ScreenReader reader_;
  IndexedFrame frame_{};
  IndexedFrame textFrame_{};  // the frame with letters caught half redrawn in one colour
  bool haveFrame_ = false;
  ScreenText text_{};
  std::vector<Cell> shown_;  // what the terminal shows, 80x25; empty: unknown
  int rows_ = 0, columns_ = 0;
  int fg_ = -1, bg_ = -1;  // the colours in effect on the terminal, -1 unknown
  std::unique_ptr<Chafa> chafa_;
  std::uint64_t bytesWritten_ = 0;
  // The handlers in place before, given back at the end.
  std::array<struct sigaction, 7> previousWake_{};
  std::array<struct sigaction, 5> previousCrash_{};
};

}  // namespace zuh::platform
