// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// Replay scripts from anywhere: the parser either reads one or says which
// line is wrong, and what it reads never names a file outside the output
// directory or a wait the runner cannot play.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "record/replay_script.h"

namespace {

void mustBeInside(const std::string& file) {
  const std::filesystem::path path(file);
  if (file.empty() || path.is_absolute()) std::abort();
  for (const auto& part : path)
    if (part == "..") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuh::replay;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const Script script = parseScript(text, "fuzz.zqs");
    for (const Step& step : script.steps) {
      if (const auto* w = std::get_if<Wait>(&step.action); w && w->duration < 0) std::abort();
      if (const auto* h = std::get_if<Hold>(&step.action); h && h->count < 1) std::abort();
      if (const auto* s = std::get_if<Screenshot>(&step.action)) mustBeInside(s->file);
      if (const auto* t = std::get_if<TextShot>(&step.action)) mustBeInside(t->file);
    }
    (void)stepsAsJson(script);
  } catch (const ScriptError&) {
  }
  return 0;
}
