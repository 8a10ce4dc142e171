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

// How far real time may run ahead of the machine before it counts as a
// stall of the host (AfterStall).
constexpr Micros kMaxLag = 100000;

// How long passes must have changed nothing before they are skipped, and
// the longest sleep of a look that skips them: nothing is due on such a
// screen but a key, so the sleep is long; it is bounded only so that a
// backend's own notion of being idle (the replay's end of input) still sees
// the program look now and then.
constexpr Micros kStillBeforeSkipping = 1'000'000;
constexpr Micros kLongestSkip = 10'000'000;

}  // namespace

MachineClock::MachineClock(platform::Platform& platform, const platform::IndexedFrame& videoMemory,
                           AfterStall afterStall)
    : platform_(platform),
      videoMemory_(videoMemory),
      afterStall_(afterStall),
      lead_(platform.inputLead()),
      now_(platform.now()),
      nextStep_(frameStart(now_) + kFrame),
      answering_(lead_ > 0),
      answerLook_(std::make_unique<platform::IndexedFrame>()),
      stillLook_(std::make_unique<platform::IndexedFrame>()),
      rasterTime_(now_),
      dirtyUntil_(now_) {}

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

// ---- Keeping in step, and answering ahead ----

// Once a frame of machine time the machine compares its time with the
// host's. Ahead of it, it sleeps off the difference; input that arrives ends
// such a sleep (on a backend that can tell), and from then until the answer
// has settled the machine is answering: it sleeps only what it runs ahead by
// more than the platform's input lead, so the answer shows at once. Behind
// the host by more than kMaxLag, the host has stalled, and the machine
// either skips ahead to the host's time or runs on at its own pace until it
// has caught up (AfterStall).
void MachineClock::keepInStep() {
  advanceRaster(now_);
  const Micros real = platform_.now();
  if (now_ > real) {
    if (!answering_) {
      answering_ = platform_.sleepUntilInput(now_) && lead_ > 0;
    } else if (now_ - real > lead_) {
      platform_.sleepUntil(now_ - lead_);
    }
  } else if (real - now_ > kMaxLag && afterStall_ == AfterStall::SkipAhead) {
    now_ = real;
    advanceRaster(now_);
  }
  nextStep_ = frameStart(now_) + kFrame;
}

// The answer has settled at the first look for input that will wait, or that
// finds video memory as the look before it did. The program's start is
// answered as input is: on a backend with a lead the machine answers from
// its first moment, and its answer, the first picture, is complete and shown
// at the program's first look for input.
bool MachineClock::answerLooksTheSame() {
  const bool same = answerLookTaken_ && *answerLook_ == videoMemory_;
  *answerLook_ = videoMemory_;
  answerLookTaken_ = true;
  return same;
}

// The picture of the settled answer is presented at once, whatever the
// raster has read of it; the machine then sleeps off its lead in the next
// passes.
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
  answerLookTaken_ = false;
}

// ---- Skipping still passes ----

// A polling screen whose passes change nothing (each pass costs the same and
// writes nothing to video memory: every print finds its cells as they are)
// runs the same pass again until a key comes. Once that has lasted
// kStillBeforeSkipping, the machine skips such passes: a look sleeps on the
// host until input arrives (or kLongestSkip has passed), and the machine's
// time moves on by whole passes to the first look at or after that moment,
// where the skipped passes would have found it. No pass that would change
// anything, on the screen either, is skipped, so the order of events, their
// moments of machine time and the frames the raster shows stay the same.
//
// A pass that leaves the same picture at each look but changes cells
// meanwhile is no still one: the first ladder question prints three blanks
// on row 2 and then the text that covers them, and the raster shows them
// blank in about one frame a second (measured on the virtual clock: 1 frame
// in the first second, 4 from 1.5 s to 6 s, its passes of 56.6 ms all run).
// An answer that has not settled is no still screen either.
bool MachineClock::stillForAWhile() {
  if (answering_) return still_ = false;
  const bool same =
      still_ && !wroteSinceLook_ && spentSinceLook_ == pass_ && settled() && *stillLook_ == videoMemory_;
  if (!same) {
    still_ = spentSinceLook_ > 0;
    pass_ = spentSinceLook_;
    stillSince_ = now_;
    *stillLook_ = videoMemory_;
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

// ---- The look for input ----

Micros MachineClock::wakeOfLook(Micros until, bool skip) const {
  // Skipping: the look sleeps until a key.
  if (skip) return std::max(now_, platform_.now()) + kLongestSkip;
  Micros wake = until;
  // The raster has a changed frame to show by the end of this one.
  if (!settled()) wake = std::min(wake, frameStart(now_) + kFrame);
  // Answering: the look does not wait for real time to catch up.
  if (answering_) wake = std::min(wake, platform_.now());
  return wake;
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
  if (!lookedForInput_ && answering_) finishAnswer();
  lookedForInput_ = true;
  const bool waits = until > now_;
  if (answering_ && (waits || answerLooksTheSame())) finishAnswer();
  // Only a look that does not wait is a pass of a polling screen.
  bool skip = false;
  if (waits) {
    still_ = false;
  } else {
    skip = stillForAWhile();
  }
  spentSinceLook_ = 0;
  wroteSinceLook_ = false;
  for (;;) {
    const Micros wake = wakeOfLook(until, skip);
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

// ---- The raster ----

// The raster reads each pixel row at its own moment of a 60 Hz frame, so a
// picture that changes faster than frames (the title caption, printed white
// and then red on every pass) shows on screen as it did on a CRT: as
// flicker. It presents a frame at the frame's end only when a row it read
// differs from the frame shown, so a waiting screen costs the host almost
// nothing; once what it reads is what it shows (settled), it jumps ahead.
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
