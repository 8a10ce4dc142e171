// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "platform/files/whole_file.h"
#include "record/replay_recorder.h"

// The file side of recording, apart from the recorder itself, which the web
// page uses without files.
namespace zuh::replay {

RecordFile::RecordFile(const std::filesystem::path& path, bool replace) : path_(path), fd_(-1) {
  const auto parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  try {
    const auto dir = platform::openDirectoryBelow(parent, {}, "recording");
    fd_ = platform::createFileAt(dir.get(), path.filename().string(), path, replace);
  } catch (const std::runtime_error& e) {
    const std::string why = e.what();
    if (why.ends_with("the file exists already"))
      throw std::runtime_error(why + "; --record-force replaces it");
    throw;
  }
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::write(std::string_view text) {
  // Straight to the file, no buffer between: a crash or a closed terminal
  // keeps every line written so far.
  while (failure_.empty() && !text.empty()) {
    const auto n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure_ = path_.string() +
                 ": the recording stopped: " + std::error_code(errno, std::generic_category()).message();
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

FrontEndRecording::FrontEndRecording(const RecordRequest& request, std::string_view heading) {
  if (request.file.empty()) {
    if (request.force) throw std::runtime_error("--record-force goes with --record FILE.zqs");
    return;
  }
  file_ = std::make_unique<RecordFile>(request.file, request.force);
  recorder_ = std::make_unique<ScriptRecorder>(std::string(heading),
                                               [this](std::string_view text) { file_->write(text); });
}

FrontEndRecording::~FrontEndRecording() = default;

console::KeyObserver* FrontEndRecording::observer() { return recorder_.get(); }

int FrontEndRecording::finish(int status, std::string_view program) const {
  if (!file_ || file_->failure().empty()) return status;
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               file_->failure().c_str());
  return 1;
}

}  // namespace zuh::replay
