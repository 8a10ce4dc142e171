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
#include "platform/kit/bell_tone.h"
#include "platform/kit/changed_rows.h"
#include "platform/kit/input_lead.h"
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

EM_JS(void, zuh_page_bell, (int hz, int ms), { Module.zuh.bell(hz, ms); });

EM_JS(void, zuh_page_record, (const char* text, int length), {
  Module.zuh.keepRecord(UTF8ToString(text, length));
});

EM_JS(void, zuh_page_end, (int status, const char* error), {
  Module.zuh.end(status, UTF8ToString(error));
});
// clang-format on

namespace zuh::platform {
namespace {

// How long the program may run without letting the page handle its events
// and paint: about a frame of the browser's.
constexpr double kLongestTurnMs = 16;

constexpr std::uint8_t kFullBlock = 0xDB;  // the glyph with every pixel lit

}  // namespace

// The EGA colours as the page's pixels: R, G, B and an opaque alpha, in
// memory order (WebAssembly is little-endian).
constexpr std::array<std::uint32_t, 16> kPagePixels = [] {
  std::array<std::uint32_t, 16> pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t rgb = kEgaPalette[i];
    pixels[i] = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
  }
  return pixels;
}();

// Made without zeroing the two buffers that are written before they are
// read: zeroing them was a good part of the program's start in the page.
struct WebPlatform::Page {
  IndexedFrame shown{};
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba;
  ScreenReader reader;
  ScreenText text{};
  ReadableRows rows;  // as the page shows them
  IndexedFrame mono;  // a row at a time, copied before it is read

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

WebPlatform::WebPlatform() : page_(new Page), start_(emscripten_get_now()) {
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

// A still screen sleeps in the clock's long looks for input (it skips the
// passes that change nothing), so a sleep here is as long as asked.
void WebPlatform::sleepUntil(Micros until) { wait(until, false); }

// The same sleep, ended by a key as a look for input is.
bool WebPlatform::sleepUntilInput(Micros until) {
  if (zuh_page_keys_waiting() > 0) return true;
  while (until > now()) {
    wait(until, true);
    if (zuh_page_keys_waiting() > 0) return true;
  }
  return false;
}

// The whole answer is drawn before the page paints.
Micros WebPlatform::inputLead() const { return kInputLead; }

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
    }
  }
}

void WebPlatform::takeInput(Micros until, InputSink& sink) {
  if (deliverQueued(sink)) return;
  // A program that polls must still let the page take its keys and paint.
  if (until <= now()) {
    if (emscripten_get_now() - yielded_ < kLongestTurnMs) return;
    wait(0, true);
    deliverQueued(sink);
    return;
  }
  while (until > now()) {
    wait(until, true);
    if (deliverQueued(sink)) return;
  }
}

void WebPlatform::present(const IndexedFrame& frame) {
  const RowBand band = changedRows(frame, page_->shown);
  if (band.empty()) return;
  const int first = band.first, end = band.end;
  std::uint32_t* out = page_->rgba.data();
  for (std::size_t i = static_cast<std::size_t>(first) * kScreenWidth;
       i < static_cast<std::size_t>(end) * kScreenWidth; ++i)
    *out++ = kPagePixels[frame[i] & 15];
  zuh_page_draw(reinterpret_cast<const unsigned char*>(page_->rgba.data()), first, end - first);
  copyRows(frame, band, page_->shown);
  page_->showText(frame, first, end);
}

void WebPlatform::bell() { zuh_page_bell(kBellHz, kBellMilliseconds); }

// The page stays as it is: showEnd() says what happened.
void WebPlatform::shutdown() {}

void WebPlatform::showEnd(int status, const char* error) { zuh_page_end(status, error ? error : ""); }

void WebPlatform::keepRecord(std::string_view text) {
  zuh_page_record(text.data(), static_cast<int>(text.size()));
}

}  // namespace zuh::platform
