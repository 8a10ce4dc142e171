// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The character generator: one 8x14 glyph for each code-page-866 byte.
#include <array>
#include <cstdint>

namespace zuh::platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 14;

// Row 0 is the top; bit 7 of a row is the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

extern const std::array<Glyph, 256> kFont8x14;

}  // namespace zuh::platform
