// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/kit/bell_tone.h"

#include <cstddef>

namespace zuh::platform {

std::vector<std::int16_t> bellSamples() {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kBellSampleRate) * kBellMilliseconds / 1000);
  // Each half period is high or low as a whole.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = (i * kBellHz * 2 / kBellSampleRate) % 2 ? kBellAmplitude : -kBellAmplitude;
  return samples;
}

}  // namespace zuh::platform
