// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The Win32 window backend, for zuhquiz.exe.
//
// What it does of what a backend can (the same list in every backend):
//  [X] Picture: a paletted DIB, stretched by GDI with nearest-neighbour
//      pixels to the 4:3 shape of the screen it was made for, by a whole
//      multiple of 640x480 where one fits, letterboxed in colour 0
//      (picture_box.h). Resizable; Alt+Enter toggles a borderless full
//      screen on the window's monitor. Per-monitor DPI aware (the manifest).
//  [X] Changed rows only: a frame paints only the rows that changed
//      (changed_rows.h).
//  [X] PC keys: scan codes from the key messages (win32_keys.h). Alt alone
//      and F10 go to the game, not to the system menu; Alt+F4 closes the
//      window.
//  [X] Layout's characters: from WM_CHAR, in code page 866.
//  [X] Pause and Ctrl+Break.
//  [X] Lone modifiers: Shift, Ctrl, Alt and the lock keys alone.
//  [X] Bell: a short tone (bell_tone.h) through waveOut, silent without a
//      device.
//  [X] Ending: closing the window ends the program like Esc.
//  [X] Waits woken by input: waits sleep in MsgWaitForMultipleObjectsEx on
//      a high-resolution waitable timer, so a key wakes even a busy sleep,
//      and the program answers it ahead of real time (input_lead.h).
//  [X] Icon: from the program's resources.
//  [ ] Mouse, clipboard, gamepad.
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
