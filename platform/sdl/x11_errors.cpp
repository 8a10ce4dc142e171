// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <string>

namespace zuh::platform {
namespace {

XErrorHandler previousHandler = nullptr;
// Set once, before Xlib can call the handler that reads it.
std::string goneLine;

int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

// Xlib ends the process after this returns; it must not return at all, and
// nothing that would talk to the server again may run: no exit handlers.
int onConnectionLost(Display*) {
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, goneLine.data(), goneLine.size());
  ::_exit(1);
}

}  // namespace

void endQuietlyWhenTheDisplayGoesAway(const std::string& program) {
  goneLine = program + ": the display went away\n";
  XSetIOErrorHandler(onConnectionLost);
}

void ignoreEventsSentToDestroyedWindows() {
  // A second install would save onXError as its own predecessor, and forwarding would recurse
  // endlessly.
  if (previousHandler) return;
  previousHandler = XSetErrorHandler(onXError);
}

}  // namespace zuh::platform
