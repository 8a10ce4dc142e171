// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The band of pixel rows a new frame changes: what a backend draws again and
// sends to the display, so that a caption redrawn many times a second costs
// a band of the window, not all of it.
#include "platform/platform.h"

namespace zuh::platform {

struct RowBand {
  int first = 0;  // the first row that differs
  int end = 0;    // one past the last; first == end: no row differs
  bool empty() const { return first == end; }
  friend bool operator==(const RowBand&, const RowBand&) = default;
};

RowBand changedRows(const IndexedFrame& frame, const IndexedFrame& shown);

// Copies the band's rows of `frame` into `shown`.
void copyRows(const IndexedFrame& frame, RowBand band, IndexedFrame& shown);

}  // namespace zuh::platform
