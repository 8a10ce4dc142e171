// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// A run of the game as one animated GIF, at the machine's own pacing.
//
// Each picture the raster presents is a frame, shown until the next one.
// GIF counts delays in hundredths of a second, so frames are placed on that
// grid by rounding their moments, not their lengths: the rounding never
// adds up, and the delays sum to the run's time within 5 ms. Players stretch
// a delay under 2 hundredths to a tenth of a second, so a picture shown for
// less than 20 ms gives its time to the one after it, which shows in its
// place (the title's flicker then shows at up to 50 frames a second). Longer
// waits than `maxWait` between two pictures are cut to `maxWait`.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace zuh::replay {

using platform::Micros;

class LzwEncoder;

class GifMovie {
 public:
  explicit GifMovie(Micros maxWait);
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;
  ~GifMovie();

  void addFrame(Micros at, const platform::IndexedFrame& frame);
  // The run ended at `at`; writes the file (whole or not at all).
  void finish(Micros at, const std::filesystem::path& path);

  int frames() const { return framesWritten_; }
  Micros length() const { return static_cast<Micros>(totalCentis_) * 10'000; }  // the sum of the delays
  Micros cut() const { return cut_; }                                           // time the cut waits left out
  int merged() const { return merged_; }  // pictures shown too briefly, which gave their time to the next

 private:
  Micros movieTime(Micros at);
  void emit(long long endCentis);

  Micros maxWait_;
  bool started_ = false;
  Micros lastAt_ = 0;    // the machine's time of the last picture
  Micros movieNow_ = 0;  // the same on the movie's time line, waits cut
  Micros cut_ = 0;
  std::vector<std::uint8_t> pending_;  // the picture waiting for its delay
  long long pendingStart_ = 0;         // in hundredths on the movie's time line
  std::vector<std::uint8_t> shown_;    // the last picture written
  std::vector<std::uint8_t> encoded_;  // the GIF so far
  long long totalCentis_ = 0;
  int framesWritten_ = 0;
  int merged_ = 0;
  void* gif_ = nullptr;
  // Scratch of emit(): a frame's rectangle as it is and with the kept pixels
  // transparent, and the codes of each.
  std::unique_ptr<LzwEncoder> lzw_;
  std::vector<std::uint8_t> opaque_, holes_, mapped_, mayBe_, codes_, shorter_;
};

}  // namespace zuh::replay
