// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz-term: the game in a text terminal, locally or over SSH.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "platform/term/term_caps.h"
#include "platform/term/term_platform.h"
#include "record/replay_recorder.h"
#include "shell/language_option.h"
#include "shell/program_flow.h"
#include "shell/version.h"

namespace {

constexpr const char* kUsage =
    "usage: zuhquiz-term [--lang ru|en] [--colours ansi|rgb] [--sextants] [--record FILE.zqs "
    "[--record-force]]\n"
    "       zuhquiz-term --help | --version\n"
    "Plays zuhquiz in this terminal (at least 80x25, UTF-8).\n"
    "  --colours ansi  the terminal's 16 colours (default, unless COLORTERM says truecolor)\n"
    "  --colours rgb   the exact colours, for a true-colour terminal\n"
    "  --sextants      draw the logo with sextant symbols too (a font must have them)\n";

// The caller picks the stream: stdout when --help asked for the text, stderr when it follows a
// usage error, so a pipe reading stdout gets only what was asked for.
void printUsage(std::FILE* to) {
  std::fprintf(to, "%s%s%s", kUsage, zuh::kLanguageUsage, zuh::replay::kRecordUsage);
}

// Returns 2 so that main can pass it straight on as the exit status, apart from the 1 of an
// unsuitable terminal or a failed run.
int usageError(const std::string& why) {
  std::fprintf(stderr, "zuhquiz-term: %s\n", why.c_str());
  printUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the starting values: the command line overrides them below, and adaptTermOptions gets the
  // last word once the terminal is known.
  zuh::platform::TermOptions options = zuh::platform::termOptionsFromEnvironment(std::getenv("COLORTERM"));
  zuh::replay::RecordRequest record;
  zuh::Language language = zuh::Language::Russian;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The shared options are tried first, and what they leave falls through to this front end's
    // own, so a word that nobody takes ends as a usage error.
    const auto lang = zuh::takeLanguageOption(i, argc, argv, language);
    if (lang == zuh::LanguageOption::Wrong) return usageError(zuh::kLanguageWrong);
    if (lang == zuh::LanguageOption::Taken) continue;
    const auto taken = zuh::replay::takeRecordOption(i, argc, argv, record);
    if (taken == zuh::replay::RecordOption::FileMissing) return usageError(zuh::replay::kRecordFileMissing);
    if (taken == zuh::replay::RecordOption::Taken) continue;
    // A value must follow: with "zuhquiz-term --colours" argc is 2 and i is 1, so the test fails
    // and the last branch reports an unknown argument.
    if (arg == "--colours" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (value != "ansi" && value != "rgb") {
        return usageError("--colours takes ansi or rgb, not " + std::string(value));
      }
      options.trueColour = value == "rgb";
    } else if (arg == "--sextants") {
      options.sextants = true;
    } else if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      return 0;
    } else if (arg == "--version") {
      // The precision bounds the print by the size given, so the text needs no terminating zero;
      // printf wants that precision as an int, hence the cast.
      std::printf("zuhquiz-term %.*s\n", static_cast<int>(zuh::kVersion.size()), zuh::kVersion.data());
      return 0;
    } else {
      return usageError("unknown argument " + std::string(arg));
    }
  }
  const char* term = std::getenv("TERM");
  // getenv gives null for an unset variable, from which a std::string must not be built; the
  // message below then shows an empty TERM.
  const std::string termName = term ? term : "";
  const zuh::platform::TermAbilities abilities = zuh::platform::termAbilitiesOf(term);
  // Tested after the options, so --help and --version still answer in a terminal that cannot run
  // the game.
  if (!abilities.cursorAddressing) {
    std::fprintf(
        stderr,
        "zuhquiz-term: this terminal (TERM=%s) cannot put the cursor on a given cell, which the game "
        "needs; start it in one that can, such as xterm, tmux or the Linux console\n",
        termName.c_str());
    return 1;
  }
  zuh::platform::adaptTermOptions(abilities, options);
  try {
    // Built before the platform, and so destroyed after it: the observer handed to the run
    // outlives the platform that plays it.
    zuh::replay::FrontEndRecording recording(
        record, "zuhquiz-term " + std::string(zuh::kVersion) + ": a game recorded in the terminal", language);
    zuh::platform::TermPlatform platform(STDIN_FILENO, STDOUT_FILENO, options);
    const int status = zuh::runProgramToItsEnd(platform, recording.observer(), language);
    platform.shutdown();
    if (const std::string notice = zuh::platform::termNotice(abilities, termName); !notice.empty())
      std::fprintf(stderr, "zuhquiz-term: %s\n", notice.c_str());
    return recording.finish(status, "zuhquiz-term");
  } catch (const zuh::replay::RecordPathError& e) {
    std::fprintf(stderr, "zuhquiz-term: %s\n", e.what());
    return 2;  // as for a bad command line, before the game has started
  } catch (const std::exception& e) {
    // The platform lives inside the try block, so unwinding has already destroyed it when this
    // message is printed.
    std::fprintf(stderr, "zuhquiz-term: %s\n", e.what());
    return 1;
  }
}
