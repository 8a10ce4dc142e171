// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/files/whole_file.h"

namespace zuh::platform {
namespace {

// Creates output files relative to an open directory descriptor, so that the checks, the creation
// and the rename refer to one directory even if its path changes meanwhile. A whole-file write
// fills a temporary file beside the target through the caller's function, closes it, and only then
// renames it over the name. The overloads taking a path or plain bytes end in that same routine.
// Error messages show the caller's display path, not the name given to the system call.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error(path.string() + ": " + why);
}

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

void checkFileName(const std::string& name, const std::filesystem::path& shownAs) {
  // The system calls take a C string, so a NUL would cut the name short, and a slash would lead
  // out of the open directory.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    fail(shownAs, "not a file name");
}

}  // namespace

void refuseAllButAFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs) {
  struct stat st = {};
  // Nothing at the name means nothing to refuse, so a failed look passes. A link is examined
  // itself, not its target, and passes too: no kind below matches it.
  if (::fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  const char* kind = S_ISDIR(st.st_mode)    ? "a directory"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISFIFO(st.st_mode) ? "a named pipe"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : nullptr;
  if (kind) throw NotAFileError(shownAs.string(), kind);
}

void refuseAllButAFile(const std::filesystem::path& path) {
  refuseAllButAFileAt(AT_FDCWD, path.string(), path);
}

DirectoryFd::~DirectoryFd() {
  if (fd_ >= 0) ::close(fd_);
}

DirectoryFd openDirectoryBelow(const std::filesystem::path& base, const std::filesystem::path& below,
                               std::string_view what) {
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  if (ec) throw std::runtime_error(base.string() + ": " + ec.message());
  // The base may be reached through a link; O_NOFOLLOW applies only to the parts below it.
  DirectoryFd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) fail(base, errnoText(errno));
  // One directory at a time, following no link.
  std::filesystem::path walked = base;
  for (const auto& part : below) {
    if (part == "." || part.empty()) continue;
    walked /= part;
    if (part == "..") throw std::runtime_error(walked.string() + ": leaves the output directory");
    // EEXIST does not prove that a directory is there; the open that follows insists on one.
    if (::mkdirat(dir.get(), part.c_str(), 0777) != 0 && errno != EEXIST) fail(walked, errnoText(errno));
    DirectoryFd next(::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      struct stat st = {};
      if (::fstatat(dir.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        throw std::runtime_error(walked.string() + " is a symbolic link; " + std::string(what) +
                                 "s are written only inside the output directory");
      fail(walked, errnoText(errno));
    }
    // The next part is looked up from this descriptor, so swapping an earlier directory for a link
    // cannot redirect the walk.
    dir = std::move(next);
  }
  return dir;
}

int createFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                 bool replace) {
  checkFileName(name, shownAs);
  refuseAllButAFileAt(directoryFd, name, shownAs);
  // Removes a link itself, not its target. O_EXCL below still fails if the name is taken again in
  // between.
  if (replace && ::unlinkat(directoryFd, name.c_str(), 0) != 0 && errno != ENOENT)
    fail(shownAs, errnoText(errno));
  const int fd =
      ::openat(directoryFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) fail(shownAs, "the file exists already");
  if (fd < 0) fail(shownAs, errnoText(errno));
  // The caller owns the descriptor and must close it.
  return fd;
}

void writeWholeFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                      const std::function<bool(std::FILE*)>& fill) {
  checkFileName(name, shownAs);
  refuseAllButAFileAt(directoryFd, name, shownAs);
  // A name of this write's own: whatever is already beside the target, a
  // link included, is neither followed nor overwritten.
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temp = "." + name + suffix + ".partial";
    fd = ::openat(directoryFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a taken name is worth another try. Attempts count from 0, so the 101st collision gives
    // up.
    if (fd < 0 && (errno != EEXIST || attempt == 100)) fail(shownAs, errnoText(errno));
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlinkat(directoryFd, temp.c_str(), 0);
    fail(shownAs, "could not write the file");
  }
  const bool ok = fill(file);
  // Closing flushes the buffer, so a full disk may show only here. It also closes the descriptor,
  // which the stream has owned since fdopen.
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) {
    ::unlinkat(directoryFd, temp.c_str(), 0);
    fail(shownAs, "could not write the file");
  }
  // Replaces a link at the name itself, never what it points to; looks
  // again at what is there, which may have changed while the file was
  // written.
  try {
    refuseAllButAFileAt(directoryFd, name, shownAs);
  } catch (...) {
    ::unlinkat(directoryFd, temp.c_str(), 0);
    throw;
  }
  if (::renameat(directoryFd, temp.c_str(), directoryFd, name.c_str()) != 0) {
    // Saved first, because the unlink may change errno.
    const int error = errno;
    ::unlinkat(directoryFd, temp.c_str(), 0);
    fail(shownAs, errnoText(error));
  }
}

void writeWholeFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                      std::string_view bytes) {
  writeWholeFileAt(directoryFd, name, shownAs, [&](std::FILE* file) {
    // Empty input succeeds with an empty file: 0 bytes written equals 0 asked for.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  });
}

void writeWholeFile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& fill) {
  // A bare "a.txt" has no parent and goes to the working directory.
  const auto parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail(path, errnoText(errno));
  try {
    writeWholeFileAt(dir, path.filename().string(), path, fill);
  } catch (...) {
    ::close(dir);
    throw;
  }
  ::close(dir);
}

}  // namespace zuh::platform
