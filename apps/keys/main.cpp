// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz-keys: a window that shows every key press as the game's polls see
// it, and writes it to standard output, one line each: the bytes in decimal,
// then the character for a one-byte press ("228 ф", "0 59", "27"). For
// checking the window backend by hand or from a script: keyboard layouts,
// modifiers, the keypad. Closing the window or SIGTERM ends it with status 0.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/game_icon.h"
#include "shell/version.h"

namespace {

using zuh::console::Cp866Text;
using zuh::console::ItemEnd;

Cp866Text describe(const zuh::console::KeyString& key) {
  std::string line;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i) line += ' ';
    line += std::to_string(key[i]);
  }
  Cp866Text text = zuh::console::fromUtf8(line);
  if (key.size() == 1 && key[0] >= 32) {
    text.bytes().push_back(' ');
    text.bytes().push_back(key[0]);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf(
          "Usage: zuhquiz-keys [--help | --version]\n"
          "Opens a window that shows each key press as the game sees it, and prints it.\n");
      return 0;
    }
    if (arg == "--version") {
      std::printf("zuhquiz-keys %.*s\n", static_cast<int>(zuh::kVersion.size()), zuh::kVersion.data());
      return 0;
    }
    std::fprintf(stderr, "zuhquiz-keys: unknown argument %s (try --help)\n", argv[i]);
    return 2;
  }
  try {
    zuh::platform::SdlPlatform platform("zuhquiz-keys", {zuh::kGameIconSize, zuh::kGameIconRgba});
    zuh::console::Console console(platform);
    try {
      console.setGraphicsMode();
      console.setColor(14);
      console.printText(zuh::console::cp866("Нажимайте клавиши; закройте окно, чтобы выйти."),
                        ItemEnd::NewLine);
      console.setColor(15);
      std::printf("ready\n");
      std::fflush(stdout);
      for (;;) {
        const auto key = console.pollKey();
        if (key.empty()) continue;
        const Cp866Text line = describe(key);
        console.printText(line, ItemEnd::NewLine);
        std::printf("%s\n", zuh::console::toUtf8(line).c_str());
        std::fflush(stdout);
      }
    } catch (const zuh::console::ProgramExit& exit) {
      platform.shutdown();
      return exit.status;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zuhquiz-keys: %s\n", e.what());
    return 1;
  }
}
