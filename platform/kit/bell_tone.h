// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The bell: 800 Hz for a quarter of a second, a square wave like the PC
// speaker's. The window backends play these samples; the page plays the same
// tone with its own oscillator, given these numbers.
#include <cstdint>
#include <vector>

namespace zuh::platform {

inline constexpr int kBellHz = 800;
inline constexpr int kBellMilliseconds = 250;
inline constexpr int kBellSampleRate = 22050;
inline constexpr std::int16_t kBellAmplitude = 6000;  // of 32767: loud enough, not harsh

// kBellSampleRate samples a second, 16-bit, one channel.
std::vector<std::int16_t> bellSamples();

}  // namespace zuh::platform
