// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// What the terminal that TERM names can do of what the game writes (xterm's
// sequences), from the system's terminfo database, and what is shown in
// place of what it lacks.
#include <string>

#include "platform/term/term_platform.h"

namespace zuh::platform {

struct TermAbilities {
  bool known = false;  // TERM is in the database; when not, it is taken for one like xterm
  bool cursorAddressing = true;
  bool alternateScreen = true;
  bool cursorHiding = true;
  bool colours = true;
  // The Linux console: eight colours (bold makes the light ones), and fonts
  // (console-setup's) without the half and quarter blocks.
  bool linuxConsole = false;
};

TermAbilities termAbilitiesOf(const char* term);

// The options that show the game as well as such a terminal can.
void adaptTermOptions(const TermAbilities& abilities, TermOptions& options);

// One line that says what was shown in place of what the terminal lacks;
// empty when it lacks nothing.
std::string termNotice(const TermAbilities& abilities, const std::string& term);

}  // namespace zuh::platform
