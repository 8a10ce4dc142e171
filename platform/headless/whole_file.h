#pragma once
// Files that appear whole or not at all: the pictures and texts that the
// replay runner and the tests write.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zuh::platform {

// Writes a file into the open directory `directoryFd` as `name` (a file name
// without slashes): `fill` writes the contents and says whether it could.
// The data goes to a new name of its own beside the target (made with
// O_EXCL and O_NOFOLLOW, so that no link or file already there is followed
// or overwritten), which is then renamed into place: a reader never sees
// half a file, and an error leaves nothing behind. Throws std::runtime_error
// naming `shownAs` when the file cannot be written.
void writeWholeFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                      const std::function<bool(std::FILE*)>& fill);
void writeWholeFileAt(int directoryFd, const std::string& name, const std::filesystem::path& shownAs,
                      std::string_view bytes);

// The same at a path: into its parent directory, by its file name.
void writeWholeFile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& fill);

}  // namespace zuh::platform
