// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/keyboard.h"

namespace zuh::console {
namespace {

constexpr std::int64_t kTimerHz = 1193182;
constexpr std::int64_t kTimerDivisor = 65536;
constexpr std::int64_t kCycleMicros = kTimerDivisor * 1'000'000;  // kTimerHz ticks take 65536 seconds
constexpr Byte kInsertScan = 0x52;

// Scan codes of the keys without a character that a poll reports.
bool yieldsTwoBytes(Byte scan) {
  const int s = scan;
  return s == 0x03 || s == 0x0F || (s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) ||
         (s >= 0x2C && s <= 0x32) || (s >= 0x3B && s <= 0x44) || (s >= 0x47 && s <= 0x49) || s == 0x4B ||
         s == 0x4D || (s >= 0x4F && s <= 0x8C);
}

}  // namespace

// Whole cycles first: the plain products overflow 64 bits after 89 days.
std::int64_t timerTick(Micros t) {
  return t / kCycleMicros * kTimerHz + t % kCycleMicros * kTimerHz / kCycleMicros;
}

Micros timeOfTick(std::int64_t tick) {
  const std::int64_t rest = tick % kTimerHz * kCycleMicros;
  // Rounds up to the first microsecond inside the tick, so timerTick gives the same tick back.
  // Tick 1 starts at about 54925.4 and yields 54926; 54925 would still be tick 0.
  return tick / kTimerHz * kCycleMicros + (rest + kTimerHz - 1) / kTimerHz;
}

std::optional<KeyString> keyStringOf(KeyPress press) {
  if (press.character == 253) return std::nullopt;
  if (press.character != 0) return KeyString{press.character};
  if (yieldsTwoBytes(press.scanCode)) return KeyString{0, press.scanCode};
  return std::nullopt;
}

void Keyboard::onKeyEvent(const platform::KeyEvent& event) {
  using Kind = platform::KeyEvent::Kind;
  // Copied before the halt is handled, so the observer also gets the keys that a halt swallows.
  if (observer_) taken_.push_back(event);
  if (halted_ && event.kind == Kind::Press && !(event.character == 0 && event.scanCode == kInsertScan)) {
    halted_ = false;
    // The swallowed press is not queued but still counts, which lets waitForEvent return and its
    // caller check halted() again.
    ++keyDowns_;
    return;
  }
  switch (event.kind) {
    case Kind::Quit: quitRequested_ = true; return;
    case Kind::KeyDown: break;
    case Kind::Pause:
      if (lineEditing_) {
        halted_ = true;
      } else {
        pauseRequested_ = true;
      }
      break;
    case Kind::CtrlBreak:
      halted_ = false;  // and breaks the line
      discardAll();
      // The press {0, 0} is left alone in the queue: the line editor reads it as a break, while a
      // poll skips it, since keyStringOf gives nothing for scan code 0.
      queue_[0] = {0, 0};
      count_ = 1;
      break;
    case Kind::Press:
      if (count_ == kCapacity) {
        bell();
      } else {
        queue_[(head_ + count_) % kCapacity] = {event.character, event.scanCode};
        ++count_;
      }
      break;
  }
  // Presses lost to a full queue count too, so waitForEvent and pause end on them as well.
  ++keyDowns_;
}

void Keyboard::checkQuit() {
  if (quitRequested_) throw ProgramExit{0};
}

void Keyboard::observe(KeyObserver& observer) {
  observer_ = &observer;
  observer.onStart(clock_.now());
}

void Keyboard::look(Micros until) {
  clock_.takeInput(until, *this);
  if (!taken_.empty()) {
    // The look returns at the moment the events arrived.
    observer_->onKeysTaken(taken_, clock_.now());
    taken_.clear();
  }
  // Quit is thrown only here, after the observer has received the batch that holds it.
  checkQuit();
}

void Keyboard::fetchEvents() { look(clock_.now()); }

void Keyboard::waitForEvent() {
  const auto before = keyDowns_;
  while (keyDowns_ == before) look(platform::kForever);
}

KeyPress Keyboard::take() {
  const KeyPress p = queue_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return p;
}

void Keyboard::setLineEditing(bool on) {
  lineEditing_ = on;
  if (on && pauseRequested_) halted_ = true;
  if (!on) halted_ = false;
  pauseRequested_ = false;
}

KeyString Keyboard::pollKey() {
  clock_.spend(cost::kPoll);
  fetchEvents();
  while (count_ > 0) {
    if (auto s = keyStringOf(take())) return *s;
  }
  return {};
}

void Keyboard::pause(std::int32_t seconds) {
  // Keys pressed before the call and not yet fetched were already waiting.
  fetchEvents();
  const auto before = keyDowns_;
  // Seconds outside the range below, such as 0, leave the pause without a time limit.
  Micros until = platform::kForever;
  if (seconds >= 1 && seconds <= 131071) {
    // About 18.2 ticks a second, rounded to a whole tick: 3 seconds give 54 + 1 = 55, 10 seconds
    // 180 + 2 = 182.
    const std::int64_t ticks = 18LL * seconds + (seconds + 2) / 5;
    // Counted from the start of the current tick, so the pause ends on a tick boundary and can
    // fall short by up to one tick.
    until = timeOfTick(timerTick(clock_.now()) + ticks);
  }
  while (keyDowns_ == before && clock_.now() < until) look(until);
}

void Keyboard::endProgram() { throw ProgramExit{0}; }

}  // namespace zuh::console
