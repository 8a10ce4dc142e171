// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz: the game in a web page. The page shows how the program ended and
// offers to start again, since a page cannot close itself. Every game is
// recorded as a replay script, which the page saves when the player asks.
#include <exception>
#include <string>

#include "platform/web/web_platform.h"
#include "record/replay_recorder.h"
#include "shell/program_flow.h"
#include "shell/version.h"

int main() {
  zuh::platform::WebPlatform platform;
  zuh::replay::ScriptRecorder recorder(
      "zuhquiz " + std::string(zuh::kVersion) + ": a game recorded in the web page",
      [&](std::string_view text) { platform.keepRecord(text); });
  try {
    const int status = zuh::runProgramToItsEnd(platform, &recorder);
    platform.showEnd(status, nullptr);
    return status;
  } catch (const std::exception& e) {
    platform.showEnd(1, e.what());
    return 1;
  }
}
