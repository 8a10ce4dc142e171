// zuhquiz: the game in a web page. The page shows how the program ended and
// offers to start again, since a page cannot close itself.
#include <exception>

#include "console/console.h"
#include "platform/web/web_platform.h"
#include "shell/program_flow.h"

int main() {
  zuh::platform::WebPlatform platform;
  try {
    zuh::console::Console console(platform);
    zuh::ProgramState state;
    try {
      zuh::runProgram(console, state);
    } catch (const zuh::console::ProgramExit& exit) {
      platform.showEnd(exit.status, nullptr);
      return exit.status;
    }
  } catch (const std::exception& e) {
    platform.showEnd(1, e.what());
    return 1;
  }
}
