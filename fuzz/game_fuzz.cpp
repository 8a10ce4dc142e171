// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The whole game on a virtual clock, with keys at random moments. Input: a
// byte of mode, then pairs of [gap in steps of 20 ms, key]. Mode bit 0: the
// platform lets the machine answer keys ahead of real time, as the window
// and the terminal do; bit 1: after the keys, the window is closed, which
// must end the program at once; else Esc and Enter are pressed in turn,
// which must lead out of every screen to the end of the program.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/pc_keyboard.h"
#include "platform/platform.h"
#include "shell/program_flow.h"

namespace {

using namespace zuh::platform;

constexpr Micros kGapStep = 20'000;
constexpr Micros kEndingGap = 300'000;
constexpr int kEndingKeys = 60;  // enough to leave the deepest screen many times over

// A key byte: bit 7 is Shift; the rest a main key by its scan code
// (0x01-0x58), an extended key (0x59-0x63), Pause (0x64), Ctrl+Break (0x65),
// or Ctrl and a letter (0x66-0x7F, a to z). fuzz/make_seeds.py writes them.
constexpr PcKey kExtended[] = {PcKey::Up,     PcKey::Down,     PcKey::Left,       PcKey::Right,
                               PcKey::Home,   PcKey::End,      PcKey::Insert,     PcKey::Delete,
                               PcKey::PageUp, PcKey::PageDown, PcKey::KeypadEnter};
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";

KeyEvent keyOf(std::uint8_t b) {
  Modifiers mods;
  mods.shift = b & 0x80;
  const int k = b & 0x7F;
  if (k == 0x64) return {KeyEvent::Kind::Pause, 0, 0};
  if (k == 0x65) return {KeyEvent::Kind::CtrlBreak, 0, 0};
  if (k >= 0x66) {
    mods.ctrl = true;
    return translateKey(keyForCharacter(static_cast<std::uint8_t>(kLetters[k - 0x66]))->key, mods);
  }
  if (k >= 0x59) return translateKey(kExtended[k - 0x59], mods);
  if (k == 0 || (k >= 0x54 && k <= 0x56)) return translateKey(PcKey::LeftShift, {});  // no key there
  return translateKey(static_cast<PcKey>(k), mods);
}

class FuzzPlatform final : public Platform {
 public:
  FuzzPlatform(std::deque<std::pair<Micros, KeyEvent>> events, bool lead, bool close)
      : events_(std::move(events)), lead_(lead ? 250'000 : 0), close_(close) {}

  Micros now() override { return now_; }

  void takeInput(Micros until, InputSink& sink) override {
    watch();
    if (events_.empty()) endTheGame();
    bool any = false;
    while (!events_.empty() && events_.front().first <= now_) {
      sink.onKeyEvent(events_.front().second);
      events_.pop_front();
      any = true;
    }
    if (any) return;
    const Micros next = events_.front().first;
    now_ = std::max(now_, std::min(until, next));
    if (next <= now_) takeInput(now_, sink);
  }

  void sleepUntil(Micros until) override {
    now_ = std::max(now_, until);
    watch();
  }

  bool sleepUntilInput(Micros until) override {
    if (!events_.empty() && events_.front().first < until && lead_ > 0) {
      now_ = std::max(now_, events_.front().first);
      return true;
    }
    sleepUntil(until);
    return false;
  }

  Micros inputLead() const override { return lead_; }
  void present(const IndexedFrame&) override {}
  void bell() override {}
  void shutdown() override {}

 private:
  // The keys are used up: the ending begins.
  void endTheGame() {
    if (ending_) std::abort();  // the game did not end after every key of the ending
    ending_ = true;
    endBy_ = now_ + (kEndingKeys + 2) * kEndingGap;
    Micros at = now_;
    if (close_) {
      events_.push_back({at + kEndingGap, {KeyEvent::Kind::Quit, 0, 0}});
      endBy_ = at + 2 * kEndingGap;
      return;
    }
    for (int i = 0; i < kEndingKeys; ++i)
      events_.push_back({at += kEndingGap, translateKey(i % 2 ? PcKey::Enter : PcKey::Esc, {})});
  }

  // A game that runs on past its ending without looking for keys.
  void watch() const {
    if (ending_ && now_ > endBy_ + 60'000'000) std::abort();
  }

  std::deque<std::pair<Micros, KeyEvent>> events_;
  Micros now_ = 0;
  const Micros lead_;
  const bool close_;
  bool ending_ = false;
  Micros endBy_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::deque<std::pair<Micros, KeyEvent>> events;
  Micros at = 0;
  for (std::size_t i = 1; i + 2 <= size && events.size() < 400; i += 2) {
    at += data[i] * kGapStep;
    events.push_back({at, keyOf(data[i + 1])});
  }
  FuzzPlatform platform(std::move(events), data[0] & 1, data[0] & 2);
  if (zuh::runProgramToItsEnd(platform) != 0) std::abort();
  return 0;
}
