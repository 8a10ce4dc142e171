// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/files/new_file.h"
#include "platform/files/whole_file.h"

namespace zuh::platform {

NewFile::NewFile(const std::string& name, bool replace) : handle_(-1) {
  const std::filesystem::path path(name);
  std::error_code ec;
  // A path like "out/" has an empty file name; with the error_code, a failed lookup gives false
  // instead of throwing.
  if (path.filename().empty() && std::filesystem::is_directory(path, ec))
    throw NotAFileError(name, "a directory");
  // A bare name has no parent and goes into the current directory.
  const auto parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const auto dir = openDirectoryBelow(parent, {}, "file");
  // dir closes when the constructor ends; this descriptor stays open until the destructor.
  handle_ = createFileAt(dir.get(), path.filename().string(), path, replace);
}

NewFile::~NewFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::string NewFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part: if 4 of 10 bytes go in, size_ grows by 4 and the loop continues
    // with the other 6.
    const auto n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::error_code(errno, std::generic_category()).message();
    bytes.remove_prefix(static_cast<std::size_t>(n));
    size_ += static_cast<std::uint64_t>(n);
  }
  return {};
}

std::string NewFile::cutTo(std::uint64_t size) {
  if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) != 0)
    return std::error_code(errno, std::generic_category()).message();
  // Set only after success, so a failed cut leaves size() unchanged.
  size_ = size;
  return {};
}

}  // namespace zuh::platform
