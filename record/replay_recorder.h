// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#pragma once
// Recording a game as a replay script: every key event the program takes,
// at the moment of the machine's time at which it takes it, written as it
// comes. The front ends share it; zuhquiz-replay plays the script again.
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "state/language.h"

namespace zuh::platform {
class NewFile;
}

namespace zuh::replay {

using platform::Micros;

class ScriptRecorder final : public console::KeyObserver {
 public:
  // `write` receives whole lines as they are made; `heading` opens the
  // script as a comment. A game in English is recorded with its lang line.
  ScriptRecorder(std::string heading, std::function<void(std::string_view)> write,
                 Language language = Language::Russian);

  void onStart(Micros machineTime) override;
  void onKeysTaken(std::span<const platform::KeyEvent> events, Micros machineTime) override;

 private:
  std::string heading_;
  std::function<void(std::string_view)> write_;
  Language language_;
  Micros last_ = 0;
};

// A path that --record cannot write to, with a message for the user: a
// file there already, a directory, a device, a missing permission.
class RecordPathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A recording that goes to its file as it is made: each line is in the file
// once the key that made it has been taken, whatever ends the program.
class RecordFile {
 public:
  // Makes the file (its last part never through a link). One that exists
  // already is an error unless `replace`, and only a regular file is ever
  // replaced. Throws RecordPathError.
  RecordFile(const std::string& path, bool replace);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  void write(std::string_view text);
  // Empty while every write has succeeded; else what went wrong, for the
  // front end to say once the game is over.
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  std::unique_ptr<platform::NewFile> file_;
  std::string failure_;
};

// --record FILE and --record-force on a front end's command line.
// The file as the command line names it: its bytes, in UTF-8 on Windows.
struct RecordRequest {
  std::string file;
  bool force = false;
};
inline constexpr const char* kRecordUsage =
    "  --record FILE.zqs  record the game as a replay script (zuhquiz-replay plays it again)\n"
    "  --record-force     with --record: replace FILE.zqs if it exists\n";
// Takes argv[i] when it is one of these options, and the value after it.
enum class RecordOption { NotOne, Taken, FileMissing };
inline constexpr const char* kRecordFileMissing = "--record needs the file to write, such as game.zqs";
RecordOption takeRecordOption(int& i, int argc, char** argv, RecordRequest& request);

// The recording a front end makes when its command line asks for one.
class FrontEndRecording {
 public:
  // Opens the file now, before any window: a refusal comes first. Throws
  // RecordPathError for a path it cannot write to, std::runtime_error for a
  // command line that makes no sense.
  FrontEndRecording(const RecordRequest& request, std::string_view heading,
                    Language language = Language::Russian);
  ~FrontEndRecording();
  // What the keyboard reports to; none when nothing is recorded.
  console::KeyObserver* observer();
  // After the game: says on standard error, naming `program`, when the
  // recording failed, and gives the exit status then (1), else `status`.
  int finish(int status, std::string_view program) const;

 private:
  std::unique_ptr<RecordFile> file_;
  std::unique_ptr<ScriptRecorder> recorder_;
};

}  // namespace zuh::replay
