// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// The web page backend, for a build with emscripten and Asyncify.
//
//  [X] The 640x350 picture in a canvas, drawn with putImageData, only the
//      rows that changed; the page scales it to 4:3 with crisp pixels.
//  [X] Keys from the page's keydown events: KeyboardEvent.code as the PC
//      key, KeyboardEvent.key as the layout's character (web_keys.h).
//  [X] Keys touched on the page's touch bar come as the same keydowns, and
//      text from a phone's keyboard (input events, no key) as the presses
//      of the keys that type it.
//  [X] Every wait yields to the browser and wakes on a key: a waiting screen
//      costs almost nothing, with no animation loop, even when the program
//      polls for keys on a picture that does not change.
//  [X] The screen's text kept in an element, row by row, for screen readers
//      and for copying; rewritten only where the text changed.
//  [X] The bell as a short Web Audio tone, once the browser allows sound.
//  [X] The recording of the game kept by the page, saved at any moment.
//  [ ] A page cannot close itself: the end of the program is shown by the
//      page, which offers to start again.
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
