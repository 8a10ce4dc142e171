// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/machine_clock.h"

#include <algorithm>
#include <cstring>

namespace zuh::console {
namespace {

constexpr int kRowBytes = platform::kScreenWidth;

Micros frameStart(Micros t) { return t - t % MachineClock::kFrame; }

// Rows the raster has read by `t` within its frame.
int rowsReadBy(Micros t) {
  const Micros into = t % MachineClock::kFrame;
  const auto row = into * MachineClock::kLinesPerFrame / MachineClock::kFrame;
  return static_cast<int>(std::min<Micros>(row, platform::kScreenHeight));
}

// Real time may run ahead of the machine (a slow host, a stalled window);
// past this the machine skips ahead instead of rushing to catch up.
constexpr Micros kMaxLag = 100000;

// How long passes must have changed nothing before they are skipped, and
// the longest sleep of a look that skips them: nothing is due on such a
// screen but a key, so the sleep is long; it is bounded only so that a
// backend's own notion of being idle (the replay's end of input) still sees
// the program look now and then.
constexpr Micros kStillBeforeSkipping = 1'000'000;
constexpr Micros kLongestSkip = 10'000'000;

}  // namespace

MachineClock::MachineClock(platform::Platform& platform, const platform::IndexedFrame& videoMemory)
    : platform_(platform),
      videoMemory_(videoMemory),
      now_(platform.now()),
      rasterTime_(now_),
      dirtyUntil_(now_),
      nextStep_(frameStart(now_) + kFrame),
      lead_(platform.inputLead()),
      answering_(lead_ > 0) {}

void MachineClock::beforeVideoWrite() {
  advanceRaster(now_);
  wroteSinceLook_ = true;
  // Rows already read this frame show the change only in the next one.
  dirtyUntil_ = frameStart(now_) + 2 * kFrame;
}

void MachineClock::spend(Micros cost) {
  now_ += cost;
  spentSinceLook_ += cost;
  if (now_ >= nextStep_) keepInStep();
}

void MachineClock::keepInStep() {
  advanceRaster(now_);
  const Micros real = platform_.now();
  if (now_ > real) {
    if (!answering_) {
      answering_ = platform_.sleepUntilInput(now_) && lead_ > 0;
    } else if (now_ - real > lead_) {
      platform_.sleepUntil(now_ - lead_);
    }
  } else if (real - now_ > kMaxLag && skipsStalls_) {
    now_ = real;
    advanceRaster(now_);
  }
  nextStep_ = frameStart(now_) + kFrame;
}

void MachineClock::takeInput(Micros until, platform::InputSink& sink) {
  struct Counting final : platform::InputSink {
    platform::InputSink& target;
    bool any = false;
    explicit Counting(platform::InputSink& t) : target(t) {}
    void onKeyEvent(const platform::KeyEvent& e) override {
      any = true;
      target.onKeyEvent(e);
    }
  } counting(sink);

  keepInStep();
  // The start is answered as input is (answering_ from the first moment on
  // a backend with a lead): its answer, the first picture, is complete when
  // the program first looks for input, and is shown then.
  if (!lookedForInput_ && answering_) finishAnswer();
  lookedForInput_ = true;
  if (answering_ && (until > now_ || sameAsLastLook())) finishAnswer();
  const bool skip = until <= now_ ? stillForAWhile() : (still_ = false);
  spentSinceLook_ = 0;
  wroteSinceLook_ = false;
  for (;;) {
    Micros wake = until;
    if (!settled()) wake = std::min(wake, frameStart(now_) + kFrame);
    // A look while answering does not wait for real time to catch up.
    if (answering_) wake = std::min(wake, platform_.now());
    if (skip) wake = std::max(now_, platform_.now()) + kLongestSkip;
    platform_.takeInput(wake, counting);
    if (skip) skipPasses(std::min(platform_.now(), wake));
    // The machine's time moves only as far as the look waited: the host's
    // lateness in waking stays out of it, so that a run's moments are the
    // same on any host and a recorded run replays tick for tick.
    now_ = std::max(now_, std::min(platform_.now(), wake));
    advanceRaster(now_);
    nextStep_ = frameStart(now_) + kFrame;
    if (counting.any) {
      answering_ = lead_ > 0;
      still_ = false;
      return;
    }
    if (now_ >= until) return;
  }
}

bool MachineClock::stillForAWhile() {
  if (answering_) return still_ = false;  // lastLook_ is the answer's
  // A pass that wrote to video memory is no still one, even when the look
  // finds it as it was: what it wrote meanwhile (blanks that a later print
  // of the pass covers again) the raster shows in the frames that read it.
  const bool same = still_ && !wroteSinceLook_ && spentSinceLook_ == pass_ && settled() &&
                    std::memcmp(lastLook_.data(), videoMemory_.data(), lastLook_.size()) == 0;
  if (!same) {
    still_ = spentSinceLook_ > 0;
    pass_ = spentSinceLook_;
    stillSince_ = now_;
    lastLook_ = videoMemory_;
    return false;
  }
  return now_ - stillSince_ >= kStillBeforeSkipping;
}

// The host slept through the passes: the machine's time goes on to the look
// of the pass that ends at or after `to`, the host's time when the look ended
// (no later than it was to wake, so that a host that wakes late moves no look).
void MachineClock::skipPasses(Micros to) {
  if (to > now_) now_ += (to - now_ + pass_ - 1) / pass_ * pass_;
}

bool MachineClock::sameAsLastLook() {
  const bool same = lastLookTaken_ && lastLook_ == videoMemory_;
  lastLook_ = videoMemory_;
  lastLookTaken_ = true;
  return same;
}

void MachineClock::finishAnswer() {
  advanceRaster(now_);
  if (!presentedCurrent_ || displayed_ != videoMemory_) {
    displayed_ = videoMemory_;
    platform_.present(displayed_);
  }
  // What the raster reads from here on is what it shows already.
  presentedCurrent_ = true;
  frameChanged_ = false;
  dirtyUntil_ = rasterTime_;
  answering_ = false;
  lastLookTaken_ = false;
}

void MachineClock::advanceRaster(Micros to) {
  while (rasterTime_ < to) {
    if (settled()) {
      rasterTime_ = to;
      return;
    }
    const Micros start = frameStart(rasterTime_);
    const Micros end = start + kFrame;
    const Micros segmentEnd = std::min(to, end);
    const int fromRow = rowsReadBy(rasterTime_);
    const int toRow = segmentEnd == end ? platform::kScreenHeight : rowsReadBy(segmentEnd);
    if (toRow > fromRow) {
      std::uint8_t* shown = displayed_.data() + fromRow * kRowBytes;
      const std::uint8_t* read = videoMemory_.data() + fromRow * kRowBytes;
      const auto bytes = static_cast<std::size_t>((toRow - fromRow) * kRowBytes);
      // A screen that reprints what it shows changes nothing: no copy then.
      if (!frameChanged_) frameChanged_ = std::memcmp(shown, read, bytes) != 0;
      if (frameChanged_) std::memcpy(shown, read, bytes);
    }
    rasterTime_ = segmentEnd;
    if (segmentEnd == end) {
      if (!presentedCurrent_ || frameChanged_) platform_.present(displayed_);
      presentedCurrent_ = true;
      frameChanged_ = false;
    }
  }
}

}  // namespace zuh::console
