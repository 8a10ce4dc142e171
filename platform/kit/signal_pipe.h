// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Signals taken into a pipe (POSIX): the handler only writes the signal's
// number, and the backend's waits poll the pipe beside their other input, so
// a signal wakes a wait at once and is handled outside the handler.
#include <signal.h>

#include <span>
#include <vector>

namespace zuh::platform {

// The signals that end the game as closing its window or Esc does: SIGHUP
// is the terminal that started it going away.
inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool isEndingSignal(int number);

// One at a time: a handler can reach only one pipe.
class SignalPipe {
 public:
  // Takes `signals` (with the sigaction flags `flags`, SA_RESTART for one).
  // A signal that was ignored when taken stays ignored: nohup's SIGHUP, a
  // background job's SIGINT and SIGQUIT are the starter's choice. Throws
  // std::runtime_error when no pipe can be made or another one is taken.
  explicit SignalPipe(std::span<const int> signals, int flags = 0);
  ~SignalPipe();  // gives back the handlers that were there before
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable when a signal has come.
  int fd() const { return read_; }
  // Whether a signal has come that take() has not returned yet; costs no
  // system call, so a loop may ask it every pass.
  bool pending() const;
  // The numbers of the signals that came since the last call, in order.
  std::vector<int> take();

 private:
  struct Taken {
    int number;
    struct sigaction previous;
  };
  std::vector<Taken> taken_;
  int read_ = -1;
  int write_ = -1;
};

}  // namespace zuh::platform
