// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The time of the machine the game was made for, and the display raster that
// reads video memory as that time passes.
//
// Every console operation spends the time it took on that machine. The one
// rule that ties this time to the host's: the machine keeps in step with
// real time, sleeping off what it runs ahead, except while it answers input.
// Input that arrives ends such a sleep (on a backend that can tell), and
// from then until the answer has settled the machine does not sleep: it
// runs ahead of real time, by at most the platform's input lead, so the
// answer shows at once. The answer has settled at the first look for input
// that will wait, or that finds video memory as the look before it did;
// that picture is presented at once, and the machine sleeps off its lead
// in the next passes. The program's start is answered the same way: the
// machine runs ahead from its first moment, and the first picture is
// presented at the program's first look for input. Which operations happen,
// in what order and at which moment of the machine's time, is the same
// either way: only the host's time at which they happen moves. A backend on
// a virtual clock allows no lead, and there the rule is plain keeping in
// step.
//
// The raster reads each pixel row at its own moment of a 60 Hz frame, so a
// picture that changes faster than frames (the title caption, printed white
// and then red on every pass) shows on screen as it did on a CRT: as flicker.
// Waiting screens therefore cost the host almost nothing, and a frame is
// presented only when the picture changed.
//
// A polling screen whose passes change nothing (each pass costs the same and
// writes nothing to video memory: every print finds its cells as they are)
// runs the same pass again until a key comes. Once that has lasted a while,
// the machine skips such passes: a look sleeps on the host until input
// arrives (or ten seconds have passed), and the machine's time moves on by
// whole passes to the first look at or after that moment, where the skipped
// passes would have found it. No pass that would change anything, on the
// screen either, is skipped, so the order of events, their moments of
// machine time and the frames the raster shows stay the same. A pass that
// leaves the same picture at each look but changes cells meanwhile is no
// still one: the first ladder question prints three blanks on row 2 and
// then the text that covers them, and the raster shows them blank in about
// one frame a second (measured on the virtual clock: 1 frame in the first
// second, 4 from 1.5 s to 6 s, its passes of 56.6 ms all run).
#include <cstdint>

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

class MachineClock final : public VideoBus {
 public:
  static constexpr Micros kFrame = 16667;     // 60 frames a second
  static constexpr int kLinesPerFrame = 364;  // 350 shown, the rest the retrace

  MachineClock(platform::Platform& platform, const platform::IndexedFrame& videoMemory);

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

  // After a stall of the host the machine rushes to catch up instead of
  // skipping ahead: its time then depends on the program alone, as a
  // recording needs.
  void neverSkipStalls() { skipsStalls_ = false; }

  // The frame the raster showed last (what the window shows).
  const platform::IndexedFrame& displayed() const { return displayed_; }

 private:
  void keepInStep();
  void advanceRaster(Micros to);
  // The answer to input has settled: the picture goes to the screen now.
  void finishAnswer();
  bool sameAsLastLook();
  // A look that does not wait: whether the passes before it have changed
  // nothing for long enough that the next ones may be skipped.
  bool stillForAWhile();
  void skipPasses(Micros to);
  bool settled() const { return rasterTime_ >= dirtyUntil_ && presentedCurrent_; }

  platform::Platform& platform_;
  const platform::IndexedFrame& videoMemory_;
  platform::IndexedFrame displayed_{};
  Micros now_;
  Micros rasterTime_;
  Micros dirtyUntil_;
  Micros nextStep_;
  bool presentedCurrent_ = false;
  // A row read in this frame differs from the frame presented last. Each row
  // is read once a frame, so this tells whether the frame needs presenting.
  bool frameChanged_ = false;
  const Micros lead_;
  bool answering_;  // from the start on, where there is a lead
  bool lookedForInput_ = false;
  // Video memory at the last look for input: while answering, to see the
  // answer settle; else to see passes change nothing.
  platform::IndexedFrame lastLook_{};
  bool lastLookTaken_ = false;
  bool skipsStalls_ = true;
  // The passes between looks that do not wait: what each cost, how long
  // they have changed nothing (finding lastLook_ each time).
  Micros spentSinceLook_ = 0;
  bool wroteSinceLook_ = false;
  Micros pass_ = 0;
  Micros stillSince_ = 0;
  bool still_ = false;
};

}  // namespace zuh::console
