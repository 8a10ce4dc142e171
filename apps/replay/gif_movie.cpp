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

// GIF's LZW: with a code size of n bits (4 for the 16 colours), codes below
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
  if (!gif_) {
    int error = 0;
    GifFileType* gif = EGifOpen(&encoded_, appendBytes, &error);
    if (!gif) throw std::runtime_error("the GIF encoder could not start");
    gif_ = gif;
    EGifSetGifVersion(gif, true);
    std::array<GifColorType, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = egaColour(i);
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
  opaque_.clear();
  for (int y = top; y <= bottom; ++y) {
    const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(std::size_t(y) * kWidth + left);
    opaque_.insert(opaque_.end(), from, from + width);
  }
  // The pixels that stay as they were may also be transparent, in a colour
  // the changed ones do not use (the one most of the kept pixels have), and
  // a frame of few colours may bring a smaller palette of its own, which
  // makes its codes shorter. Each way is coded; the shortest is kept.
  std::array<bool, kColours> changedUses{}, rectUses{};
  std::array<std::size_t, kColours> keptHas{};
  holes_.assign(opaque_.size(), 0);
  std::size_t i = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x, ++i) {
      const std::size_t at = std::size_t(y) * kWidth + std::size_t(x);
      const std::size_t colour = opaque_[i] & 15;
      rectUses[colour] = true;
      holes_[i] = !shown_.empty() && pending_[at] == shown_[at];
      if (holes_[i])
        ++keptHas[colour];
      else
        changedUses[colour] = true;
    }
  int transparent = NO_TRANSPARENT_COLOR;
  for (int c = 0; c < kColours; ++c)
    if (!changedUses[std::size_t(c)] && keptHas[std::size_t(c)] > 0 &&
        (transparent == NO_TRANSPARENT_COLOR || keptHas[std::size_t(c)] > keptHas[std::size_t(transparent)]))
      transparent = c;

  auto& lzw = *lzw_;
  std::size_t best = SIZE_MAX;
  int bestTransparent = NO_TRANSPARENT_COLOR;
  std::vector<int> bestPalette;  // EGA colours of the frame's own palette; empty: the global one
  const auto consider = [&](int withTransparent, const std::array<bool, kColours>& palette) {
    // The frame's own palette: the colours it needs, in order, when fewer than 16 do.
    std::array<int, kColours> index{};
    std::vector<int> colours;
    for (int c = 0; c < kColours; ++c)
      if (palette[std::size_t(c)])
        index[std::size_t(c)] = static_cast<int>(colours.size()), colours.push_back(c);
    int bits = 1;
    while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
    const bool own = bits < kColourBits;
    if (!own) std::iota(index.begin(), index.end(), 0), colours.clear();
    mapped_.resize(opaque_.size());
    mayBe_.assign(opaque_.size(), 0);
    for (std::size_t j = 0; j < opaque_.size(); ++j) {
      const int colour = opaque_[j] & 15;
      const bool kept = withTransparent != NO_TRANSPARENT_COLOR && holes_[j];
      if (kept && !palette[std::size_t(colour)]) {
        mapped_[j] =
            static_cast<std::uint8_t>(index[std::size_t(withTransparent)]);  // only transparent can show it
      } else {
        mapped_[j] = static_cast<std::uint8_t>(index[std::size_t(colour)]);
        mayBe_[j] = kept;
      }
    }
    const int t = withTransparent == NO_TRANSPARENT_COLOR ? -1 : index[std::size_t(withTransparent)];
    lzw.encode(own ? std::max(2, bits) : kColourBits, mapped_, shorter_, mayBe_, t);
    const std::size_t size = shorter_.size() + (own ? 3u << bits : 0u);
    if (size >= best) return;
    best = size;
    codes_.swap(shorter_);
    bestTransparent = t < 0 ? NO_TRANSPARENT_COLOR : t;
    bestPalette = colours;
  };
  std::array<bool, kColours> all{};
  all.fill(true);
  consider(NO_TRANSPARENT_COLOR, all);
  // The first frame keeps the global palette: a reader that shows only it
  // still finds the exact 16 colours.
  if (!shown_.empty()) consider(NO_TRANSPARENT_COLOR, rectUses);
  if (transparent != NO_TRANSPARENT_COLOR) {
    consider(transparent, all);
    std::array<bool, kColours> needed = changedUses;
    needed[std::size_t(transparent)] = true;
    consider(transparent, needed);
  }
  transparent = bestTransparent;

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), gif, "write a frame");
  ColorMapObject* own = nullptr;
  if (!bestPalette.empty()) {
    std::size_t size = 2;
    while (size < bestPalette.size()) size *= 2;
    std::vector<GifColorType> colours(size);
    for (std::size_t c = 0; c < bestPalette.size(); ++c) colours[c] = egaColour(std::size_t(bestPalette[c]));
    own = GifMakeMapObject(static_cast<int>(size), colours.data());
    if (!own) throw std::runtime_error("the GIF encoder is out of memory");
  }
  const int put = EGifPutImageDesc(gif, left, top, width, bottom - top + 1, false, own);
  GifFreeMapObject(own);
  check(put, gif, "write a frame");
  // giflib has written the code size (from the palette's size); the codes follow.
  for (std::size_t at = 0; at < codes_.size(); at += std::size_t(codes_[at]) + 1)
    check(EGifPutCodeNext(gif, codes_.data() + at), gif, "write a frame");
  check(EGifPutCodeNext(gif, nullptr), gif, "write a frame");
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
