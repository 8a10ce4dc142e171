// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The time of the machine the game was made for, and the display raster that
// reads video memory as that time passes.
//
// Every console operation spends the time it took on that machine; four
// rules tie that time to the host's, each explained where it is written in
// machine_clock.cpp:
//  - keeping in step: the machine sleeps off what it runs ahead of real time;
//  - answering ahead: from a key (and from the program's start) until its
//    answer has settled it does not sleep, and runs ahead of real time by at
//    most the platform's input lead, so the answer shows at once;
//  - skipping still passes: a polling screen whose passes change nothing,
//    on the screen either, sleeps on the host until a key comes, and its
//    time moves on by whole passes;
//  - the raster: each pixel row is read at its own moment of a 60 Hz frame,
//    and a frame is presented only when the picture changed.
// Which operations happen, in what order and at which moment of the
// machine's time, is the same under every rule: only the host's time at
// which they happen moves. A backend on a virtual clock allows no lead, and
// there the rules come down to plain keeping in step.
//
// After a stall of the host the clock follows its AfterStall setting.
#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace zuh::console {

using platform::Micros;

// What operations cost on the original machine, in microseconds.
namespace cost {
inline constexpr Micros kCell = 100;     // one character cell drawn
inline constexpr Micros kCursor = 40;    // locate, setColor and the like
inline constexpr Micros kPoll = 15000;   // a keyboard poll with the loop test around it
inline constexpr Micros kScroll = 3000;  // the text window moved up one row
inline constexpr Micros kClear = 6000;   // the whole screen cleared
inline constexpr Micros kPixelRun = 1;   // per pixel of a line or a fill run
}  // namespace cost

// Receives the notices of TextScreen and the painters: before a write to
// video memory, and the time an operation took.
class VideoBus {
 public:
  virtual void beforeVideoWrite() = 0;
  virtual void spend(Micros cost) = 0;

 protected:
  ~VideoBus() = default;
};

// What the machine does when the host has stalled (a slow host, a window
// being dragged) and real time has run ahead of it by more than a few frames.
enum class AfterStall {
  // It goes on from the host's time: a game on screen does not rush through
  // what the player did not see.
  SkipAhead,
  // It runs through the time it missed as fast as it can: its time then
  // depends on the program alone, as a recording needs to replay tick for tick.
  CatchUp,
};

class MachineClock final : public VideoBus {
 public:
  static constexpr Micros kFrame = 16667;     // 60 frames a second
  static constexpr int kLinesPerFrame = 364;  // 350 shown, the rest the retrace

  MachineClock(platform::Platform& platform, const platform::IndexedFrame& videoMemory,
               AfterStall afterStall = AfterStall::SkipAhead);

  Micros now() const { return now_; }
  // The moment up to which the raster has read: at a present, the moment of that frame.
  Micros rasterTime() const { return rasterTime_; }
  platform::Platform& platform() { return platform_; }

  void beforeVideoWrite() override;
  void spend(Micros cost) override;

  // The program looks for input: keeps in step with real time, lets the
  // raster present what changed, and hands events that have arrived to the
  // sink, waiting for one until `until` when none has.
  void takeInput(Micros until, platform::InputSink& sink);

  AfterStall afterStall() const { return afterStall_; }

  // The frame the raster showed last (what the window shows).
  const platform::IndexedFrame& displayed() const { return displayed_; }

 private:
  // Keeping in step, and answering ahead.
  void keepInStep();
  // The answer to input has settled: the picture goes to the screen now.
  void finishAnswer();
  bool answerLooksTheSame();
  // Skipping still passes: whether the passes before this look that does
  // not wait have changed nothing for long enough that the next ones may be
  // skipped.
  bool stillForAWhile();
  void skipPasses(Micros to);
  // How long a look for input waits on the host.
  Micros wakeOfLook(Micros until, bool skip) const;
  // The raster.
  void advanceRaster(Micros to);
  bool settled() const { return rasterTime_ >= dirtyUntil_ && presentedCurrent_; }

  platform::Platform& platform_;
  const platform::IndexedFrame& videoMemory_;
  const AfterStall afterStall_;
  const Micros lead_;
  Micros now_;

  // Keeping in step: the next moment of machine time to compare with the host's.
  Micros nextStep_;

  // Answering ahead: a key has come (or the program has just started, where
  // there is a lead) and its answer has not settled yet; video memory at the
  // last look while answering, to see the answer settle.
  bool answering_;
  bool lookedForInput_ = false;
  std::unique_ptr<platform::IndexedFrame> answerLook_;
  bool answerLookTaken_ = false;

  // Skipping still passes: video memory at the last look that did not wait,
  // what each pass between such looks cost, whether it wrote to video
  // memory, since when they have changed nothing.
  std::unique_ptr<platform::IndexedFrame> stillLook_;
  Micros spentSinceLook_ = 0;
  bool wroteSinceLook_ = false;
  Micros pass_ = 0;
  Micros stillSince_ = 0;
  bool still_ = false;

  // The raster: the frame it shows, how far it has read, until when what it
  // reads differs from what it shows.
  platform::IndexedFrame displayed_{};
  Micros rasterTime_;
  Micros dirtyUntil_;
  bool presentedCurrent_ = false;
  // A row read in this frame differs from the frame presented last. Each row
  // is read once a frame, so this tells whether the frame needs presenting.
  bool frameChanged_ = false;
};

}  // namespace zuh::console
