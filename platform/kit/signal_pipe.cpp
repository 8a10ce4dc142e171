// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include "platform/kit/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <stdexcept>

namespace zuh::platform {
namespace {

// What the handler reaches: the pipe of the one SignalPipe that is taken.
volatile std::sig_atomic_t gPending = 0;
volatile std::sig_atomic_t gWrite = -1;

void onSignal(int number) {
  const int saved = errno;
  gPending = 1;
  const int fd = gWrite;
  if (fd >= 0) {
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);  // a full pipe wakes the wait already
  }
  errno = saved;
}

}  // namespace

bool isEndingSignal(int number) {
  return std::find(std::begin(kEndingSignals), std::end(kEndingSignals), number) != std::end(kEndingSignals);
}

SignalPipe::SignalPipe(std::span<const int> signals, int flags) {
  if (gWrite >= 0) throw std::runtime_error("the signals are taken already");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make a pipe for the signals");
  read_ = fds[0], write_ = fds[1];
  gPending = 0;
  gWrite = write_;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  for (int number : signals) {
    Taken t{number, {}};
    sigaction(number, nullptr, &t.previous);
    if (t.previous.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
    taken_.push_back(t);
  }
}

SignalPipe::~SignalPipe() {
  for (const Taken& t : taken_) sigaction(t.number, &t.previous, nullptr);
  gWrite = -1;
  gPending = 0;
  ::close(read_);
  ::close(write_);
}

bool SignalPipe::pending() const { return gPending != 0; }

std::vector<int> SignalPipe::take() {
  // Cleared first: a signal that comes meanwhile is in the pipe, or sets it again.
  gPending = 0;
  std::vector<int> numbers;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = ::read(read_, bytes, sizeof bytes);
    if (n <= 0) break;
    numbers.insert(numbers.end(), bytes, bytes + n);
  }
  return numbers;
}

}  // namespace zuh::platform
