// zuhquiz: the game in an SDL2 window. It reads no command line, no files and
// no settings.
#include <cstdio>
#include <exception>

#include "platform/sdl/sdl_platform.h"
#include "shell/game_icon.h"
#include "shell/program_flow.h"

int main() {
  try {
    zuh::platform::SdlPlatform platform("zuhquiz", {zuh::kGameIconSize, zuh::kGameIconRgba});
    const int status = zuh::runProgramToItsEnd(platform);
    platform.shutdown();
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zuhquiz: %s\n", e.what());
    return 1;
  }
}
