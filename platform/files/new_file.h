// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// A file made new and written as it goes, nothing held back in a buffer:
// what has been written is in the file whatever ends the program. The
// recordings of games are written so, by every front end that has files.
// new_file_posix.cpp and new_file_win32.cpp are its two sides.
#include <cstdint>
#include <string>
#include <string_view>

namespace zuh::platform {

class NewFile {
 public:
  // Makes the file `path` (as the user gave it: in UTF-8 on Windows), and
  // its folder when that is missing. A file already
  // there is an error ("... the file exists already") unless `replace`,
  // which removes it first; a link at the name is removed, never followed.
  // Throws std::runtime_error naming the path.
  NewFile(const std::string& path, bool replace);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  // Writes all of `bytes`; gives what went wrong, or nothing.
  std::string write(std::string_view bytes);

 private:
  std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

}  // namespace zuh::platform
