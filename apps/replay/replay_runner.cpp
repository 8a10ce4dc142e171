// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "apps/replay/replay_runner.h"

#include <algorithm>

#include "platform/files/whole_file.h"
#include "platform/font8x14.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/png_frame.h"
#include "platform/screen_text.h"
#include "shell/program_flow.h"

namespace zuh::replay {
namespace {

using platform::HeadlessPlatform;

// Feeds the script to the program, one command after another, each time the
// program looks for input.
class Player {
 public:
  Player(const Script& script, const RunOptions& options, HeadlessPlatform& platform,
         const console::Console& console, RunResult& result)
      : script_(script),
        options_(options),
        platform_(platform),
        console_(console),
        result_(result),
        mark_(script.startTime),
        due_(script.startTime) {}

  std::size_t stepsDone() const { return next_; }

  // A person presses the next key once the one before has arrived: just
  // after the program's look for input, so that it arrives at the following
  // look (at once when the program waits in a pause or a line) or, after a
  // wait, at that moment. Keys that arrive while the program is busy were
  // typed ahead, as on a keyboard. A wait that ends at the very moment of
  // this look lands at it: a recorded key comes at the look it came at.
  void onInputLook() {
    if (platform_.inputLeft()) return;  // the presses before have not all arrived
    const Micros now = platform_.now();
    while (next_ < script_.steps.size()) {
      const Step& step = script_.steps[next_];
      const Micros pressAt = due_ == now ? now : std::max(now + 1, due_);
      if (const auto* p = std::get_if<Presses>(&step.action)) {
        for (const auto& e : p->groups[group_]) platform_.scheduleAt(pressAt, e);
        mark_ = pressAt;
        if (++group_ == p->groups.size()) {
          group_ = 0;
          ++next_;
        }
        return;
      }
      if (const auto* h = std::get_if<Hold>(&step.action)) {
        platform_.scheduleAt(pressAt, h->event);
        mark_ = pressAt;
        for (int i = 1; i < h->count; ++i) {
          mark_ = pressAt + Hold::kDelay + (i - 1) * Hold::kPeriod;
          platform_.scheduleAt(mark_, h->event);
        }
        ++next_;
        return;
      }
      if (std::holds_alternative<Close>(step.action)) {
        platform_.scheduleAt(pressAt, {KeyEvent::Kind::Quit, 0, 0});
        mark_ = pressAt;
        ++next_;
        return;
      }
      if (const auto* w = std::get_if<Wait>(&step.action)) {
        due_ = mark_ + w->duration;
        mark_ = due_;
        ++next_;
        continue;
      }
      if (now < due_) {  // a screenshot after a wait
        platform_.wakeAt(due_);
        return;
      }
      if (!settled(now)) return;
      take(step);  // an observation: waits after it count from before it
      ++next_;
    }
  }

 private:
  // Whether the picture is what the program shows for now: the same at two
  // looks for input in a row. A polling loop polls before it draws, so at
  // the first look after a key the screen may be still empty. A picture
  // that never settles is taken after kLongestSettling.
  bool settled(Micros now) {
    static constexpr Micros kLongestSettling = 2'000'000;
    const auto& frame = console_.screen().pixels();
    const bool same = std::equal(seen_.begin(), seen_.end(), frame.begin(), frame.end());
    if (seenAt_ >= 0 && (same || now - seenAt_ >= kLongestSettling)) {
      seenAt_ = -1;
      return true;
    }
    if (!same) seen_.assign(frame.begin(), frame.end());
    if (seenAt_ < 0) seenAt_ = now;
    platform_.wakeAt(now + 1);  // a look again soon, even in a wait without a limit
    return false;
  }

  void take(const Step& step) {
    const auto& frame = console_.screen().pixels();
    if (options_.onScreenshot) {
      options_.onScreenshot(step, frame);
      return;
    }
    if (const auto* shot = std::get_if<Screenshot>(&step.action)) {
      write(step, "screenshot", shot->file, [&](int dir, const std::string& name, const auto& path) {
        platform::writeFramePngAt(dir, name, path, frame);
      });
      if (options_.textBesideScreenshots)
        writeText(step, std::filesystem::path(shot->file).replace_extension(".txt"), frame);
    } else {
      writeText(step, std::get<TextShot>(step.action).file, frame);
    }
  }

  void writeText(const Step& step, const std::filesystem::path& file, const platform::IndexedFrame& frame) {
    const auto text = reader_.read(frame);
    write(step, "text", file, [&](int dir, const std::string& name, const auto& path) {
      platform::writeWholeFileAt(dir, name, path, platform::screenTextUtf8(text));
    });
    if (options_.colourLayers)
      write(step, "colour layer", std::filesystem::path(file).replace_extension(".colors"),
            [&](int dir, const std::string& name, const auto& path) {
              platform::writeWholeFileAt(dir, name, path, platform::screenColoursText(text));
            });
  }

  // Writes one file inside the output directory, making the directories it
  // needs; a failure is the script's error at the step's line.
  template <typename Writer>
  void write(const Step& step, std::string_view what, const std::filesystem::path& file,
             const Writer& writer) {
    const auto path = options_.outputDirectory / file;
    const auto where = script_.fileName + ":" + std::to_string(step.line) + ": ";
    try {
      const auto dir = platform::openDirectoryBelow(options_.outputDirectory, file.parent_path(), what);
      writer(dir.get(), file.filename().string(), path);
    } catch (const std::exception& e) {
      throw ScriptError(where + "cannot write the " + std::string(what) + ": " + e.what());
    }
    result_.written.push_back(path);
  }

  const Script& script_;
  const RunOptions& options_;
  HeadlessPlatform& platform_;
  const console::Console& console_;
  RunResult& result_;
  std::size_t next_ = 0;            // the step being carried out
  std::size_t group_ = 0;           // the next group of its presses
  Micros mark_;                     // when the last press or wait took effect; waits count from it
  Micros due_;                      // the next command waits for this moment
  std::vector<std::uint8_t> seen_;  // the picture at the last look, while a screenshot waits
  Micros seenAt_ = -1;              // since when it waits
  platform::ScreenReader reader_;
};

}  // namespace

RunResult runScript(const Script& script, const RunOptions& options, const Program& program) {
  HeadlessPlatform platform;
  platform.startAt(script.startTime);
  console::Console console(platform);
  ProgramState state;
  state.language = script.language;
  RunResult result;
  Player player(script, options, platform, console, result);
  platform.onInputLook = [&] { player.onInputLook(); };
  if (options.onPresent)
    platform.onPresent = [&](const platform::IndexedFrame& f) {
      options.onPresent(console.clock().rasterTime(), f);
    };
  try {
    program(console, state);
    result.end = RunResult::End::ProgramEnded;
  } catch (const console::ProgramExit& exit) {
    result.end = RunResult::End::ProgramEnded;
    result.exitStatus = exit.status;
  } catch (const HeadlessPlatform::InputExhausted&) {
    result.end = RunResult::End::ScriptExhausted;
  }
  platform.shutdown();
  result.endTime = platform.now();
  result.bells = platform.bellTimes();
  result.stepsDone = player.stepsDone();
  return result;
}

void checkOutputPaths(const Script& script, const RunOptions& options) {
  for (const auto& step : script.steps) {
    std::vector<std::pair<const char*, std::filesystem::path>> files;
    std::filesystem::path text;
    if (const auto* shot = std::get_if<Screenshot>(&step.action)) {
      files.emplace_back("screenshot", shot->file);
      if (options.textBesideScreenshots) text = std::filesystem::path(shot->file).replace_extension(".txt");
    } else if (const auto* t = std::get_if<TextShot>(&step.action)) {
      text = t->file;
    }
    if (!text.empty()) {
      files.emplace_back("text", text);
      if (options.colourLayers)
        files.emplace_back("colour layer", std::filesystem::path(text).replace_extension(".colors"));
    }
    for (const auto& [what, file] : files) {
      try {
        platform::refuseAllButAFile(options.outputDirectory / file);
      } catch (const platform::NotAFileError& e) {
        throw ScriptError(script.fileName + ":" + std::to_string(step.line) + ": cannot write the " + what +
                          ": " + e.what());
      }
    }
  }
}

RunResult runScript(const Script& script, const RunOptions& options) {
  return runScript(script, options, [](console::Console& c, ProgramState& s) { runProgram(c, s); });
}

std::vector<std::uint8_t> glyphSheet() {
  constexpr int kPerRow = kGlyphSheetWidth / platform::kGlyphWidth;
  static_assert(kGlyphSheetHeight == 256 / kPerRow * platform::kGlyphHeight);
  std::vector<std::uint8_t> pixels(kGlyphSheetWidth * kGlyphSheetHeight, 0);
  for (int b = 0; b < 256; ++b) {
    const auto& glyph = platform::kFont8x14[static_cast<std::size_t>(b)];
    const int left = b % kPerRow * platform::kGlyphWidth;
    const int top = b / kPerRow * platform::kGlyphHeight;
    for (int y = 0; y < platform::kGlyphHeight; ++y)
      for (int x = 0; x < platform::kGlyphWidth; ++x)
        if (glyph[static_cast<std::size_t>(y)] & (0x80 >> x))
          pixels[static_cast<std::size_t>((top + y) * kGlyphSheetWidth + left + x)] = 15;
  }
  return pixels;
}

void writeGlyphSheet(const std::filesystem::path& path) {
  platform::writeIndexedPng(path, kGlyphSheetWidth, kGlyphSheetHeight, glyphSheet());
}

}  // namespace zuh::replay
