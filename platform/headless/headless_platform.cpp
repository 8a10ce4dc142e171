// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace zuh::platform {

// Feeds scripted keys to the program on a virtual clock. Each look for input delivers one queued
// batch, else the timed keys already due, else jumps the clock to the next key or wake-up, but not
// past the caller's limit. With nothing left, it ends the run by throwing.
bool HeadlessPlatform::deliverDue(InputSink& sink) {
  bool any = false;
  while (!timed_.empty() && timed_.begin()->first <= now_) {
    const KeyEvent e = timed_.begin()->second;
    // Erased before delivery, so the sink may schedule more keys.
    timed_.erase(timed_.begin());
    sink.onKeyEvent(e);
    any = true;
  }
  return any;
}

void HeadlessPlatform::takeInput(Micros until, InputSink& sink) {
  if (onInputLook) onInputLook();
  if (!batches_.empty()) {
    const auto batch = std::move(batches_.front());
    batches_.erase(batches_.begin());
    for (const auto& e : batch) sink.onKeyEvent(e);
    idleSince_ = -1;
    return;
  }
  if (deliverDue(sink)) {
    idleSince_ = -1;
    return;
  }
  wakes_.erase(wakes_.begin(), wakes_.upper_bound(now_));
  Micros next = kForever;
  if (!timed_.empty()) next = timed_.begin()->first;
  if (!wakes_.empty()) next = std::min(next, *wakes_.begin());
  if (next != kForever) {
    // Something is still to come: not idle, only waiting for it.
    now_ = std::max(now_, std::min(until, next));
    wakes_.erase(wakes_.begin(), wakes_.upper_bound(now_));
    idleSince_ = -1;
    deliverDue(sink);
    return;
  }
  // Nothing left to type.
  if (until == kForever) throw InputExhausted{};
  // Idle time counts from the first empty look; any delivery or pending event resets it to -1.
  if (idleSince_ < 0) idleSince_ = now_;
  if (now_ - idleSince_ >= idleLimit) throw InputExhausted{};
  now_ = std::max(now_, until);
}

void HeadlessPlatform::sleepUntil(Micros until) { now_ = std::max(now_, until); }

void HeadlessPlatform::present(const IndexedFrame& frame) {
  lastFrame_ = frame;
  ++frames_;
  if (onPresent) onPresent(frame);
}

}  // namespace zuh::platform
