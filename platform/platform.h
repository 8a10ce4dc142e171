// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The platform interface: everything the console needs from the host machine,
// and the only way it reaches it. To run the game somewhere new, implement
// this class (see headless/ for a complete backend in about a hundred lines).
//
// The console is single-threaded and blocking; every wait it makes goes
// through takeInput() or sleepUntil() (sleepUntilInput() sleeps through it
// unless a backend overrides it), so a backend whose host owns the event
// loop can yield there.
#include <array>
#include <cstdint>

namespace zuh::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

// One colour index (0-15) per pixel, row by row from the top left.
using IndexedFrame = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// Microseconds of a monotonic clock.
using Micros = std::int64_t;
inline constexpr Micros kForever = INT64_MAX;

// One key event in PC terms. Press: a key press (or a repeat of a held key)
// as the BIOS reports it, the code-page-866 character byte (0 for keys
// without a character) and the scan code. KeyDown: a key going down that
// makes no press: Shift, Ctrl, Alt or a lock key alone. Pause: the Pause key.
// CtrlBreak: Ctrl+Break. Quit: the user asked to close the program.
struct KeyEvent {
  enum class Kind : std::uint8_t { Press, KeyDown, Pause, CtrlBreak, Quit };
  Kind kind = Kind::Press;
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class InputSink {
 public:
  virtual void onKeyEvent(const KeyEvent& event) = 0;

 protected:
  ~InputSink() = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Micros now() = 0;

  // The program is looking for input. Hands every event that has arrived to
  // the sink; when none has, waits until one arrives or the clock reaches
  // `until` (at once when `until` has passed).
  virtual void takeInput(Micros until, InputSink& sink) = 0;

  // The program is busy until `until`: wait without taking input. Events
  // that arrive meanwhile are kept for the next takeInput().
  virtual void sleepUntil(Micros until) = 0;

  // sleepUntil() for a backend on the host's real clock: ends early,
  // returning true, once input has arrived, and leaves it for the next
  // takeInput(). The default, right for a virtual clock, just sleeps.
  virtual bool sleepUntilInput(Micros until) {
    sleepUntil(until);
    return false;
  }

  // How far the program may run ahead of now() to answer input at once
  // instead of at the pace of real time. A virtual clock allows none.
  virtual Micros inputLead() const { return 0; }

  // Shows a finished frame.
  virtual void present(const IndexedFrame& frame) = 0;

  virtual void bell() = 0;

  // Gives the display back as it was before the program started.
  virtual void shutdown() = 0;
};

}  // namespace zuh::platform
