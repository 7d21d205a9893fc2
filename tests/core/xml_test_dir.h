// Test support for the XML tests: a temporary folder removed with its
// contents at the end of the test, files written and read whole, and a
// capture of the XML tools' console lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/xmlconsole.h"

class XmlTestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/xml_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    XmlConsoleSink = [this](std::string_view line) { console_.emplace_back(line); };
  }
  void TearDown() override {
    XmlConsoleSink = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::vector<std::string> console_;
};

inline std::string XmlFixture(const std::string& name) {
  std::ifstream in(std::string(MRV_TEST_DATA) + "/xml/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
