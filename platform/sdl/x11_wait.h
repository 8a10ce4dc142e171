// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The window's sleep on X: a poll of the X connection and of one more
// descriptor (the signals' pipe). SDL's own event wait asks the server's
// queue a dozen times a sleep, which a waiting screen that sleeps every
// frame would feel, and no signal wakes it.

struct _XDisplay;

namespace zuh::platform {

enum class XWoken { Timeout, Display, Other };

// Sleeps up to `ms` milliseconds until the display `x` has an event for the
// program (Display) or `otherFd` can be read or a signal came (Other; the
// caller looks why). An event that is waiting already ends it at once.
XWoken waitOnX(_XDisplay* x, int otherFd, int ms);

}  // namespace zuh::platform
