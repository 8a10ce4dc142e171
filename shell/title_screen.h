// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The title screen and the logo it shares with the credits screen.
#include <array>
#include <cstdint>

#include "console/console.h"
#include "state/program_state.h"

namespace zuh {

// One letter of the logo: its closed outline as a path, and where and in
// which colour its inside is filled.
struct LogoLetter {
  console::Cp866View path;
  std::int16_t seedX;
  std::int16_t seedY;
  int fillColor;
};

namespace logo_paths {
inline constexpr auto kLetter1 = console::cp866("BM130,30R120D20G70R70D20L120U20E70L70U20");
inline constexpr auto kLetter2 = console::cp866("BM260,30d110r100u110l20d90l60u90l20");
inline constexpr auto kLetter3 = console::cp866("BM370,30d110r20u50r60d50r20u110l20d40l60u40l20");
}  // namespace logo_paths

// White outlines; each fill stops at its letter's outline.
inline constexpr std::array<LogoLetter, 3> logoLetters{{
    {logo_paths::kLetter1, 131, 38, 3},
    {logo_paths::kLetter2, 261, 35, 4},
    {logo_paths::kLetter3, 371, 35, 1},
}};

inline constexpr int kLogoBorderColor = 15;

// Leaves penColor 1 and the pen at the last seed; the cursor and textColor
// stay as they were.
void drawLogo(console::Console& console);
// Returns once a key has been polled into lastKey.
void runTitleScreen(console::Console& console, ProgramState& state);

}  // namespace zuh
