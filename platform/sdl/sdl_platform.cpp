#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/cp866.h"
#include "platform/ega_palette.h"

namespace zuh::platform {
namespace {

struct ScancodeMapping {
  SDL_Scancode sdl;
  PcKey pc;
};

constexpr ScancodeMapping kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Esc}, {SDL_SCANCODE_1, PcKey::Digit1}, {SDL_SCANCODE_2, PcKey::Digit2},
    {SDL_SCANCODE_3, PcKey::Digit3}, {SDL_SCANCODE_4, PcKey::Digit4}, {SDL_SCANCODE_5, PcKey::Digit5},
    {SDL_SCANCODE_6, PcKey::Digit6}, {SDL_SCANCODE_7, PcKey::Digit7}, {SDL_SCANCODE_8, PcKey::Digit8},
    {SDL_SCANCODE_9, PcKey::Digit9}, {SDL_SCANCODE_0, PcKey::Digit0}, {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals}, {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab}, {SDL_SCANCODE_Q, PcKey::Q}, {SDL_SCANCODE_W, PcKey::W},
    {SDL_SCANCODE_E, PcKey::E}, {SDL_SCANCODE_R, PcKey::R}, {SDL_SCANCODE_T, PcKey::T},
    {SDL_SCANCODE_Y, PcKey::Y}, {SDL_SCANCODE_U, PcKey::U}, {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O}, {SDL_SCANCODE_P, PcKey::P}, {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket}, {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_LCTRL, PcKey::LeftCtrl}, {SDL_SCANCODE_A, PcKey::A}, {SDL_SCANCODE_S, PcKey::S},
    {SDL_SCANCODE_D, PcKey::D}, {SDL_SCANCODE_F, PcKey::F}, {SDL_SCANCODE_G, PcKey::G},
    {SDL_SCANCODE_H, PcKey::H}, {SDL_SCANCODE_J, PcKey::J}, {SDL_SCANCODE_K, PcKey::K},
    {SDL_SCANCODE_L, PcKey::L}, {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe}, {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_LSHIFT, PcKey::LeftShift}, {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::Backslash}, {SDL_SCANCODE_Z, PcKey::Z},
    {SDL_SCANCODE_X, PcKey::X}, {SDL_SCANCODE_C, PcKey::C}, {SDL_SCANCODE_V, PcKey::V},
    {SDL_SCANCODE_B, PcKey::B}, {SDL_SCANCODE_N, PcKey::N}, {SDL_SCANCODE_M, PcKey::M},
    {SDL_SCANCODE_COMMA, PcKey::Comma}, {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash}, {SDL_SCANCODE_RSHIFT, PcKey::RightShift},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply}, {SDL_SCANCODE_LALT, PcKey::LeftAlt},
    {SDL_SCANCODE_SPACE, PcKey::Space}, {SDL_SCANCODE_CAPSLOCK, PcKey::CapsLock},
    {SDL_SCANCODE_F1, PcKey::F1}, {SDL_SCANCODE_F2, PcKey::F2}, {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4}, {SDL_SCANCODE_F5, PcKey::F5}, {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7}, {SDL_SCANCODE_F8, PcKey::F8}, {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10}, {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock}, {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8}, {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus}, {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5}, {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus}, {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2}, {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0}, {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_F11, PcKey::F11}, {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter}, {SDL_SCANCODE_RCTRL, PcKey::RightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide}, {SDL_SCANCODE_PRINTSCREEN, PcKey::PrintScreen},
    {SDL_SCANCODE_SYSREQ, PcKey::PrintScreen}, {SDL_SCANCODE_RALT, PcKey::RightAlt},
    {SDL_SCANCODE_PAUSE, PcKey::Pause}, {SDL_SCANCODE_HOME, PcKey::Home}, {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp}, {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right}, {SDL_SCANCODE_END, PcKey::End}, {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown}, {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
};

std::optional<PcKey> pcKeyOf(SDL_Scancode s) {
  for (const auto& m : kScancodes)
    if (m.sdl == s) return m.pc;
  return std::nullopt;
}

Modifiers modifiersOf(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
          (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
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

constexpr int kBellRate = 22050;

}  // namespace

struct SdlPlatform::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  bool audioTried = false;
  std::array<Uint32, kScreenWidth * kScreenHeight> argb{};
};

SdlPlatform::SdlPlatform(const std::string& title) : sdl_(std::make_unique<Sdl>()) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());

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

  // Software rendering is cheap where there is no GPU, and the picture is
  // small; a user may still choose a driver with SDL_RENDER_DRIVER.
  const Uint32 flags = SDL_GetHint(SDL_HINT_RENDER_DRIVER) ? 0u : Uint32{SDL_RENDERER_SOFTWARE};
  sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, flags);
  if (!sdl_->renderer) throw std::runtime_error(std::string("SDL could not render: ") + SDL_GetError());
  sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidth, kScreenHeight);
  if (!sdl_->texture) throw std::runtime_error(std::string("SDL could not make a texture: ") + SDL_GetError());
  SDL_SetTextureScaleMode(sdl_->texture, SDL_ScaleModeNearest);
  SDL_StartTextInput();
  for (auto& p : sdl_->argb) p = 0xFF000000u;
  redraw();
}

SdlPlatform::~SdlPlatform() { shutdown(); }

void SdlPlatform::shutdown() {
  if (!sdl_) return;
  if (sdl_->audio) SDL_CloseAudioDevice(sdl_->audio);
  if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
  if (sdl_->renderer) SDL_DestroyRenderer(sdl_->renderer);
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

void SdlPlatform::present(const IndexedFrame& frame) {
  if (!sdl_) return;
  for (std::size_t i = 0; i < frame.size(); ++i) sdl_->argb[i] = 0xFF000000u | kEgaPalette[frame[i] & 15];
  SDL_UpdateTexture(sdl_->texture, nullptr, sdl_->argb.data(), kScreenWidth * 4);
  redraw();
}

void SdlPlatform::redraw() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_->renderer, &w, &h);
  const SDL_Rect dst = pictureRect(w, h);
  SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &dst);
  SDL_RenderPresent(sdl_->renderer);
}

void SdlPlatform::bell() {
  if (!sdl_) return;
  if (!sdl_->audioTried) {
    sdl_->audioTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kBellRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      sdl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      if (sdl_->audio) SDL_PauseAudioDevice(sdl_->audio, 0);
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
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw();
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
          sink.onKeyEvent({KeyEvent::Kind::Press, b,
                           stroke ? static_cast<std::uint8_t>(static_cast<int>(stroke->key) & 0xFF)
                                  : std::uint8_t{0}});
        }
        any = true;
      }
      return any;
    }
    default:
      return false;
  }
}

void SdlPlatform::takeInput(Micros until, InputSink& sink) {
  if (!sdl_) return;
  bool delivered = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) delivered |= handle(&e, sink);
  if (pendingKey_) {
    flushPendingKey(sink);
    delivered = true;
  }
  while (!delivered) {
    const Micros left = until - now();
    if (left <= 0) return;
    const int ms = static_cast<int>(std::min<Micros>((left + 999) / 1000, 1000 * 60));
    if (!SDL_WaitEventTimeout(&e, ms)) continue;
    delivered |= handle(&e, sink);
    while (SDL_PollEvent(&e)) delivered |= handle(&e, sink);
    if (pendingKey_) {
      flushPendingKey(sink);
      delivered = true;
    }
  }
}

}  // namespace zuh::platform
