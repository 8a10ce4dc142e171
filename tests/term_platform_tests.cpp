// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/font8x14.h"
#include "platform/term/term_platform.h"

namespace zuh::platform {
namespace {

// The last bytes the terminal must receive, in this order: attributes reset, bracketed paste off,
// line wrap on, cursor shown, alternate screen left.
constexpr std::string_view kLeave = "\x1B[0m\x1B[?2004l\x1B[?7h\x1B[?25h\x1B[?1049l";

// Row and column count from 0 here but from 1 in the escape sequences, so row 5, column 10 is
// addressed as 6;11. Unlit pixels are set to 0, so a new glyph fully replaces an old one.
void drawGlyph(IndexedFrame& frame, int row, int column, std::uint8_t character, std::uint8_t colour) {
  for (int y = 0; y < kGlyphHeight; ++y)
    for (int x = 0; x < kGlyphWidth; ++x) {
      const bool lit = kFont8x14[character][static_cast<std::size_t>(y)] & (0x80 >> x);
      frame[static_cast<std::size_t>((row * kGlyphHeight + y) * kScreenWidth + column * kGlyphWidth + x)] =
          lit ? colour : 0;
    }
}

// A pseudo-terminal of the given size: the program writes to the slave side,
// the test reads what a terminal would receive from the master side.
class Pty {
 public:
  explicit Pty(int columns = 80, int rows = 25) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    // Non-blocking, so that output() returns once everything is read instead of waiting for more.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    // After hangUp the descriptor is already closed, and its number may since belong to something
    // else.
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  // Everything written since the last call.
  std::string output() {
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  // Has to return void, because ASSERT_EQ leaves the function with a plain return.
  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Closing the master side is what the platform sees as the terminal going away. After this,
  // output() and type() have nothing to work on.
  void hangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

const std::vector<KeyEvent> kQuit = {{KeyEvent::Kind::Quit, 0, 0}};

struct Recorder final : InputSink {
  std::vector<KeyEvent> events;
  void onKeyEvent(const KeyEvent& e) override { events.push_back(e); }
};

TEST(TermPlatform, StillScreenSendsNothingAndAChangedCellSendsOnlyItself) {
  Pty pty;
  TermPlatform term(pty.slave(), pty.slave(), {});
  IndexedFrame frame{};
  drawGlyph(frame, 0, 0, 'A', 15);
  term.present(frame);
  const std::string first = pty.output();
  EXPECT_NE(first.find("\x1B[?1049h"), std::string::npos);  // the alternate screen
  EXPECT_NE(first.find("\x1B[?25l"), std::string::npos);    // no cursor
  EXPECT_NE(first.find("\x1B[97;40mA"), std::string::npos);
  term.present(frame);
  EXPECT_EQ(pty.output(), "");
  drawGlyph(frame, 5, 10, 'B', 14);
  term.present(frame);
  // Only the position and the foreground are sent, because the black background set for the first
  // glyph still holds.
  EXPECT_EQ(pty.output(), "\x1B[6;11H\x1B[93mB");
  drawGlyph(frame, 5, 10, ' ', 0);
  term.present(frame);
  EXPECT_EQ(pty.output(), "\x1B[6;11H ");  // a blank needs no colour but the background
}

struct ColourCase {
  std::uint8_t ega;
  bool trueColour;
  const char* sgr;
};

// The EGA's order of red, green and blue is ANSI's backwards; the bright half
// is ANSI's bright colours.
TEST(TermPlatform, ColoursAreTheAnsiOnesOrTheExactRgb) {
  // In the EGA number blue is 1, green 2 and red 4; in ANSI red is 1, green 2 and blue 4. So 3,
  // blue and green, becomes 36, and 9, bright blue, becomes 90 + 4 = 94. Colour 6 in RGB has its
  // green at 85 and not 170, which makes it brown.
  const ColourCase cases[] = {
      {1, false, "34"},           {2, false, "32"},
      {3, false, "36"},           {4, false, "31"},
      {5, false, "35"},           {6, false, "33"},
      {7, false, "37"},           {8, false, "90"},
      {9, false, "94"},           {12, false, "91"},
      {14, false, "93"},          {15, false, "97"},
      {6, true, "38;2;170;85;0"}, {9, true, "38;2;85;85;255"},
  };
  for (const ColourCase& c : cases) {
    // Declared inside the loop, so each platform is gone before the next one starts; two may not
    // exist together.
    Pty pty;
    TermOptions options;
    options.trueColour = c.trueColour;
    TermPlatform term(pty.slave(), pty.slave(), options);
    IndexedFrame frame{};
    // Away from the top left corner, so that the cells before it have already set the background
    // and the sequence in front of x holds the foreground alone. In cell 0, 0 it would be joined
    // by 40, as in the first test.
    drawGlyph(frame, 2, 3, 'x', c.ega);
    term.present(frame);
    const std::string out = pty.output();
    EXPECT_NE(out.find("\x1B[" + std::string(c.sgr) + "mx"), std::string::npos)
        << "colour " << int(c.ega) << (c.trueColour ? " rgb" : " ansi");
  }
}

// With eight colours the light ones are the dark ones in bold, and a dark
// one takes the bold off again.
TEST(TermPlatform, EightColoursShowTheLightOnesBold) {
  Pty pty;
  TermOptions options;
  options.eightColours = true;
  TermPlatform term(pty.slave(), pty.slave(), options);
  IndexedFrame frame{};
  drawGlyph(frame, 0, 0, 'A', 14);
  drawGlyph(frame, 0, 1, 'B', 6);
  drawGlyph(frame, 0, 2, 'C', 15);
  drawGlyph(frame, 0, 3, 'D', 7);
  term.present(frame);
  const std::string out = pty.output();
  EXPECT_NE(out.find("\x1B[1;33;40mA\x1B[22;33mB\x1B[1;37mC\x1B[22;37mD"), std::string::npos) << out;
  EXPECT_FALSE(std::regex_search(out, std::regex("[[;]9[0-7][;m]"))) << out;  // no light colour codes
}

// A drawing (the top half of a cell lit) as blocks, or in whole cells for a
// font without them; a whole cell never needs a light background.
TEST(TermPlatform, DrawingsInWholeCellsUseOnlyTheFullBlock) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole cells" : "blocks");
    Pty pty;
    TermOptions options;
    options.wholeCellDrawings = whole;
    options.eightColours = whole;
    TermPlatform term(pty.slave(), pty.slave(), options);
    IndexedFrame frame{};
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < 4 * kGlyphWidth; ++x)
        frame[static_cast<std::size_t>((2 * kGlyphHeight + y) * kScreenWidth + x)] =
            y < 8 ? 14 : (x < 2 * kGlyphWidth ? 0 : 9);
    term.present(frame);
    const std::string out = pty.output();
    // UTF-8 of the block symbols U+2580-U+259F; the full block is U+2588.
    const bool partial = std::regex_search(out, std::regex("\xE2\x96[\x80-\x87\x89-\x9F]"));
    EXPECT_EQ(partial, !whole) << out;
    if (whole) {
      EXPECT_NE(out.find("\u2588"), std::string::npos) << out;
      EXPECT_FALSE(std::regex_search(out, std::regex("[[;](10[0-7]|4[1-7])[;m]")))
          << out;  // only black behind
    }
  }
}

TEST(TermPlatform, WithoutAScreenOfItsOwnTheScreenIsClearedAtTheEnd) {
  Pty pty;
  TermOptions options;
  options.clearAtEnd = true;
  TermPlatform term(pty.slave(), pty.slave(), options);
  term.present(IndexedFrame{});
  pty.output();
  term.shutdown();
  EXPECT_EQ(pty.output(), std::string(kLeave) + "\x1B[H\x1B[2J");
}

TEST(TermPlatform, ColourTermChoosesTrueColour) {
  EXPECT_TRUE(termOptionsFromEnvironment("truecolor").trueColour);
  EXPECT_TRUE(termOptionsFromEnvironment("24bit").trueColour);
  EXPECT_FALSE(termOptionsFromEnvironment("").trueColour);
  // getenv returns null for an unset variable, so null has to be accepted.
  EXPECT_FALSE(termOptionsFromEnvironment(nullptr).trueColour);
  EXPECT_FALSE(termOptionsFromEnvironment("256color").trueColour);
}

TEST(TermPlatform, LargerTerminalShowsThePictureCentred) {
  // There are 21 columns and 6 rows to spare. Half of each, rounded down, is 10 and 3, so the
  // picture's first cell lands in row 4, column 11.
  Pty pty(101, 31);
  TermPlatform term(pty.slave(), pty.slave(), {});
  IndexedFrame frame{};
  drawGlyph(frame, 0, 0, 'Q', 15);
  term.present(frame);
  EXPECT_NE(pty.output().find("\x1B[4;11H\x1B[97;40mQ"), std::string::npos);
}

TEST(TermPlatform, SmallTerminalShowsOneLineAskingForMore) {
  Pty pty(70, 20);
  TermPlatform term(pty.slave(), pty.slave(), {});
  IndexedFrame frame{};
  drawGlyph(frame, 0, 0, 'Q', 15);
  term.present(frame);
  const std::string out = pty.output();
  EXPECT_NE(out.find("80x25"), std::string::npos);
  EXPECT_NE(out.find("70x20"), std::string::npos);
  // Works only as long as the message itself contains no capital Q.
  EXPECT_EQ(out.find('Q'), std::string::npos);
  drawGlyph(frame, 0, 0, 'R', 15);
  term.present(frame);
  EXPECT_EQ(pty.output(), "");  // the message stays; nothing is drawn under it
}

TEST(TermPlatform, ShutdownGivesTheTerminalBackExactly) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  {
    // The inner scope makes the destructor run as well before the settings are read back.
    TermPlatform term(pty.slave(), pty.slave(), {});
    termios during{};
    tcgetattr(pty.slave(), &during);
    // Without ICANON keys arrive before Enter is pressed, without ECHO they do not appear on the
    // picture, and without ISIG Ctrl+C arrives as byte 3 instead of raising a signal.
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    term.present(IndexedFrame{});
    // Throws away the drawing, so that the next read holds what shutdown wrote.
    pty.output();
    term.shutdown();
    EXPECT_TRUE(pty.output().ends_with(kLeave));
  }
  termios after{};
  tcgetattr(pty.slave(), &after);
  // Compared field by field, so a failure names the setting that was not restored.
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
  EXPECT_EQ(pty.output(), "");  // the destructor after shutdown writes nothing more
}

TEST(TermPlatform, KeysSignalsAndHangUpReachTheSink) {
  Pty pty;
  TermPlatform term(pty.slave(), pty.slave(), {});
  Recorder sink;
  pty.type("\x1B[Ab");
  term.takeInput(term.now() + 1'000'000, sink);
  EXPECT_EQ(sink.events,
            (std::vector<KeyEvent>{{KeyEvent::Kind::Press, 0, 0x48}, {KeyEvent::Kind::Press, 'b', 0x30}}));

  sink.events.clear();
  // The handler has run by the time raise returns. It must be the platform's own, since the
  // default action would end the test process.
  std::raise(SIGTERM);
  term.takeInput(term.now() + 1'000'000, sink);
  EXPECT_EQ(sink.events, kQuit);

  // Typed while the program is busy: still decoded, with the time it came.
  sink.events.clear();
  pty.type("\x1B");
  // Each sleep picks up what was typed before it, which keeps Esc and 1 in separate reads.
  // Collected together at the end, they would look like Alt+1.
  term.sleepUntil(term.now() + 20'000);
  pty.type("1");
  term.sleepUntil(term.now() + 20'000);
  term.takeInput(term.now() + 1'000'000, sink);
  EXPECT_EQ(sink.events,
            (std::vector<KeyEvent>{{KeyEvent::Kind::Press, 27, 0x01}, {KeyEvent::Kind::Press, '1', 0x02}}));

  sink.events.clear();
  // Comes last, because nothing can be typed on this terminal afterwards.
  pty.hangUp();
  term.takeInput(term.now() + 1'000'000, sink);
  EXPECT_EQ(sink.events, kQuit);
}

struct WakeCase {
  const char* name;
  std::function<void(Pty&)> arrive;  // done 30 ms into the sleep
  bool ends;                         // the sleep ends early
  std::vector<KeyEvent> expected;    // then handed over by a takeInput that does not wait
};

// What ends a long sleep and is delivered at once by the next look; a resize
// or nothing at all lets it run to its end.
TEST(TermPlatform, SleepUntilInputEndsOnAKeyAndKeepsItForTakeInput) {
  const WakeCase cases[] = {
      {"a key", [](Pty& p) { p.type("b"); }, true, {{KeyEvent::Kind::Press, 'b', 0x30}}},
      {"a sequence", [](Pty& p) { p.type("\x1B[A"); }, true, {{KeyEvent::Kind::Press, 0, 0x48}}},
      // Ends only once the Esc can no longer begin a sequence.
      {"a lone Esc", [](Pty& p) { p.type("\x1B"); }, true, {{KeyEvent::Kind::Press, 27, 0x01}}},
      {"SIGTERM", [](Pty&) { kill(getpid(), SIGTERM); }, true, kQuit},
      {"a hang-up", [](Pty& p) { p.hangUp(); }, true, kQuit},
      {"a resize", [](Pty&) { kill(getpid(), SIGWINCH); }, false, {}},
      {"nothing", [](Pty&) {}, false, {}},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    TermPlatform term(pty.slave(), pty.slave(), {});
    // Ten seconds when the event should cut the sleep short, which leaves a slow machine ample
    // room below the half-length limit; 0.3 seconds when the sleep must run out, to keep the test
    // quick.
    const Micros length = c.ends ? 10'000'000 : 300'000;
    const Micros start = term.now();
    // The event has to come from another thread, since this one is blocked in the sleep. The
    // signals are sent to the process with kill, so either thread may receive them and the sleep
    // must notice all the same.
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      c.arrive(pty);
    });
    const bool ended = term.sleepUntilInput(start + length);
    const Micros slept = term.now() - start;
    // The thread holds references to c and pty, so it must finish before this pass of the loop
    // ends.
    other.join();
    EXPECT_EQ(ended, c.ends);
    if (c.ends) {
      EXPECT_LT(slept, length / 2);
    } else {
      EXPECT_GE(slept, length);
    }
    Recorder sink;
    // With the current time as its deadline the call cannot wait, so the event has to be one that
    // the sleep kept.
    term.takeInput(term.now(), sink);
    EXPECT_EQ(sink.events, c.expected);
  }
}

TEST(TermPlatform, OnlyOneTerminalAtATimeAndOnlyATerminal) {
  Pty pty;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // A pipe is not a terminal. The refused platform does not take over the descriptors, which the
  // test closes itself.
  EXPECT_THROW(TermPlatform(pipeFds[0], pipeFds[1], {}), std::runtime_error);
  close(pipeFds[0]);
  close(pipeFds[1]);
  // Also shows that the refused attempt above did not use up the one permitted place.
  TermPlatform term(pty.slave(), pty.slave(), {});
  Pty other;
  // This terminal is real and unused, so the reason left for refusing it is that term still
  // exists.
  EXPECT_THROW(TermPlatform(other.slave(), other.slave(), {}), std::runtime_error);
}

}  // namespace
}  // namespace zuh::platform
