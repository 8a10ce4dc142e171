// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// X errors that SDL's own use of Xlib makes harmless but Xlib's default
// handler would turn into exit(1).

#include <string>

namespace zuh::platform {

// SDL wakes its blocked event wait by sending an event to the window over a
// second X connection. When the program closes the window at that moment,
// the server may see the window destroyed before that event, and answers it
// with BadWindow, which Xlib's default handler reports by ending the process
// with status 1 while the display is being given back. This installs a
// handler that drops that one error and leaves every other to the handler
// it replaces. Call it before SDL starts, so that SDL's own handler passes
// errors on to it.
void ignoreEventsSentToDestroyedWindows();

// When the X server goes away (it was stopped, the link to it dropped),
// Xlib prints a message of its own and exits with status 1. This keeps the
// status and says it in the program's own one line instead:
// "PROGRAM: the display went away".
void endQuietlyWhenTheDisplayGoesAway(const std::string& program);

}  // namespace zuh::platform
