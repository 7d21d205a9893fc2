// A fixture for record-engine tests: a fresh temporary folder, the engine
// started, and user-interface hooks that record what the engine shows, press
// the keys a test queues, never really pause, and turn the engine's stop into
// an exception (FatalExit) the test can catch.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/station.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"

struct FatalExit {
  int code;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/recfile_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    StartRecordEngine();
    ComputerTag = "3F0A";
    EngineUi = TEngineUi{};
    EngineUi.ShowMessage = [this](const std::vector<std::string>& lines) { messages.push_back(lines); };
    EngineUi.AskYesNo = [this](const std::vector<std::string>& lines) {
      questions.push_back(lines);
      bool yes = answers.empty() ? true : answers.front();
      if (!answers.empty()) answers.pop_front();
      return yes;
    };
    EngineUi.ShowWaitBox = [this](const TEngineBox& box) {
      boxes.push_back(box);
      ++boxesOpen;
    };
    EngineUi.HideWaitBox = [this] { --boxesOpen; };
    EngineUi.PollKey = [this] {
      if (keys.empty()) return -1;
      int k = keys.front();
      keys.pop_front();
      return k;
    };
    EngineUi.Sleep = [this](int ms) {
      sleeps.push_back(ms);
      if (sleeps.size() > 100000) throw FatalExit{-1};  // a wait that never ends
      if (onSleep) onSleep();
    };
    EngineUi.ShowFatal = [this](const std::vector<std::string>& lines) { fatal = lines; };
    EngineUi.WaitKey = [] {};
    EngineUi.Exit = [](int code) { throw FatalExit{code}; };
  }

  void TearDown() override {
    CloseAllFiles();
    EngineUi = TEngineUi{};
    StopRecordEngine();
    ResetNextOpenMode();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string ReadBytes(const std::string& path) {
    std::string out;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return out;
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

  // Opens `name` in `mode` (NextOpenMode restored afterwards).
  static void OpenIn(TDataFile& f, const std::string& name, std::int16_t recLen, std::int32_t mode) {
    SetNextOpenMode(mode, 0);
    OpenDataFile(f, name, recLen);
    RestoreNextOpenMode();
  }

  std::string dir_;
  std::vector<std::vector<std::string>> messages;
  std::vector<std::vector<std::string>> questions;
  std::deque<bool> answers;
  std::vector<TEngineBox> boxes;
  int boxesOpen = 0;
  std::deque<int> keys;
  std::vector<int> sleeps;
  std::function<void()> onSleep;
  std::vector<std::string> fatal;
};

// Hooks of a forked child: no boxes, real pauses, any message or stop ends
// the child with a code the parent reports.
inline void QuietChildUi() {
  EngineUi = TEngineUi{};
  EngineUi.ShowWaitBox = [](const TEngineBox&) {};
  EngineUi.HideWaitBox = [] {};
  EngineUi.ShowMessage = [](const std::vector<std::string>&) { _exit(3); };
  EngineUi.AskYesNo = [](const std::vector<std::string>&) -> bool { _exit(3); };
  EngineUi.ShowFatal = [](const std::vector<std::string>&) {};
  EngineUi.WaitKey = [] {};
  EngineUi.Exit = [](int code) { _exit(10 + code); };
}

// A forked child that never stops by itself: it ends with the test process
// (a test that fails before it kills the child must not leave it running for
// a test runner to wait for) and starts its engine with QuietChildUi.
inline void StartEndlessChild(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  StartRecordEngine();
  QuietChildUi();
}

// The rebuild's progress text dropped (it would go to standard error).
inline void QuietRebuildUi() {
  RebuildUi = TRebuildUi{};
  RebuildUi.Write = [](const std::string&) {};
  RebuildUi.NewLine = [] {};
}

// Little-endian helpers for building and checking bytes.
inline std::string Le32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}
inline std::string Le16(std::int16_t v) {
  auto u = static_cast<std::uint16_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8)};
}
inline std::int32_t GetLe32(const std::string& s, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24);
}

// The 19 header bytes.
inline std::string HeaderBytes(std::int32_t freeHead, std::int32_t freeCount, std::int32_t root, std::int32_t slots,
                               std::uint8_t trans = 0, std::int16_t shared = 0) {
  return Le32(freeHead) + Le32(freeCount) + Le32(root) + Le32(slots) + std::string(1, static_cast<char>(trans)) +
         Le16(shared);
}

// A live record of `len` bytes: byte 4 = 1, the rest filled from `fill`.
inline std::string LiveRecord(std::size_t len, char fill) {
  std::string r(len, fill);
  r[4] = 1;
  return r;
}
