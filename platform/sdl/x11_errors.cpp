/*
 * Chains a filter into Xlib's process-wide error handling, keeping the displaced handler to
 * forward to.
 */
#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace zuh::platform {
namespace {

XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void ignoreEventsSentToDestroyedWindows() {
  // A second install would save onXError as its own predecessor, and forwarding would recurse
  // endlessly.
  if (previousHandler) return;
  previousHandler = XSetErrorHandler(onXError);
}

}  // namespace zuh::platform
