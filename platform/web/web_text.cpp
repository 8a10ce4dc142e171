// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/web/web_text.h"

namespace zuh::platform {

// Turns screen cells into readable UTF-8 lines, one row or all of them. The word step runs on a
// copy, so the caller's cells stay as they were read.
std::string readableRow(const ScreenText& text, int row, const ScreenReader& reader) {
  ScreenText words = text;
  reader.readWords(words, row);
  return screenRowUtf8(words, row);
}

ReadableRows readableRows(const ScreenText& text, const ScreenReader& reader) {
  ReadableRows rows;
  for (int row = 0; row < kTextRows; ++row)
    rows[static_cast<std::size_t>(row)] = readableRow(text, row, reader);
  return rows;
}

}  // namespace zuh::platform
