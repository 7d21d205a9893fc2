// A fixture for the 2024 edition's tests: a fresh folder made current (the
// firm folder), a program folder beside it, a private temporary area, the
// record engine started with hooks that record its messages and turn its stop
// into an exception, and an edition whose messages are recorded.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browse/notice.h"
#include "core/progpath.h"
#include "core/station.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/temp_folder.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"

struct EngineStop {
  int code;
};

class Year2024Test : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/year2024_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    firm_ = root_ + "/firm";
    program_ = root_ + "/program";
    std::filesystem::create_directories(firm_);
    std::filesystem::create_directories(program_);
    std::filesystem::create_directories(root_ + "/run");
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(firm_);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime) oldRuntime_ = runtime;
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    Year2024::RemovePrivateTempFolder();
    SetProgramDir(program_);
    SetStationFromName("TESTHOST");
    StartRecordEngine();
    EngineUi = TEngineUi{};
    EngineUi.ShowMessage = [this](const std::vector<std::string>& lines) { engineMessages.push_back(lines); };
    EngineUi.AskYesNo = [](const std::vector<std::string>&) { return true; };
    EngineUi.Sleep = [](int) { throw EngineStop{-1}; };
    EngineUi.ShowFatal = [](const std::vector<std::string>&) {};
    EngineUi.WaitKey = [] {};
    EngineUi.Exit = [](int code) { throw EngineStop{code}; };
    NoticeHook = [this](std::string_view text) { notices.emplace_back(text); };
    ed = Year2024::InitYear2024Rules();
  }

  void TearDown() override {
    CloseAllFiles();
    ed.reset();
    NoticeHook = nullptr;
    EngineUi = TEngineUi{};
    StopRecordEngine();
    ResetNextOpenMode();
    Year2024::RemovePrivateTempFolder();
    std::filesystem::current_path(oldCwd_);
    if (oldRuntime_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Name -> (bytes, modification time) of every file of a folder.
  static std::map<std::string, std::pair<std::string, std::int64_t>> Snapshot(const std::string& folder) {
    std::map<std::string, std::pair<std::string, std::int64_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      struct stat st {};
      stat(e.path().c_str(), &st);
      out[e.path().filename().string()] = {ReadFile(e.path().string()),
                                           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                               st.st_mtim.tv_nsec};
    }
    return out;
  }

  // A record file of `recLen` holding the records given (each padded with
  // blanks, byte 4 set live when it is not already) with no index.
  static void MakeDataFile(const std::string& name, std::int16_t recLen, const std::vector<std::string>& records) {
    TDataFile f;
    CreateDataFile(f, name, recLen);
    ASSERT_TRUE(OpOk) << name;
    for (std::string r : records) {
      r.resize(static_cast<std::size_t>(recLen), ' ');
      if (r[4] == 0) r[4] = 1;
      std::int32_t no = 0;
      StoreNewRecord(f, no, r.data());
    }
    CloseDataFile(f);
  }

  std::string root_, firm_, program_;
  std::filesystem::path oldCwd_;
  std::string oldRuntime_;
  std::unique_ptr<Year2024::TEdition> ed;
  std::vector<std::string> notices;
  std::vector<std::vector<std::string>> engineMessages;
};
