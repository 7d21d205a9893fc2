// Test support for the printing tests: a temporary folder holding a print
// directory (printers are sub-folders) and the print files, the printing
// module started over it, a recording drawing surface, and everything
// removed at the end.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "browse/notice.h"
#include "print/printstate.h"

// A drawing surface that records what is drawn, page by page, with the A4
// metrics of the real one. Text extents: every character advances the
// font's width (half the height for width 0); the cell is the font's height.
class RecordingSurface : public TPrintSurface {
 public:
  struct Text {
    int x, y;
    std::string text;
    TPrintFontSpec font;
  };
  struct Line {
    int x1, y1, x2, y2;
  };
  struct Page {
    std::vector<Text> texts;
    std::vector<Line> lines;
  };
  struct Record {
    bool landscape = false;
    std::vector<Page> pages;
    std::vector<TPrintFontSpec> fonts;  // every font selected, in order
    bool finished = false;
  };

  RecordingSurface(Record& rec, bool landscape) : rec_(rec) { rec_ = Record{}; rec_.landscape = landscape; }

  TDeviceMetrics Metrics() const override { return A4Metrics(rec_.landscape); }
  bool StartPage() override {
    if (open_) return false;
    open_ = true;
    rec_.pages.emplace_back();
    return true;
  }
  bool EndPage() override {
    if (!open_) return false;
    open_ = false;
    return true;
  }
  bool SelectFont(const TPrintFontSpec& spec) override {
    if (spec.Height <= 0) return false;
    font_ = spec;
    rec_.fonts.push_back(spec);
    return true;
  }
  TTextSize TextExtent(std::string_view utf8) override {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return {n * (font_.Width > 0 ? font_.Width : font_.Height / 2), font_.Height};
  }
  void DrawText(int x, int y, std::string_view utf8) override {
    rec_.pages.back().texts.push_back({x, y, std::string(utf8), font_});
  }
  void DrawLine(int x1, int y1, int x2, int y2) override { rec_.pages.back().lines.push_back({x1, y1, x2, y2}); }
  bool Finish() override { return rec_.finished = true; }

 private:
  Record& rec_;
  TPrintFontSpec font_;
  bool open_ = false;
};

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/print_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    std::filesystem::create_directories(dir_ + "/printers");
    if (const char* x = getenv("XDG_RUNTIME_DIR")) oldRuntime_ = x;
    setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
    NoticeHook = [this](std::string_view t) { notices_.emplace_back(t); };
  }
  void TearDown() override {
    StopPrintModule();
    NoticeHook = nullptr;
    if (oldRuntime_) setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Printers as folders of the print directory; `defaultName` names the
  // default ("" for none). Then the module is started over it.
  void StartWithPrinters(const std::vector<std::string>& printers, const std::string& defaultName = "") {
    for (const std::string& p : printers) std::filesystem::create_directories(dir_ + "/printers/" + p);
    if (!defaultName.empty()) Write("printers/default", defaultName + "\n");
    StartPrintModule(MakePrintDirSystem(dir_ + "/printers"));
  }
  // Page jobs draw on a recording surface.
  void RecordPages() {
    PrintState().MakeSurface = [this](const std::string&, bool landscape) {
      return std::make_unique<RecordingSurface>(pages_, landscape);
    };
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

  std::string dir_;
  std::optional<std::string> oldRuntime_;
  std::vector<std::string> notices_;
  RecordingSurface::Record pages_;
};

// n numbered lines "line 1" .. "line n", each ended by CR LF.
inline std::string NumberedLines(int n, int from = 1) {
  std::string s;
  for (int i = from; i < from + n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}
