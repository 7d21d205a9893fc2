// A temporary firm folder for the payroll tests: made the current folder,
// with the record engine started, messages collected instead of shown, and
// helpers that write record files and text files into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "browse/notice.h"
#include "recfile/datafile.h"
#include "recfile/engine_status.h"
#include "recfile/engine_ui.h"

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
