// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "record/replay_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "record/replay_script.h"

namespace zuh::replay {
namespace {

// The longest wait a script takes; a longer one is written as several.
constexpr Micros kLongestWait = 24LL * 3600 * 1'000'000;
// The PC timer's ticks repeat exactly after this time, so a clock that has
// run longer starts the replay at the same tick of the cycle.
constexpr Micros kTimerCycle = 65536LL * 1'000'000;
// Words on one ahead line, well inside a script's longest line.
constexpr std::size_t kWordsPerLine = 200;

}  // namespace

ScriptRecorder::ScriptRecorder(std::string heading, std::function<void(std::string_view)> write,
                               Language language)
    : heading_(std::move(heading)), write_(std::move(write)), language_(language) {}

void ScriptRecorder::onStart(Micros machineTime) {
  const Micros start = machineTime >= kLongestWait ? machineTime % kTimerCycle : machineTime;
  last_ = start;
  write_("# " + heading_ +
         "\n# Each wait is the machine's own time between two looks for input that took keys;\n"
         "# clock is the machine's time at the start.\n" +
         (language_ == Language::English ? "lang en\n" : "") + "clock " + secondsText(start) + "\n");
}

void ScriptRecorder::onKeysTaken(std::span<const platform::KeyEvent> events, Micros machineTime) {
  std::string lines;
  for (Micros gap = machineTime - last_; gap > 0; gap -= kLongestWait)
    lines += "wait " + secondsText(std::min(gap, kLongestWait)) + "\n";
  last_ = machineTime;
  std::vector<std::string> words;
  bool quit = false;
  for (const auto& e : events) {
    if (e.kind == platform::KeyEvent::Kind::Quit)
      quit = true;
    else
      words.push_back(keyWordFor(e));
  }
  // All the events of one look come together, as they came.
  for (std::size_t i = 0; i < words.size(); i += kWordsPerLine) {
    const std::size_t n = std::min(kWordsPerLine, words.size() - i);
    lines += words.size() == 1 ? "key" : "ahead";
    for (std::size_t k = i; k < i + n; ++k) lines += " " + words[k];
    lines += "\n";
  }
  if (quit) lines += "close\n";
  write_(lines);
}

RecordOption takeRecordOption(int& i, int argc, char** argv, RecordRequest& request) {
  const std::string_view arg = argv[i];
  if (arg == "--record-force") {
    request.force = true;
    return RecordOption::Taken;
  }
  if (arg != "--record") return RecordOption::NotOne;
  if (i + 1 == argc || std::string_view(argv[i + 1]).empty()) return RecordOption::FileMissing;
  request.file = argv[++i];
  return RecordOption::Taken;
}

}  // namespace zuh::replay
