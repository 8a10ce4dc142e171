// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// A game on the headless backend, and ways to read the screen back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/font8x14.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc_keyboard.h"
#include "state/program_state.h"

namespace zuh::testing {

using platform::PcKey;

// How a run of game code ended.
enum class RunEnd { Returned, ProgramExit, InputExhausted };
const char* toString(RunEnd end);

class GameFixture {
 public:
  platform::HeadlessPlatform platform;
  console::Console console{platform};
  ProgramState state;

  // Runs game code until it returns, ends the program or waits for input
  // that was never queued.
  RunEnd run(const std::function<void()>& body);
  int exitStatus() const { return exitStatus_; }

  // A press as a person makes it; each queued press arrives at a look for
  // input of its own (typeAhead batches them into one).
  static platform::KeyEvent key(PcKey key, platform::Modifiers mods = {});
  void press(PcKey k, platform::Modifiers mods = {}) { platform.queue(key(k, mods)); }
  // Each character of `utf8` as its own press.
  void type(std::string_view utf8);
  // All of `utf8` typed ahead: arrives at one look.
  void typeAhead(std::string_view utf8);

  // Whether the cells from (row, column) on show exactly the glyphs of
  // `utf8` (lit pixels where the glyph is lit, colour 0 elsewhere), and, when
  // given, all lit pixels in `color`.
  ::testing::AssertionResult showsText(int row, int column, std::string_view utf8,
                                       std::optional<int> color = {}) const;
  // The text shown, read back by matching every cell with the font (glyphs
  // that look alike, such as Latin and Cyrillic capitals, read as the first
  // byte that has them); a cell that matches no glyph reads '?'.
  std::string textAt(int row, int column, int length) const;
  // The colour of the lit pixels of a cell, or nullopt when none is lit.
  std::optional<int> colorAt(int row, int column) const;
  // Whether every pixel of the cells of a row is colour 0.
  bool rowIsEmpty(int row) const;
  // Whether every pixel of the screen is colour 0.
  bool screenIsEmpty() const;
  // Whether the screen shows the logo as drawLogo draws it on a black screen:
  // every pixel of its outlines and fills, whatever lies around them.
  ::testing::AssertionResult showsLogo() const;

 private:
  int exitStatus_ = -1;
};

// The code-page-866 press for one character typed on the US or Russian layout.
platform::KeyEvent keyForText(std::uint8_t cp866Character);

// The pixels of a frame's text cell that are not colour 0, as a glyph, to be
// compared with the font.
platform::Glyph litPixels(const platform::IndexedFrame& frame, int row, int column);

// Expected screen contents, counted in cells (one code-page-866 byte each).
std::string blanks(std::size_t n);
// A whole row from column 1: `utf8`, then blanks to column 80.
std::string row(std::string_view utf8);
// Cells `from`.. of a text, at most `count` of them.
std::string part(std::string_view utf8, std::size_t from, std::size_t count = 80);

// Where a test may leave files for a look by eye: $ZUH_TEST_OUTPUT (CTest sets
// one in the build tree), or else a directory made for this run alone under
// the temporary directory, since fixed names there may belong to another user.
const std::filesystem::path& outputDirectory();
// A new, empty directory of the caller's own, under $ZUH_TEST_OUTPUT or the
// temporary directory; the caller removes it.
std::filesystem::path makeOwnDirectory(const std::string& prefix);

}  // namespace zuh::testing
