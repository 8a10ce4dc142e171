/*
 * Writes to a temporary sibling and renames it over the target only after the write and close
 * succeed.
 */
#include "platform/headless/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zuh::platform {

void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  temp += ".partial";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) throw std::runtime_error(path.string() + ": " + std::generic_category().message(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fwrite may only have filled a buffer; a full disk can first show up when fclose flushes it.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    std::filesystem::remove(temp, ec);
    throw std::runtime_error(path.string() + ": could not write the file");
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // Taken before the cleanup, because remove overwrites ec.
    const std::string why = ec.message();
    std::filesystem::remove(temp, ec);
    throw std::runtime_error(path.string() + ": " + why);
  }
}

}  // namespace zuh::platform
