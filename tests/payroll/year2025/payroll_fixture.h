// A firm folder for the 2025 edition's tests: a fresh temporary folder made
// the current folder (the firm folder), a "prog" folder in it as ProgramDir,
// the record engine started, and hooks that record the engine's messages and
// the notices instead of showing them and turn an engine stop into an
// exception.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browse/notice.h"
#include "core/progpath.h"
#include "core/station.h"
#include "payroll/year2025/edition.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"
#include <stdlib.h>
#include <span>
#include "recfile/engine_status.h"

struct EngineStopped {
  int code;
};

class FirmFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/payroll2025_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::create_directory(dir_ + "/prog");
    std::filesystem::current_path(dir_);
    SetProgramDir(dir_ + "/prog");
    SetStationFromName("TESTPC");
    StartRecordEngine();
    EngineUi = TEngineUi{};
    EngineUi.ShowMessage = [this](const std::vector<std::string>& lines) {
      for (const std::string& l : lines) messages.push_back(l);
    };
    EngineUi.AskYesNo = [this](const std::vector<std::string>& lines) {
      for (const std::string& l : lines) messages.push_back(l);
      return true;
    };
    EngineUi.Sleep = [](int) {};
    EngineUi.ShowFatal = [this](const std::vector<std::string>& lines) {
      for (const std::string& l : lines) messages.push_back(l);
    };
    EngineUi.WaitKey = [] {};
    EngineUi.Exit = [](int code) { throw EngineStopped{code}; };
    RebuildUi = TRebuildUi{};
    RebuildUi.Write = [](const std::string&) {};
    RebuildUi.NewLine = [] {};
    NoticeHook = [this](std::string_view t) { notices.emplace_back(t); };
  }
  void TearDown() override {
    NoticeHook = nullptr;
    CloseAllFiles();
    EngineUi = TEngineUi{};
    RebuildUi = TRebuildUi{};
    StopRecordEngine();
    ResetNextOpenMode();
    std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::uintmax_t Size(const std::string& name) const { return std::filesystem::file_size(Path(name)); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Stores a record and its key in each index given with the key's fields.
  template <typename Rec>
  std::int32_t Store(TDataFile& data, const Rec& rec,
                     std::initializer_list<std::pair<TIndexFile*, std::vector<TField>>> indexes) {
    std::int32_t recNo = 0;
    StoreNewRecord(data, recNo, rec.data());
    for (const auto& [index, fields] : indexes) {
      std::string key;
      for (TField f : fields) key += rec.Raw(f);
      std::int32_t r = recNo;
      InsertKey(*index, r, key);
    }
    return recNo;
  }

  std::string dir_;
  std::filesystem::path oldCwd_;
  std::vector<std::string> messages;
  std::vector<std::string> notices;
  Year2025::TEdition E;
};
