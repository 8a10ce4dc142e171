// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The headless backend: no window, a virtual clock that jumps over waits, and
// key events from a script. Tests and the replay runner drive the real game
// with it, exactly and instantly.
//
// What it does of what a backend can (the same list in every backend):
//  [X] Picture: the last presented frame, kept for checking; nothing shown.
//  [ ] Changed rows only: each frame is kept whole.
//  [X] PC keys: key events from a script: in batches, each time the program
//      looks for input; or at given virtual times; or a wake-up at a given
//      time with nothing to deliver, for a script to act then.
//  [X] Layout's characters: as the script's events carry them.
//  [X] Pause and Ctrl+Break: as the script's events carry them.
//  [X] Lone modifiers: as the script's events carry them.
//  [X] Bell: the moments of the bells, for checking; no sound.
//  [X] Ending: a script's Quit event; the run ends when the program waits
//      for input the script no longer has.
//  [ ] Waits woken by input: the clock is virtual: sleeping and waiting
//      move it forward at once, and it allows no lead.
//  [ ] Icon: no window.
//  [ ] Mouse, clipboard, gamepad.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace zuh::platform {

class HeadlessPlatform final : public Platform {
 public:
  // Thrown when the program waits for input that the script no longer has.
  struct InputExhausted {};

  // Sets the clock before the program starts.
  void startAt(Micros t) { now_ = t; }

  // Arrives, all together, the next time the program looks for input.
  void queueBatch(std::vector<KeyEvent> batch) { batches_.push_back(std::move(batch)); }
  void queue(const KeyEvent& event) { queueBatch({event}); }
  // Arrives when the clock reaches `at`.
  void scheduleAt(Micros at, const KeyEvent& event) { timed_.emplace(at, event); }
  bool inputLeft() const { return !batches_.empty() || !timed_.empty(); }
  // The program's look for input returns when the clock reaches `at`, with
  // nothing delivered, and the next look happens then: a script can act at
  // that moment even while the program waits without a limit.
  void wakeAt(Micros at) { wakes_.insert(at); }

  // Called each time the program looks for input, before anything arrives.
  std::function<void()> onInputLook;
  // Called with each frame presented.
  std::function<void(const IndexedFrame&)> onPresent;
  // How long the program may poll with no input left before the run ends.
  Micros idleLimit = 3'000'000;

  Micros now() override { return now_; }
  void takeInput(Micros until, InputSink& sink) override;
  void sleepUntil(Micros until) override;
  void present(const IndexedFrame& frame) override;
  void bell() override { bellTimes_.push_back(now_); }
  void shutdown() override { shutDown_ = true; }

  int bells() const { return static_cast<int>(bellTimes_.size()); }
  // The virtual time of each bell, in the order they rang.
  const std::vector<Micros>& bellTimes() const { return bellTimes_; }
  int framesPresented() const { return frames_; }
  const IndexedFrame& lastPresented() const { return lastFrame_; }
  bool isShutDown() const { return shutDown_; }

 private:
  bool deliverDue(InputSink& sink);

  Micros now_ = 0;
  std::vector<std::vector<KeyEvent>> batches_;
  std::multimap<Micros, KeyEvent> timed_;
  std::set<Micros> wakes_;
  Micros idleSince_ = -1;
  IndexedFrame lastFrame_{};
  std::vector<Micros> bellTimes_;
  int frames_ = 0;
  bool shutDown_ = false;
};

}  // namespace zuh::platform
