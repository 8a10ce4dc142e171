// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/cp866.h"
#include "platform/ega_palette.h"
#ifdef ZUH_HAVE_XLIB
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_wait.h"
#endif

namespace zuh::platform {
namespace {

struct ScancodeMapping {
  SDL_Scancode sdl;
  PcKey pc;
};

constexpr ScancodeMapping kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Esc},
    {SDL_SCANCODE_1, PcKey::Digit1},
    {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4},
    {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7},
    {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0},
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_Q, PcKey::Q},
    {SDL_SCANCODE_W, PcKey::W},
    {SDL_SCANCODE_E, PcKey::E},
    {SDL_SCANCODE_R, PcKey::R},
    {SDL_SCANCODE_T, PcKey::T},
    {SDL_SCANCODE_Y, PcKey::Y},
    {SDL_SCANCODE_U, PcKey::U},
    {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O},
    {SDL_SCANCODE_P, PcKey::P},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_LCTRL, PcKey::LeftCtrl},
    {SDL_SCANCODE_A, PcKey::A},
    {SDL_SCANCODE_S, PcKey::S},
    {SDL_SCANCODE_D, PcKey::D},
    {SDL_SCANCODE_F, PcKey::F},
    {SDL_SCANCODE_G, PcKey::G},
    {SDL_SCANCODE_H, PcKey::H},
    {SDL_SCANCODE_J, PcKey::J},
    {SDL_SCANCODE_K, PcKey::K},
    {SDL_SCANCODE_L, PcKey::L},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_LSHIFT, PcKey::LeftShift},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_Z, PcKey::Z},
    {SDL_SCANCODE_X, PcKey::X},
    {SDL_SCANCODE_C, PcKey::C},
    {SDL_SCANCODE_V, PcKey::V},
    {SDL_SCANCODE_B, PcKey::B},
    {SDL_SCANCODE_N, PcKey::N},
    {SDL_SCANCODE_M, PcKey::M},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_RSHIFT, PcKey::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_LALT, PcKey::LeftAlt},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_CAPSLOCK, PcKey::CapsLock},
    {SDL_SCANCODE_F1, PcKey::F1},
    {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4},
    {SDL_SCANCODE_F5, PcKey::F5},
    {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7},
    {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_RCTRL, PcKey::RightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide},
    {SDL_SCANCODE_PRINTSCREEN, PcKey::PrintScreen},
    {SDL_SCANCODE_SYSREQ, PcKey::PrintScreen},
    {SDL_SCANCODE_RALT, PcKey::RightAlt},
    {SDL_SCANCODE_PAUSE, PcKey::Pause},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
};

std::optional<PcKey> pcKeyOf(SDL_Scancode s) {
  for (const auto& m : kScancodes)
    if (m.sdl == s) return m.pc;
  return std::nullopt;
}

Modifiers modifiersOf(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CAPS) != 0,
          (mod & KMOD_NUM) != 0};
}

std::vector<std::uint8_t> cp866FromUtf8(const char* text) {
  std::vector<std::uint8_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    char32_t c = *s;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra ? (0x3Fu >> extra) : 0x7Fu;
    ++s;
    for (; extra > 0 && (*s & 0xC0) == 0x80; --extra, ++s) c = (c << 6) | (*s & 0x3Fu);
    if (auto b = unicodeToCp866(c)) out.push_back(*b);
  }
  return out;
}

// The picture's place in the window: the largest 4:3 rectangle, centred.
SDL_Rect pictureRect(int w, int h) {
  int pw = w, ph = w * 3 / 4;
  if (ph > h) ph = h, pw = h * 4 / 3;
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// Window managers take the icon from the window at once; SDL keeps no
// reference to the surface. A window without one is no failure.
void setWindowIcon(SDL_Window* window, const WindowIcon& icon) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.size, icon.size,
                                         32, icon.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

constexpr int kBellRate = 22050;

// Keeps what the libraries under SDL print (ALSA's lines about a missing
// sound card, Wayland's about its runtime directory) off the player's
// terminal while SDL probes for devices; SDL's own error says what failed.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() { restore(); }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// SDL's video drivers that show nothing to anyone.
bool isInvisible(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER (a name, or several separated by commas) names `driver`.
bool askedFor(const char* driver) {
  const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!wanted || !driver) return false;
  const std::size_t length = std::strlen(driver);
  for (const char* at = wanted; *at;) {
    const char* end = std::strchr(at, ',');
    const std::size_t n = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
    if (n == length && SDL_strncasecmp(at, driver, n) == 0) return true;
    if (!end) break;
    at = end + 1;
  }
  return false;
}

std::string noDisplayReason() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX = x && *x, hasWayland = wayland && *wayland;
  if (!hasX && !hasWayland)
    return "neither DISPLAY nor WAYLAND_DISPLAY is set; start the game in a desktop session";
  std::string where;
  if (hasX) where += std::string(" DISPLAY=") + x;
  if (hasWayland) where += std::string(hasX ? " nor" : "") + " WAYLAND_DISPLAY=" + wayland;
  return "no window can be opened at" + where;
}

bool sameRow(const IndexedFrame& a, const IndexedFrame& b, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
  return std::memcmp(a.data() + at, b.data() + at, kScreenWidth) == 0;
}

}  // namespace

struct SdlPlatform::Sdl {
  SDL_Window* window = nullptr;
  SDL_AudioDeviceID audio = 0;
  bool audioTried = false;
  IndexedFrame shown{};  // the picture in the window
  // The surface drawn last: a new one (after a resize) is drawn whole.
  SDL_Surface* surface = nullptr;
  int surfaceW = 0;
  int surfaceH = 0;
  // Worked out once for each surface, not for every frame: the palette in
  // its pixel format and the picture column under each window column.
  std::array<Uint32, 16> colours{};
  std::vector<int> column;
  // Events taken from SDL while the program slept, for the next takeInput.
  std::vector<SDL_Event> held;
  Display* x11 = nullptr;  // the X connection, when the window is on X

  void show(int firstRow, int endRow, bool whole);
};

// Draws the picture rows firstRow to endRow - 1 into the window's own
// surface, scaled by whole source pixels, and sends only the window rows
// that show them to the display. A screen that changes a caption many times
// a second thus costs a band of rows, not a scaled copy of the window.
void SdlPlatform::Sdl::show(int firstRow, int endRow, bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s) return;
  const SDL_Rect pic = pictureRect(s->w, s->h);
  if (s != surface || s->w != surfaceW || s->h != surfaceH) {
    surface = s, surfaceW = s->w, surfaceH = s->h;
    for (std::size_t i = 0; i < colours.size(); ++i)
      colours[i] = SDL_MapRGB(s->format, (kEgaPalette[i] >> 16) & 0xFF, (kEgaPalette[i] >> 8) & 0xFF,
                              kEgaPalette[i] & 0xFF);
    column.resize(static_cast<std::size_t>(std::max(pic.w, 0)));
    for (std::size_t dx = 0; dx < column.size(); ++dx)
      column[dx] = (2 * static_cast<int>(dx) + 1) * kScreenWidth / (2 * pic.w);
    whole = true;
  }
  if (whole) firstRow = 0, endRow = kScreenHeight;
  if (pic.w <= 0 || pic.h <= 0) return;
  if (s->format->BytesPerPixel != 4) {
    // Uncommon depths: SDL converts and scales the whole picture.
    SDL_Surface* argb =
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!argb) return;
    auto* out = static_cast<Uint32*>(argb->pixels);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        out[y * argb->pitch / 4 + x] =
            0xFF000000u | kEgaPalette[shown[static_cast<std::size_t>(y * kScreenWidth + x)] & 15];
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_Rect dst = pic;
    SDL_BlitScaled(argb, nullptr, s, &dst);
    SDL_FreeSurface(argb);
    SDL_UpdateWindowSurface(window);
    return;
  }

  // Each window pixel shows the picture pixel under its centre: window row
  // pic.y + d shows picture row (2d + 1) * kScreenHeight / (2 * pic.h).
  auto firstWindowRow = [&](int row) {
    const int twice = 2 * row * pic.h - kScreenHeight;
    return pic.y + (twice <= 0 ? 0 : (twice + 2 * kScreenHeight - 1) / (2 * kScreenHeight));
  };
  const int top = firstWindowRow(firstRow);
  const int bottom = firstWindowRow(endRow);

  if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  int lastSource = -1;
  Uint32* lastOut = nullptr;
  for (int dy = top; dy < bottom; ++dy) {
    const int sy = (2 * (dy - pic.y) + 1) * kScreenHeight / (2 * pic.h);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + dy * s->pitch) + pic.x;
    if (sy == lastSource) {
      std::memcpy(out, lastOut, static_cast<std::size_t>(pic.w) * 4);
    } else {
      const std::uint8_t* in = shown.data() + static_cast<std::size_t>(sy) * kScreenWidth;
      for (int dx = 0; dx < pic.w; ++dx) out[dx] = colours[in[column[static_cast<std::size_t>(dx)]] & 15];
    }
    lastSource = sy, lastOut = out;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (bottom > top) {
    const SDL_Rect band{pic.x, top, pic.w, bottom - top};
    SDL_UpdateWindowSurfaceRects(window, &band, 1);
  }
}

namespace {

// The signals that end the game like closing its window: SIGHUP is the
// terminal that started it closing. A signal that was ignored when the game
// started (nohup's SIGHUP, a background job's SIGINT and SIGQUIT) stays
// ignored.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Set from the signal handler and read by the waits; the pipe wakes a wait
// on the X connection, which SDL's own pending quit would not.
volatile std::sig_atomic_t gEndAsked = 0;
int gEndWake[2] = {-1, -1};

void askForTheEnd(int) {
  const int saved = errno;
  gEndAsked = 1;
  if (gEndWake[1] >= 0) {
    const ssize_t written = ::write(gEndWake[1], "", 1);
    static_cast<void>(written);  // a full pipe has woken the wait already
  }
  errno = saved;
}

bool endAsked() { return gEndAsked != 0; }

void forgetEndAsked() {
  gEndAsked = 0;
  char drained[16];
  while (gEndWake[0] >= 0 && ::read(gEndWake[0], drained, sizeof drained) > 0) {
  }
}

// The longest a wait goes without looking for a signal's end, where nothing
// else would wake it for one.
constexpr int kEndCheckMs = 100;

}  // namespace

void SdlPlatform::takeEndingSignals() {
  if (gEndWake[0] < 0 && pipe2(gEndWake, O_CLOEXEC | O_NONBLOCK) != 0) gEndWake[0] = gEndWake[1] = -1;
  forgetEndAsked();  // one that came after an earlier window had closed
  struct sigaction action = {};
  action.sa_handler = askForTheEnd;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], nullptr, &previousSignals_[i]);
    signalTaken_[i] = previousSignals_[i].sa_handler != SIG_IGN;
    if (signalTaken_[i]) sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void SdlPlatform::giveBackEndingSignals() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    if (signalTaken_[i]) sigaction(kEndingSignals[i], &previousSignals_[i], nullptr);
  signalTaken_ = {};
}

SdlPlatform::SdlPlatform(const std::string& title, WindowIcon icon) : sdl_(std::make_unique<Sdl>()) {
#ifdef ZUH_HAVE_XLIB
  ignoreEventsSentToDestroyedWindows();
#endif
  if (icon.rgba.size() != static_cast<std::size_t>(icon.size) * static_cast<std::size_t>(icon.size) * 4)
    throw std::invalid_argument("the window icon's pixels do not fill its size");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  {
    const QuietStderr quiet;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
  }
  // Before the window shows: a signal sent as soon as it can be seen must
  // find the game ready to end cleanly. SDL's own handlers are replaced: its
  // quit is only noticed when something else wakes the wait.
  takeEndingSignals();
  try {
    openWindow(title, icon);
  } catch (...) {
    shutdown();
    throw;
  }
}

void SdlPlatform::openWindow(const std::string& title, const WindowIcon& icon) {
  // Without a display SDL falls back to a driver that draws into memory: the
  // game would wait there for keys that nobody can press. Only a user who
  // names such a driver gets it.
#ifdef ZUH_HAVE_XLIB
  endQuietlyWhenTheDisplayGoesAway(title);
#endif
  const char* driver = SDL_GetCurrentVideoDriver();
  if (isInvisible(driver) && !askedFor(driver)) throw std::runtime_error("no display: " + noDisplayReason());

  // The largest whole multiple of 640x480 that fits the desktop comfortably.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
  scale = std::min(scale, 2);
  sdl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                  480 * scale, SDL_WINDOW_RESIZABLE);
  if (!sdl_->window) throw std::runtime_error(std::string("SDL could not open a window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(sdl_->window, 320, 240);
  if (icon.size > 0) setWindowIcon(sdl_->window, icon);

  // The picture goes straight into the window's own surface (no renderer):
  // cheap where there is no GPU, and it lets a frame send only the rows
  // that changed.
  if (!SDL_GetWindowSurface(sdl_->window))
    throw std::runtime_error(std::string("SDL could not draw in the window: ") + SDL_GetError());
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(sdl_->window, &wm) && wm.subsystem == SDL_SYSWM_X11)
    sdl_->x11 = wm.info.x11.display;
  SDL_StartTextInput();
  redraw();
}

SdlPlatform::~SdlPlatform() { shutdown(); }

void SdlPlatform::shutdown() {
  if (!sdl_) return;
  giveBackEndingSignals();
  if (sdl_->audio) SDL_CloseAudioDevice(sdl_->audio);
  if (sdl_->window) SDL_DestroyWindow(sdl_->window);
  SDL_Quit();
  sdl_.reset();
}

Micros SdlPlatform::now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
      .count();
}

void SdlPlatform::sleepUntil(Micros until) {
  std::this_thread::sleep_until(start_ + std::chrono::microseconds(until));
}

bool SdlPlatform::sleepUntilInput(Micros until) {
  if (!sdl_) {
    sleepUntil(until);
    return false;
  }
  const auto isInput = [](const SDL_Event& e) {
    return e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT;
  };
  const auto holdQueued = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl_->held.push_back(e);
    return std::any_of(sdl_->held.begin(), sdl_->held.end(), isInput);
  };
  if (std::any_of(sdl_->held.begin(), sdl_->held.end(), isInput)) return true;
  for (;;) {
    if (endAsked()) return true;
    const Micros left = until - now();
    if (left <= 0) return false;
    // Whole milliseconds, rounded up: the clock wakes once and is at most
    // a millisecond behind.
    const int ms = static_cast<int>(std::min<Micros>((left + 999) / 1000, 1000 * 60));
    if (Display* x = sdl_->x11) {
      const XWoken woken = waitOnX(x, gEndWake[0], ms);
      if (woken == XWoken::Timeout) return false;
      if (woken == XWoken::Display && holdQueued()) return true;
      continue;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, std::min(ms, kEndCheckMs))) {
      if (ms <= kEndCheckMs) return false;
      continue;
    }
    // Kept for the next takeInput, which also takes what came with it.
    sdl_->held.push_back(e);
    if (isInput(e)) return true;
  }
}

// Enough for the longest answer to a key (a screen drawn, and drawn again
// to see that it settled) and short enough that a pause started meanwhile
// is not noticeably longer.
Micros SdlPlatform::inputLead() const { return 250'000; }

void SdlPlatform::present(const IndexedFrame& frame) {
  if (!sdl_) return;
  int first = 0;
  while (first < kScreenHeight && sameRow(frame, sdl_->shown, first)) ++first;
  if (first == kScreenHeight) return;
  int end = kScreenHeight;
  while (sameRow(frame, sdl_->shown, end - 1)) --end;
  const std::size_t from = static_cast<std::size_t>(first) * kScreenWidth;
  const std::size_t to = static_cast<std::size_t>(end) * kScreenWidth;
  std::memcpy(sdl_->shown.data() + from, frame.data() + from, to - from);
  sdl_->show(first, end, false);
}

void SdlPlatform::redraw() { sdl_->show(0, kScreenHeight, true); }

void SdlPlatform::bell() {
  if (!sdl_) return;
  if (!sdl_->audioTried) {
    sdl_->audioTried = true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kBellRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      sdl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      if (sdl_->audio) SDL_PauseAudioDevice(sdl_->audio, 0);
    }
    if (!sdl_->audio) {
      std::string why = SDL_GetError();
      const auto lineBreak = [](char c) { return c == '\n' || c == '\r'; };
      std::replace_if(why.begin(), why.end(), lineBreak, ' ');
      SDL_QuitSubSystem(SDL_INIT_AUDIO);  // and its thread that watches for devices
      quiet.restore();
      std::fprintf(stderr, "zuhquiz: no sound, the bell is silent: %s\n", why.c_str());
    }
  }
  if (!sdl_->audio || SDL_GetQueuedAudioSize(sdl_->audio) > 0) return;
  // 800 Hz for a quarter of a second, a square wave like the PC speaker's.
  std::vector<Sint16> samples(kBellRate / 4);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = ((i * 800 * 2 / kBellRate) % 2) ? 6000 : -6000;
  SDL_QueueAudio(sdl_->audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
}

void SdlPlatform::flushPendingKey(InputSink& sink) {
  if (!pendingKey_) return;
  sink.onKeyEvent(translateKey(*pendingKey_, pendingMods_));
  pendingKey_.reset();
}

bool SdlPlatform::handle(const void* raw, InputSink& sink) {
  const auto& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT:
      flushPendingKey(sink);
      sink.onKeyEvent({KeyEvent::Kind::Quit, 0, 0});
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redraw();
      return false;
    case SDL_KEYDOWN: {
      flushPendingKey(sink);
      const auto key = pcKeyOf(e.key.keysym.scancode);
      const Modifiers mods = modifiersOf(e.key.keysym.mod);
      // The host may still make text of a key pressed with Ctrl or Alt
      // (Ctrl+1 as "1", Alt+A as "a"); the press made here is the whole key.
      swallowText_ = key && (mods.ctrl || mods.alt);
      if (!key) return false;
      if (mods.alt && (*key == PcKey::Enter || *key == PcKey::KeypadEnter) && !e.key.repeat) {
        const bool full = SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      const KeyEvent plain = translateKey(*key, mods);
      // A character key's byte comes from the layout, in the text event that follows.
      const bool typesText = plain.kind == KeyEvent::Kind::Press && plain.character >= 32 &&
                             plain.character < 127 && !mods.ctrl && !mods.alt;
      if (typesText) {
        pendingKey_ = *key;
        pendingMods_ = mods;
        return false;
      }
      sink.onKeyEvent(plain);
      return true;
    }
    case SDL_TEXTINPUT: {
      if (swallowText_ || (SDL_GetModState() & (KMOD_ALT | KMOD_CTRL))) {
        swallowText_ = false;
        return false;
      }
      bool any = false;
      for (std::uint8_t b : cp866FromUtf8(e.text.text)) {
        if (pendingKey_) {
          sink.onKeyEvent(translateKey(*pendingKey_, pendingMods_, b));
          pendingKey_.reset();
        } else {
          // Text with no key behind it (an input method, a tool typing).
          const auto stroke = keyForCharacter(b);
          sink.onKeyEvent(
              {KeyEvent::Kind::Press, b,
               stroke ? static_cast<std::uint8_t>(static_cast<int>(stroke->key) & 0xFF) : std::uint8_t{0}});
        }
        any = true;
      }
      return any;
    }
    default: return false;
  }
}

bool SdlPlatform::handleQueued(InputSink& sink) {
  bool delivered = false;
  // Events taken while the program slept come first, in their order.
  std::vector<SDL_Event> held;
  held.swap(sdl_->held);
  for (const SDL_Event& h : held) delivered |= handle(&h, sink);
  SDL_Event e;
  while (SDL_PollEvent(&e)) delivered |= handle(&e, sink);
  // A key whose text did not come with it is typed as on the US layout.
  if (pendingKey_) {
    flushPendingKey(sink);
    delivered = true;
  }
  if (endAsked()) {
    forgetEndAsked();
    sink.onKeyEvent({KeyEvent::Kind::Quit, 0, 0});
    delivered = true;
  }
  return delivered;
}

void SdlPlatform::takeInput(Micros until, InputSink& sink) {
  if (!sdl_) return;
  bool delivered = handleQueued(sink);
  while (!delivered) {
    const Micros left = until - now();
    if (left <= 0) return;
    const int ms = static_cast<int>(std::min<Micros>((left + 999) / 1000, 1000 * 60));
    if (Display* x = sdl_->x11) {
      waitOnX(x, gEndWake[0], ms);
    } else if (SDL_Event e; SDL_WaitEventTimeout(&e, std::min(ms, kEndCheckMs))) {
      delivered = handle(&e, sink);
    }
    delivered |= handleQueued(sink);
  }
}

}  // namespace zuh::platform
