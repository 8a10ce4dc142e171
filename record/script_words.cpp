// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The words a script is written in, apart from its parser: all the recorder
// needs, so that a front end that records links no more of the language.
#include <array>
#include <cstdio>

#include "record/replay_script.h"

namespace zuh::replay {

using platform::Modifiers;
using platform::PcKey;

std::string_view keyName(PcKey key) {
  for (const auto& n : platform::namedKeys())
    if (n.key == key) return n.name;
  return "?";
}

std::string pressWord(const KeyEvent& e) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "press:%02X:%02X", e.character, e.scanCode);
  return buf;
}

std::string keyWordFor(const KeyEvent& event) {
  // Fewest modifiers first; a lock key would change the keys after it.
  static constexpr std::array<Modifiers, 8> kHeld = {{{false, false, false},
                                                      {true, false, false},
                                                      {false, true, false},
                                                      {false, false, true},
                                                      {true, true, false},
                                                      {true, false, true},
                                                      {false, true, true},
                                                      {true, true, true}}};
  for (const auto& held : kHeld) {
    for (const auto& n : platform::namedKeys()) {
      if (n.key == PcKey::CapsLock || n.key == PcKey::NumLock) continue;
      if (platform::translateKey(n.key, held) != event) continue;
      std::string name;
      if (held.shift) name += "Shift+";
      if (held.ctrl) name += "Ctrl+";
      if (held.alt) name += "Alt+";
      return name + std::string(keyName(n.key));
    }
  }
  return pressWord(event);
}

std::string secondsText(Micros t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(t / 1'000'000),
                static_cast<long long>(t % 1'000'000));
  return buf;
}

}  // namespace zuh::replay
