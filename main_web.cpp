// zuhquiz: the game in a web page. The page shows how the program ended and
// offers to start again, since a page cannot close itself.
#include <exception>

#include "platform/web/web_platform.h"
#include "shell/program_flow.h"

int main() {
  zuh::platform::WebPlatform platform;
  try {
    const int status = zuh::runProgramToItsEnd(platform);
    platform.showEnd(status, nullptr);
    return status;
  } catch (const std::exception& e) {
    platform.showEnd(1, e.what());
    return 1;
  }
}
