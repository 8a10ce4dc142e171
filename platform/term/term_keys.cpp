// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/term/term_keys.h"

#include <optional>

#include "platform/cp866.h"
#include "platform/pc_keyboard.h"
#include "platform/utf8.h"

namespace zuh::platform {
namespace {

constexpr char kEsc = '\x1B';
constexpr std::string_view kPasteEnd = "\x1B[201~";
constexpr std::size_t kLongestSequence = 32;  // longer "sequences" are noise

struct KeyWithMods {
  PcKey key;
  Modifiers mods;
};

KeyEvent press(std::uint8_t character, std::uint8_t scan) { return {KeyEvent::Kind::Press, character, scan}; }

// The key that types a control byte, as the terminal makes them.
std::optional<KeyWithMods> controlKey(std::uint8_t b) {
  Modifiers ctrl;
  ctrl.ctrl = true;
  switch (b) {
    case 0x00: return KeyWithMods{PcKey::Digit2, ctrl};
    case 0x08:
    case 0x7F: return KeyWithMods{PcKey::Backspace, {}};
    case 0x09: return KeyWithMods{PcKey::Tab, {}};
    case 0x0D: return KeyWithMods{PcKey::Enter, {}};
    case 0x1B: return KeyWithMods{PcKey::Esc, {}};
    case 0x1C: return KeyWithMods{PcKey::Backslash, ctrl};
    case 0x1D: return KeyWithMods{PcKey::RightBracket, ctrl};
    case 0x1E: return KeyWithMods{PcKey::Digit6, ctrl};
    case 0x1F: return KeyWithMods{PcKey::Minus, ctrl};
    default: break;
  }
  if (b >= 0x01 && b <= 0x1A) {
    if (auto stroke = keyForCharacter(static_cast<std::uint8_t>('a' + b - 1)))
      return KeyWithMods{stroke->key, ctrl};
  }
  return std::nullopt;
}

// The press of a character byte (code page 866) typed with `alt` or without.
std::optional<KeyEvent> characterPress(std::uint8_t b, bool alt) {
  if (b < 0x20 || b == 0x7F) {
    auto k = controlKey(b);
    if (!k) return std::nullopt;
    k->mods.alt = alt;
    return translateKey(k->key, k->mods);
  }
  const auto stroke = keyForCharacter(b);
  if (!stroke) return alt ? std::nullopt : std::optional<KeyEvent>(press(b, 0));
  Modifiers mods;
  mods.shift = stroke->shift;
  mods.alt = alt;
  return alt ? translateKey(stroke->key, mods) : translateKey(stroke->key, mods, b);
}

Modifiers modifiersOf(int parameter) {
  Modifiers mods;
  const int bits = parameter > 1 ? parameter - 1 : 0;
  mods.shift = bits & 1;
  mods.alt = (bits & 2) || (bits & 8);  // Meta counts as Alt
  mods.ctrl = bits & 4;
  return mods;
}

std::optional<PcKey> letterKey(char c) {
  switch (c) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    case 'M': return PcKey::KeypadEnter;
    default: return std::nullopt;
  }
}

std::optional<PcKey> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return PcKey::Home;
    case 2: return PcKey::Insert;
    case 3: return PcKey::Delete;
    case 4:
    case 8: return PcKey::End;
    case 5: return PcKey::PageUp;
    case 6: return PcKey::PageDown;
    case 11: return PcKey::F1;
    case 12: return PcKey::F2;
    case 13: return PcKey::F3;
    case 14: return PcKey::F4;
    case 15: return PcKey::F5;
    case 17: return PcKey::F6;
    case 18: return PcKey::F7;
    case 19: return PcKey::F8;
    case 20: return PcKey::F9;
    case 21: return PcKey::F10;
    case 23: return PcKey::F11;
    case 24: return PcKey::F12;
    default: return std::nullopt;
  }
}

// The character at the start of `s`: its code-page-866 byte (none when the
// code page lacks it or the bytes are not UTF-8), or "need more bytes".
struct Decoded {
  std::size_t used = 0;  // 0: incomplete
  std::optional<std::uint8_t> byte;
};
Decoded decodeCharacter(std::string_view s) {
  const Utf8Char c = decodeUtf8(s);
  if (c.kind == Utf8Char::Kind::Incomplete) return {0, std::nullopt};
  if (c.kind == Utf8Char::Kind::Invalid) return {c.used, std::nullopt};
  if (c.character < 0x80) return {1, static_cast<std::uint8_t>(c.character)};
  const auto byte = unicodeToCp866(c.character);
  return {c.used, byte && *byte >= 0x80 ? byte : std::nullopt};
}

}  // namespace

Micros TermKeyDecoder::deadline() const {
  if (pasting_) return lastBytesAt_ + kPasteSilence;
  if (discarding_) return lastBytesAt_ + kSequenceTimeout;
  return pending_.empty() ? kForever : pendingSince_ + kSequenceTimeout;
}

void TermKeyDecoder::feed(std::string_view bytes, Micros now, std::vector<KeyEvent>& out) {
  if (!bytes.empty()) lastBytesAt_ = now;
  // A terminal sends Alt+key as ESC and the key in one write. An ESC that
  // came alone is the Esc key, unless what follows can continue a sequence.
  if (pending_ == "\x1B" && !pasting_ && !bytes.empty() && bytes[0] != '[' && bytes[0] != 'O') {
    out.push_back(translateKey(PcKey::Esc, {}));
    pending_.clear();
  }
  const bool hadPending = !pending_.empty();
  pending_.append(bytes);
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    std::size_t used = 0;
    const std::string_view rest = std::string_view(pending_).substr(pos);
    if (pasting_) {
      pasteByte(rest, used, out);
      if (used == 0) break;
    } else if (discarding_) {
      discardByte(rest, used);
    } else if (decodeOne(rest, used, false, out) == Parse::NeedMore) {
      break;
    }
    pos += used;
  }
  if (pos > 0 || !hadPending) pendingSince_ = now;
  pending_.erase(0, pos);
}

void TermKeyDecoder::expire(Micros now, std::vector<KeyEvent>& out) {
  if (now < deadline()) return;
  if (pasting_ || discarding_) {
    // What is kept is half an end marker or half a character: dropped.
    pasting_ = discarding_ = false;
    pending_.clear();
    return;
  }
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    std::size_t used = 0;
    const std::string_view rest = std::string_view(pending_).substr(pos);
    if (discarding_) {
      discardByte(rest, used);
    } else {
      decodeOne(rest, used, true, out);
    }
    pos += used;
  }
  pending_.clear();
}

// The rest of an overlong sequence: its parameter bytes and its final byte.
void TermKeyDecoder::discardByte(std::string_view s, std::size_t& used) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b >= 0x20 && b <= 0x3F) {
    used = 1;
    return;
  }
  discarding_ = false;
  used = b >= 0x40 && b <= 0x7E ? 1 : 0;  // anything else is decoded afresh
}

// Inside a bracketed paste every character is typed, line ends as Enter.
void TermKeyDecoder::pasteByte(std::string_view s, std::size_t& used, std::vector<KeyEvent>& out) {
  if (s[0] == kEsc) {
    if (s.size() < kPasteEnd.size() && kPasteEnd.starts_with(s)) return;  // used stays 0: wait
    if (s.starts_with(kPasteEnd)) {
      pasting_ = false;
      used = kPasteEnd.size();
    } else {
      used = 1;
    }
    return;
  }
  if (s[0] == '\n' && lastPastedCr_) {  // CR LF is one line end
    lastPastedCr_ = false;
    used = 1;
    return;
  }
  lastPastedCr_ = s[0] == '\r';
  if (s[0] == '\r' || s[0] == '\n') {
    out.push_back(translateKey(PcKey::Enter, {}));
    used = 1;
    return;
  }
  if (s[0] == '\t') {
    out.push_back(translateKey(PcKey::Tab, {}));
    used = 1;
    return;
  }
  if (static_cast<unsigned char>(s[0]) < 0x20 || s[0] == 0x7F) {
    used = 1;
    return;
  }
  const Decoded d = decodeCharacter(s);
  if (d.used == 0) return;
  used = d.used;
  if (d.byte)
    if (auto e = characterPress(*d.byte, false)) out.push_back(*e);
}

TermKeyDecoder::Parse TermKeyDecoder::decodeOne(std::string_view s, std::size_t& used, bool final,
                                                std::vector<KeyEvent>& out) {
  const auto emit = [&](std::optional<KeyEvent> e) {
    if (e) out.push_back(*e);
  };
  if (s[0] != kEsc) {
    const Decoded d = decodeCharacter(s);
    if (d.used == 0) {
      if (!final) return Parse::NeedMore;
      used = s.size();  // a character cut short
      return Parse::Done;
    }
    used = d.used;
    if (d.byte) emit(characterPress(*d.byte, false));
    return Parse::Done;
  }

  // An ESC, and what may follow it.
  const auto loneEsc = [&] {
    used = 1;
    out.push_back(translateKey(PcKey::Esc, {}));
    return Parse::Done;
  };
  if (s.size() == 1) return final ? loneEsc() : Parse::NeedMore;
  const char next = s[1];

  if (next == '[' || next == 'O') {
    if (next == '[' && s.size() >= 3 && s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
      if (s.size() < 4) return final ? loneEsc() : Parse::NeedMore;
      used = 4;
      if (s[3] >= 'A' && s[3] <= 'E')
        emit(translateKey(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (s[3] - 'A')), {}));
      return Parse::Done;
    }
    // Parameters, then a final byte.
    std::size_t i = 2;
    while (i < s.size() && i < kLongestSequence && static_cast<unsigned char>(s[i]) >= 0x20 &&
           static_cast<unsigned char>(s[i]) <= 0x3F)
      ++i;
    if (i >= kLongestSequence) {  // noise: drop all of it, final byte included, however split
      used = i;
      discarding_ = true;
      return Parse::Done;
    }
    if (i == s.size()) return final ? loneEsc() : Parse::NeedMore;
    const char last = s[i];
    used = i + 1;
    if (static_cast<unsigned char>(last) < 0x40 || static_cast<unsigned char>(last) > 0x7E) {
      used = i;  // not a sequence after all: drop what was read, decode the rest
      return Parse::Done;
    }
    const std::string_view params = s.substr(2, i - 2);
    int first = 0, second = 0, which = 0;
    for (char c : params) {
      if (c == ';') {
        ++which;
      } else if (c >= '0' && c <= '9') {
        int& v = which == 0 ? first : second;
        if (v < 100000) v = v * 10 + (c - '0');
      } else {
        return Parse::Done;  // private or unknown parameters: not a key
      }
    }
    if (next == 'O') {
      if (auto key = letterKey(last)) emit(translateKey(*key, modifiersOf(first)));
      return Parse::Done;
    }
    if (last == '~') {
      if (first == 200) {
        pasting_ = true;
        lastPastedCr_ = false;
      } else if (auto key = tildeKey(first)) {
        emit(translateKey(*key, modifiersOf(second)));
      }
      return Parse::Done;
    }
    if (last == 'Z') {
      Modifiers shift;
      shift.shift = true;
      emit(translateKey(PcKey::Tab, shift));
      return Parse::Done;
    }
    if (last != 'M')
      if (auto key = letterKey(last)) emit(translateKey(*key, modifiersOf(second)));
    return Parse::Done;
  }

  if (next == kEsc) return loneEsc();  // Esc, and the second ESC starts anew

  // ESC before a character: the character typed with Alt.
  const Decoded d = decodeCharacter(s.substr(1));
  if (d.used == 0) return final ? loneEsc() : Parse::NeedMore;
  used = 1 + d.used;
  if (d.byte) emit(characterPress(*d.byte, true));
  return Parse::Done;
}

}  // namespace zuh::platform
