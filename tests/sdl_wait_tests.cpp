// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The window's waits on a real X server (tests/under_xvfb.py gives them one).
// Xlib talks to the server through XCB, which reads whatever has arrived on
// the connection whenever it writes a request or waits for a reply, and
// keeps the events in a queue of its own until Xlib asks for them. Xlib's
// own calls mostly move them on at once; an event that XCB holds is on
// neither the connection nor in the queue that XQLength counts. A wait must
// end for an event wherever it is, or a close or a key sleeps unseen.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/x11_wait.h"
// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace zuh::platform {

// For gtest's messages (found by argument-dependent lookup).
void PrintTo(XWoken w, std::ostream* out);
void PrintTo(XWoken w, std::ostream* out) {
  *out << (w == XWoken::Timeout ? "Timeout" : w == XWoken::Display ? "Display" : "Other");
}

namespace {

constexpr int kLongWaitMs = 3000;  // a failing wait ends here, not after the game's minute

// Another client's connection, as a window manager or the user's keyboard.
class Sender {
 public:
  Sender() : d_(XOpenDisplay(nullptr)) {}
  ~Sender() {
    if (d_) XCloseDisplay(d_);
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  Display* display() const { return d_; }

  // As a window manager asks a window to close.
  void close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d_, w, False, NoEventMask, &e);
    delivered();
  }

  void pressEsc(Window w) {
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d_);
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d_, XK_Escape);
    XSendEvent(d_, w, False, KeyPressMask, &e);
    delivered();
  }

 private:
  // Once the server has answered this round trip it has sent the event on.
  void delivered() { XSync(d_, False); }

  Display* d_;
};

bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

class Pipe {
 public:
  Pipe() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int readEnd() const { return fds_[0]; }
  void wake() { [[maybe_unused]] const auto n = ::write(fds_[1], "", 1); }

 private:
  int fds_[2];
};

// Where the event is when the wait begins.
enum class Held { OnTheConnection, BelowXlib, InXlibsQueue, OtherFdToo };

struct WaitCase {
  const char* name;
  Held held;
  XWoken expected;
};

TEST(XWaitTest, EndsAtOnceForAnEventWhereverXlibHoldsIt) {
  const WaitCase cases[] = {
      {"on the connection", Held::OnTheConnection, XWoken::Display},
      {"read below Xlib", Held::BelowXlib, XWoken::Display},
      {"read by a reply", Held::InXlibsQueue, XWoken::Display},
      {"the other descriptor", Held::OtherFdToo, XWoken::Other},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Display* game = XOpenDisplay(nullptr);
    ASSERT_NE(game, nullptr) << "no X server";
    const Window w = XCreateSimpleWindow(game, DefaultRootWindow(game), 0, 0, 64, 48, 0, 0, 0);
    XSync(game, False);
    Sender sender;
    Pipe other;
    if (c.held == Held::OtherFdToo) {
      other.wake();
    } else {
      sender.close(w);
      ASSERT_TRUE(readable(ConnectionNumber(game), 2000)) << "the event never reached the connection";
    }
    if (c.held == Held::BelowXlib) {
      // A round trip of XCB's own reads the event into XCB's queue.
      xcb_connection_t* below = XGetXCBConnection(game);
      std::free(xcb_get_input_focus_reply(below, xcb_get_input_focus(below), nullptr));
      ASSERT_EQ(XQLength(game), 0);
      ASSERT_FALSE(readable(ConnectionNumber(game), 0));
    } else if (c.held == Held::InXlibsQueue) {
      XSync(game, False);
      ASSERT_GT(XQLength(game), 0);
    }

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(waitOnX(game, other.readEnd(), kLongWaitMs), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLongWaitMs / 2))
        << "slept with the event waiting";
    if (c.expected == XWoken::Display) {
      ASSERT_GT(XPending(game), 0);
      XEvent e;
      XNextEvent(game, &e);
      EXPECT_EQ(e.type, ClientMessage);
    }
    XCloseDisplay(game);
  }
}

TEST(XWaitTest, SleepsForItsTimeWithNothingToWake) {
  Display* game = XOpenDisplay(nullptr);
  ASSERT_NE(game, nullptr) << "no X server";
  Pipe other;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(waitOnX(game, other.readEnd(), 50), XWoken::Timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  XCloseDisplay(game);
}

// The same through the window itself: a frame presented makes a round trip,
// and both waits still end for what it read in.

constexpr char kTitle[] = "zuhquiz wait test";

struct Recorder final : InputSink {
  std::vector<KeyEvent> events;
  void onKeyEvent(const KeyEvent& e) override { events.push_back(e); }
};

Window findWindow(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool found = std::strcmp(name, title) == 0;
    XFree(name);
    if (found) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = findWindow(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

IndexedFrame frameFilledWith(std::uint8_t colour) {
  IndexedFrame f;
  f.fill(colour);
  return f;
}

enum class Act { Close, Esc };
enum class Wait { TakeInput, SleepUntilInput };

struct WindowCase {
  const char* name;
  Act act;
  Wait wait;
  KeyEvent expected;
};

TEST(SdlWaitTest, BothWaitsEndForAnEventReadInByAFrame) {
  const WindowCase cases[] = {
      {"close, taking input", Act::Close, Wait::TakeInput, {KeyEvent::Kind::Quit, 0, 0}},
      {"close, sleeping", Act::Close, Wait::SleepUntilInput, {KeyEvent::Kind::Quit, 0, 0}},
      {"Esc, taking input", Act::Esc, Wait::TakeInput, {KeyEvent::Kind::Press, 27, 1}},
      {"Esc, sleeping", Act::Esc, Wait::SleepUntilInput, {KeyEvent::Kind::Press, 27, 1}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SdlPlatform window(kTitle);
    window.present(frameFilledWith(1));
    Sender sender;
    const Window w = findWindow(sender.display(), DefaultRootWindow(sender.display()), kTitle);
    ASSERT_NE(w, 0u);
    // What the opening of the window brought (exposure, focus), taken.
    Recorder opening;
    for (int i = 0; i < 20; ++i) window.takeInput(window.now() + 20'000, opening);

    if (c.act == Act::Close)
      sender.close(w);
    else
      sender.pressEsc(w);
    window.present(frameFilledWith(2));

    Recorder got;
    const Micros until = window.now() + Micros{kLongWaitMs} * 1000;
    if (c.wait == Wait::TakeInput) {
      window.takeInput(until, got);
    } else {
      EXPECT_TRUE(window.sleepUntilInput(until)) << "slept to the end with the event waiting";
      window.takeInput(window.now(), got);
    }
    EXPECT_LT(window.now(), until) << "the wait ran to its end";
    ASSERT_FALSE(got.events.empty()) << "the event never came";
    EXPECT_EQ(got.events.front(), c.expected);
  }
}

}  // namespace
}  // namespace zuh::platform
