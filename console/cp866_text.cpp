// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/cp866_text.h"

namespace zuh::console {

std::string toUtf8(Cp866View text) {
  std::string out;
  for (Byte b : text) {
    char32_t c = platform::kCp866ToUnicode[b];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Cp866Text fromUtf8(std::string_view utf8) {
  Cp866Text out;
  for (std::size_t i = 0; i < utf8.size();) out.bytes().push_back(detail::nextCp866Byte(utf8, i));
  return out;
}

}  // namespace zuh::console
