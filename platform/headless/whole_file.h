#pragma once
// Files that appear whole or not at all, for the text the replay runner
// writes beside its pictures.
#include <filesystem>
#include <string_view>

namespace zuh::platform {

// Writes `bytes` beside `path` and renames the file into place, so that a
// reader never sees half of it and an error leaves nothing behind. Throws
// std::runtime_error naming the path when it cannot be written.
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zuh::platform
