// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz: the game in a web page. The page shows how the program ended and
// offers to start again, since a page cannot close itself. Every game is
// recorded as a replay script, which the page saves when the player asks.
// The page passes the player's edition as --lang en; nothing else comes in.
#include <exception>
#include <string>

#include "platform/web/web_platform.h"
#include "record/replay_recorder.h"
#include "shell/language_option.h"
#include "shell/program_flow.h"
#include "shell/version.h"

int main(int argc, char** argv) {
  zuh::Language language = zuh::Language::Russian;
  for (int i = 1; i < argc; ++i) zuh::takeLanguageOption(i, argc, argv, language);
  zuh::platform::WebPlatform platform;
  zuh::replay::ScriptRecorder recorder(
      "zuhquiz " + std::string(zuh::kVersion) + ": a game recorded in the web page",
      [&](std::string_view text) { platform.keepRecord(text); }, language);
  try {
    const int status = zuh::runProgramToItsEnd(platform, &recorder, language);
    platform.showEnd(status, nullptr);
    return status;
  } catch (const std::exception& e) {
    platform.showEnd(1, e.what());
    return 1;
  }
}
