// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

// Reading a script from its file, for the replay runner and the tests: POSIX
// only, as the runner is; the front ends only write records.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "record/replay_script.h"

namespace zuh::replay {
namespace {

// Far above any script a person writes, and low enough that a wrong file
// (a device, a log, a disc image) is refused at once rather than eaten.
constexpr std::size_t kLargestScript = 1 << 20;

}  // namespace

Script loadScript(const std::filesystem::path& path) {
  const auto fail = [&](const std::string& why) {
    throw ScriptError(path.string() + ": cannot be read" + why);
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("");
  std::string content;
  int error = 0;
  // Reads one byte past the limit, to tell a script that just fits from one
  // that does not; a directory fails here with EISDIR.
  for (char buf[65536];;) {
    const auto want = std::min(sizeof buf, kLargestScript + 1 - content.size());
    const auto got = ::read(fd, buf, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    content.append(buf, static_cast<std::size_t>(got));
    if (content.size() > kLargestScript) break;
  }
  ::close(fd);
  if (error == EISDIR) fail(": it is a directory");
  if (error) fail(": " + std::error_code(error, std::generic_category()).message());
  if (content.size() > kLargestScript)
    fail(": it is larger than " + std::to_string(kLargestScript) + " bytes, more than a script may be");
  return parseScript(content, path.string());
}

}  // namespace zuh::replay
