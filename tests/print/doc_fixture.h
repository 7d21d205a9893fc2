// Test support for document output, the print dialog and the viewer: the
// fake terminal under the screen (dialogs run on typed keys), a temporary
// folder with a firm folder (the current folder), a program folder for the
// stand-in zip and mail programs, a configuration folder for the settings
// store and a print directory with printers; messages are collected.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../screen/window_fixture.h"
#include "browse/notice.h"
#include "core/progpath.h"
#include "core/settings.h"
#include "core/station.h"
#include "platform/private_temp.h"
#include "print/printstate.h"

class DocTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    char templ[] = "/tmp/doc_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    for (const char* d : {"firm", "prog", "cfg", "run", "printers"}) std::filesystem::create_directories(dir_ + "/" + d);
    Remember("XDG_CONFIG_HOME", dir_ + "/cfg");
    Remember("XDG_RUNTIME_DIR", dir_ + "/run");
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_ + "/firm");
    oldProgramDir_ = ProgramDir;
    SetProgramDir(dir_ + "/prog");
    SetStationFromName("abc");
    ResDisabled = false;
    ResPaths();
    NoticeHook = [this](std::string_view t) { notices_.emplace_back(t); };
  }
  void TearDown() override {
    StopPrintModule();
    NoticeHook = nullptr;
    for (int slot = 1; slot <= 4; ++slot) ResFree(slot);
    platform::RemovePrivateTempDir();
    std::filesystem::current_path(oldCwd_);
    SetProgramDir(oldProgramDir_);
    for (auto& [name, value] : oldEnv_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    WindowTest::TearDown();
  }

  void Remember(const std::string& name, const std::string& value) {
    const char* old = getenv(name.c_str());
    oldEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Printers as folders of the print directory, then the module started.
  void StartWithPrinters(const std::vector<std::string>& printers, const std::string& defaultName = "") {
    for (const std::string& p : printers) std::filesystem::create_directories(dir_ + "/printers/" + p);
    if (!defaultName.empty()) Write("printers/default", defaultName + "\n");
    StartPrintModule(MakePrintDirSystem(dir_ + "/printers"));
  }
  // A shell script at rel, executable.
  void Script(const std::string& rel, const std::string& body) {
    Write(rel, "#!/bin/sh\n" + body + "\n");
    chmod(Path(rel).c_str(), 0755);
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
  bool Exists(const std::string& rel) const { return std::filesystem::exists(Path(rel)); }
  // The file names of a folder, sorted.
  std::vector<std::string> Files(const std::string& rel) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Path(rel), ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The lines of a file (LF-separated; a last empty piece dropped).
  std::vector<std::string> Lines(const std::string& rel) const {
    std::vector<std::string> lines;
    std::string s = Read(rel), line;
    for (char c : s) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  // A value of settings slot 2.
  std::string Setting(std::string_view section, std::string_view key) {
    const bool was = SettingsStore.slots[2].loaded;
    if (!was) ResLoad(2);
    std::string value;
    std::int32_t index = 0;
    ResRead(value, 2, section, key, index);
    if (!was) ResFree(2);
    return value;
  }
  void SetSetting(int slot, std::string_view section, std::string_view key, std::string_view value) {
    ResLoad(slot);
    ResWrite(slot, section, key, value);
    ResSave(slot);
    ResFree(slot);
  }

  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> oldEnv_;
  std::filesystem::path oldCwd_;
  std::string oldProgramDir_;
  std::vector<std::string> notices_;
};
