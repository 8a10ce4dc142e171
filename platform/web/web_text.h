// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The screen's text as a person reads it, row by row, for the page's text
// layer. Letters that Latin and Cyrillic draw alike read in the alphabet of
// their word, as ScreenReader::read() reads them (read aloud or copied,
// "HAKOHEЦ" would be nonsense); the layer reads only the rows that changed,
// cell by cell, so the word step runs here.
#include <array>
#include <string>

#include "platform/screen_text.h"

namespace zuh::platform {

using ReadableRows = std::array<std::string, kTextRows>;

// A row (from 0) as UTF-8, 80 characters and no line end: blanks as spaces,
// drawings as kDrawingMarker.
std::string readableRow(const ScreenText& text, int row, const ScreenReader& reader);
ReadableRows readableRows(const ScreenText& text, const ScreenReader& reader);

}  // namespace zuh::platform
