// SPDX-FileCopyrightText: the zuhquiz authors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "apps/replay/replay_runner.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc_keyboard.h"
#include "record/replay_recorder.h"
#include "record/replay_script.h"
#include "shell/language_option.h"
#include "shell/program_flow.h"
#include "support/test_support.h"

namespace zuh::replay {
namespace {

using Kind = KeyEvent::Kind;
using platform::Modifiers;
using platform::PcKey;

KeyEvent parsedBack(const std::string& word) {
  const auto script = parseScript("ahead " + word, "word.zqs");
  return std::get<Presses>(script.steps.at(0).action).groups.at(0).at(0);
}

// ---- Naming events ----

TEST(RecordKeyWordsTest, EveryEventTheBackendsMakeIsNamedBackExactly) {
  int checked = 0;
  for (const auto& named : platform::namedKeys()) {
    for (int bits = 0; bits < 32; ++bits) {
      Modifiers mods;
      mods.shift = bits & 1;
      mods.ctrl = bits & 2;
      mods.alt = bits & 4;
      mods.capsLock = bits & 8;
      mods.numLock = bits & 16;
      const KeyEvent e = platform::translateKey(named.key, mods);
      ASSERT_EQ(parsedBack(keyWordFor(e)), e) << named.name << " with modifiers " << bits;
      ++checked;
    }
  }
  // A host layout may type any byte on a key.
  for (int c = 1; c < 256; ++c) {
    for (const int scan : {0x00, 0x1E, 0x27, 0x47}) {
      const KeyEvent e{Kind::Press, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(scan)};
      ASSERT_EQ(parsedBack(keyWordFor(e)), e) << c << " " << scan;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(RecordKeyWordsTest, TheSimplestNameAndBytesOnlyWhereNoKeyMakesThePress) {
  const struct {
    KeyEvent event;
    const char* word;
  } cases[] = {
      {{Kind::Press, 'a', 0x1E}, "a"},
      {{Kind::Press, 'A', 0x1E}, "Shift+a"},
      {{Kind::Press, 13, 0x1C}, "Enter"},
      {{Kind::Press, 0, 0x0F}, "Shift+Tab"},
      {{Kind::Press, 0, 0x48}, "Up"},
      {{Kind::KeyDown, 0, 0}, "Shift"},
      {{Kind::Pause, 0, 0}, "Pause"},
      {{Kind::CtrlBreak, 0, 0}, "Ctrl+ScrollLock"},
      {{Kind::Press, 0xA0, 0x1E}, "press:A0:1E"},  // a Cyrillic letter from the host's layout
      {{Kind::Press, '7', 0x47}, "Shift+Keypad7"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyWordFor(c.event), c.word);
}

TEST(RecordKeyWordsTest, BadBytesAndAMisplacedClockAreErrors) {
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"key press:G0:1E", "bad.zqs:1: unknown key \"press:G0:1E\""},
      {"key press:A01E", "bad.zqs:1: unknown key \"press:A01E\""},
      {"key a\nclock 1", "bad.zqs:2: clock comes once, before every other command"},
      {"clock 1\nclock 1", "bad.zqs:2: clock comes once"},
      {"clock", "bad.zqs:1: clock takes the machine's time at the start in seconds"},
      {"clock -1", "bad.zqs:1: clock takes the machine's time"},
  };
  for (const auto& c : cases) {
    std::string message = "(no error)";
    try {
      parseScript(c.script, "bad.zqs");
    } catch (const ScriptError& e) {
      message = e.what();
    }
    EXPECT_TRUE(message.starts_with(c.expected)) << c.script << "\n" << message;
  }
  EXPECT_EQ(parseScript("# a\nclock 12.5\nkey a", "ok.zqs").startTime, 12'500'000);
}

// ---- Recording a run and playing it again ----

// What a run shows: every frame the raster presents, with its moment, and
// every batch of events with the moment the program took it.
struct Trace {
  std::vector<std::pair<Micros, platform::IndexedFrame>> frames;
  std::string recording;
  RunResult result;
};

class TakenTimes final : public console::KeyObserver {
 public:
  explicit TakenTimes(console::KeyObserver& next) : next_(next) {}
  void onStart(Micros t) override { next_.onStart(t); }
  void onKeysTaken(std::span<const KeyEvent> events, Micros t) override {
    times.push_back(t);
    next_.onKeysTaken(events, t);
  }
  std::vector<Micros> times;

 private:
  console::KeyObserver& next_;
};

Trace record(const Script& script) {
  Trace trace;
  // The front ends record in the edition they play, as the script says.
  const auto keep = [&](std::string_view text) { trace.recording += text; };
  ScriptRecorder recorder("test", keep, script.language);
  RunOptions options;
  options.onScreenshot = [](const Step&, const platform::IndexedFrame&) {};
  options.onPresent = [&](Micros at, const platform::IndexedFrame& frame) {
    trace.frames.emplace_back(at, frame);
  };
  trace.result = runScript(script, options, [&](console::Console& c, ProgramState& s) {
    c.keyboard().observe(recorder);
    runProgram(c, s);
  });
  return trace;
}

std::vector<std::filesystem::path> scriptsToRecord() {
  std::vector<std::filesystem::path> found;
  for (const char* dir : {"tests/e2e/scripts", "docs"})
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZUH_SOURCE_DIR) / dir))
      if (entry.path().extension() == ".zqs") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

class RecordRunTest : public ::testing::TestWithParam<std::filesystem::path> {};

// Each script's run is recorded, and the recording replayed: every frame
// shows at the same moment, every key is taken at the same moment, and the
// program ends the same way.
TEST_P(RecordRunTest, TheRecordingReplaysFrameForFrameAndTickForTick) {
  const Trace live = record(loadScript(GetParam()));
  ASSERT_FALSE(live.recording.empty());
  const Script recorded = parseScript(live.recording, "recorded.zqs");
  const Trace again = record(recorded);
  EXPECT_EQ(again.result.end, live.result.end);
  EXPECT_EQ(again.result.exitStatus, live.result.exitStatus);
  EXPECT_EQ(again.result.bells, live.result.bells);
  ASSERT_EQ(again.frames.size(), live.frames.size());
  for (std::size_t i = 0; i < live.frames.size(); ++i) {
    ASSERT_EQ(again.frames[i].first, live.frames[i].first) << "frame " << i;
    ASSERT_TRUE(again.frames[i].second == live.frames[i].second) << "frame " << i;
  }
  // The recording of the replay is the recording itself.
  EXPECT_EQ(again.recording, live.recording);
  EXPECT_EQ(recorded.language, loadScript(GetParam()).language);
}

TEST_P(RecordRunTest, ARecordingCutAfterAnyLineStillParses) {
  const std::string text = record(loadScript(GetParam())).recording;
  for (std::size_t end = 0; end != std::string::npos; end = text.find('\n', end + 1))
    EXPECT_NO_THROW(parseScript(text.substr(0, end), "cut.zqs")) << "cut at byte " << end;
}

INSTANTIATE_TEST_SUITE_P(Scripts, RecordRunTest, ::testing::ValuesIn(scriptsToRecord()), [](const auto& p) {
  return p.param.parent_path().filename().string() + "_" + p.param.stem().string();
});

TEST(RecordRunTest, KeysAtOneLookComeTogetherAndAtTheNextLookStayThere) {
  // Two keys at once, then a key at the very look after them: the recording
  // keeps both as they came.
  const Script script = parseScript("key Space\nahead 2 Esc\nkey 3\nkey Esc", "s.zqs");
  const Trace live = record(script);
  EXPECT_NE(live.recording.find("ahead 2 Esc\n"), std::string::npos) << live.recording;
  const Trace again = record(parseScript(live.recording, "r.zqs"));
  EXPECT_EQ(again.recording, live.recording);
  EXPECT_EQ(again.result.endTime, live.result.endTime);
}

TEST(RecordRunTest, KeysAtTheVeryNextLookAsAFastTypistMakesThemReplayThere) {
  // Each key arrives at the look right after the one that took the key
  // before, which a script's own presses never do.
  platform::HeadlessPlatform platform;
  console::Console console(platform);
  ProgramState state;
  std::string recording;
  ScriptRecorder recorder("test", [&](std::string_view text) { recording += text; });
  TakenTimes live(recorder);
  console.keyboard().observe(live);
  for (const auto key : {PcKey::Space, PcKey::Digit1, PcKey::Digit7, PcKey::Enter, PcKey::X, PcKey::Esc})
    platform.queue(platform::translateKey(key, {}));
  EXPECT_THROW(runProgram(console, state), console::ProgramExit);

  const Script script = parseScript(recording, "fast.zqs");
  ScriptRecorder again("test", [](std::string_view) {});
  TakenTimes replayed(again);
  const auto result = runScript(script, {}, [&](console::Console& c, ProgramState& s) {
    c.keyboard().observe(replayed);
    runProgram(c, s);
  });
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  EXPECT_EQ(replayed.times, live.times) << recording;
  EXPECT_EQ(result.endTime, platform.now());
}

// A host on a virtual clock that always wakes late and is slow to answer.
class LateHost final : public platform::Platform {
 public:
  Micros now() override { return now_; }
  void takeInput(Micros until, platform::InputSink&) override {
    now_ = until > now_ ? until + 700 : now_ + 50;
  }
  void sleepUntil(Micros until) override { now_ = std::max(now_, until + 300); }
  void present(const platform::IndexedFrame&) override {}
  void bell() override {}
  void shutdown() override {}

 private:
  Micros now_ = 0;
};

TEST(RecordRunTest, TheMachinesMomentsDoNotDependOnAHostThatWakesLate) {
  // Polls, a pause that runs out, polls: the machine's time after them is
  // what the costs and the pause's ticks make, on any host.
  const auto machineTimeOn = [](platform::Platform& host) {
    console::Console console(host);
    console.setGraphicsMode();
    for (int i = 0; i < 200; ++i) console.pollKey();
    console.pause(1);
    for (int i = 0; i < 50; ++i) console.pollKey();
    return console.clock().now();
  };
  LateHost late;
  platform::HeadlessPlatform exact;
  // No script behind it: the polls find nothing, as meant. A still screen's
  // look sleeps up to 10 s, so the 250 polls may span a long while.
  exact.idleLimit = 4'000'000'000;
  EXPECT_EQ(machineTimeOn(late), machineTimeOn(exact));
}

// A host on a virtual clock that freezes once, as a loaded machine or a
// window being dragged does: from the first look for input at or after
// `at`, its time is `by` later than the program's waits made it.
class StallingHost final : public platform::Platform {
 public:
  StallingHost(Micros at, Micros by) : at_(at), by_(by) {}
  platform::HeadlessPlatform inner;
  std::vector<platform::IndexedFrame> frames;

  Micros now() override { return inner.now() + offset_; }
  void takeInput(Micros until, platform::InputSink& sink) override {
    if (offset_ == 0 && inner.now() >= at_) offset_ = by_;
    inner.takeInput(until == platform::kForever ? until : until - offset_, sink);
  }
  void sleepUntil(Micros until) override { inner.sleepUntil(until - offset_); }
  void present(const platform::IndexedFrame& frame) override { frames.push_back(frame); }
  void bell() override {}
  void shutdown() override {}

 private:
  Micros at_, by_, offset_ = 0;
};

TEST(RecordRunTest, AGameRecordedOnAHostThatStalledReplaysFrameForFrame) {
  // Half a second lost on the title screen, whose caption changes every
  // pass: a game on screen would skip those passes, a recorded one must run
  // them, or its replay shows frames the game never showed.
  StallingHost host(1'000'000, 500'000);
  host.inner.scheduleAt(2'500'000, platform::translateKey(PcKey::Space, {}));
  host.inner.scheduleAt(4'000'000, platform::translateKey(PcKey::Esc, {}));
  std::string recording;
  ScriptRecorder recorder("test", [&](std::string_view text) { recording += text; });
  ASSERT_EQ(runProgramToItsEnd(host, &recorder), 0);

  std::vector<platform::IndexedFrame> replayed;
  RunOptions options;
  options.onPresent = [&](Micros, const platform::IndexedFrame& frame) { replayed.push_back(frame); };
  std::string again;
  ScriptRecorder rerecorder("test", [&](std::string_view text) { again += text; });
  const auto result =
      runScript(parseScript(recording, "stalled.zqs"), options, [&](console::Console& c, ProgramState& s) {
        c.keyboard().observe(rerecorder);
        runProgram(c, s);
      });
  EXPECT_EQ(result.end, RunResult::End::ProgramEnded);
  EXPECT_EQ(again, recording);
  ASSERT_EQ(replayed.size(), host.frames.size());
  for (std::size_t i = 0; i < replayed.size(); ++i)
    ASSERT_TRUE(replayed[i] == host.frames[i]) << "frame " << i;
}

// ---- The file ----

class RecordFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = testing::makeOwnDirectory("zuh-record-");
  static std::string contentOf(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string errorOf(const std::filesystem::path& p, bool replace) {
    try {
      RecordFile file(p, replace);
    } catch (const RecordPathError& e) {
      return e.what();
    }
    return "(no error)";
  }
  // Files larger than `bytes` cannot be written while it lives: a full
  // disc, for this process alone.
  struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) : previous(std::signal(SIGXFSZ, SIG_IGN)) {
      EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
      rlimit tiny = old;
      tiny.rlim_cur = bytes;
      EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    ~FileSizeLimit() {
      ::setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, previous);
    }
    rlimit old{};
    void (*previous)(int);
  };
};

TEST_F(RecordFileTest, EachLineIsInTheFileAtOnce) {
  RecordFile file(dir / "game.zqs", false);
  file.write("key a\n");
  EXPECT_EQ(contentOf(dir / "game.zqs"), "key a\n");
  file.write("key b\n");
  EXPECT_EQ(contentOf(dir / "game.zqs"), "key a\nkey b\n");
  EXPECT_EQ(file.failure(), "");
}

TEST_F(RecordFileTest, AnExistingFileIsKeptUnlessReplacingIsAsked) {
  std::ofstream(dir / "old.zqs") << "mine";
  EXPECT_EQ(errorOf(dir / "old.zqs", false),
            (dir / "old.zqs").string() + ": the file exists already; --record-force replaces it");
  EXPECT_EQ(contentOf(dir / "old.zqs"), "mine");
  {
    RecordFile file(dir / "old.zqs", true);
    file.write("new\n");
  }
  EXPECT_EQ(contentOf(dir / "old.zqs"), "new\n");
}

TEST_F(RecordFileTest, ALinkAtTheNameIsNeverFollowed) {
  std::ofstream(dir / "target") << "not yours";
  std::filesystem::create_symlink(dir / "target", dir / "link.zqs");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.zqs");
  EXPECT_NE(errorOf(dir / "link.zqs", false).find("exists already"), std::string::npos);
  EXPECT_NE(errorOf(dir / "dangling.zqs", false).find("exists already"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
  {
    RecordFile file(dir / "link.zqs", true);
    file.write("key a\n");
  }
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.zqs"));
  EXPECT_EQ(contentOf(dir / "link.zqs"), "key a\n");
  EXPECT_EQ(contentOf(dir / "target"), "not yours");
}

// A directory, a device, a named pipe or a socket at the name is left as it
// is, with --record-force too, and the message says what is there.
TEST_F(RecordFileTest, OnlyANewFileOrARegularOneIsWritten) {
  const auto socketAt = [](const std::filesystem::path& p) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (p.string().size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, p.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
  };
  const std::string left = ", not a regular file; it is left as it is";
  struct Case {
    std::string name, said;
    std::function<bool(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"dir",
       ": is a directory; --record takes the file to write, such as " + (dir / "dir" / "game.zqs").string(),
       [](const auto& p) { return std::filesystem::create_directory(p); }},
      {"pipe.zqs", ": is a named pipe" + left, [](const auto& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"socket.zqs", ": is a socket" + left, socketAt},
      // Only root may make a device node.
      {"null.zqs", ": is a character device" + left,
       [](const auto& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
  };
  for (const auto& c : cases) {
    const auto p = dir / c.name;
    if (!c.make(p)) {
      std::printf("note: no %s here (%s)\n", c.name.c_str(), std::strerror(errno));
      continue;
    }
    struct stat before = {};
    ASSERT_EQ(::lstat(p.c_str(), &before), 0);
    for (const bool replace : {false, true}) {
      EXPECT_EQ(errorOf(p, replace), p.string() + c.said)
          << c.name << (replace ? " with --record-force" : "");
      struct stat after = {};
      ASSERT_EQ(::lstat(p.c_str(), &after), 0) << c.name;
      EXPECT_EQ(std::tie(after.st_ino, after.st_mode, after.st_rdev),
                std::tie(before.st_ino, before.st_mode, before.st_rdev))
          << c.name;
    }
  }
  // Given with a slash at its end, a directory is still named as one.
  EXPECT_EQ(errorOf(dir.string() + "/", false),
            dir.string() + "/: is a directory; --record takes the file to write, such as " + dir.string() +
                "/game.zqs");
  EXPECT_EQ(std::filesystem::directory_iterator(dir / "dir"), std::filesystem::directory_iterator());
}

// A write that fails inside a line (a full disc takes what fits) leaves the
// file ending after its last whole line: still a script of what was played.
TEST_F(RecordFileTest, AFullDiscLeavesTheFileEndingAfterItsLastWholeLine) {
  RecordFile file(dir / "game.zqs", false);
  file.write("clock 0.001371\n");
  {
    const FileSizeLimit full(15 + 8);  // room for "wait 0.0" of the next line
    file.write("wait 0.038880\nkey a\n");
    file.write("key b\n");
  }
  EXPECT_EQ(contentOf(dir / "game.zqs"), "clock 0.001371\n");
  EXPECT_EQ(file.failure(), (dir / "game.zqs").string() + ": the recording stopped: File too large");
  // Whole lines written in the failing write are kept.
  RecordFile second(dir / "second.zqs", false);
  {
    const FileSizeLimit full(15 + 14 + 6 + 4);  // "key a\n" whole, then "key " of "key b"
    second.write("clock 0.001371\nwait 0.038880\nkey a\nkey b\n");
  }
  EXPECT_EQ(contentOf(dir / "second.zqs"), "clock 0.001371\nwait 0.038880\nkey a\n");
}

TEST_F(RecordFileTest, AFailedWriteIsToldOnceTheGameIsOver) {
  FrontEndRecording recording(RecordRequest{dir / "game.zqs", false}, "test");
  {
    const FileSizeLimit full(1);  // the heading does not fit
    recording.observer()->onStart(0);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(recording.finish(0, "zuhquiz"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zuhquiz: " + (dir / "game.zqs").string() + ": the recording stopped: File too large\n");
}

TEST_F(RecordFileTest, AGameInEnglishIsRecordedWithItsLangLineBeforeTheClock) {
  {
    FrontEndRecording recording(RecordRequest{dir / "en.zqs", false}, "test", Language::English);
    recording.observer()->onStart(250'000);
  }
  const std::string text = contentOf(dir / "en.zqs");
  EXPECT_NE(text.find("\nlang en\nclock 0.250000\n"), std::string::npos) << text;
  EXPECT_EQ(parseScript(text, "en.zqs").language, Language::English);
  {
    FrontEndRecording recording(RecordRequest{dir / "ru.zqs", false}, "test");
    recording.observer()->onStart(250'000);
  }
  EXPECT_EQ(contentOf(dir / "ru.zqs").find("lang"), std::string::npos);
}

// --lang on the front ends' command lines: ru or en, anything else wrong.
TEST(LanguageOptionTest, LangTakesRuOrEn) {
  struct Case {
    std::vector<const char*> argv;
    LanguageOption result;
    Language language;
    int next;  // the index the option leaves
  };
  const Case cases[] = {
      {{"zuhquiz", "--lang", "en"}, LanguageOption::Taken, Language::English, 2},
      {{"zuhquiz", "--lang", "ru"}, LanguageOption::Taken, Language::Russian, 2},
      {{"zuhquiz", "--lang", "EN"}, LanguageOption::Wrong, Language::Russian, 2},
      {{"zuhquiz", "--lang", "de"}, LanguageOption::Wrong, Language::Russian, 2},
      {{"zuhquiz", "--lang"}, LanguageOption::Wrong, Language::Russian, 1},
      {{"zuhquiz", "--lang=en"}, LanguageOption::NotOne, Language::Russian, 1},
      {{"zuhquiz", "--record", "en"}, LanguageOption::NotOne, Language::Russian, 1},
  };
  for (const auto& c : cases) {
    Language language = Language::Russian;
    int i = 1;
    EXPECT_EQ(
        takeLanguageOption(i, static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()), language),
        c.result)
        << c.argv[1];
    EXPECT_EQ(language, c.language) << c.argv[1];
    EXPECT_EQ(i, c.next) << c.argv[1];
  }
}

TEST(RecordOptionsTest, RecordTakesAFileAndForceGoesWithIt) {
  const char* argv[] = {"zuhquiz", "--record", "a.zqs", "--record-force", "--record"};
  RecordRequest request;
  int i = 1;
  EXPECT_EQ(takeRecordOption(i, 5, const_cast<char**>(argv), request), RecordOption::Taken);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(request.file, "a.zqs");
  i = 3;
  EXPECT_EQ(takeRecordOption(i, 5, const_cast<char**>(argv), request), RecordOption::Taken);
  EXPECT_TRUE(request.force);
  i = 4;
  EXPECT_EQ(takeRecordOption(i, 5, const_cast<char**>(argv), request), RecordOption::FileMissing);
  i = 0;
  EXPECT_EQ(takeRecordOption(i, 5, const_cast<char**>(argv), request), RecordOption::NotOne);
  EXPECT_THROW(FrontEndRecording(RecordRequest{{}, true}, "test"), std::runtime_error);
  EXPECT_EQ(FrontEndRecording(RecordRequest{}, "test").observer(), nullptr);
}

}  // namespace
}  // namespace zuh::replay
