// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Files that appear whole or not at all: the pictures and texts that the
// replay runner and the tests write; and the safe way to the directory a
// file goes into, shared with the recordings of games.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/new_file.h"  // NotAFileError

namespace zuh::platform {

// An open directory, closed when it goes.
class DirectoryFd {
 public:
  explicit DirectoryFd(int fd) : fd_(fd) {}
  DirectoryFd(DirectoryFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirectoryFd(const DirectoryFd&) = delete;
  DirectoryFd& operator=(const DirectoryFd&) = delete;
  DirectoryFd& operator=(DirectoryFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~DirectoryFd();
  int get() const { return fd_; }

 private:
  int fd_;
};

// Throws NotAFileError when `name` in the open directory is something other
// than a regular file or a link (nothing there is fine): what a file
// written there would replace. `shownAs` names it in the message.
void refuseAllButAFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs);
// The same at a path, for a check before a long run that writes there at
// its end.
void refuseAllButAFile(const std::filesystem::path& path);

// Opens `base` (made when missing), then each directory of the relative
// path `below` in turn, making those that are missing and following no
// link: what is opened stays inside `base`, whatever `below` says. `what`
// names the files written there, for the message about a link. Throws
// std::runtime_error naming the path.
DirectoryFd openDirectoryBelow(const std::filesystem::path& base, const std::filesystem::path& below,
                               std::string_view what);

// Makes the new file `name` (without slashes) in the open directory and
// opens it for writing; returns the descriptor. A file already there is an
// error, unless `replace`, which removes it first; a link there is removed,
// never followed; anything else there is left alone (NotAFileError). Throws
// std::runtime_error naming `shownAs`.
int createFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                 bool replace);

// Writes a file into the open directory `directoryFd` as `name` (a file name
// without slashes): `fill` writes the contents and says whether it could.
// The data goes to a new name of its own beside the target (made with
// O_EXCL and O_NOFOLLOW, so that no link or file already there is followed
// or overwritten), which is then renamed into place: a reader never sees
// half a file, and an error leaves nothing behind. It replaces only a
// regular file or a link (NotAFileError otherwise). Throws
// std::runtime_error naming `shownAs` when the file cannot be written.
void writeWholeFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                      const std::function<bool(std::FILE*)>& fill);
void writeWholeFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                      std::string_view bytes);

// The same at a path: into its parent directory, by its file name.
void writeWholeFile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& fill);

}  // namespace zuh::platform
