// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Plays a replay script into the real program on the headless backend, with
// a virtual clock: the same script gives the same run, at once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "console/console.h"
#include "record/replay_script.h"
#include "state/program_state.h"

namespace zuh::replay {

// What runs: the whole program, or for tests a part of it.
using Program = std::function<void(console::Console&, ProgramState&)>;

struct RunOptions {
  // Where screenshots and text files go; missing directories are made.
  std::filesystem::path outputDirectory = ".";
  // Each screenshot FILE.png is also written as text, to FILE.txt.
  bool textBesideScreenshots = false;
  // Each text file FILE.txt comes with its colour layer, FILE.colors.
  bool colourLayers = false;
  // Receives the picture of each screenshot and text command instead of a
  // file being written, when set.
  std::function<void(const Step&, const platform::IndexedFrame&)> onScreenshot;
  // Receives each picture the raster presents, with the machine's time of its frame.
  std::function<void(Micros, const platform::IndexedFrame&)> onPresent;
};

struct RunResult {
  enum class End { ProgramEnded, ScriptExhausted };
  End end = End::ProgramEnded;
  int exitStatus = 0;         // ProgramEnded: the program's exit status
  Micros endTime = 0;         // virtual time when the run ended
  std::size_t stepsDone = 0;  // fewer than the script has when the program ended first
  std::vector<std::filesystem::path> written;
  std::vector<Micros> bells;  // the virtual time of each bell the program rang
};

// Runs `program` with the script's input. Throws ScriptError when a
// screenshot or a text file cannot be written or would land outside the
// output directory (through a symbolic link, say); whatever the program
// throws passes through.
RunResult runScript(const Script& script, const RunOptions& options, const Program& program);
RunResult runScript(const Script& script, const RunOptions& options);  // the whole program

// Throws ScriptError, as runScript would at the step, when something other
// than a regular file (a directory, a device, ...) stands where one of the
// script's screenshots or text files goes: before the run, so that a run
// that would be refused halfway writes nothing.
void checkOutputPaths(const Script& script, const RunOptions& options);

// All 256 glyphs, white on colour 0, in a 16x16 grid of 8x14 cells without
// gaps, the byte 0x00 at the top left and 0x01 to its right: 128x224 pixels.
inline constexpr int kGlyphSheetWidth = 128;
inline constexpr int kGlyphSheetHeight = 224;
std::vector<std::uint8_t> glyphSheet();
void writeGlyphSheet(const std::filesystem::path& path);

}  // namespace zuh::replay
