// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// What terminfo (the system's database) says of the terminals a player may
// start the game in, and what the game then says and does.
#include <gtest/gtest.h>

#include <string>

#include "platform/term/term_caps.h"

namespace zuh::platform {
namespace {

struct AbilityCase {
  const char* term;
  bool known, cursorAddressing, alternateScreen, cursorHiding, colours, linuxConsole;
};

TEST(TermCaps, FromTheTerminfoDatabase) {
  const AbilityCase cases[] = {
      // term, known, cup, smcup, civis, colours, linux console
      {"xterm", true, true, true, true, true, false},
      {"xterm-256color", true, true, true, true, true, false},
      {"screen", true, true, true, true, true, false},
      {"dumb", true, false, false, false, false, false},
      {"linux", true, true, false, true, true, true},
      {"vt100", true, true, false, false, false, false},
      // Not in the database, or no TERM: taken for one like xterm.
      {"zuh-no-such-terminal", false, true, true, true, true, false},
      {"", false, true, true, true, true, false},
  };
  for (const AbilityCase& c : cases) {
    SCOPED_TRACE(c.term);
    const TermAbilities a = termAbilitiesOf(c.term);
    EXPECT_EQ(a.known, c.known);
    EXPECT_EQ(a.cursorAddressing, c.cursorAddressing);
    EXPECT_EQ(a.alternateScreen, c.alternateScreen);
    EXPECT_EQ(a.cursorHiding, c.cursorHiding);
    EXPECT_EQ(a.colours, c.colours);
    EXPECT_EQ(a.linuxConsole, c.linuxConsole);
  }
  EXPECT_FALSE(termAbilitiesOf(nullptr).known);
}

struct NoticeCase {
  const char* term;
  bool trueColour;
  // The options chosen: eight colours, whole cells, a clear at the end.
  bool eightColours, wholeCells, clearAtEnd;
  const char* notice;
};

TEST(TermCaps, OptionsAndTheLineThatSaysWhatIsShownInstead) {
  const NoticeCase cases[] = {
      {"xterm", false, false, false, false, ""},
      {"linux", false, true, true, true,
       "TERM=linux cannot show all that the game uses; shown instead: light colours as bold ones; the logo "
       "in whole cells (the console's fonts have no half blocks); a cleared screen at the end (it keeps no "
       "screen of its own)"},
      // Exact colours, asked for, are sent as asked.
      {"linux", true, false, true, true, nullptr},
      {"vt100", false, false, false, true,
       "TERM=vt100 cannot show all that the game uses; shown instead: the terminal's own colours for the "
       "game's; the cursor, which it cannot hide; a cleared screen at the end (it keeps no screen of its "
       "own)"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.trueColour ? " rgb" : ""));
    const TermAbilities a = termAbilitiesOf(c.term);
    TermOptions options;
    options.trueColour = c.trueColour;
    adaptTermOptions(a, options);
    EXPECT_EQ(options.eightColours, c.eightColours);
    EXPECT_EQ(options.wholeCellDrawings, c.wholeCells);
    EXPECT_EQ(options.clearAtEnd, c.clearAtEnd);
    EXPECT_EQ(options.trueColour, c.trueColour);
    if (c.notice) {
      EXPECT_EQ(termNotice(a, c.term), c.notice);
    }
  }
}

}  // namespace
}  // namespace zuh::platform
