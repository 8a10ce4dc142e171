// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/sdl/x11_wait.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <array>

namespace zuh::platform {

XWoken waitOnX(Display* x, int otherFd, int ms) {
  // XCB reads the connection whenever Xlib writes a request or waits for a
  // reply, and keeps what it read until Xlib asks: such an event is neither
  // on the connection nor counted by XQLength. XPending asks (and flushes).
  if (XPending(x) > 0) return XWoken::Display;
  std::array<pollfd, 2> waits{{{ConnectionNumber(x), POLLIN, 0}, {otherFd, POLLIN, 0}}};
  const int ready = ::poll(waits.data(), waits.size(), ms);
  if (ready == 0) return XWoken::Timeout;
  if (ready < 0 || waits[1].revents) return XWoken::Other;
  return XWoken::Display;
}

}  // namespace zuh::platform
