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
#include "platform/kit/bell_tone.h"
#include "platform/kit/changed_rows.h"
#include "platform/kit/input_lead.h"
#include "platform/kit/picture_box.h"
#ifdef ZUH_HAVE_XLIB
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_wait.h"
#endif

namespace zuh::platform {
namespace {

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
  const PictureBox pic = fourByThreeBox(s->w, s->h);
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
    SDL_Rect dst{pic.x, pic.y, pic.w, pic.h};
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

// The longest a wait goes without looking for a signal's end, where nothing
// else would wake it for one.
constexpr int kEndCheckMs = 100;

}  // namespace

bool SdlPlatform::endAsked() const { return signals_ && signals_->pending(); }

void SdlPlatform::forgetEndAsked() {
  if (signals_) signals_->take();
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
  signals_.emplace(kEndingSignals);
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
  signals_.reset();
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
      const XWoken woken = waitOnX(x, signals_->fd(), ms);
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

Micros SdlPlatform::inputLead() const { return kInputLead; }

void SdlPlatform::present(const IndexedFrame& frame) {
  if (!sdl_) return;
  const RowBand band = changedRows(frame, sdl_->shown);
  if (band.empty()) return;
  copyRows(frame, band, sdl_->shown);
  sdl_->show(band.first, band.end, false);
}

void SdlPlatform::redraw() { sdl_->show(0, kScreenHeight, true); }

void SdlPlatform::bell() {
  if (!sdl_) return;
  if (!sdl_->audioTried) {
    sdl_->audioTried = true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kBellSampleRate;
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
  const std::vector<std::int16_t> samples = bellSamples();
  SDL_QueueAudio(sdl_->audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
}

bool SdlPlatform::handle(const void* raw, InputSink& sink) {
  const auto& e = *static_cast<const SDL_Event*>(raw);
  std::vector<KeyEvent> events;
  switch (e.type) {
    case SDL_QUIT:
      keys_.flush(events);
      events.push_back({KeyEvent::Kind::Quit, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redraw();
      break;
    case SDL_KEYDOWN: {
      const auto key = keys_.keyDown(e.key.keysym.scancode, e.key.keysym.mod, events);
      if (key && (*key == PcKey::Enter || *key == PcKey::KeypadEnter) && (e.key.keysym.mod & KMOD_ALT) &&
          !e.key.repeat) {
        const bool full = SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      break;
    }
    case SDL_TEXTINPUT: keys_.text(e.text.text, static_cast<std::uint16_t>(SDL_GetModState()), events); break;
    default: break;
  }
  for (const KeyEvent& k : events) sink.onKeyEvent(k);
  return !events.empty();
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
  std::vector<KeyEvent> untyped;
  keys_.flush(untyped);
  for (const KeyEvent& k : untyped) sink.onKeyEvent(k);
  delivered |= !untyped.empty();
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
      waitOnX(x, signals_->fd(), ms);
    } else if (SDL_Event e; SDL_WaitEventTimeout(&e, std::min(ms, kEndCheckMs))) {
      delivered = handle(&e, sink);
    }
    delivered |= handleQueued(sink);
  }
}

}  // namespace zuh::platform
