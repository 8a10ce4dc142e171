// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/term/term_caps.h"

#include <string>
#include <vector>
// Last: terminfo's header names a macro for every capability.
#include <term.h>

namespace zuh::platform {
namespace {

// tigetstr answers null for a capability the entry lacks and (char*)-1 for a name that is no
// string capability; both count as absent.
bool has(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

TermAbilities termAbilitiesOf(const char* term) {
  TermAbilities abilities;
  // With no TERM, or an unknown one, the defaults go back: known is false, yet every ability but
  // linuxConsole is on.
  if (!term || !*term) return abilities;
  // setupterm replaces the process-wide cur_term, so the caller's is kept here and put back on
  // each way out.
  TERMINAL* before = cur_term;
  int error = 0;
  // With a place for the error code, setupterm returns on failure; given null, it would print a
  // message and exit.
  if (setupterm(term, -1, &error) != 0) {
    set_curterm(before);
    return abilities;
  }
  abilities.known = true;
  abilities.cursorAddressing = has("cup") && tigetflag("hc") <= 0;
  abilities.alternateScreen = has("smcup");
  abilities.cursorHiding = has("civis");
  // A missing number comes back negative, so it fails this test too.
  abilities.colours = tigetnum("colors") >= 8;
  const std::string name = term;
  // The hyphen matters: "linux-16color" matches, "linuxfoo" does not.
  abilities.linuxConsole = name == "linux" || name.starts_with("linux-");
  // Freed before the old one is restored; the other way round, cur_term would be the caller's.
  del_curterm(cur_term);
  set_curterm(before);
  return abilities;
}

void adaptTermOptions(const TermAbilities& abilities, TermOptions& options) {
  if (abilities.linuxConsole) {
    // True colour, when already chosen in the options, wins over the console's eight.
    options.eightColours = !options.trueColour;
    options.wholeCellDrawings = true;
  }
  options.clearAtEnd = !abilities.alternateScreen;
}

std::string termNotice(const TermAbilities& abilities, const std::string& term) {
  std::vector<std::string> shown;
  if (!abilities.colours) shown.emplace_back("the terminal's own colours for the game's");
  if (abilities.linuxConsole) {
    shown.emplace_back("light colours as bold ones");
    shown.emplace_back("the logo in whole cells (the console's fonts have no half blocks)");
  }
  if (!abilities.cursorHiding) shown.emplace_back("the cursor, which it cannot hide");
  if (!abilities.alternateScreen)
    shown.emplace_back("a cleared screen at the end (it keeps no screen of its own)");
  if (shown.empty()) return {};
  std::string line = "TERM=" + term + " cannot show all that the game uses; shown instead: ";
  // Only items after the first get "; " in front.
  for (std::size_t i = 0; i < shown.size(); ++i) line += (i ? "; " : "") + shown[i];
  return line;
}

}  // namespace zuh::platform
