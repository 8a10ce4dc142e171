// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The Win32 window backend, for zuhquiz.exe.
//
//  [X] The 640x350 picture as a paletted DIB, stretched by GDI with
//      nearest-neighbour pixels to the 4:3 shape of the screen it was made
//      for, by a whole multiple of 640x480 where one fits, letterboxed in
//      colour 0. Resizable; Alt+Enter toggles a borderless full screen on
//      the window's monitor. Per-monitor DPI aware (the manifest).
//  [X] Scan codes from the key messages; characters from WM_CHAR, so that
//      the player's own layout types them (win32_keys.h).
//  [X] Alt alone and F10 go to the game, not to the system menu; Alt+F4
//      closes the window.
//  [X] Closing the window is a Quit event.
//  [X] Waits sleep in MsgWaitForMultipleObjectsEx on a high-resolution
//      waitable timer, so that a key wakes even a busy sleep.
//  [X] The bell: a short tone through waveOut, silent without a device.
//  [ ] No clipboard, no mouse, no gamepad.
#include <memory>
#include <string>

#include "platform/platform.h"

namespace zuh::platform {

class Win32Platform final : public Platform {
 public:
  // Opens the window; throws std::runtime_error when Windows cannot.
  explicit Win32Platform(const std::wstring& title);
  ~Win32Platform() override;

  Micros now() override;
  void takeInput(Micros until, InputSink& sink) override;
  void sleepUntil(Micros until) override;
  bool sleepUntilInput(Micros until) override;
  Micros inputLead() const override;
  void present(const IndexedFrame& frame) override;
  void bell() override;
  void shutdown() override;

  struct Window;

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace zuh::platform
