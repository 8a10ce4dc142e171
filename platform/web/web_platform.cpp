// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/cp866.h"
#include "platform/ega_palette.h"
#include "platform/screen_text.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_text.h"

// The page's side (the shell page defines Module.zuh, its helpers).
// clang-format off
EM_JS(void, zuh_page_start, (const char* codes), {
  Module.zuh.start(UTF8ToString(codes).split(" "));
});

EM_ASYNC_JS(void, zuh_page_wait, (double ms, int wakeOnKey), {
  await Module.zuh.wait(ms, wakeOnKey);
});

// The next key from the page's queue: its code and key strings and its
// modifiers as bits (1 Shift, 2 Ctrl, 4 Alt, 8 Caps Lock, 16 Num Lock), or -1.
// Typed text comes one character a time, as the key string with no code.
EM_JS(int, zuh_page_take_key, (char* code, int codeSize, char* key, int keySize), {
  const e = Module.zuh.keys.shift();
  if (!e) return -1;
  stringToUTF8(e.code, code, codeSize);
  stringToUTF8(e.key, key, keySize);
  return e.mods;
});

EM_JS(int, zuh_page_keys_waiting, (), { return Module.zuh.keys.length; });

EM_JS(void, zuh_page_draw, (const unsigned char* rgba, int firstRow, int rows), {
  Module.zuh.draw(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 4 * rows), 640, rows), firstRow);
});

EM_JS(void, zuh_page_text_row, (int row, const char* text), {
  Module.zuh.textRow(row, UTF8ToString(text));
});

EM_JS(void, zuh_page_bell, (), { Module.zuh.bell(); });

EM_JS(void, zuh_page_record, (const char* text, int length), {
  Module.zuh.keepRecord(UTF8ToString(text, length));
});

EM_JS(void, zuh_page_end, (int status, const char* error), {
  Module.zuh.end(status, UTF8ToString(error));
});
// clang-format on

namespace zuh::platform {
namespace {

bool sameRow(const IndexedFrame& a, const IndexedFrame& b, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
  return std::memcmp(a.data() + at, b.data() + at, kScreenWidth) == 0;
}

// How long the program may run without letting the page handle its events
// and paint: about a frame of the browser's.
constexpr double kLongestTurnMs = 16;

// A program that keeps polling for keys while its picture stays the same is
// waiting for the player, whatever its loop looks like. After this long it
// sleeps in longer steps, woken at once by a key, instead of a wake-up every
// frame: in a browser each wake-up costs far more than in a native program.
constexpr double kIdleAfterMs = 1000;
constexpr Micros kIdleStep = 500'000;
// A look for input that waits at most this long is a poll: the clock asks
// for the rest of its frame at most, where a pause asks for all of it.
constexpr Micros kPollLook = 20'000;

constexpr std::uint8_t kFullBlock = 0xDB;  // the glyph with every pixel lit

}  // namespace

struct WebPlatform::Page {
  IndexedFrame shown{};
  // Zeroed with the rest of the Page at once: a vector's element-wise start
  // was a good part of the program's start in the page.
  std::array<unsigned char, kScreenWidth * kScreenHeight * 4> rgba;
  ScreenReader reader;
  ScreenText text{};
  ReadableRows rows;  // as the page shows them
  IndexedFrame mono{};

  void showText(const IndexedFrame& frame, int firstRow, int endRow);
  void copyMono(const IndexedFrame& frame, int row);
};

// Reads again only the text rows that the changed pixel rows cross.
void WebPlatform::Page::showText(const IndexedFrame& frame, int firstRow, int endRow) {
  for (int row = firstRow / kGlyphHeight; row <= (endRow - 1) / kGlyphHeight; ++row) {
    bool monoCopied = false;
    for (int column = 0; column < kTextColumns; ++column) {
      ScreenCell cell = reader.readCell(frame, row, column);
      // A caption redrawn in another colour while the display reads it shows
      // two colours for a frame; its text is still the same. A cell lit all
      // over in several colours (text on a coloured ground, the logo's
      // fills) stays a drawing.
      if (cell.kind == ScreenCell::Kind::Drawing) {
        if (!monoCopied) copyMono(frame, row), monoCopied = true;
        const ScreenCell shape = reader.readCell(mono, row, column);
        if (shape.kind == ScreenCell::Kind::Glyph && shape.character != kFullBlock) cell = shape;
      }
      text[static_cast<std::size_t>(row * kTextColumns + column)] = cell;
    }
    std::string line = readableRow(text, row, reader);
    auto& shownLine = rows[static_cast<std::size_t>(row)];
    if (line == shownLine) continue;
    zuh_page_text_row(row, line.c_str());
    shownLine = std::move(line);
  }
}

// The text row's pixels, every colour but 0 as 15.
void WebPlatform::Page::copyMono(const IndexedFrame& frame, int row) {
  const std::size_t from = static_cast<std::size_t>(row) * kGlyphHeight * kScreenWidth;
  const std::size_t to = from + static_cast<std::size_t>(kGlyphHeight) * kScreenWidth;
  for (std::size_t i = from; i < to; ++i) mono[i] = frame[i] ? 15 : 0;
}

WebPlatform::WebPlatform() : page_(std::make_unique<Page>()), start_(emscripten_get_now()) {
  std::string codes;
  for (const auto& c : webCodes()) {
    if (!codes.empty()) codes += ' ';
    codes += c.code;
  }
  zuh_page_start(codes.c_str());
  yielded_ = start_;
  page_->showText(page_->shown, 0, kScreenHeight);
}

WebPlatform::~WebPlatform() = default;

Micros WebPlatform::now() { return static_cast<Micros>((emscripten_get_now() - start_) * 1000.0); }

void WebPlatform::wait(Micros until, bool wakeOnKey) {
  const Micros left = until == kForever ? -1 : std::max<Micros>(0, until - now());
  // Whole milliseconds, rounded up so that a wait never ends early.
  const double ms =
      left < 0 ? -1.0 : static_cast<double>(std::min<Micros>((left + 999) / 1000, 1'000'000'000));
  zuh_page_wait(ms, wakeOnKey);
  yielded_ = emscripten_get_now();
}

bool WebPlatform::idle() const {
  return pollsFoundNothing_ && emscripten_get_now() - lastChange_ >= kIdleAfterMs;
}

void WebPlatform::sleepUntil(Micros until) {
  if (idle())
    wait(std::max(until, now() + kIdleStep), true);
  else
    wait(until, false);
}

// The same sleep, ended by a key as a look for input is.
bool WebPlatform::sleepUntilInput(Micros until) {
  if (zuh_page_keys_waiting() > 0) return true;
  if (idle()) {
    wait(std::max(until, now() + kIdleStep), true);
    return zuh_page_keys_waiting() > 0;
  }
  while (until > now()) {
    wait(until, true);
    if (zuh_page_keys_waiting() > 0) return true;
  }
  return false;
}

// As long as the window's: the whole answer is drawn before the page paints.
Micros WebPlatform::inputLead() const { return 250'000; }

bool WebPlatform::deliverQueued(InputSink& sink) {
  bool delivered = false;
  std::array<char, 32> code{};
  std::array<char, 32> key{};
  for (;;) {
    const int bits = zuh_page_take_key(code.data(), code.size(), key.data(), key.size());
    if (bits < 0) return delivered;
    const Modifiers mods{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                         (bits & 16) != 0};
    // Text from the phone's keyboard comes as a character with no key.
    const auto event =
        code[0] == '\0' ? webTextKeyEvent(key.data()) : webKeyEvent(code.data(), key.data(), mods);
    if (event) {
      sink.onKeyEvent(*event);
      delivered = true;
      lastChange_ = emscripten_get_now();
    }
  }
}

void WebPlatform::takeInput(Micros until, InputSink& sink) {
  const bool poll = until - now() <= kPollLook;
  pollsFoundNothing_ = !lookForInput(until, sink) && poll;
}

bool WebPlatform::lookForInput(Micros until, InputSink& sink) {
  if (deliverQueued(sink)) return true;
  // A program that polls must still let the page take its keys and paint.
  if (until <= now()) {
    if (emscripten_get_now() - yielded_ < kLongestTurnMs) return false;
    wait(0, true);
    return deliverQueued(sink);
  }
  while (until > now()) {
    wait(until, true);
    if (deliverQueued(sink)) return true;
  }
  return false;
}

void WebPlatform::present(const IndexedFrame& frame) {
  int first = 0;
  while (first < kScreenHeight && sameRow(frame, page_->shown, first)) ++first;
  if (first == kScreenHeight) return;
  int end = kScreenHeight;
  while (sameRow(frame, page_->shown, end - 1)) --end;
  unsigned char* out = page_->rgba.data();
  for (std::size_t i = static_cast<std::size_t>(first) * kScreenWidth;
       i < static_cast<std::size_t>(end) * kScreenWidth; ++i) {
    const std::uint32_t rgb = kEgaPalette[frame[i] & 15];
    *out++ = static_cast<unsigned char>(rgb >> 16);
    *out++ = static_cast<unsigned char>(rgb >> 8);
    *out++ = static_cast<unsigned char>(rgb);
    *out++ = 255;
  }
  zuh_page_draw(page_->rgba.data(), first, end - first);
  lastChange_ = emscripten_get_now();
  const std::size_t from = static_cast<std::size_t>(first) * kScreenWidth;
  std::memcpy(page_->shown.data() + from, frame.data() + from,
              static_cast<std::size_t>(end - first) * kScreenWidth);
  page_->showText(frame, first, end);
}

void WebPlatform::bell() { zuh_page_bell(); }

// The page stays as it is: showEnd() says what happened.
void WebPlatform::shutdown() {}

void WebPlatform::showEnd(int status, const char* error) { zuh_page_end(status, error ? error : ""); }

void WebPlatform::keepRecord(std::string_view text) {
  zuh_page_record(text.data(), static_cast<int>(text.size()));
}

}  // namespace zuh::platform
