// End to end: browse_demo under tmux at 80 x 25. The file browser lists a
// folder tree with Hungarian and mixed-case names, moves through it with keys
// and the mouse, and hands back the chosen file's full path with its real
// name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

class BrowseDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/browse_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    std::filesystem::create_directories(root_ + "/Árvíztűrő Mappa");
    std::filesystem::create_directories(root_ + "/sub");
    std::ofstream(root_ + "/Árvíztűrő Mappa/Bér Adat.DAT") << "x";
    std::ofstream(root_ + "/sub/X.txt") << "x";
    std::ofstream(root_ + "/a.txt") << "x";
    session_ = std::make_unique<TmuxSession>(std::vector<std::string>{BROWSE_DEMO, root_ + "/A.TXT"});
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("Kész. o: tallózás")) << session_->LastScreen();
  }
  void TearDown() override {
    if (session_) tmux().Keys({"q"});
    session_.reset();
    std::filesystem::remove_all(root_);
  }
  TmuxSession& tmux() { return *session_; }
  void Open() {
    tmux().Keys({"o"});
    ASSERT_TRUE(tmux().WaitFor("[ÁRVÍZTŰRŐ MAPPA]")) << tmux().LastScreen();
  }
  // A double click: the mouse layer counts a second press as a double click
  // when its release has not arrived yet, so the release goes separately.
  void DoubleClick(int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    tmux().Literal("\x1b[<0;" + at + "M\x1b[<0;" + at + "m\x1b[<0;" + at + "M");
    tmux().Literal("\x1b[<0;" + at + "m");
  }
  // A double click until text shows. When the program was slow and the last
  // release had already arrived with the second press, the mouse layer saw
  // two single clicks, which only put the highlight on that row: then the
  // double click is given again.
  bool DoubleClickUntil(int col, int row, const std::string& text) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      DoubleClick(col, row);
      if (tmux().WaitFor(text, std::chrono::seconds(3))) return true;
    }
    return false;
  }

  std::string root_;
  std::unique_ptr<TmuxSession> session_;
};

// Started on a file (given in other letter case): its folder is listed,
// folders first; Up twice reaches the folder, Enter enters it, Down and
// Enter pick the file with its real name.
TEST_F(BrowseDemo, KeysWalkTheTreeAndReturnTheRealPath) {
  Open();
  const std::string screen = tmux().Screen();
  EXPECT_NE(screen.find("│[..]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│[SUB]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│a.txt"), std::string::npos) << screen;
  EXPECT_NE(screen.find("browse_e2e_"), std::string::npos) << "title: the folder\n" << screen;
  tmux().Keys({"Up", "Up", "Enter"});
  ASSERT_TRUE(tmux().WaitFor("bér adat.dat")) << tmux().LastScreen();
  tmux().Keys({"Down", "Enter"});
  ASSERT_TRUE(tmux().WaitFor("Eredmény: " + root_ + "/Árvíztűrő Mappa/Bér Adat.DAT |")) << tmux().LastScreen();

  // Esc gives nothing back.
  Open();
  tmux().Keys({"Escape"});
  ASSERT_TRUE(tmux().WaitFor("Eredmény: - |")) << tmux().LastScreen();
}

// The mouse: a double click enters the folder on its row (row 8: [..],
// [ÁRVÍZTŰRŐ MAPPA], [SUB] from row 6) and another picks the file.
TEST_F(BrowseDemo, DoubleClicksEnterAndPick) {
  Open();
  ASSERT_TRUE(DoubleClickUntil(20, 8, "x.txt")) << tmux().LastScreen();
  ASSERT_TRUE(DoubleClickUntil(20, 7, "Eredmény: " + root_ + "/sub/X.txt |")) << tmux().LastScreen();
}

// Paging, scrolling and changing folder redraw every letter of the list: a
// folder of 40 files szamla01.txt .. szamla40.txt, started on the folder
// itself (a path ending in '/').
TEST_F(BrowseDemo, PagingScrollingAndChangingFolderKeepEveryLetter) {
  std::filesystem::create_directories(root_ + "/szamlak");
  for (int i = 1; i <= 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/szamlak/szamla%02d.txt", i);
    std::ofstream(root_ + name) << "x";
  }
  tmux().Keys({"q"});
  session_ = std::make_unique<TmuxSession>(std::vector<std::string>{BROWSE_DEMO, root_ + "/szamlak/"});
  ASSERT_TRUE(session_->ok());
  ASSERT_TRUE(tmux().WaitFor("Kész. o: tallózás")) << tmux().LastScreen();
  tmux().Keys({"o"});
  ASSERT_TRUE(tmux().WaitFor("│szamla01.txt")) << tmux().LastScreen();
  // Every list row that shows a file shows its whole name.
  auto wholeNames = [](const std::string& screen) {
    std::istringstream in(screen);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
      auto bar = line.find("│");
      if (bar == std::string::npos || line.find(".txt") == std::string::npos) continue;
      ++rows;
      if (line.compare(bar + std::string("│").size(), 6, "szamla") != 0) return -1;
    }
    return rows;
  };
  tmux().Keys({"PageDown"});
  ASSERT_TRUE(tmux().WaitFor("│szamla20.txt")) << tmux().LastScreen();
  EXPECT_GT(wholeNames(tmux().Screen()), 10) << tmux().LastScreen();
  tmux().Keys({"PageDown", "Down", "Down", "Down"});
  ASSERT_TRUE(tmux().WaitFor("│szamla32.txt")) << tmux().LastScreen();
  EXPECT_GT(wholeNames(tmux().Screen()), 10) << tmux().LastScreen();
  tmux().Keys({"Home", "Enter"});  // [..]: the folder above, the one left highlighted
  ASSERT_TRUE(tmux().WaitFor("[SZAMLAK]")) << tmux().LastScreen();
  EXPECT_NE(tmux().Screen().find("│[ÁRVÍZTŰRŐ MAPPA]"), std::string::npos) << tmux().LastScreen();
  EXPECT_NE(tmux().Screen().find("│a.txt"), std::string::npos) << tmux().LastScreen();
  tmux().Keys({"Escape"});
  ASSERT_TRUE(tmux().WaitFor("Eredmény: - |")) << tmux().LastScreen();
}

}  // namespace
