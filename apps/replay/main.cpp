// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// zuhquiz-replay: plays a script of key presses into the game without a
// window, on a virtual clock, and writes what the screen shows as PNG files
// and as text.
// For recording a demo, reporting a bug, the README's pictures and the tests.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "apps/replay/gif_movie.h"
#include "apps/replay/replay_runner.h"
#include "platform/files/whole_file.h"
#include "record/replay_recorder.h"
#include "record/replay_script.h"
#include "shell/program_flow.h"
#include "shell/version.h"

namespace {

// Exit statuses of the runner's own; a program that ends gives its own.
constexpr int kProgramFailed = 1;
// Also the status of a glyph sheet or a GIF that could not be written, since play() turns a GIF
// failure into a ScriptError.
constexpr int kBadInput = 2;
// Kept apart from failure so that a calling script can tell a run that stopped for lack of keys
// from one that broke.
constexpr int kScriptExhausted = 3;

// Goes to standard output for --help, and to standard error after the reason when the command line
// is wrong.
constexpr const char* kUsage =
    "Usage:\n"
    "  zuhquiz-replay SCRIPT.zqs [--out DIR] [--text] [--colors] [--gif OUT.gif [--max-wait SECONDS]]\n"
    "      play the script; screenshots and text files go into DIR (default: .); --text: each\n"
    "      screenshot FILE.png also as text to FILE.txt; --colors: each FILE.txt with its colour\n"
    "      layer, FILE.colors; --gif: the whole run as one animated GIF at the machine's pace,\n"
    "      with waits cut to at most --max-wait seconds (default 2); --record FILE.zqs [--record-force]:\n"
    "      record the run's own keys as a script, as the game records them\n"
    "  zuhquiz-replay --steps SCRIPT.zqs      print the script as parsed, one JSON object a line\n"
    "  zuhquiz-replay --glyph-sheet FILE.png  write the 256 glyphs of the font as a 16x16 sheet\n"
    "  zuhquiz-replay --help | --version\n"
    "Exit status: the program's own when it ends (0); 3 when the script ran out while the program\n"
    "still waited for input; 2 for a bad command line, script, screenshot or text path; 1 when\n"
    "the program failed.\n";

// Hands back the status, so that a caller can report and leave main in one return statement.
int usageError(const std::string& why) {
  std::fprintf(stderr, "zuhquiz-replay: %s\n%s", why.c_str(), kUsage);
  return kBadInput;
}

double seconds(zuh::platform::Micros t) { return static_cast<double>(t) / 1e6; }

// An empty path means that no GIF is wanted; maxWait then has no effect.
struct Movie {
  std::string path;
  // In microseconds; the usage text states this default as 2 seconds, so the two change together.
  zuh::platform::Micros maxWait = 2'000'000;
};

// Takes the options by value because it adds its own onPresent to them. Bad input leaves as a
// ScriptError, which main turns into status 2; the other outcomes come back as the return value.
int play(const std::string& scriptPath, zuh::replay::RunOptions options, const Movie& movie,
         const zuh::replay::RecordRequest& record) {
  const auto script = zuh::replay::loadScript(scriptPath);
  // Optional only so that it can be built inside the try below and still outlive the run, which
  // reports keys to its observer.
  std::optional<zuh::replay::FrontEndRecording> recording;
  // What is written during and after the run: a path it cannot take is refused before anything is written.
  zuh::replay::checkOutputPaths(script, options);
  try {
    // The GIF is written only after the whole run, so its path is tested here rather than after a
    // long replay.
    if (!movie.path.empty()) zuh::platform::refuseAllButAFile(movie.path);
    recording.emplace(
        record, "zuhquiz-replay " + std::string(zuh::kVersion) + ": " + script.fileName + " played again",
        script.language);
  } catch (const std::runtime_error& e) {
    throw zuh::replay::ScriptError(e.what());  // a bad path, as for a screenshot
  }
  // Declared outside the if because onPresent holds a reference to it and is called until
  // runScript returns.
  std::optional<zuh::replay::GifMovie> gif;
  if (!movie.path.empty()) {
    gif.emplace(movie.maxWait);
    options.onPresent = [&](zuh::platform::Micros at, const zuh::platform::IndexedFrame& frame) {
      gif->addFrame(at, frame);
    };
  }
  // The observer is attached before runProgram starts, so the first key is recorded too. A null
  // observer leaves the keyboard unobserved.
  const auto result = zuh::replay::runScript(script, options, [&](auto& console, auto& state) {
    if (auto* observer = recording->observer()) console.keyboard().observe(*observer);
    zuh::runProgram(console, state);
  });
  // Done before the GIF: if the recording fails, the run ends with status 1 and no GIF is written.
  if (recording->finish(0, "zuhquiz-replay") != 0) return kProgramFailed;
  if (gif) {
    try {
      // The end time gives the last picture its delay. This also happens when the script ran out,
      // because runScript returns normally then.
      gif->finish(result.endTime, movie.path);
    } catch (const std::exception& e) {
      throw zuh::replay::ScriptError(movie.path + ": " + e.what());
    }
    std::printf(
        "zuhquiz-replay: wrote %s: %d frames, %.2f s (waits longer than %.3f s cut, %.3f s in all; %d "
        "pictures "
        "shown under 20 ms gave their time to the next)\n",
        movie.path.c_str(), gif->frames(), seconds(gif->length()), seconds(movie.maxWait),
        seconds(gif->cut()), gif->merged());
  }
  for (const auto& path : result.written) std::printf("zuhquiz-replay: wrote %s\n", path.string().c_str());
  for (const auto at : result.bells)
    std::printf("zuhquiz-replay: bell at %.6f s of virtual time\n", seconds(at));
  if (result.end == zuh::replay::RunResult::End::ScriptExhausted) {
    std::printf(
        "zuhquiz-replay: the script is exhausted: the program still waits for input after its last "
        "command (at %.3f s of virtual time)\n",
        seconds(result.endTime));
    return kScriptExhausted;
  }
  // Standard output may be buffered; flushing it keeps the lines above ahead of the note on
  // standard error.
  std::fflush(stdout);
  // stepsDone is also the index of the first step not fully carried out: with 5 steps and 3 done,
  // steps[3] is named. The test keeps that index in range.
  if (result.stepsDone < script.steps.size())
    std::fprintf(stderr, "zuhquiz-replay: note: the program ended before %s:%d was played\n",
                 script.fileName.c_str(), script.steps[result.stepsDone].line);
  std::printf("zuhquiz-replay: the program ended with exit status %d after %.3f s of virtual time\n",
              result.exitStatus, seconds(result.endTime));
  return result.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, outDir = ".", glyphSheet;
  Movie movie;
  zuh::replay::RecordRequest record;
  bool steps = false;
  zuh::replay::RunOptions options;
  // Arguments act in order: --help or --version ends the program at once, but a wrong argument
  // before it is reported first.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("zuhquiz-replay %.*s\n", static_cast<int>(zuh::kVersion.size()), zuh::kVersion.data());
      return 0;
    }
    // Tried before the chain below, which refuses any option it does not know.
    const auto taken = zuh::replay::takeRecordOption(i, argc, argv, record);
    if (taken == zuh::replay::RecordOption::FileMissing) return usageError(zuh::replay::kRecordFileMissing);
    if (taken == zuh::replay::RecordOption::Taken) continue;
    if (arg == "--out" || arg == "--glyph-sheet") {
      if (i + 1 == argc) return usageError(std::string(arg) + " needs a value");
      (arg == "--out" ? outDir : glyphSheet) = argv[++i];
    } else if (arg == "--gif") {
      if (i + 1 == argc) return usageError("--gif needs a file");
      movie.path = argv[++i];
    } else if (arg == "--max-wait") {
      char* end = nullptr;
      const double value = i + 1 < argc ? std::strtod(argv[i + 1], &end) : 0;
      // The missing value is tested first, as end is still null then. "abc" leaves end at the
      // start and "2s" leaves it at the "s", so both are refused; !(value > 0) also catches NaN,
      // which value <= 0 would let through.
      if (i + 1 == argc || end == argv[i + 1] || *end != '\0' || !(value > 0) || value > 86400)
        return usageError("--max-wait needs seconds, more than 0 and at most 86400");
      ++i;
      // Seconds to microseconds: 2.5 becomes 2,500,000.
      movie.maxWait = static_cast<zuh::platform::Micros>(value * 1e6);
    } else if (arg == "--steps") {
      steps = true;
    } else if (arg == "--text") {
      options.textBesideScreenshots = true;
    } else if (arg == "--colors") {
      options.colourLayers = true;
    } else if (arg.starts_with("-")) {
      return usageError("unknown option " + std::string(arg));
    } else if (script.empty()) {
      script = arg;
    } else {
      return usageError("one script at a time");
    }
  }
  // A mode of its own that plays nothing; its path is used as given, not placed under --out.
  if (!glyphSheet.empty()) {
    if (!script.empty() || steps) return usageError("--glyph-sheet takes no script");
    try {
      zuh::replay::writeGlyphSheet(glyphSheet);
    } catch (const std::exception& e) {
      // Caught here because the general handler below would blame the program and return 1.
      std::fprintf(stderr, "zuhquiz-replay: %s\n", e.what());
      return kBadInput;
    }
    std::printf("zuhquiz-replay: wrote %s\n", glyphSheet.c_str());
    return 0;
  }
  try {
    if (script.empty()) return usageError("no script given");
    // Only parses and prints: no program runs and no output path is checked.
    if (steps) {
      std::fputs(zuh::replay::stepsAsJson(zuh::replay::loadScript(script)).c_str(), stdout);
      return 0;
    }
    options.outputDirectory = outDir;
    return play(script, options, movie, record);
  } catch (const zuh::replay::ScriptError& e) {
    // Covers errors from loading the script, from the path checks and from writing a screenshot in
    // the middle of a run.
    std::fprintf(stderr, "zuhquiz-replay: %s\n", e.what());
    return kBadInput;
  } catch (const std::exception& e) {
    // What the program itself throws arrives here, except for its normal exit and the end of the
    // input, which runScript turns into a result.
    std::fprintf(stderr, "zuhquiz-replay: the program failed: %s\n", e.what());
    return kProgramFailed;
  }
}
