// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The web page backend, for a build with emscripten and Asyncify.
//
// What it does of what a backend can (the same list in every backend):
//  [X] Picture: in a canvas, drawn with putImageData; the page scales it to
//      4:3 with crisp pixels. The screen's text kept in an element, row by
//      row, for screen readers and for copying; rewritten only where the
//      text changed.
//  [X] Changed rows only: only the rows that changed are drawn
//      (changed_rows.h).
//  [X] PC keys: KeyboardEvent.code as the PC key (web_keys.h); keys touched
//      on the page's touch bar come as the same keydowns.
//  [X] Layout's characters: KeyboardEvent.key as the layout's character;
//      text from a phone's keyboard (input events, no key) as the presses
//      of the keys that type it.
//  [X] Pause and Ctrl+Break.
//  [X] Lone modifiers: Shift, Ctrl, Alt and the lock keys alone.
//  [X] Bell: a Web Audio tone of the same pitch and length as the windows'
//      (bell_tone.h), once the browser allows sound.
//  [X] Ending: a page cannot close itself: the end of the program is shown
//      by the page, which offers to start again.
//  [X] Waits woken by input: every wait yields to the browser and wakes on
//      a key, with no animation loop, so a waiting screen costs almost
//      nothing and the program answers a key ahead of real time
//      (input_lead.h).
//  [ ] Icon: the site's (site/), not the page's.
//  [ ] Mouse, clipboard, gamepad.
// Besides: the recording of the game kept by the page, saved at any moment.
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace zuh::platform {

class WebPlatform final : public Platform {
 public:
  WebPlatform();
  ~WebPlatform() override;

  Micros now() override;
  void takeInput(Micros until, InputSink& sink) override;
  void sleepUntil(Micros until) override;
  bool sleepUntilInput(Micros until) override;
  Micros inputLead() const override;
  void present(const IndexedFrame& frame) override;
  void bell() override;
  void shutdown() override;

  // Shows the page's closing note: the program ended with `status`, or
  // failed with `error` when it is not empty.
  void showEnd(int status, const char* error);
  // Adds to the text the page keeps of the game's recording, which it
  // saves as a file when the player asks.
  void keepRecord(std::string_view text);

 private:
  struct Page;
  bool deliverQueued(InputSink& sink);  // true when something was delivered
  void wait(Micros until, bool wakeOnKey);

  std::unique_ptr<Page> page_;
  double start_ = 0;    // milliseconds of the page's clock at the start
  double yielded_ = 0;  // when the browser last had a turn
};

}  // namespace zuh::platform
