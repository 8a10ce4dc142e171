#pragma once
// The time of the machine the game was made for, and the display raster that
// reads video memory as that time passes.
//
// Every console operation spends the time it took on that machine; the clock
// keeps in step with the host's real time by sleeping off what runs ahead.
// The raster reads each pixel row at its own moment of a 60 Hz frame, so a
// picture that changes faster than frames (the title caption, printed white
// and then red on every pass) shows on screen as it did on a CRT: as flicker.
// Waiting screens therefore cost the host almost nothing, and a frame is
// presented only when the picture changed.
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
  platform::Platform& platform() { return platform_; }

  void beforeVideoWrite() override;
  void spend(Micros cost) override;

  // The program looks for input: keeps in step with real time, lets the
  // raster present what changed, and hands events that have arrived to the
  // sink, waiting for one until `until` when none has.
  void takeInput(Micros until, platform::InputSink& sink);

  // The frame the raster showed last (what the window shows).
  const platform::IndexedFrame& displayed() const { return displayed_; }

 private:
  void keepInStep();
  void advanceRaster(Micros to);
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
};

}  // namespace zuh::console
