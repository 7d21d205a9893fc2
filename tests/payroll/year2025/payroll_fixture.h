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

// A temporary firm folder with collected messages and helpers that write
// record files and text files into it (the rule and calculation tests).
class PayrollFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/payroll_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    StartRecordEngine();
    EngineUi = TEngineUi{};
    EngineUi.ShowMessage = [this](const std::vector<std::string>& lines) {
      std::string text;
      for (const auto& l : lines) text += l + "\n";
      notices.push_back(text);
    };
    NoticeHook = [this](std::string_view t) { notices.emplace_back(t); };
  }
  void TearDown() override {
    NoticeHook = nullptr;
    EngineUi = TEngineUi{};
    StopRecordEngine();
    std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  void WriteFile(const std::string& rel, const std::string& bytes) const {
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  // A record file of the given records (each recLen bytes); the first record
  // of `deleted` numbers (1-based) are stored and then deleted.
  void WriteRecordFile(const std::string& name, std::size_t recLen, const std::vector<std::vector<unsigned char>>& recs,
                       const std::vector<int>& deleted = {}) const {
    TDataFile f;
    CreateDataFile(f, name, static_cast<std::int16_t>(recLen));
    ASSERT_TRUE(OpOk) << name;
    for (auto rec : recs) {
      rec.resize(recLen, ' ');
      std::int32_t n = 0;
      StoreNewRecord(f, n, rec.data());
    }
    for (int n : deleted) DeleteRecord(f, n);
    CloseDataFile(f);
  }

  std::string dir_;
  std::filesystem::path oldCwd_;
  std::vector<std::string> notices;
};

// The repository's sample wage-parameter file.
inline std::string SampleDataDir() { return std::string(MRV_TEST_DATA) + "/../../data"; }
