// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// How far a backend on the host's real clock lets the game run ahead to
// answer a key (Platform::inputLead()).
#include "platform/platform.h"

namespace zuh::platform {

// Enough for the longest answer to a key (a screen drawn, and drawn again to
// see that it settled), so that the whole answer shows at once; short enough
// that a pause started meanwhile is not noticeably longer, and that a key
// at a busy moment still finds the game near real time.
inline constexpr Micros kInputLead = 250'000;

}  // namespace zuh::platform
