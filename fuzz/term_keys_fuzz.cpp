// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The terminal's key decoder on any bytes, split into reads at any points,
// with any time between the reads. Input: chunks of [length, gap] and then
// that many bytes; the gap is in steps of 8 ms (up to about 2 s).
//
// It must never make a key that the bytes did not hold; a split that comes
// quickly and not right after an ESC (where a lone Esc is told from Alt+key
// by the split itself) must decode as the whole does; and once the decoder
// has waited out every deadline it must be back to plain keys, so that Esc
// and Ctrl+C work again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"
#include "platform/term/term_keys.h"
#include "platform/utf8.h"

namespace {

using namespace zuh::platform;

constexpr Micros kGapStep = 8000;

bool contains(std::string_view bytes, std::string_view part) {
  return bytes.find(part) != std::string_view::npos;
}

// Whether the bytes can have made the press: its character, or an escape
// sequence (function keys, Alt+key), or a control byte's own key.
bool madeBy(const KeyEvent& e, std::string_view bytes) {
  if (e.kind != KeyEvent::Kind::Press) return false;
  const bool esc = contains(bytes, "\x1B");
  const std::uint8_t c = e.character;
  if (c == 0) return esc || contains(bytes, std::string_view("\0", 1));
  if (c >= 0x80) {
    std::string utf8;
    appendUtf8(utf8, kCp866ToUnicode[c]);
    return contains(bytes, utf8);
  }
  if (contains(bytes, std::string(1, static_cast<char>(c)))) return true;
  if (c < 0x20 || c == 0x7F)
    return esc || (c == 8 && contains(bytes, "\x7F")) || (c == 13 && contains(bytes, "\n"));
  return false;
}

struct Read {
  std::string bytes;
  Micros at;
};

std::vector<KeyEvent> play(const std::vector<Read>& reads, TermKeyDecoder& decoder) {
  std::vector<KeyEvent> out;
  for (const Read& r : reads) {
    // The platform wakes at each deadline that comes before the next read.
    for (int i = 0; i < 8 && decoder.deadline() <= r.at; ++i) decoder.expire(decoder.deadline(), out);
    decoder.expire(r.at, out);
    decoder.feed(r.bytes, r.at, out);
  }
  return out;
}

// Waits out every deadline; the decoder must then be idle.
void settle(TermKeyDecoder& decoder, std::vector<KeyEvent>& out) {
  for (int i = 0; i < 8 && decoder.deadline() != kForever; ++i) decoder.expire(decoder.deadline(), out);
  if (decoder.deadline() != kForever) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Read> reads;
  std::string all;
  Micros t = 0;
  bool quick = true;         // the whole input within one sequence timeout
  bool cutAfterEsc = false;  // a read ends with an ESC and another follows
  for (std::size_t i = 0; i + 2 <= size;) {
    const std::size_t n = std::min<std::size_t>(data[i], size - i - 2);
    const Micros gap = data[i + 1] * kGapStep;
    i += 2;
    if (!reads.empty()) {
      t += gap;
      cutAfterEsc |= !reads.back().bytes.empty() && reads.back().bytes.back() == '\x1B';
    }
    reads.push_back({std::string(reinterpret_cast<const char*>(data + i), n), t});
    all.append(reads.back().bytes);
    i += n;
  }
  quick = t < TermKeyDecoder::kSequenceTimeout;

  TermKeyDecoder decoder;
  std::vector<KeyEvent> split = play(reads, decoder);
  settle(decoder, split);
  for (const KeyEvent& e : split)
    if (!madeBy(e, all)) {
      std::fprintf(stderr, "a key the bytes did not hold: kind %d, character %d, scan code 0x%02X\n",
                   static_cast<int>(e.kind), e.character, e.scanCode);
      std::abort();
    }

  // Idle again: Ctrl+C is Ctrl+C.
  std::vector<KeyEvent> after;
  decoder.feed("\x03", t + 10 * TermKeyDecoder::kPasteSilence, after);
  if (after.size() != 1 || after[0].character != 3) std::abort();

  if (quick && !cutAfterEsc && reads.size() > 1) {
    TermKeyDecoder whole;
    std::vector<KeyEvent> once = play({{all, 0}}, whole);
    settle(whole, once);
    if (once != split) std::abort();
  }
  return 0;
}
