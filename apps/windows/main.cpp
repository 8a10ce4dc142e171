// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz.exe: the game in a Win32 window. The game reads no command line, no
// files and no settings; this front end takes only the edition to play and
// the options that record a game as a replay script.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "record/replay_recorder.h"
#include "shell/language_option.h"
#include "shell/program_flow.h"
#include "shell/version.h"

namespace {

constexpr const char* kUsage =
    "usage: zuhquiz.exe [--lang ru|en] [--record FILE.zqs [--record-force]]\n"
    "       zuhquiz.exe --help | --version\n"
    "Plays zuhquiz in a window.\n";

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

// A program started from Explorer or a shortcut has no console to write to:
// what it says goes to a message box then. Started with somewhere to write
// (a console's redirection, a script, Wine from a shell) it writes there, and
// no box waits for a click.
bool hasStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

int say(const std::string& text) {
  if (hasStream(STD_OUTPUT_HANDLE)) {
    std::fputs(text.c_str(), stdout);
  } else {
    MessageBoxW(nullptr, wide(text).c_str(), L"zuhquiz", MB_ICONINFORMATION | MB_OK);
  }
  return 0;
}

int fail(const std::string& text, int status) {
  if (hasStream(STD_ERROR_HANDLE)) {
    std::fprintf(stderr, "zuhquiz: %s\n", text.c_str());
  } else {
    MessageBoxW(nullptr, wide(text).c_str(), L"zuhquiz", MB_ICONERROR | MB_OK);
  }
  return status;
}

int usageError(const std::string& why) {
  return fail(why + "\n" + kUsage + zuh::kLanguageUsage + zuh::replay::kRecordUsage, 2);
}

}  // namespace

// wmain (linked with -municode): the command line as Windows holds it, in
// UTF-8 from here on, so that a file name in any language reaches the
// recording whole.
int wmain(int argc, wchar_t** wideArgv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(utf8(wideArgv[i]));
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  zuh::replay::RecordRequest record;
  zuh::Language language = zuh::Language::Russian;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto lang = zuh::takeLanguageOption(i, argc, argv.data(), language);
    if (lang == zuh::LanguageOption::Wrong) return usageError(zuh::kLanguageWrong);
    if (lang == zuh::LanguageOption::Taken) continue;
    const auto taken = zuh::replay::takeRecordOption(i, argc, argv.data(), record);
    if (taken == zuh::replay::RecordOption::FileMissing) return usageError(zuh::replay::kRecordFileMissing);
    if (taken == zuh::replay::RecordOption::Taken) continue;
    if (arg == "--help" || arg == "-h")
      return say(std::string(kUsage) + zuh::kLanguageUsage + zuh::replay::kRecordUsage);
    if (arg == "--version") return say("zuhquiz " + std::string(zuh::kVersion) + "\n");
    return usageError("unknown argument " + std::string(arg));
  }
  try {
    zuh::replay::FrontEndRecording recording(
        record, "zuhquiz " + std::string(zuh::kVersion) + ": a game recorded in the Windows program",
        language);
    zuh::platform::Win32Platform platform(L"zuhquiz");
    const int status = zuh::runProgramToItsEnd(platform, recording.observer(), language);
    platform.shutdown();
    return recording.finish(status, "zuhquiz");
  } catch (const zuh::replay::RecordPathError& e) {
    return fail(e.what(), 2);  // as for a bad command line, before the game has started
  } catch (const std::exception& e) {
    return fail(e.what(), 1);
  }
}
