// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz.exe: the game in a Win32 window. It reads no command line, no
// files and no settings.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/win32/win32_platform.h"
#include "shell/program_flow.h"

int main() {
  try {
    zuh::platform::Win32Platform platform(L"zuhquiz");
    const int status = zuh::runProgramToItsEnd(platform);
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
