// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// Reading a whole screen back as text, on the screens the game shows and on
// the worst cases for the reader: every cell a glyph, and every cell lit but
// no glyph (each pixel row of a cell read before the mismatch shows).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/screen_text.h"
#include "shell/title_screen.h"

namespace {

using zuh::platform::IndexedFrame;
using zuh::platform::ScreenReader;
using zuh::platform::ScreenText;

// A console on the headless backend, its screen drawn by `draw`.
template <typename Draw>
std::unique_ptr<IndexedFrame> drawn(Draw draw) {
  zuh::platform::HeadlessPlatform platform;
  zuh::console::Console console(platform);
  console.setGraphicsMode();
  draw(console);
  return std::make_unique<IndexedFrame>(console.screen().pixels());
}

std::unique_ptr<IndexedFrame> frameFor(int which) {
  using zuh::console::cp866;
  using zuh::console::ItemEnd;
  switch (which) {
    case 0:  // the menu: four short lines
      return drawn([](zuh::console::Console& c) {
        c.setColor(14);
        c.locate(6, 33);
        c.printText(cp866("1 - ИГРAТЬ"), ItemEnd::NewLine);
        c.locate(9, 33);
        c.printText(cp866("ESC - ВЫХОД"), ItemEnd::NewLine);
      });
    case 1:  // the title: the caption, the maker's line and the logo
      return drawn([](zuh::console::Console& c) {
        c.locate(1, 29);
        c.setColor(14);
        c.printText(cp866("Пушистый  холодильник"), ItemEnd::NewLine);
        zuh::drawLogo(c);
        c.locate(18, 32);
        c.setColor(4);
        c.printText(cp866("P R E S E N T S"), ItemEnd::NewLine);
      });
    case 2: {  // every cell a glyph, every byte and colour
      auto frame = std::make_unique<IndexedFrame>();
      for (int cell = 0; cell < 2000; ++cell) {
        const auto& glyph = zuh::platform::kFont8x14[static_cast<std::size_t>(cell % 255 + 1)];
        const auto colour = static_cast<std::uint8_t>(cell % 15 + 1);
        for (int y = 0; y < 14; ++y)
          for (int x = 0; x < 8; ++x)
            if (glyph[static_cast<std::size_t>(y)] & (0x80 >> x))
              (*frame)[static_cast<std::size_t>((cell / 80 * 14 + y) * 640 + cell % 80 * 8 + x)] = colour;
      }
      return frame;
    }
    default: {  // every cell a drawing that shows only in its last pixel row
      auto frame = std::make_unique<IndexedFrame>();
      for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) (*frame)[static_cast<std::size_t>(y * 640 + x)] = y % 14 == 13 ? 2 : 3;
      return frame;
    }
  }
}

constexpr const char* kNames[] = {"menu", "title", "all glyphs", "all drawings"};

void BM_ReadScreen(benchmark::State& state) {
  const auto frame = frameFor(static_cast<int>(state.range(0)));
  const ScreenReader reader;
  ScreenText text;
  for (auto _ : state) {
    reader.read(*frame, text);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_ReadScreen)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Reading and writing the text file's contents, as the replay runner does.
void BM_ReadScreenAsUtf8(benchmark::State& state) {
  const auto frame = frameFor(1);
  const ScreenReader reader;
  for (auto _ : state) benchmark::DoNotOptimize(zuh::platform::screenTextUtf8(reader.read(*frame)));
  state.SetLabel(kNames[1]);
}
BENCHMARK(BM_ReadScreenAsUtf8)->Unit(benchmark::kMicrosecond);

}  // namespace
