// zuhquiz-term: the game in a text terminal, locally or over SSH.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/term/term_platform.h"
#include "shell/program_flow.h"
#include "shell/version.h"

namespace {

constexpr const char* kUsage =
    "usage: zuhquiz-term [--colours ansi|rgb] [--sextants]\n"
    "       zuhquiz-term --help | --version\n"
    "Plays zuhquiz in this terminal (at least 80x25, UTF-8).\n"
    "  --colours ansi  the terminal's 16 colours (default, unless COLORTERM says truecolor)\n"
    "  --colours rgb   the exact colours, for a true-colour terminal\n"
    "  --sextants      draw the logo with sextant symbols too (a font must have them)\n";

}  // namespace

// Exit status 2 means a bad command line and 1 an exception; otherwise it is the game's own
// status. Arguments act left to right: --help before an unknown one prints the usage and gives 0,
// after it the result is 2.
int main(int argc, char** argv) {
  // Only the starting point: the options below override it, and the last --colours wins.
  zuh::platform::TermOptions options = zuh::platform::termOptionsFromEnvironment(std::getenv("COLORTERM"));
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // As the last argument, with no value after it, --colours fails this test and is reported as
    // unknown.
    if (arg == "--colours" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (value != "ansi" && value != "rgb") {
        std::fprintf(stderr, "zuhquiz-term: --colours takes ansi or rgb, not %s\n%s", argv[i], kUsage);
        return 2;
      }
      options.trueColour = value == "rgb";
    } else if (arg == "--sextants") {
      options.sextants = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      // The precision limits the output to size() characters, so no terminating zero is needed.
      std::printf("zuhquiz-term %.*s\n", static_cast<int>(zuh::kVersion.size()), zuh::kVersion.data());
      return 0;
    } else {
      std::fprintf(stderr, "zuhquiz-term: unknown argument %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  try {
    zuh::platform::TermPlatform platform(STDIN_FILENO, STDOUT_FILENO, options);
    const int status = zuh::runProgramToItsEnd(platform);
    platform.shutdown();
    return status;
  } catch (const std::exception& e) {
    // The platform is local to the try block, so its destructor has already run when this is
    // printed.
    std::fprintf(stderr, "zuhquiz-term: %s\n", e.what());
    return 1;
  }
}
