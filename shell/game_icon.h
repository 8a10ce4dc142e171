// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The game's icon: the title screen's logo on a black 4:3 screen, as
// tools/pictures/make_icons.py renders it for the desktop menu. The window shows it too.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zuh {

inline constexpr int kGameIconSize = 64;
inline constexpr std::size_t kGameIconBytes = kGameIconSize * kGameIconSize * 4;
// Rows from the top, each pixel red, green, blue and alpha.
extern const std::array<std::uint8_t, kGameIconBytes> kGameIconRgba;

}  // namespace zuh
