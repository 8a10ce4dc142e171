// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz.exe: the game in a Win32 window. It reads no files and no
// settings; its command line takes only the edition to play.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "platform/win32/win32_platform.h"
#include "shell/language_option.h"
#include "shell/program_flow.h"

namespace {

constexpr const char* kUsage =
    "usage: zuhquiz.exe [--lang ru|en]\n"
    "       zuhquiz.exe --help\n"
    "Plays zuhquiz in a window.\n";

}  // namespace

int main(int argc, char** argv) {
  zuh::Language language = zuh::Language::Russian;
  for (int i = 1; i < argc; ++i) {
    const auto lang = zuh::takeLanguageOption(i, argc, argv, language);
    if (lang == zuh::LanguageOption::Taken) continue;
    const std::string_view arg = argv[i];
    if (lang == zuh::LanguageOption::NotOne && (arg == "--help" || arg == "-h")) {
      std::printf("%s%s", kUsage, zuh::kLanguageUsage);
      return 0;
    }
    // Said on standard error only: a message box would hold a script that
    // starts the program with a wrong word until someone closed it.
    const std::string why =
        lang == zuh::LanguageOption::Wrong ? zuh::kLanguageWrong : "unknown argument " + std::string(arg);
    std::fprintf(stderr, "zuhquiz: %s\n%s%s", why.c_str(), kUsage, zuh::kLanguageUsage);
    return 2;
  }
  try {
    zuh::platform::Win32Platform platform(L"zuhquiz");
    const int status = zuh::runProgramToItsEnd(platform, nullptr, language);
    platform.shutdown();
    return status;
  } catch (const std::exception& e) {
    // A program started from Explorer has no console to write to.
    std::fprintf(stderr, "zuhquiz: %s\n", e.what());
    const std::string text = e.what();
    MessageBoxA(nullptr, text.c_str(), "zuhquiz", MB_ICONERROR | MB_OK);
    return 1;
  }
}
