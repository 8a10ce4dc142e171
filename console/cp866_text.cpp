// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "console/cp866_text.h"

namespace zuh::console {

std::string toUtf8(Cp866View text) {
  std::string out;
  for (Byte b : text) platform::appendUtf8(out, platform::kCp866ToUnicode[b]);
  return out;
}

Cp866Text fromUtf8(std::string_view utf8) {
  Cp866Text out;
  // The loop has no step of its own: nextCp866Byte moves i past each character, or throws, so no
  // partial text is returned.
  for (std::size_t i = 0; i < utf8.size();) out.bytes().push_back(detail::nextCp866Byte(utf8, i));
  return out;
}

}  // namespace zuh::console
