// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz: the game in an SDL2 window. The game reads no files and no
// settings; this front end takes only the edition to play and the options
// that record a game as a replay script.
#include <cstdio>
#include <exception>
#include <string_view>

#include "platform/sdl/sdl_platform.h"
#include "record/replay_recorder.h"
#include "shell/game_icon.h"
#include "shell/language_option.h"
#include "shell/program_flow.h"
#include "shell/version.h"

namespace {

constexpr const char* kUsage =
    "usage: zuhquiz [--lang ru|en] [--record FILE.zqs [--record-force]]\n"
    "       zuhquiz --help | --version\n"
    "Plays zuhquiz in a window.\n";

int usageError(const char* why) {
  std::fprintf(stderr, "zuhquiz: %s\n%s%s%s", why, kUsage, zuh::kLanguageUsage, zuh::replay::kRecordUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  zuh::replay::RecordRequest record;
  zuh::Language language = zuh::Language::Russian;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto lang = zuh::takeLanguageOption(i, argc, argv, language);
    if (lang == zuh::LanguageOption::Wrong) return usageError(zuh::kLanguageWrong);
    if (lang == zuh::LanguageOption::Taken) continue;
    const auto taken = zuh::replay::takeRecordOption(i, argc, argv, record);
    if (taken == zuh::replay::RecordOption::FileMissing) return usageError(zuh::replay::kRecordFileMissing);
    if (taken == zuh::replay::RecordOption::Taken) continue;
    if (arg == "--help" || arg == "-h") {
      std::printf("%s%s%s", kUsage, zuh::kLanguageUsage, zuh::replay::kRecordUsage);
      return 0;
    }
    if (arg == "--version") {
      std::printf("zuhquiz %.*s\n", static_cast<int>(zuh::kVersion.size()), zuh::kVersion.data());
      return 0;
    }
    return usageError(("unknown argument " + std::string(arg)).c_str());
  }
  try {
    zuh::replay::FrontEndRecording recording(
        record, "zuhquiz " + std::string(zuh::kVersion) + ": a game recorded in the window", language);
    zuh::platform::SdlPlatform platform("zuhquiz", {zuh::kGameIconSize, zuh::kGameIconRgba});
    const int status = zuh::runProgramToItsEnd(platform, recording.observer(), language);
    platform.shutdown();
    return recording.finish(status, "zuhquiz");
  } catch (const zuh::replay::RecordPathError& e) {
    std::fprintf(stderr, "zuhquiz: %s\n", e.what());
    return 2;  // as for a bad command line, before the game has started
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zuhquiz: %s\n", e.what());
    return 1;
  }
}
