// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <stdexcept>

#include "platform/files/new_file.h"
#include "record/replay_recorder.h"

// The file side of recording, apart from the recorder itself, which the web
// page uses without files.
namespace zuh::replay {

RecordFile::RecordFile(const std::string& path, bool replace) : path_(path) {
  try {
    file_ = std::make_unique<platform::NewFile>(path, replace);
  } catch (const platform::NotAFileError& e) {
    if (!e.isDirectory()) throw RecordPathError(e.what());
    const char separator = path.find('\\') != std::string::npos ? '\\' : '/';
    const bool ends = path.ends_with('/') || path.ends_with('\\');
    throw RecordPathError(path + ": is a directory; --record takes the file to write, such as " + path +
                          (ends ? "" : std::string(1, separator)) + "game.zqs");
  } catch (const std::runtime_error& e) {
    const std::string why = e.what();
    if (why.ends_with("the file exists already")) throw RecordPathError(why + "; --record-force replaces it");
    throw RecordPathError(why);
  }
}

RecordFile::~RecordFile() = default;

void RecordFile::write(std::string_view text) {
  // Straight to the file, no buffer between: a crash or a closed terminal
  // keeps every line written so far.
  if (!failure_.empty()) return;
  const auto before = file_->size();
  const std::string error = file_->write(text);
  if (error.empty()) return;
  failure_ = path_ + ": the recording stopped: " + error;
  // A full disc takes part of a line: the file ends after the last whole
  // one, so that it is still a script of what was played.
  const auto taken = text.substr(0, static_cast<std::size_t>(file_->size() - before));
  const auto end = taken.rfind('\n');
  const auto whole = before + (end == std::string_view::npos ? 0 : end + 1);
  if (whole != file_->size() && !file_->cutTo(whole).empty()) failure_ += "; its last line is cut";
}

FrontEndRecording::FrontEndRecording(const RecordRequest& request, std::string_view heading,
                                     Language language) {
  if (request.file.empty()) {
    if (request.force) throw std::runtime_error("--record-force goes with --record FILE.zqs");
    return;
  }
  file_ = std::make_unique<RecordFile>(request.file, request.force);
  recorder_ = std::make_unique<ScriptRecorder>(
      std::string(heading), [this](std::string_view text) { file_->write(text); }, language);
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
