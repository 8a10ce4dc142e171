// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/kit/changed_rows.h"

#include <cstddef>
#include <cstring>

namespace zuh::platform {
namespace {

// Finds the band of rows that differ between two frames by comparing whole rows from the top and
// then from the bottom, and copies such a band across. Equal rows between two changed ones stay
// inside the band.
bool sameRow(const IndexedFrame& a, const IndexedFrame& b, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
  return std::memcmp(a.data() + at, b.data() + at, kScreenWidth) == 0;
}

}  // namespace

RowBand changedRows(const IndexedFrame& frame, const IndexedFrame& shown) {
  int first = 0;
  while (first < kScreenHeight && sameRow(frame, shown, first)) ++first;
  if (first == kScreenHeight) return {kScreenHeight, kScreenHeight};
  // Needs no lower bound: row first differs, so the scan stops there at the latest.
  int end = kScreenHeight;
  while (sameRow(frame, shown, end - 1)) --end;
  return {first, end};
}

void copyRows(const IndexedFrame& frame, RowBand band, IndexedFrame& shown) {
  const std::size_t from = static_cast<std::size_t>(band.first) * kScreenWidth;
  const std::size_t to = static_cast<std::size_t>(band.end) * kScreenWidth;
  std::memcpy(shown.data() + from, frame.data() + from, to - from);
}

}  // namespace zuh::platform
