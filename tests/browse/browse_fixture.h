// A temporary folder for the browse tests: created empty, made the current
// folder and $XDG_CONFIG_HOME (so the registry and settings stay inside it),
// and removed with everything in it at the end; the current folder, the
// environment and the drive map are put back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "browse/notice.h"
#include "platform/file_names.h"

class BrowseTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/browse_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    oldCwd_ = std::filesystem::current_path();
    if (const char* x = getenv("XDG_CONFIG_HOME")) oldXdg_ = x;
    std::filesystem::create_directory(dir_ + "/config");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    std::filesystem::current_path(dir_);
    platform::ClearDriveMap();
    notices_.clear();
    NoticeHook = [this](std::string_view t) { notices_.emplace_back(t); };
  }
  void TearDown() override {
    NoticeHook = nullptr;
    platform::ClearDriveMap();
    std::filesystem::current_path(oldCwd_);
    if (oldXdg_) setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& rel) const {
    return std::filesystem::exists(std::filesystem::symlink_status(Path(rel)));
  }

  std::string dir_;
  std::filesystem::path oldCwd_;
  std::optional<std::string> oldXdg_;
  std::vector<std::string> notices_;
};
