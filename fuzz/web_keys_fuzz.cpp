// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The page's key translation with any code, key and modifiers a browser (or
// a page script) could report: it names a PC key only for a code it knows,
// and takes a character only from the key text or the US layout.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp866.h"
#include "platform/utf8.h"
#include "platform/web/web_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuh::platform;
  if (size < 1) return 0;
  Modifiers mods;
  mods.shift = data[0] & 1;
  mods.ctrl = data[0] & 2;
  mods.alt = data[0] & 4;
  mods.capsLock = data[0] & 8;
  mods.numLock = data[0] & 16;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\0');
  const std::string_view code = rest.substr(0, cut);
  const std::string_view key = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  const auto event = webKeyEvent(code, key, mods);
  const auto pc = pcKeyFromWebCode(code);
  if (event.has_value() != pc.has_value()) std::abort();
  if (!event) return 0;
  // Either the US layout's press, or the press of the one character that
  // the key text holds.
  const KeyEvent us = translateKey(*pc, mods);
  if (*event == us) return 0;
  std::string typed;
  appendUtf8(typed, kCp866ToUnicode[event->character]);
  if (event->kind != KeyEvent::Kind::Press || typed != key || event->scanCode != us.scanCode) std::abort();
  return 0;
}
