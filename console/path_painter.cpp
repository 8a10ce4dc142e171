// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/path_painter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "console/fatal_error.h"

namespace zuh::console {
namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;

[[noreturn]] void illegalFunctionCall() { throw FatalError(kIllegalFunctionCall); }
[[noreturn]] void outOfMemory() { throw FatalError(kOutOfMemory); }

bool onScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// The colours a path or a fill accepts: 16-255 count as 15.
ColorIndex paintColor(int n) {
  if (n < 0 || n > 255) illegalFunctionCall();
  return static_cast<ColorIndex>(std::min(n, 15));
}

// ---- Lines ----

struct Fraction {  // num / den, den > 0
  std::int64_t num;
  std::int64_t den;
};

bool less(Fraction a, Fraction b) { return a.num * b.den < b.num * a.den; }

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  std::int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// p + t·d rounded to the nearest pixel, a half rounded up.
int along(int p, int d, Fraction t) {
  return static_cast<int>(floorDiv(2 * (p * t.den + d * t.num) + t.den, 2 * t.den));
}

struct Segment {
  int x0, y0, x1, y1;
};

// The part of the line from p to q that lies on the screen: each end off the
// screen moves along the line to the edge where the line enters it.
std::optional<Segment> clipToScreen(PixelPoint p, PixelPoint q) {
  const int dx = q.x - p.x;
  const int dy = q.y - p.y;
  Fraction enter{0, 1};
  Fraction leave{1, 1};
  // The line stays on the inner side of one edge where pk·t <= qk.
  auto edge = [&](std::int64_t pk, std::int64_t qk) {
    if (pk == 0) return qk >= 0;
    if (pk < 0) {
      const Fraction t{-qk, -pk};
      if (less(leave, t)) return false;
      if (less(enter, t)) enter = t;
    } else {
      const Fraction t{qk, pk};
      if (less(t, enter)) return false;
      if (less(t, leave)) leave = t;
    }
    return true;
  };
  if (!edge(-dx, p.x) || !edge(dx, kWidth - 1 - p.x) || !edge(-dy, p.y) || !edge(dy, kHeight - 1 - p.y))
    return std::nullopt;
  Segment s{p.x, p.y, q.x, q.y};
  if (enter.num != 0) s.x0 = along(p.x, dx, enter), s.y0 = along(p.y, dy, enter);
  if (leave.num != leave.den) s.x1 = along(p.x, dx, leave), s.y1 = along(p.y, dy, leave);
  return s;
}

// Both ends on the screen. The pixels step to the next row (or column) once
// the exact line is a quarter of a pixel past the current one, counting from
// the left end; 45 degrees makes an exact staircase.
void drawOnScreen(TextScreen& screen, Segment s, ColorIndex color) {
  if (s.x0 > s.x1) std::swap(s.x0, s.x1), std::swap(s.y0, s.y1);
  const int w = s.x1 - s.x0;
  const int h = std::abs(s.y1 - s.y0);
  const int step = s.y1 >= s.y0 ? 1 : -1;
  ColorIndex* pixels = screen.videoMemory().data();
  auto put = [&](int x, int y) { pixels[y * kWidth + x] = color; };
  screen.bus().beforeVideoWrite();
  if (w > h) {
    for (int i = 0; i <= w; ++i) put(s.x0 + i, s.y0 + step * ((4 * h * i + 3 * w) / (4 * w)));
  } else if (h > 0) {
    for (int j = 0; j <= h; ++j) put(s.x0 + (4 * w * j + 3 * h) / (4 * h), s.y0 + step * j);
  } else {
    put(s.x0, s.y0);
  }
  screen.bus().spend(cost::kPixelRun * (std::max(w, h) + 1));
}

// ---- Paths ----

class PathRunner {
 public:
  PathRunner(TextScreen& screen, Cp866View path) : screen_(screen), path_(path) {}

  void run() {
    for (int c = peek(); c != kEnd; c = peek()) {
      advance();
      command(c);
    }
  }

 private:
  static constexpr int kEnd = -1;

  // The next character that is not a blank or a tab, letters in capitals.
  int peek() {
    while (at_ < path_.size() && (path_[at_] == ' ' || path_[at_] == '\t')) ++at_;
    if (at_ == path_.size()) return kEnd;
    const int c = path_[at_];
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
  void advance() { ++at_; }
  static bool isLetter(int c) { return c >= 'A' && c <= 'Z'; }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }

  // Signs, then one to four digits; none when neither stands here.
  std::optional<int> number() {
    bool negative = false;
    bool signed_ = false;
    for (int c = peek(); c == '+' || c == '-'; c = peek()) {
      negative ^= c == '-';
      signed_ = true;
      advance();
    }
    int value = 0;
    int digits = 0;
    for (int c = peek(); isDigit(c); c = peek()) {
      if (++digits > 4) illegalFunctionCall();
      value = value * 10 + (c - '0');
      advance();
    }
    if (digits == 0) {
      if (signed_) illegalFunctionCall();
      return std::nullopt;
    }
    return negative ? -value : value;
  }

  int requiredNumber() {
    const auto n = number();
    if (!n) illegalFunctionCall();
    return *n;
  }

  // A move's count: 1 when a letter or the end of the path follows.
  int count() {
    const int c = peek();
    if (c == kEnd || isLetter(c)) return 1;
    return requiredNumber();
  }

  void command(int c) {
    const PixelPoint pen = screen_.penPosition();
    switch (c) {
      case 'U': return moveBy(pen, 0, -count());
      case 'D': return moveBy(pen, 0, count());
      case 'L': return moveBy(pen, -count(), 0);
      case 'R': return moveBy(pen, count(), 0);
      case 'E': {
        const int n = count();
        return moveBy(pen, n, -n);
      }
      case 'F': {
        const int n = count();
        return moveBy(pen, n, n);
      }
      case 'G': {
        const int n = count();
        return moveBy(pen, -n, n);
      }
      case 'H': {
        const int n = count();
        return moveBy(pen, -n, -n);
      }
      case 'M': {
        const int sign = peek();
        const bool relative = sign == '+' || sign == '-';
        const int p = requiredNumber();
        if (peek() != ',') illegalFunctionCall();
        advance();
        const int q = requiredNumber();
        if (relative) return moveBy(pen, p, q);
        return moveTo({static_cast<std::int16_t>(p), static_cast<std::int16_t>(q)});
      }
      case 'B': blank_ = true; return;
      case 'C': screen_.setPenColor(paintColor(requiredNumber())); return;
      default: illegalFunctionCall();
    }
  }

  // The pen holds 16-bit points; a move past them cannot be drawn.
  void moveBy(PixelPoint from, int dx, int dy) {
    const int x = from.x + dx;
    const int y = from.y + dy;
    constexpr int kMin = std::numeric_limits<std::int16_t>::min();
    constexpr int kMax = std::numeric_limits<std::int16_t>::max();
    if (x < kMin || x > kMax || y < kMin || y > kMax) illegalFunctionCall();
    moveTo({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  }

  void moveTo(PixelPoint to) {
    if (!blank_) drawLine(screen_, screen_.penPosition(), to, screen_.penColor());
    blank_ = false;
    screen_.setPenPosition(to);
  }

  TextScreen& screen_;
  Cp866View path_;
  std::size_t at_ = 0;
  bool blank_ = false;  // a B waits for the next move
};

// ---- Flood fill ----

enum class Direction : std::int8_t { Up = -1, Down = 1 };

Direction opposite(Direction d) { return d == Direction::Up ? Direction::Down : Direction::Up; }

// Look in the row next to `row` in `direction`, at columns first to first + count - 1.
struct Search {
  std::int16_t row;
  std::int16_t first;
  std::int16_t count;
  Direction direction;
};

// A search packed in one 8-byte word: the ring stores and loads it whole,
// since a load that spans several smaller stores still in flight cannot
// take their data and waits for them.
using PackedSearch = std::uint64_t;

PackedSearch pack(int row, int first, int count, Direction direction) {
  auto field = [](int v, int at) { return PackedSearch{static_cast<std::uint16_t>(v)} << at; };
  return field(row, 0) | field(first, 16) | field(count, 32) | field(static_cast<int>(direction), 48);
}

Search unpack(PackedSearch w) {
  auto field = [w](int at) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(w >> at)); };
  return {field(0), field(16), field(32), static_cast<Direction>(field(48))};
}

// The pending searches, oldest first, in a ring that grows as needed: its
// memory follows the most searches pending at once, not the region's size.
// The ring's memory is held outside the queue: a queue whose address never
// leaves the fill keeps its counters in registers across the C library's
// calls, where they were reloaded and stored around each.
class SearchQueue {
 public:
  SearchQueue(std::vector<PackedSearch>& memory, std::size_t maxPending)
      : memory_(memory), maxPending_(maxPending) {}

  bool empty() const { return size_ == 0; }
  std::size_t peak() const { return peak_; }

  void push(int row, int first, int count, Direction direction) {
    // One test per push: full means the ring must grow or the limit is hit.
    if (size_ == full_) growOrFail();
    slots_[(head_ + size_) & mask_] = pack(row, first, count, direction);
    peak_ = std::max(peak_, ++size_);
  }

  Search pop() {
    const Search s = unpack(slots_[head_]);
    head_ = (head_ + 1) & mask_;
    --size_;
    return s;
  }

 private:
  void growOrFail() {
    if (size_ == maxPending_) outOfMemory();
    slots_ = grown(memory_, slots_, mask_, head_, size_);
    mask_ = memory_.size() - 1;
    head_ = 0;
    full_ = std::min(memory_.size(), maxPending_);
  }

  // The ring twice as long (64 at first), its searches moved to the front.
  // Kept out of line, so that push stays small enough to be inlined.
  [[gnu::noinline]] static PackedSearch* grown(std::vector<PackedSearch>& memory, const PackedSearch* slots,
                                               std::size_t mask, std::size_t head, std::size_t size) {
    std::vector<PackedSearch> bigger;
    try {
      bigger.resize(std::max<std::size_t>(64, memory.size() * 2));
    } catch (const std::bad_alloc&) {
      outOfMemory();
    }
    for (std::size_t i = 0; i < size; ++i) bigger[i] = slots[(head + i) & mask];
    memory.swap(bigger);
    return memory.data();
  }

  std::vector<PackedSearch>& memory_;  // a power of two long
  PackedSearch* slots_ = nullptr;      // memory_'s data
  std::size_t mask_ = 0;               // its length less one
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::size_t peak_ = 0;
  std::size_t maxPending_;
  std::size_t full_ = 0;  // the ring's length or the limit, whichever is less
};

struct Run {
  int end;  // the last column painted, in the direction of painting
  bool changed;
};

// Paints p[0..n) with `fill` up to the first pixel of `border`: how many it
// painted, and whether any of them had another colour.
struct Painted {
  int count;
  bool changed;
};

// Whether any of the n pixels is not `colour`. A pixel to be painted
// usually differs at once; a run painted already is compared with itself
// shifted by one, which is the C library's fast compare.
bool differsFrom(const ColorIndex* p, std::size_t n, ColorIndex colour) {
  return n > 0 && (p[0] != colour || std::memcmp(p, p + 1, n - 1) != 0);
}

Painted paintToBorder(ColorIndex* p, int n, ColorIndex border, ColorIndex fill) {
  const void* stop = std::memchr(p, border, static_cast<std::size_t>(n));
  const int count = stop ? static_cast<int>(static_cast<const ColorIndex*>(stop) - p) : n;
  const bool changed = differsFrom(p, static_cast<std::size_t>(count), fill);
  std::memset(p, fill, static_cast<std::size_t>(count));
  return {count, changed};
}

// The last byte `c` among the n at p, or null: the C library's memrchr
// where it has one; the Windows C library has none.
const void* findLast(const void* p, int c, std::size_t n) {
#ifdef _WIN32
  const auto* bytes = static_cast<const unsigned char*>(p);
  while (n > 0)
    if (bytes[--n] == static_cast<unsigned char>(c)) return bytes + n;
  return nullptr;
#else
  return memrchr(p, c, n);
#endif
}

class Filler {
 public:
  Filler(TextScreen& screen, ColorIndex fill, ColorIndex border)
      : bus_(screen.bus()), pixels_(screen.videoMemory().data()), fill_(fill), border_(border) {}

  ColorIndex* row(int y) const { return pixels_ + y * kWidth; }
  bool open(const ColorIndex* r, int x) const { return r[x] != border_; }

  // Paints from x rightwards to the end of the run.
  Run paintRight(ColorIndex* r, int x) {
    bus_.beforeVideoWrite();
    const Painted painted = paintToBorder(r + x, kWidth - x, border_, fill_);
    bus_.spend(cost::kPixelRun * static_cast<Micros>(painted.count));
    return {x + painted.count - 1, painted.changed};
  }

  // Paints from x leftwards to the start of the run.
  Run paintLeft(ColorIndex* r, int x) {
    // The C library's backward search: a pixel loop here cost about a
    // twentieth of a memset of the screen on a seed in the middle of a row.
    const void* stop = findLast(r, border_, static_cast<std::size_t>(x) + 1);
    const int start = stop ? static_cast<int>(static_cast<const ColorIndex*>(stop) - r) + 1 : 0;
    return {start, paintSpan(r, start, x)};
  }

  // The first open column from x to last, or last + 1 when there is none.
  int skipBorder(const ColorIndex* r, int x, int last) const {
    while (x <= last && r[x] == border_) ++x;
    return x;
  }

 private:
  // Whether any pixel of the span had another colour than the fill.
  bool paintSpan(ColorIndex* r, int first, int last) {
    const auto n = static_cast<std::size_t>(last - first + 1);
    const bool changed = differsFrom(r + first, n, fill_);
    bus_.beforeVideoWrite();
    std::memset(r + first, fill_, n);
    bus_.spend(cost::kPixelRun * static_cast<Micros>(n));
    return changed;
  }

  VideoBus& bus_;
  ColorIndex* pixels_;
  ColorIndex fill_;
  ColorIndex border_;
};

}  // namespace

void drawLine(TextScreen& screen, PixelPoint p, PixelPoint q, ColorIndex color) {
  if (const auto s = clipToScreen(p, q)) drawOnScreen(screen, *s, color);
}

void drawPath(TextScreen& screen, Cp866View path) { PathRunner(screen, path).run(); }

void floodFill(TextScreen& screen, std::int16_t x, std::int16_t y, int fillColor, int borderColor) {
  floodFill(screen, x, y, fillColor, borderColor, FillLimits{});
}

FillStats floodFill(TextScreen& screen, std::int16_t x, std::int16_t y, int fillColor, int borderColor,
                    const FillLimits& limits) {
  screen.setPenPosition({x, y});
  if (!onScreen(x, y)) return {};
  const ColorIndex fill = paintColor(fillColor);
  const ColorIndex border = paintColor(borderColor);
  screen.setPenColor(fill);
  Filler filler(screen, fill, border);
  ColorIndex* seedRow = filler.row(y);
  if (!filler.open(seedRow, x)) return {};

  std::vector<PackedSearch> queueMemory;
  SearchQueue queue(queueMemory, limits.maxPending);
  const int seedEnd = filler.paintRight(seedRow, x).end;
  int seedStart = x;
  if (x > 0 && filler.open(seedRow, x - 1)) seedStart = filler.paintLeft(seedRow, x - 1).end;
  queue.push(y, seedStart, seedEnd - seedStart + 1, Direction::Up);
  queue.push(y, seedStart, seedEnd - seedStart + 1, Direction::Down);

  while (!queue.empty()) {
    const Search search = queue.pop();
    const Direction d = search.direction;
    const int newRow = search.row + static_cast<int>(d);
    if (newRow < 0 || newRow >= kHeight) continue;
    ColorIndex* r = filler.row(newRow);
    const int last = search.first + search.count - 1;

    const int s = filler.skipBorder(r, search.first, last);
    if (s > last) continue;
    const Run right = filler.paintRight(r, s);
    int l = s;
    bool leftChanged = false;
    if (s > 0 && filler.open(r, s - 1)) {
      const Run left = filler.paintLeft(r, s - 1);
      l = left.end;
      leftChanged = left.changed;
    }
    if (leftChanged && s - l > 1) queue.push(newRow, l, s - l, opposite(d));
    if (leftChanged || right.changed) queue.push(newRow, l, right.end - l + 1, d);

    int end = right.end;
    while (end < last) {
      const int next = filler.skipBorder(r, end + 1, last);
      if (next > last) break;  // the search ends; its last run lies inside it
      const Run run = filler.paintRight(r, next);
      if (run.changed) queue.push(newRow, next, run.end - next + 1, d);
      end = run.end;
    }
    if (end >= last + 2) queue.push(newRow, last + 2, end - (last + 2) + 1, opposite(d));
  }
  return {queue.peak()};
}

}  // namespace zuh::console
