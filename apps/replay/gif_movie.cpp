// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "apps/replay/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <span>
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

GifColorType egaColour(std::size_t i) {
  const auto rgb = platform::kEgaPalette[i];
  return {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
          static_cast<GifByteType>(rgb)};
}

GifFileType* gifOf(void* p) { return static_cast<GifFileType*>(p); }

void check(int result, GifFileType* gif, const char* what) {
  if (result == GIF_ERROR) {
    const char* why = GifErrorString(gif->Error);
    throw std::runtime_error(std::string("the GIF encoder failed to ") + what + ": " + (why ? why : "?"));
  }
}

// GIF's LZW: with a code size of n bits (at least 2), codes below
// 2^n are the colours, 2^n clears the table, the next ends the picture.
// Written here, not by giflib, so that each frame can be coded in several
// ways and the shortest kept, and so that the table is cleared only when
// that pays.
constexpr int kColourBits = 4;
constexpr int kColours = 1 << kColourBits;
constexpr int kLongestCode = 12;
constexpr int kTableSize = 1 << kLongestCode;

}  // namespace

class LzwEncoder {
 public:
  // The codes of `pixels` (indices below 16), as GIF's data sub-blocks:
  // each a length byte and up to 255 bytes. Where `mayBe` is set, the pixel
  // may be coded as `transparent` instead, whichever makes the longer string.
  void encode(int codeSize, std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& blocks,
              std::span<const std::uint8_t> mayBe = {}, int transparent = -1) {
    codeSize_ = codeSize;
    bytes_.clear();
    bits_ = 0;
    bitCount_ = 0;
    width_ = codeSize_ + 1;
    clearedAt_ = clearedBits_ = 0;
    clear();
    int prefix = pixels[0];
    int last = prefix;  // the symbol coded last
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      const int pixel = pixels[i];
      const bool either = !mayBe.empty() && mayBe[i];
      // The symbol of the last pixel first, so that runs go on.
      int first = pixel, second = -1;
      if (either) {
        if (last == transparent)
          first = transparent, second = pixel;
        else
          second = transparent;
      }
      int next = child_[static_cast<std::size_t>(prefix * kColours + first)];
      int symbol = first;
      if (!next && second >= 0) {
        next = child_[static_cast<std::size_t>(prefix * kColours + second)];
        symbol = second;
      }
      if (next) {
        prefix = next;
        last = symbol;
        continue;
      }
      put(prefix);
      if (free_ < kTableSize) {
        child_[static_cast<std::size_t>(prefix * kColours + first)] = static_cast<std::uint16_t>(free_);
        if (free_++ == 1 << width_ && width_ < kLongestCode) ++width_;
      } else if (fullAndWorse(i)) {
        clear();
      }
      prefix = last = first;
    }
    put(prefix);
    put((1 << codeSize_) + 1);
    if (bitCount_ > 0) bytes_.push_back(static_cast<std::uint8_t>(bits_));
    blocks.clear();
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, bytes_.size() - at);
      blocks.push_back(static_cast<std::uint8_t>(n));
      blocks.insert(blocks.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
  }

 private:
  void put(int code) {
    bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
  }

  void clear() {
    put(1 << codeSize_);
    std::fill(child_.begin(), child_.end(), std::uint16_t{0});
    free_ = (1 << codeSize_) + 2;
    width_ = codeSize_ + 1;
    fullSince_ = 0;
  }

  // A full table goes on being used while it still codes the pixels as well
  // as it did while it filled; once the last stretch codes worse, a new
  // table pays.
  bool fullAndWorse(std::size_t at) {
    const std::size_t outBits = bytes_.size() * 8 + static_cast<std::size_t>(bitCount_);
    if (fullSince_ == 0) {
      fullSince_ = at;
      fillRate_ = static_cast<double>(outBits - clearedBits_) / static_cast<double>(at - clearedAt_ + 1);
      windowAt_ = at;
      windowBits_ = outBits;
      return false;
    }
    if (at - windowAt_ < kWindow) return false;
    const double rate = static_cast<double>(outBits - windowBits_) / static_cast<double>(at - windowAt_);
    windowAt_ = at;
    windowBits_ = outBits;
    if (rate <= fillRate_) return false;
    clearedAt_ = at;
    clearedBits_ = outBits;
    return true;
  }

  static constexpr std::size_t kWindow = 2048;  // pixels
  std::array<std::uint16_t, static_cast<std::size_t>(kTableSize* kColours)> child_{};
  std::vector<std::uint8_t> bytes_;
  int codeSize_ = kColourBits;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  int free_ = 0;
  int width_ = 0;
  std::size_t fullSince_ = 0, windowAt_ = 0, windowBits_ = 0, clearedAt_ = 0, clearedBits_ = 0;
  double fillRate_ = 0;
};

GifMovie::GifMovie(Micros maxWait) : maxWait_(maxWait), lzw_(std::make_unique<LzwEncoder>()) {}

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
  const long long delay = endCentis - pendingStart_;
  totalCentis_ += delay;
  // A picture that a too-short one in between left the same as the one
  // before only adds its time to it.
  if (!frames_.empty() && pending_ == shown_) {
    frames_.back().delay += delay;
    return;
  }

  // Only the rectangle that changed since the frame before.
  int top = 0, bottom = kHeight - 1, left = 0, right = kWidth - 1;
  if (!shown_.empty()) {
    const auto row = [&](int y) { return std::size_t(y) * kWidth; };
    const auto rowSame = [&](int y) {
      return std::equal(pending_.begin() + row(y), pending_.begin() + row(y + 1), shown_.begin() + row(y));
    };
    while (rowSame(top)) ++top;  // something changed: pending_ != shown_
    while (rowSame(bottom)) --bottom;
    const auto columnSame = [&](int x) {
      for (int y = top; y <= bottom; ++y)
        if (pending_[row(y) + x] != shown_[row(y) + x]) return false;
      return true;
    };
    while (columnSame(left)) ++left;
    while (columnSame(right)) --right;
  }
  Frame& frame = frames_.emplace_back();
  frame.left = left;
  frame.top = top;
  frame.width = right - left + 1;
  frame.height = bottom - top + 1;
  frame.delay = delay;
  frame.pixels.reserve(std::size_t(frame.width) * std::size_t(frame.height));
  frame.kept.reserve(frame.pixels.capacity());
  std::array<std::size_t, kColours> keptHas{};
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const std::size_t at = std::size_t(y) * kWidth + std::size_t(x);
      const std::uint8_t colour = pending_[at] & 15;
      const bool kept = !shown_.empty() && pending_[at] == shown_[at];
      if (frame.pixels.empty() || colour != frame.pixels.back()) ++frame.runs;
      frame.pixels.push_back(colour);
      frame.kept.push_back(kept);
      frame.uses |= 1u << colour;
      if (kept)
        ++keptHas[colour];
      else
        frame.changedUses |= 1u << colour;
    }
  // The transparent colour: the one most kept pixels have among those the
  // changed ones do not use.
  for (int c = 0; c < kColours; ++c)
    if (!(frame.changedUses >> c & 1) && keptHas[std::size_t(c)] > 0 &&
        (frame.keptMost < 0 || keptHas[std::size_t(c)] > keptHas[std::size_t(frame.keptMost)]))
      frame.keptMost = c;
  movieUses_ |= frame.uses;
  shown_ = pending_;
}

namespace {

// The code size that indices below `count` need (GIF's least is 2).
int bitsFor(int count) {
  int bits = 2;
  while ((1 << bits) < count) ++bits;
  return bits;
}

}  // namespace

// The global palette's order: a frame's codes are as short as the highest
// index it uses allows, so the colours most frames need come first. A frame
// with kept pixels may make them all transparent and then needs only the
// changed pixels' colours and the transparent one. Its cost is guessed from
// its runs of pixels and its area, times the code size; colours are swapped
// while the total falls.
std::vector<int> GifMovie::paletteOrder() const {
  std::vector<int> order;
  for (int c = 0; c < kColours; ++c)
    if (movieUses_ >> c & 1) order.push_back(c);
  const auto cost = [&](const std::vector<int>& o) {
    std::array<int, kColours> rank{};
    for (std::size_t i = 0; i < o.size(); ++i) rank[std::size_t(o[i])] = static_cast<int>(i);
    std::size_t total = 0;
    for (const Frame& frame : frames_) {
      int all = 0, changed = 0;
      for (int c = 0; c < kColours; ++c) {
        if (frame.uses >> c & 1) all = std::max(all, rank[std::size_t(c)] + 1);
        if (frame.changedUses >> c & 1) changed = std::max(changed, rank[std::size_t(c)] + 1);
      }
      int bits = bitsFor(all);
      if (frame.keptMost >= 0)
        bits = std::min(bits, bitsFor(std::max(changed, rank[std::size_t(frame.keptMost)] + 1)));
      total += (frame.runs + frame.pixels.size() / 16) * std::size_t(bits);
    }
    return total;
  };
  std::size_t best = cost(order);
  for (bool better = true; better;) {
    better = false;
    for (std::size_t i = 0; i < order.size(); ++i)
      for (std::size_t j = i + 1; j < order.size(); ++j) {
        std::swap(order[i], order[j]);
        const std::size_t c = cost(order);
        if (c < best)
          best = c, better = true;
        else
          std::swap(order[i], order[j]);
      }
  }
  return order;
}

void GifMovie::write() {
  int error = 0;
  GifFileType* gif = EGifOpen(&encoded_, appendBytes, &error);
  if (!gif) throw std::runtime_error("the GIF encoder could not start");
  gif_ = gif;
  EGifSetGifVersion(gif, true);
  // The global palette: the colours the movie shows, padded with black to a
  // power of two.
  const std::vector<int> order = paletteOrder();
  std::array<int, kColours> globalIndex{};
  std::vector<GifColorType> colours;
  for (std::size_t i = 0; i < order.size(); ++i) {
    globalIndex[std::size_t(order[i])] = static_cast<int>(i);
    colours.push_back(egaColour(std::size_t(order[i])));
  }
  const int slots = 1 << bitsFor(static_cast<int>(colours.size()));
  colours.resize(std::size_t(slots), egaColour(0));
  ColorMapObject* map = GifMakeMapObject(slots, colours.data());
  if (!map) throw std::runtime_error("the GIF encoder is out of memory");
  const int put = EGifPutScreenDesc(gif, kWidth, kHeight, bitsFor(slots), 0, map);
  GifFreeMapObject(map);
  check(put, gif, "begin");
  // Played in a loop.
  static constexpr GifByteType kLoop[] = {1, 0, 0};
  check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "begin");
  check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif, "begin");
  check(EGifPutExtensionBlock(gif, 3, kLoop), gif, "begin");
  check(EGifPutExtensionTrailer(gif), gif, "begin");

  auto& lzw = *lzw_;
  for (const Frame& frame : frames_) {
    // Each way to code the frame is tried and the shortest kept: as it is;
    // with the kept pixels transparent (in the colour most of them have),
    // each free to be its own colour instead where the code size allows, or
    // all of them transparent.
    std::size_t best = SIZE_MAX;
    int bestTransparent = NO_TRANSPARENT_COLOR, bestBits = 0;
    // `transparent`: an index, or NO_TRANSPARENT_COLOR.
    const auto consider = [&](int transparent, bool allTransparent = false) {
      int count = transparent + 1;
      for (int c = 0; c < kColours; ++c)
        if ((transparent == NO_TRANSPARENT_COLOR ? frame.uses : frame.changedUses) >> c & 1)
          count = std::max(count, globalIndex[std::size_t(c)] + 1);
      const int bits = bitsFor(count);
      mapped_.resize(frame.pixels.size());
      mayBe_.assign(frame.pixels.size(), 0);
      for (std::size_t j = 0; j < frame.pixels.size(); ++j) {
        const int index = globalIndex[frame.pixels[j]];
        const bool kept = transparent != NO_TRANSPARENT_COLOR && frame.kept[j];
        if (kept && (allTransparent || index >= 1 << bits)) {
          mapped_[j] = static_cast<std::uint8_t>(transparent);  // only transparent can show it
        } else {
          mapped_[j] = static_cast<std::uint8_t>(index);
          mayBe_[j] = kept;
        }
      }
      lzw.encode(bits, mapped_, shorter_, mayBe_, transparent == NO_TRANSPARENT_COLOR ? -1 : transparent);
      if (shorter_.size() >= best) return;
      best = shorter_.size();
      codes_.swap(shorter_);
      bestTransparent = transparent;
      bestBits = bits;
    };
    consider(NO_TRANSPARENT_COLOR);
    if (frame.keptMost >= 0) {
      const int most = globalIndex[std::size_t(frame.keptMost)];
      consider(most);
      consider(most, true);
    }

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = static_cast<int>(frame.delay);
    control.TransparentColor = bestTransparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), gif, "write a frame");
    check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr), gif,
          "write a frame");
    // giflib has just written the code size of the global palette, the last
    // byte so far; this frame's codes may be narrower.
    encoded_.back() = static_cast<std::uint8_t>(bestBits);
    for (std::size_t at = 0; at < codes_.size(); at += std::size_t(codes_[at]) + 1)
      check(EGifPutCodeNext(gif, codes_.data() + at), gif, "write a frame");
    check(EGifPutCodeNext(gif, nullptr), gif, "write a frame");
  }
}

void GifMovie::finish(Micros at, const std::filesystem::path& path) {
  if (!started_) throw std::runtime_error("the run presented no picture");
  const long long end = centis(movieTime(at));
  emit(std::max(end, pendingStart_ + kShortestDelay));
  write();
  int error = 0;
  const int closed = EGifCloseFile(gifOf(gif_), &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) throw std::runtime_error("the GIF encoder failed to finish");
  platform::writeWholeFile(path, [&](std::FILE* file) {
    return std::fwrite(encoded_.data(), 1, encoded_.size(), file) == encoded_.size();
  });
}

}  // namespace zuh::replay
