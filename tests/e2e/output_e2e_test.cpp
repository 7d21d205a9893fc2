// End to end: output_demo under tmux at 80 x 25 over a print directory with
// two printers. The output menu with and without the list's CSV twin, the
// print dialog to a printer and to LPT2, the viewer's keys and a printed
// block.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class OutputDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/output_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    for (const char* d : {"firm", "cfg", "run", "printers/alfa", "printers/beta"}) fs::create_directories(dir_ + "/" + d);
    std::ofstream(dir_ + "/printers/default") << "alfa\n";
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "sor " + std::to_string(i) + "\r\n";
    std::ofstream(dir_ + "/firm/lista.txt", std::ios::binary) << text;
    Start();
  }
  void TearDown() override {
    if (session_) tmux().Keys({"q"});
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The demo, started through `argv` (e2e_runner and its options) when
  // given.
  void Start(std::vector<std::string> argv = {}) {
    const std::vector<std::string> demo = {"/usr/bin/env", "XDG_CONFIG_HOME=" + dir_ + "/cfg",
                                           "XDG_RUNTIME_DIR=" + dir_ + "/run", "MRV_PRINT_DIR=" + dir_ + "/printers",
                                           OUTPUT_DEMO, dir_ + "/firm/lista.txt"};
    argv.insert(argv.end(), demo.begin(), demo.end());
    session_ = std::make_unique<TmuxSession>(argv);
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("Kimenet.")) << session_->LastScreen();
  }
  TmuxSession& tmux() { return *session_; }
  std::string Read(const std::string& rel) {
    std::ifstream in(dir_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Opens the output menu.
  void Menu() {
    tmux().Keys({"m"});
    ASSERT_TRUE(tmux().WaitFor("Setup-nyomtatóváltás")) << tmux().LastScreen();
  }
  // Waits for the end of the menu.
  void MenuDone() { ASSERT_TRUE(tmux().WaitFor("Menü vége.")) << tmux().LastScreen(); }
  // The dialog: LPT2 in raw mode, then F10.
  void DialogToLpt2() {
    ASSERT_TRUE(tmux().WaitFor("Példányszám:")) << tmux().LastScreen();
    tmux().Literal("LPT2");
    tmux().Keys({"Tab", "Down", "Space", "F10"});
    ASSERT_TRUE(tmux().WaitFor("Nyomtatás vége")) << tmux().LastScreen();
    tmux().Keys({"Enter"});
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(OutputDemo, MenuOffersExcelOnlyWithACsvTwin) {
  Menu();
  std::string screen = tmux().Screen();
  EXPECT_NE(screen.find("Setup"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Pdf"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Excel"), std::string::npos) << screen;
  tmux().Keys({"Escape"});
  MenuDone();
  std::ofstream(dir_ + "/firm/lista.csv") << "a;b\r\n";
  Menu();
  screen = tmux().Screen();
  EXPECT_NE(screen.find("Excel"), std::string::npos) << screen;
  tmux().Keys({"Escape"});
  MenuDone();
}

TEST_F(OutputDemo, DialogPrintsOnAPrinterAndOnLpt2) {
  Menu();
  tmux().Keys({"S"});
  ASSERT_TRUE(tmux().WaitFor("Példányszám:")) << tmux().LastScreen();
  EXPECT_NE(tmux().Screen().find("*alfa"), std::string::npos) << tmux().LastScreen();
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("Nyomtatás vége")) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  MenuDone();
  EXPECT_EQ(Read("printers/alfa/job-1").rfind("%PDF", 0), 0u);

  Menu();
  tmux().Keys({"S"});
  DialogToLpt2();
  MenuDone();
  const std::string out = Read("printers/LPT2");
  EXPECT_NE(out.find("sor 1\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("sor 12\r\n"), std::string::npos) << out;
  // The stored settings now print at once.
  fs::remove(dir_ + "/printers/LPT2");
  Menu();
  EXPECT_NE(tmux().Screen().find("LPT2"), std::string::npos) << tmux().LastScreen();
  tmux().Keys({"1"});
  ASSERT_TRUE(tmux().WaitFor("Nyomtatás vége")) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  MenuDone();
  EXPECT_NE(Read("printers/LPT2").find("sor 12\r\n"), std::string::npos);
}

// A list of 10,500 pages: the dialog says the count whole and offers the
// range to 9999, and F10 on the range as offered prints every page.
TEST_F(OutputDemo, ALongListIsPrintedWholeFromTheDialog) {
  {
    std::ofstream list(dir_ + "/firm/lista.txt", std::ios::binary);
    for (int i = 1; i <= 10500; ++i) list << "Lap " << i << "\r\n\f";
  }
  Menu();
  tmux().Keys({"S"});
  ASSERT_TRUE(tmux().WaitFor("A lista 10500 lapos;")) << tmux().LastScreen();
  const std::string dialog = tmux().Screen();
  EXPECT_NE(dialog.find("Laptól-ig:    1 9999"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find("9999-ig: a végéig."), std::string::npos) << dialog;
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("Nyomtatás vége", std::chrono::seconds(60))) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  MenuDone();
  const std::string command = "pdfinfo '" + dir_ + "/printers/alfa/job-1'";
  FILE* info = popen(command.c_str(), "r");
  ASSERT_NE(info, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, info) != nullptr) text += buffer;
  EXPECT_EQ(pclose(info), 0) << text;
  EXPECT_NE(text.find("\nPages:           10500\n"), std::string::npos) << text;
}

// Under a file-size limit (ulimit -f) a write past it fails as any write
// does: the print file that cannot be written whole is said with its name
// and the reason, and the program goes on and ends as usual, the terminal
// given back and its private temporary folder gone.
TEST_F(OutputDemo, AFileSizeLimitIsAFailedWrite) {
  session_.reset();
  {
    std::ofstream list(dir_ + "/firm/lista.txt", std::ios::binary);
    for (int i = 1; i <= 10000; ++i) list << "sor " << i << " ......\r\n";
  }
  ASSERT_GT(fs::file_size(dir_ + "/firm/lista.txt"), 120000u);
  Start({E2E_RUNNER, "--file-size-limit", "40000"});
  Menu();
  tmux().Keys({"S"});
  ASSERT_TRUE(tmux().WaitFor("Példányszám:")) << tmux().LastScreen();
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("File too large")) << tmux().LastScreen();
  EXPECT_NE(tmux().Screen().find("A nyomtatási fájl nem írható:"), std::string::npos) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  MenuDone();
  tmux().Keys({"q"});
  ASSERT_TRUE(tmux().WaitFor("DEMO EXIT 0")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("TERMIOS SAME")) << tmux().LastScreen();
  // Not on the alternate screen, no mouse reports, lines wrap.
  EXPECT_EQ(tmux().Display("#{alternate_on} #{mouse_any_flag} #{wrap_flag}"), "0 0 1");
  EXPECT_TRUE(fs::is_empty(dir_ + "/printers/alfa"));
  for (const auto& e : fs::recursive_directory_iterator(dir_ + "/run"))
    EXPECT_NE(e.path().filename().string().rfind("run-", 0), 0u) << e.path() << " is left";
}

// The print dialog draws inside its frame: no copy of an item beside it, no
// button shadow over its bottom frame, and nothing of it left when it closes.
TEST_F(OutputDemo, ThePrintDialogStaysInsideItsFrame) {
  // Rows 1..24 of a screen; in each, what lies outside the frame's columns.
  auto outside = [](const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    std::string line;
    for (int row = 1; row <= 24 && std::getline(in, line); ++row) {
      const std::size_t left = line.find_first_of("\xE2");  // every frame glyph is 3 bytes from U+2500
      std::string out = left == std::string::npos ? line : line.substr(0, left);
      std::size_t right = std::string::npos;
      for (const char* edge : {"║", "╗", "╝"})
        if (const std::size_t at = line.rfind(edge); at != std::string::npos && (right == std::string::npos || at > right))
          right = at;
      if (left != std::string::npos && right != std::string::npos) out += line.substr(right + 3);
      rows.push_back(out);
    }
    return rows;
  };
  Menu();
  tmux().Keys({"S"});
  ASSERT_TRUE(tmux().WaitFor("Példányszám:")) << tmux().LastScreen();
  ASSERT_TRUE(tmux().WaitFor("F10-Ok")) << tmux().LastScreen();
  const std::string dialog = tmux().Screen();
  for (const std::string& row : outside(dialog))
    EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << "[" << row << "]\n" << dialog;
  const std::size_t bottom = dialog.find("╚");
  ASSERT_NE(bottom, std::string::npos) << dialog;
  const std::string frame = dialog.substr(bottom, dialog.find('\n', bottom) - bottom);
  EXPECT_EQ(frame.find("▀"), std::string::npos) << frame;
  tmux().Keys({"Escape"});
  MenuDone();
  const std::string after = tmux().Screen();
  std::istringstream in(after);
  std::string line;
  for (int row = 1; row <= 24 && std::getline(in, line); ++row)
    EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << row << ": " << line;
}

TEST_F(OutputDemo, ViewerKeysAndAPrintedBlock) {
  Menu();
  tmux().Keys({"S"});
  DialogToLpt2();
  MenuDone();

  Menu();
  tmux().Keys({"K"});
  ASSERT_TRUE(tmux().WaitFor("LISTA.TXT")) << tmux().LastScreen();
  ASSERT_TRUE(tmux().WaitFor("Esc-ki")) << tmux().LastScreen();
  // End: the cursor on the last line, its number on the lower frame.
  tmux().Keys({"End"});
  ASSERT_TRUE(tmux().WaitFor("═══12:1══")) << tmux().LastScreen();
  tmux().Keys({"Home"});
  ASSERT_TRUE(tmux().WaitFor("════1:1══")) << tmux().LastScreen();
  // Search from the line after the cursor, then again; at the end "Szöveg vége!".
  tmux().Keys({"k"});
  ASSERT_TRUE(tmux().WaitFor("Keresés :")) << tmux().LastScreen();
  tmux().Literal("SOR 1");
  tmux().Keys({"Enter"});
  ASSERT_TRUE(tmux().WaitFor("═══10:1══")) << tmux().LastScreen();
  tmux().Keys({"t"});
  ASSERT_TRUE(tmux().WaitFor("═══11:1══")) << tmux().LastScreen();
  tmux().Keys({"t"});
  ASSERT_TRUE(tmux().WaitFor("═══12:1══")) << tmux().LastScreen();
  tmux().Keys({"t"});
  ASSERT_TRUE(tmux().WaitFor("Szöveg vége!")) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  tmux().Keys({"Home"});
  ASSERT_TRUE(tmux().WaitFor("════1:1══")) << tmux().LastScreen();
  // Lines 5 to 8 marked and printed.
  tmux().Keys({"Down", "Down", "Down", "Down", "Enter", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux().WaitFor("════8:1══")) << tmux().LastScreen();
  tmux().Keys({"n"});
  ASSERT_TRUE(tmux().WaitFor("Példányszám:")) << tmux().LastScreen();
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("Nyomtatás vége")) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  ASSERT_TRUE(tmux().WaitFor("Esc-ki")) << tmux().LastScreen();
  tmux().Keys({"Escape"});
  MenuDone();
  const std::string out = Read("printers/LPT2");
  EXPECT_EQ(out.find("sor 4"), std::string::npos) << out;
  EXPECT_NE(out.find("sor 5\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("sor 8\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("sor 9"), std::string::npos) << out;
}

}  // namespace
