// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// The flood fill and the logo, with a plain memset of the screen for scale.
// The screen's bus here keeps no time, so the figures are the host's work
// alone; BM_LogoOnConsole adds the raster of the real console.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>

#include "console/console.h"
#include "console/path_painter.h"
#include "console/text_screen.h"
#include "platform/headless/headless_platform.h"
#include "shell/title_screen.h"

namespace {

using zuh::console::TextScreen;

struct NoTime final : zuh::console::VideoBus {
  void beforeVideoWrite() override {}
  void spend(zuh::platform::Micros) override {}
};

struct Screen {
  NoTime bus;
  // On a cache line, as the console holds its video memory: each 640-pixel
  // row is then ten whole lines.
  alignas(64) zuh::platform::IndexedFrame pixels{};
  TextScreen screen{bus, pixels};
  Screen() { screen.setGraphicsMode(); }
};

void BM_MemsetScreen(benchmark::State& state) {
  Screen s;
  std::uint8_t colour = 1;
  for (auto _ : state) {
    std::memset(s.pixels.data(), colour, s.pixels.size());
    colour ^= 3;
    benchmark::DoNotOptimize(s.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.pixels.size()));
}
BENCHMARK(BM_MemsetScreen);

// Every pixel changes on every fill: the colours take turns. Each fill is
// timed beside a memset of a screen of the same size, one after the other,
// so that the ratio (the counter vs_memset) holds on a busy machine too.
void BM_FillWholeScreen(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Screen s;
  alignas(64) zuh::platform::IndexedFrame other{};
  int colour = 1;
  Clock::duration filling{}, setting{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    zuh::console::floodFill(s.screen, 320, 175, colour, 15);
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memset(other.data(), colour, other.size());
    benchmark::DoNotOptimize(other.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    filling += t1 - t0;
    setting += t2 - t1;
    colour ^= 3;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.pixels.size()));
  state.counters["vs_memset"] =
      std::chrono::duration<double>(filling).count() / std::chrono::duration<double>(setting).count();
}
BENCHMARK(BM_FillWholeScreen);

// What painting the screen row by row costs with nothing but the C
// library: each row's border looked for with memchr and the row painted
// with memset, in the order in which the fill visits rows (outwards from
// the middle, alternately up and down). A floor for BM_FillWholeScreen.
void BM_RowsByMemchrAndMemset(benchmark::State& state) {
  Screen s;
  std::array<int, zuh::platform::kScreenHeight> order{};
  int k = 0;
  order[k++] = 175;
  for (int d = 1; k < zuh::platform::kScreenHeight; ++d) {
    if (175 - d >= 0) order[k++] = 175 - d;
    if (175 + d < zuh::platform::kScreenHeight) order[k++] = 175 + d;
  }
  std::uint8_t colour = 1;
  for (auto _ : state) {
    for (int y : order) {
      std::uint8_t* row = s.pixels.data() + y * zuh::platform::kScreenWidth;
      const void* border = std::memchr(row, 15, zuh::platform::kScreenWidth);
      auto n = border ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(border) - row)
                      : std::size_t{zuh::platform::kScreenWidth};
      // Hidden from the compiler: a row without a border would otherwise be
      // a memset of a known 640 bytes, which GCC's -O3 inlines as a slow
      // `rep stos`, and the floor would measure that instead of the library.
      benchmark::DoNotOptimize(n);
      std::memset(row, colour, n);
    }
    colour ^= 3;
    benchmark::DoNotOptimize(s.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.pixels.size()));
}
BENCHMARK(BM_RowsByMemchrAndMemset);

// The three fills of the logo inside outlines drawn once.
void BM_FillLogo(benchmark::State& state) {
  Screen s;
  s.screen.setPenColor(15);
  for (const auto& letter : zuh::logoLetters) zuh::console::drawPath(s.screen, letter.path);
  int shift = 0;
  for (auto _ : state) {
    for (const auto& letter : zuh::logoLetters)
      zuh::console::floodFill(s.screen, letter.seedX, letter.seedY, letter.fillColor + shift, 15);
    shift ^= 8;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillLogo);

// drawLogo whole, outlines and fills, through the console and its raster on
// the headless backend.
void BM_LogoOnConsole(benchmark::State& state) {
  zuh::platform::HeadlessPlatform platform;
  zuh::console::Console console(platform);
  console.setGraphicsMode();
  for (auto _ : state) {
    console.clearScreen();
    zuh::drawLogo(console);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LogoOnConsole);

}  // namespace
