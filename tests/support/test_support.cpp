// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "support/test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/font8x14.h"
#include "shell/title_screen.h"

namespace zuh::testing {

namespace {

// An unset ZUH_TEST_OUTPUT and one set to nothing both give an empty path, which the callers below
// take as "no shared place".
std::filesystem::path sharedOutput() {
  const char* dir = std::getenv("ZUH_TEST_OUTPUT");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

}  // namespace

std::filesystem::path makeOwnDirectory(const std::string& prefix) {
  auto base = sharedOutput();
  if (base.empty()) base = std::filesystem::temp_directory_path();
  std::filesystem::create_directories(base);
  // mkdtemp writes over the six X's in place, so the name has to be a string of our own; after the
  // call it holds the path of the directory really made.
  std::string name = (base / (prefix + "XXXXXX")).string();
  if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
  return name;
}

const std::filesystem::path& outputDirectory() {
  // Set up on the first call only, so all callers in one test process get the same directory;
  // without the static, each call lacking a shared place would make another one.
  static const std::filesystem::path dir = [] {
    auto shared = sharedOutput();
    if (shared.empty()) return makeOwnDirectory("zuh-tests-");
    std::filesystem::create_directories(shared);
    return shared;
  }();
  return dir;
}

const char* toString(RunEnd end) {
  switch (end) {
    case RunEnd::Returned: return "returned";
    case RunEnd::ProgramExit: return "program exit";
    case RunEnd::InputExhausted: return "input exhausted";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

// Exceptions other than these two pass through to the test. exitStatus_ changes only on
// ProgramExit; after the other endings it keeps its earlier value, -1 at first.
RunEnd GameFixture::run(const std::function<void()>& body) {
  try {
    body();
    return RunEnd::Returned;
  } catch (const console::ProgramExit& e) {
    exitStatus_ = e.status;
    return RunEnd::ProgramExit;
  } catch (const platform::HeadlessPlatform::InputExhausted&) {
    return RunEnd::InputExhausted;
  }
}

platform::KeyEvent GameFixture::key(PcKey k, platform::Modifiers mods) {
  return platform::translateKey(k, mods);
}

platform::KeyEvent keyForText(std::uint8_t c) {
  const auto stroke = platform::keyForCharacter(c);
  if (!stroke) throw std::invalid_argument("no key types this character");
  platform::Modifiers mods;
  mods.shift = stroke->shift;
  return platform::translateKey(stroke->key, mods, c);
}

// Presses are queued one by one, so when keyForText throws on a character without a key, those
// before it are already queued.
void GameFixture::type(std::string_view utf8) {
  const auto text = console::fromUtf8(utf8);
  for (auto b : text.bytes()) platform.queue(keyForText(b));
}

// The batch is complete before it is queued, so a character without a key throws with nothing
// queued.
void GameFixture::typeAhead(std::string_view utf8) {
  std::vector<platform::KeyEvent> batch;
  const auto text = console::fromUtf8(utf8);
  for (auto b : text.bytes()) batch.push_back(keyForText(b));
  platform.queueBatch(batch);
}

namespace {

// The byte whose glyph has exactly these lit pixels, if any; a blank cell
// reads as a space rather than as another empty glyph.
std::optional<std::uint8_t> matchGlyph(const platform::Glyph& lit) {
  if (platform::kFont8x14[' '] == lit) return ' ';
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b)
    if (platform::kFont8x14[static_cast<std::size_t>(b)] == lit) return static_cast<std::uint8_t>(b);
  return std::nullopt;
}

}  // namespace

platform::Glyph litPixels(const platform::IndexedFrame& frame, int row, int column) {
  platform::Glyph lit{};
  for (int y = 0; y < platform::kGlyphHeight; ++y)
    for (int x = 0; x < platform::kGlyphWidth; ++x) {
      // Rows and columns count from 1, pixels from 0: row 2, column 3 covers x 16 to 23 and y 14
      // to 27.
      const int px = (column - 1) * platform::kGlyphWidth + x;
      const int py = (row - 1) * platform::kGlyphHeight + y;
      if (frame[static_cast<std::size_t>(py * platform::kScreenWidth + px)] != 0)
        lit[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  return lit;
}

// The length counts cells, not bytes: a Cyrillic letter takes one cell but two bytes of the UTF-8
// result.
std::string GameFixture::textAt(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) {
    const auto b = matchGlyph(litPixels(console.screen().pixels(), row, c));
    out += b ? console::toUtf8(console::Cp866Text{*b}) : std::string("?");
  }
  return out;
}

::testing::AssertionResult GameFixture::showsText(int row, int column, std::string_view utf8,
                                                  std::optional<int> color) const {
  const auto text = console::fromUtf8(utf8);
  const auto& screen = console.screen();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    const auto& glyph = platform::kFont8x14[text[i]];
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) {
        const int p = screen.pixel((c - 1) * 8 + x, (row - 1) * 14 + y);
        const bool lit = glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
        // Lit and unlit must agree with the font first; colour matters only where the glyph is
        // lit. With 15 wanted, a lit pixel of colour 14 passes the first test and fails the
        // second.
        if (lit != (p != 0) || (lit && color && p != *color))
          return ::testing::AssertionFailure()
                 << "row " << row << " column " << c << " (character " << i + 1 << " of \"" << utf8
                 << "\"): the screen reads \"" << textAt(row, column, static_cast<int>(text.size())) << "\""
                 << (lit && p != 0 ? " in colour " + std::to_string(p) : std::string());
      }
  }
  return ::testing::AssertionSuccess();
}

std::optional<int> GameFixture::colorAt(int row, int column) const {
  const auto& screen = console.screen();
  // Scans from the top left and stops at the first lit pixel, so a cell of several colours reports
  // only that one.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x)
      if (int p = screen.pixel((column - 1) * 8 + x, (row - 1) * 14 + y); p != 0) return p;
  return std::nullopt;
}

bool GameFixture::rowIsEmpty(int row) const {
  const auto& screen = console.screen();
  for (int y = (row - 1) * 14; y < row * 14; ++y)
    for (int x = 0; x < 640; ++x)
      if (screen.pixel(x, y) != 0) return false;
  return true;
}

bool GameFixture::screenIsEmpty() const {
  for (auto p : console.screen().pixels())
    if (p != 0) return false;
  return true;
}

::testing::AssertionResult GameFixture::showsLogo() const {
  // Drawn once, on a fixture of its own, so the screen under test is not touched; the lambda
  // returns a copy of the pixels, which outlives that fixture.
  static const platform::IndexedFrame logo = [] {
    GameFixture fresh;
    fresh.console.setGraphicsMode();
    drawLogo(fresh.console);
    return fresh.console.screen().pixels();
  }();
  const auto& screen = console.screen();
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const int want = logo[static_cast<std::size_t>(y * platform::kScreenWidth + x)];
      // Pixels that are 0 in the reference are skipped, so whatever surrounds the logo cannot fail
      // the check.
      if (want != 0 && screen.pixel(x, y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is colour "
                                             << int(screen.pixel(x, y)) << ", the logo's " << want;
    }
  return ::testing::AssertionSuccess();
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string row(std::string_view utf8) {
  // Padding is counted in code-page bytes, one per cell: "Да" is four bytes of UTF-8 but gets 78
  // blanks. The text must fit in 80 cells, since the unsigned subtraction would wrap.
  return std::string(utf8) + blanks(80 - console::fromUtf8(utf8).size());
}

std::string part(std::string_view utf8, std::size_t from, std::size_t count) {
  const auto text = console::fromUtf8(utf8);
  // The cut is made on code-page bytes, so it cannot split a UTF-8 character. `from` may equal the
  // text's size, giving an empty part, but not exceed it.
  const auto view = console::Cp866View(text).subspan(from);
  // The count is capped because first() may not ask for more than is there: "abcde" from 3 with
  // count 80 leaves 2 cells, "de".
  return console::toUtf8(view.first(std::min(count, view.size())));
}

}  // namespace zuh::testing
