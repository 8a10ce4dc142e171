#pragma once
// The screen's text as a person reads it, row by row. Latin and Cyrillic
// share the bitmaps of several letters (A and А, Н and H, р and p), which the
// screen reader reports as the Latin byte; read aloud or copied, "HAKOHEЦ"
// would be nonsense. Such a letter is read in the script of its word, or of
// its row when the word has no letter of its own script; with neither, as
// the reader reports it.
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
