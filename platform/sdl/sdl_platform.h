// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The SDL2 window backend.
//
// What it does of what a backend can (the same list in every backend):
//  [X] Picture: scaled with crisp pixels to any window size, at the 4:3
//      shape of the screen it was made for (each pixel about 1.37 times
//      taller than wide), letterboxed in colour 0 (picture_box.h).
//      Resizable; Alt+Enter toggles full screen. No display: the
//      constructor throws instead of falling back to a driver that draws
//      into memory, unless SDL_VIDEODRIVER names it.
//  [X] Changed rows only: a frame redraws and sends to the display only the
//      rows that changed (changed_rows.h).
//  [X] PC keys: host keys as PC scan codes (sdl_keys.h).
//  [X] Layout's characters: from SDL's text input, in code page 866.
//  [X] Pause and Ctrl+Break.
//  [X] Lone modifiers: Shift, Ctrl, Alt and the lock keys alone.
//  [X] Bell: a short tone (bell_tone.h), silent when there is no audio
//      device, with one line on stderr and none from the sound libraries.
//  [X] Ending: closing the window, SIGINT, SIGTERM, SIGHUP and SIGQUIT end
//      the program like Esc, with status 0 whatever the game was waiting in,
//      from the moment the window shows; one ignored at the start stays so
//      (signal_pipe.h). The X server going away ends it with status 1 and
//      one line.
//  [X] Waits woken by input: waits sleep until an event (on X, in a poll of
//      the connection), so an idle screen costs almost nothing, and a key
//      wakes even a busy sleep, so that the program answers it ahead of
//      real time (input_lead.h).
//  [X] Icon: for the title bar and the desktop's window switcher.
//  [ ] Mouse, clipboard, gamepad.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/kit/signal_pipe.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"

namespace zuh::platform {

// A square picture, rows from the top, four bytes a pixel: red, green, blue
// and alpha. No pixels, no icon.
struct WindowIcon {
  int size = 0;
  std::span<const std::uint8_t> rgba;
};

class SdlPlatform final : public Platform {
 public:
  // Opens the window; throws std::runtime_error when SDL cannot, or when
  // there is no display ("no display: ..."), and std::invalid_argument for
  // an icon whose pixels do not fill its size.
  explicit SdlPlatform(const std::string& title, WindowIcon icon = {});
  ~SdlPlatform() override;

  Micros now() override;
  void takeInput(Micros until, InputSink& sink) override;
  void sleepUntil(Micros until) override;
  bool sleepUntilInput(Micros until) override;
  Micros inputLead() const override;
  void present(const IndexedFrame& frame) override;
  void bell() override;
  void shutdown() override;

 private:
  struct Sdl;
  bool handle(const void* event, InputSink& sink);  // true when something was delivered
  bool handleQueued(InputSink& sink);               // every event waiting now; the same result
  void redraw();
  bool endAsked() const;
  void forgetEndAsked();
  void openWindow(const std::string& title, const WindowIcon& icon);

  std::unique_ptr<Sdl> sdl_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  SdlKeyReader keys_;
  // From before the window shows to its end: a signal sent as soon as the
  // window can be seen finds the game ready to end cleanly.
  std::optional<SignalPipe> signals_;
};

}  // namespace zuh::platform
