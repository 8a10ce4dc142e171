// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Keyboard: the queue of key presses, polling, and the timed pause.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/cp866_text.h"
#include "console/machine_clock.h"
#include "platform/platform.h"

namespace zuh::console {

// A key press in the PC convention: the character byte (0 for keys without
// one) and the scan code.
struct KeyPress {
  Byte character = 0;
  Byte scanCode = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The result of pollKey: empty, one character byte, or 0 and a scan code.
using KeyString = Cp866Text;

// The KeyString a press yields, or none for the presses a poll skips.
std::optional<KeyString> keyStringOf(KeyPress press);

// Thrown by endProgram; main gives the display back and exits with `status`.
struct ProgramExit {
  int status = 0;
};

// Sees every key event the program receives, each batch at the moment of
// the machine's time at which the program's look for input took it: what a
// recording of the run needs to play it again.
class KeyObserver {
 public:
  virtual void onStart(Micros machineTime) = 0;
  virtual void onKeysTaken(std::span<const platform::KeyEvent> events, Micros machineTime) = 0;

 protected:
  ~KeyObserver() = default;
};

class Keyboard final : public platform::InputSink {
 public:
  static constexpr std::size_t kCapacity = 15;

  explicit Keyboard(MachineClock& clock) : clock_(clock) {}

  KeyString pollKey();
  void pause(std::int32_t seconds);
  [[noreturn]] void endProgram();

  // For the line input.
  void fetchEvents();   // takes what has arrived, never waits
  void waitForEvent();  // waits until something arrives
  std::size_t waiting() const { return count_; }
  KeyPress peek(std::size_t i) const { return queue_[(head_ + i) % kCapacity]; }
  KeyPress take();  // the front press; waiting() must be > 0
  void discardAll() { head_ = count_ = 0; }
  // While a line is edited the Pause key halts it at once; a Pause pressed
  // before takes effect when the editing starts. The halt ends at the next
  // key that goes down, other than a modifier, a lock key or Insert, and
  // that key is swallowed (Ctrl+Break ends it too, and still breaks the
  // line). It is decided as each event arrives, so neither a full queue nor
  // keys arriving together with the Pause can keep it going.
  void setLineEditing(bool on);
  bool halted() const { return halted_; }
  std::uint64_t keyDownCount() const { return keyDowns_; }
  void bell() { clock_.platform().bell(); }

  void onKeyEvent(const platform::KeyEvent& event) override;

  // From now on `observer` sees the events. A replay of them keeps their
  // moments only on a clock that catches up after a stall (AfterStall).
  void observe(KeyObserver& observer);

 private:
  void checkQuit();
  // One look for input, until `until` at the latest.
  void look(Micros until);

  MachineClock& clock_;
  std::array<KeyPress, kCapacity> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t keyDowns_ = 0;
  bool pauseRequested_ = false;
  bool lineEditing_ = false;
  bool halted_ = false;
  bool quitRequested_ = false;
  KeyObserver* observer_ = nullptr;
  std::vector<platform::KeyEvent> taken_;  // in this look, for the observer
};

// The PC timer: 1193182/65536 ticks a second.
std::int64_t timerTick(Micros t);
Micros timeOfTick(std::int64_t tick);

}  // namespace zuh::console
