// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/bell_tone.h"
#include "platform/kit/changed_rows.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/signal_pipe.h"

namespace zuh::platform {
namespace {

// Exercises four small platform helpers through their public calls: the band of changed screen
// rows, the 4:3 picture rectangle, the bell's samples and the signal pipe. The first three are
// compared with literal tables or constants. The signal tests raise real signals in the test
// process, so each pipe lives in a scope of its own, and its destructor has to put the old
// dispositions back before the next test builds another.
TEST(ChangedRows, TheBandFromTheFirstChangedRowToTheLast) {
  const struct {
    const char* name;
    std::vector<int> rows;  // rows that differ
    // Half-open, first row and one past the last: changes in rows 20 and 30 give {20, 31}. No
    // change gives kScreenHeight twice, which counts as empty.
    RowBand band;
  } cases[] = {
      {"none", {}, {kScreenHeight, kScreenHeight}},
      {"the top row", {0}, {0, 1}},
      {"the bottom row", {kScreenHeight - 1}, {kScreenHeight - 1, kScreenHeight}},
      {"one in the middle", {100}, {100, 101}},
      {"two apart: the rows between them too", {20, 30}, {20, 31}},
      {"top and bottom", {0, kScreenHeight - 1}, {0, kScreenHeight}},
  };
  for (const auto& c : cases) {
    auto shown = std::make_unique<IndexedFrame>();
    auto frame = std::make_unique<IndexedFrame>();
    // One pixel a row, at the row's last column: a row is compared whole.
    for (int row : c.rows) (*frame)[static_cast<std::size_t>(row * kScreenWidth + kScreenWidth - 1)] = 9;
    const RowBand band = changedRows(*frame, *shown);
    EXPECT_EQ(band, c.band) << c.name;
    EXPECT_EQ(band.empty(), c.rows.empty()) << c.name;
    // Copying just the band must make the two frames equal, which fails if a changed row lies
    // outside it.
    copyRows(*frame, band, *shown);
    EXPECT_EQ(*shown, *frame) << c.name;
  }
}

TEST(ChangedRows, CopyTakesOnlyTheBand) {
  auto shown = std::make_unique<IndexedFrame>();
  auto frame = std::make_unique<IndexedFrame>();
  frame->fill(4);
  // Band {10, 12} covers rows 10 and 11. The checks take its first and last pixel and the
  // neighbours just outside, which must keep their 0.
  copyRows(*frame, {10, 12}, *shown);
  EXPECT_EQ((*shown)[static_cast<std::size_t>(10 * kScreenWidth)], 4);
  EXPECT_EQ((*shown)[static_cast<std::size_t>(12 * kScreenWidth - 1)], 4);
  EXPECT_EQ((*shown)[static_cast<std::size_t>(10 * kScreenWidth - 1)], 0);
  EXPECT_EQ((*shown)[static_cast<std::size_t>(12 * kScreenWidth)], 0);
}

TEST(PictureBox, TheLargestFourByThreeRectangleCentred) {
  const struct {
    int w, h;
    PictureBox box;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      // Wider than 4:3: bars left and right, the picture as tall as the window.
      {1600, 900, {200, 0, 1200, 900}},
      // Taller: bars above and below.
      {800, 1000, {0, 200, 800, 600}},
      {641, 481, {0, 0, 641, 480}},
      {0, 0, {0, 0, 0, 0}},
  };
  // 1600x900 gives a width of 900 * 4 / 3 = 1200 and bars of (1600 - 1200) / 2 = 200. For 641x481
  // the height 480.75 is cut to 480, and the odd row left over gives an offset of 0.
  for (const auto& c : cases) EXPECT_EQ(fourByThreeBox(c.w, c.h), c.box) << c.w << "x" << c.h;
}

TEST(BellTone, AQuarterSecondOfASquareWaveAt800Hz) {
  const std::vector<std::int16_t> samples = bellSamples();
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(kBellSampleRate / 4));
  int edges = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_TRUE(samples[i] == kBellAmplitude || samples[i] == -kBellAmplitude) << i;
    if (i > 0 && samples[i] != samples[i - 1]) ++edges;
  }
  // Two edges a period: 800 Hz for 0.25 s has 400, less the one at the start.
  EXPECT_EQ(edges, 2 * kBellHz * kBellMilliseconds / 1000 - 1);
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A timeout of 0 makes poll return at once, so an empty pipe reads as false instead of blocking
  // the test.
  return ::poll(&p, 1, 0) == 1;
}

struct sigaction dispositionOf(int number) {
  struct sigaction now = {};
  // With a null new action sigaction changes nothing and just reports the current one.
  sigaction(number, nullptr, &now);
  return now;
}

TEST(SignalPipe, ASignalWakesThePipeAndIsHandedOnce) {
  const struct sigaction before = dispositionOf(SIGUSR1);
  {
    const int signals[] = {SIGUSR1, SIGUSR2};
    SignalPipe pipe(signals);
    EXPECT_FALSE(pipe.pending());
    EXPECT_FALSE(readable(pipe.fd()));
    // Raised in the reverse of the order in the list: take must report the order of arrival. raise
    // returns after the handler has run, so the checks need no wait.
    std::raise(SIGUSR2);
    std::raise(SIGUSR1);
    EXPECT_TRUE(pipe.pending());
    EXPECT_TRUE(readable(pipe.fd()));
    EXPECT_EQ(pipe.take(), (std::vector<int>{SIGUSR2, SIGUSR1}));
    EXPECT_FALSE(pipe.pending());
    EXPECT_TRUE(pipe.take().empty());
  }
  // Given back as it was.
  EXPECT_EQ(dispositionOf(SIGUSR1).sa_handler, before.sa_handler);
}

// nohup's SIGHUP, a background job's SIGINT: the starter's choice holds.
TEST(SignalPipe, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction ignore = {};
  struct sigaction saved = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGUSR1, &ignore, &saved);
  {
    const int signals[] = {SIGUSR1, SIGUSR2};
    SignalPipe pipe(signals);
    EXPECT_EQ(dispositionOf(SIGUSR1).sa_handler, SIG_IGN);
    EXPECT_NE(dispositionOf(SIGUSR2).sa_handler, SIG_IGN);
    // Were the ignore replaced by the default action, this raise would end the whole test process.
    std::raise(SIGUSR1);
    EXPECT_FALSE(pipe.pending());
    EXPECT_TRUE(pipe.take().empty());
  }
  EXPECT_EQ(dispositionOf(SIGUSR1).sa_handler, SIG_IGN);
  // Put back after the last check, or SIGUSR1 would stay ignored for later tests.
  sigaction(SIGUSR1, &saved, nullptr);
}

TEST(SignalPipe, OneAtATime) {
  const int signals[] = {SIGUSR1};
  SignalPipe first(signals);
  // The first pipe must still be alive here, since the refusal depends on it.
  EXPECT_THROW(SignalPipe second(signals), std::runtime_error);
}

TEST(SignalPipe, TheEndingSignals) {
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) EXPECT_TRUE(isEndingSignal(s)) << s;
  for (int s : {SIGWINCH, SIGTSTP, SIGCONT, SIGUSR1}) EXPECT_FALSE(isEndingSignal(s)) << s;
}

}  // namespace
}  // namespace zuh::platform
