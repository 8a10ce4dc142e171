// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// UTF-8 in and out. Every place that reads UTF-8 (the texts in the sources,
// the terminal's keys, the window's and the page's typed text, the replay
// scripts) reads it with decodeUtf8, so that one set of bytes means the same
// everywhere: a cut, overlong or surrogate form is no character, and a byte
// that cannot spell a letter never types one.
#include <cstddef>
#include <string>
#include <string_view>

namespace zuh::platform {

struct Utf8Char {
  enum class Kind : unsigned char { Character, Invalid, Incomplete };
  Kind kind = Kind::Invalid;
  // Bytes read: the character's; for an invalid form, the bytes to skip
  // (the lead and the continuations that could still have belonged to it),
  // so that the byte that broke it is read again as a start.
  std::size_t used = 1;
  char32_t character = 0;  // when kind is Character
};

// The character at the start of `s` (which is not empty). Incomplete: `s`
// ends inside a form that more bytes could still finish.
constexpr Utf8Char decodeUtf8(std::string_view s) {
  using Kind = Utf8Char::Kind;
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return {Kind::Character, 1, lead};
  // C0 and C1 could only lead overlong forms, F5 and up only what lies
  // beyond U+10FFFF.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0) return {Kind::Invalid, 1, 0};
  // The second byte's range rules out the overlong three- and four-byte
  // forms, the surrogates (ED A0 and up) and what lies past U+10FFFF.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  char32_t c = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == s.size()) return {Kind::Incomplete, i, 0};
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return {Kind::Invalid, i, 0};
    c = (c << 6) | (b & 0x3Fu);
  }
  return {Kind::Character, length, c};
}

inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace zuh::platform
