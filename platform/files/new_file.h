// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// A file made new and written as it goes, nothing held back in a buffer:
// what has been written is in the file whatever ends the program. The
// recordings of games are written so, by every front end that has files.
// new_file_posix.cpp and new_file_win32.cpp are its two sides.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zuh::platform {

// Something other than a regular file where a file is to be written: a
// directory, a device, a named pipe or a socket is never written over.
class NotAFileError : public std::runtime_error {
 public:
  // `kind`: "a directory", "a character device", ...
  NotAFileError(const std::string& path, std::string kind)
      : std::runtime_error(path + ": is " + kind + ", not a regular file; it is left as it is"),
        kind_(std::move(kind)) {}
  bool isDirectory() const { return kind_ == "a directory"; }

 private:
  std::string kind_;
};

class NewFile {
 public:
  // Makes the file `path` (as the user gave it: in UTF-8 on Windows), and
  // its folder when that is missing. A file already
  // there is an error ("... the file exists already") unless `replace`,
  // which removes it first; a link at the name is removed, never followed;
  // anything else there (a directory, a device) is left alone
  // (NotAFileError). Throws std::runtime_error naming the path.
  NewFile(const std::string& path, bool replace);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  // Writes all of `bytes`; gives what went wrong, or nothing. What a failed
  // write did put in the file counts in size().
  std::string write(std::string_view bytes);
  std::uint64_t size() const { return size_; }
  // Cuts the file back to its first `size` bytes; gives what went wrong, or nothing.
  std::string cutTo(std::uint64_t size);

 private:
  std::intptr_t handle_;    // a file descriptor, or a Windows HANDLE
  std::uint64_t size_ = 0;  // bytes written
};

}  // namespace zuh::platform
