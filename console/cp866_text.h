// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Cp866Text: the byte strings that the game prints and reads. Sources write
// texts as UTF-8 and convert them at compile time with cp866("..."), so a
// text that code page 866 cannot hold does not compile.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"
#include "platform/utf8.h"

namespace zuh::console {

using Byte = std::uint8_t;
using Cp866View = std::span<const Byte>;

// A text fixed at compile time. Holds at most N bytes; `size` says how many.
template <std::size_t N>
struct Cp866Literal {
  Byte bytes[N] = {};
  std::size_t size = 0;

  constexpr Cp866View view() const { return {bytes, size}; }
  constexpr operator Cp866View() const { return view(); }  // NOLINT: a text is a view
};

namespace detail {

// The byte of the UTF-8 character at i, which moves past it.
constexpr Byte nextCp866Byte(std::string_view s, std::size_t& i) {
  const platform::Utf8Char c = platform::decodeUtf8(s.substr(i));
  if (c.kind != platform::Utf8Char::Kind::Character) throw std::invalid_argument("bad UTF-8");
  i += c.used;
  const auto b = platform::unicodeToCp866(c.character);
  if (!b) throw std::invalid_argument("character not in code page 866");
  return *b;
}

}  // namespace detail

// "Ваш выигрыш: " as code-page-866 bytes; the Latin capital A stays byte 65.
template <std::size_t N>
consteval Cp866Literal<N> cp866(const char (&utf8)[N]) {
  Cp866Literal<N> out;
  const std::string_view s(utf8, N - 1);
  for (std::size_t i = 0; i < s.size();) out.bytes[out.size++] = detail::nextCp866Byte(s, i);
  return out;
}

// An owned text: a line typed by the player, a polled key.
class Cp866Text {
 public:
  Cp866Text() = default;
  Cp866Text(Cp866View v) : bytes_(v.begin(), v.end()) {}  // NOLINT: implicit by design
  template <std::size_t N>
  Cp866Text(const Cp866Literal<N>& l) : Cp866Text(l.view()) {}  // NOLINT
  Cp866Text(std::initializer_list<Byte> bytes) : bytes_(bytes) {}

  operator Cp866View() const { return {bytes_.data(), bytes_.size()}; }  // NOLINT
  Cp866View view() const { return *this; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  Byte operator[](std::size_t i) const { return bytes_[i]; }
  std::vector<Byte>& bytes() { return bytes_; }
  const std::vector<Byte>& bytes() const { return bytes_; }

  friend bool operator==(const Cp866Text&, const Cp866Text&) = default;

 private:
  std::vector<Byte> bytes_;
};

// Byte for byte, whole: no case folding, no trimming.
inline bool textEquals(Cp866View a, Cp866View b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// For messages and test output.
std::string toUtf8(Cp866View text);
// Text typed in UTF-8 at run time (tests, tools); characters outside code
// page 866 and bytes that are no UTF-8 character are an error
// (std::invalid_argument).
Cp866Text fromUtf8(std::string_view utf8);

}  // namespace zuh::console
