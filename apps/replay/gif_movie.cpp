// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "apps/replay/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/ega_palette.h"
#include "platform/files/whole_file.h"

namespace zuh::replay {
namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
// Players show a shorter delay as a tenth of a second.
constexpr long long kShortestDelay = 2;

long long centis(Micros t) { return (t + 5'000) / 10'000; }

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

GifFileType* gifOf(void* p) { return static_cast<GifFileType*>(p); }

void check(int result, GifFileType* gif, const char* what) {
  if (result == GIF_ERROR) {
    const char* why = GifErrorString(gif->Error);
    throw std::runtime_error(std::string("the GIF encoder failed to ") + what + ": " + (why ? why : "?"));
  }
}

}  // namespace

GifMovie::~GifMovie() {
  int error = 0;
  if (gif_) EGifCloseFile(gifOf(gif_), &error);
}

Micros GifMovie::movieTime(Micros at) {
  if (!started_) {
    started_ = true;
    lastAt_ = at;
    return movieNow_ = 0;
  }
  const Micros gap = std::max<Micros>(0, at - lastAt_);
  const Micros kept = std::min(gap, maxWait_);
  cut_ += gap - kept;
  movieNow_ += kept;
  lastAt_ = at;
  return movieNow_;
}

void GifMovie::addFrame(Micros at, const platform::IndexedFrame& frame) {
  const bool first = !started_;
  const long long start = centis(movieTime(at));
  if (!first) {
    if (std::equal(frame.begin(), frame.end(), pending_.begin(), pending_.end())) return;
    if (start - pendingStart_ < kShortestDelay) {
      // Too short to show: the later picture takes its place and its time.
      pending_.assign(frame.begin(), frame.end());
      ++merged_;
      return;
    }
    emit(start);
  }
  pending_.assign(frame.begin(), frame.end());
  pendingStart_ = start;
}

void GifMovie::emit(long long endCentis) {
  if (!gif_) {
    int error = 0;
    GifFileType* gif = EGifOpen(&encoded_, appendBytes, &error);
    if (!gif) throw std::runtime_error("the GIF encoder could not start");
    gif_ = gif;
    EGifSetGifVersion(gif, true);
    std::array<GifColorType, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const auto rgb = platform::kEgaPalette[i];
      colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                    static_cast<GifByteType>(rgb)};
    }
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    const int put = EGifPutScreenDesc(gif, kWidth, kHeight, 4, 0, map);
    GifFreeMapObject(map);
    check(put, gif, "begin");
    // Played in a loop.
    static constexpr GifByteType kLoop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "begin");
    check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif, "begin");
    check(EGifPutExtensionBlock(gif, 3, kLoop), gif, "begin");
    check(EGifPutExtensionTrailer(gif), gif, "begin");
  }
  GifFileType* gif = gifOf(gif_);
  const long long delay = endCentis - pendingStart_;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), gif, "write a frame");

  // Only the rectangle that changed since the frame before.
  int top = 0, bottom = kHeight - 1, left = 0, right = kWidth - 1;
  if (!shown_.empty()) {
    const auto row = [&](int y) { return std::size_t(y) * kWidth; };
    const auto rowSame = [&](int y) {
      return std::equal(pending_.begin() + row(y), pending_.begin() + row(y + 1), shown_.begin() + row(y));
    };
    while (top < kHeight && rowSame(top)) ++top;
    if (top == kHeight) {
      top = bottom = left = right = 0;  // nothing changed: one pixel, as it is
    } else {
      while (rowSame(bottom)) --bottom;
      const auto columnSame = [&](int x) {
        for (int y = top; y <= bottom; ++y)
          if (pending_[row(y) + x] != shown_[row(y) + x]) return false;
        return true;
      };
      while (columnSame(left)) ++left;
      while (columnSame(right)) --right;
    }
  }
  const int width = right - left + 1;
  check(EGifPutImageDesc(gif, left, top, width, bottom - top + 1, false, nullptr), gif, "write a frame");
  for (int y = top; y <= bottom; ++y)
    check(EGifPutLine(gif, pending_.data() + std::size_t(y) * kWidth + left, width), gif, "write a frame");
  shown_ = pending_;
  totalCentis_ += delay;
  ++framesWritten_;
}

void GifMovie::finish(Micros at, const std::filesystem::path& path) {
  if (!started_) throw std::runtime_error("the run presented no picture");
  const long long end = centis(movieTime(at));
  emit(std::max(end, pendingStart_ + kShortestDelay));
  int error = 0;
  const int closed = EGifCloseFile(gifOf(gif_), &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) throw std::runtime_error("the GIF encoder failed to finish");
  platform::writeWholeFile(path, [&](std::FILE* file) {
    return std::fwrite(encoded_.data(), 1, encoded_.size(), file) == encoded_.size();
  });
}

}  // namespace zuh::replay
