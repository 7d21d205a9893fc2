// End to end: entryform_demo under tmux at 80 x 25 on the sample customer
// definition. A store with the required name empty, UTF-8 typed into a text
// field, a false date, a number too large for a 2-byte field, the second
// page, the stored bytes, and the backup-drive chooser.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string Hex(const std::string& bytes) {
  std::string s;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    s += buf;
  }
  return s;
}

class EntryFormDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/entryform_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    std::ifstream in(MRV_TEST_DATA "/forms/vevo.pr4", std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ + "/vevo.pr4", std::ios::binary) << Utf8ToCp852(utf8);
    fs::create_directory(dir_ + "/a");
    fs::create_directory(dir_ + "/c");
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/usr/bin/env", "XDG_CONFIG_HOME=" + dir_, ENTRYFORM_DEMO, dir_});
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("Név:")) << session_->LastScreen();
  }
  void TearDown() override {
    if (session_) session_->Keys({"q"});
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TmuxSession& tmux() { return *session_; }
  // Waits for a message box and answers it with Enter.
  void Message(const std::string& text) {
    ASSERT_TRUE(tmux().WaitFor(text)) << tmux().LastScreen();
    tmux().Keys({"Enter"});
    ASSERT_TRUE(tmux().WaitFor("Név:")) << tmux().LastScreen();
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(EntryFormDemo, EntersStoresAndChoosesTheBackupDrive) {
  // F10 with the required name empty.
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("Hiányos!")) << tmux().LastScreen();
  EXPECT_NE(tmux().LastScreen().find("NEV"), std::string::npos);
  Message("Hiányos!");
  // UTF-8 typed is stored as code page 852, upper-cased.
  tmux().Literal("őrült");
  ASSERT_TRUE(tmux().WaitFor("ŐRÜLT")) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  ASSERT_TRUE(tmux().WaitFor("Vevőkód, öt számjegy")) << tmux().LastScreen();  // the hint on row 24
  tmux().Literal("12345");
  tmux().Keys({"Enter"});
  tmux().Literal("20250230");
  tmux().Keys({"Enter"});
  Message("Hibás dátum!");
  tmux().Literal("20250228");
  tmux().Keys({"Enter", "Enter", "Enter"});  // the date, yes/no, the amount
  tmux().Literal("40000");
  tmux().Keys({"Enter"});
  Message("Túl nagy szám!");
  tmux().Literal("7");
  tmux().Keys({"NPage"});
  ASSERT_TRUE(tmux().WaitFor(" 2/2 ")) << tmux().LastScreen();
  EXPECT_NE(tmux().LastScreen().find("Telefon:"), std::string::npos);
  tmux().Keys({"F10"});
  ASSERT_TRUE(tmux().WaitFor("Rekord: 1")) << tmux().LastScreen();
  // The result lines reach the terminal in one flush that a capture can
  // catch halfway: wait for the last of them.
  ASSERT_TRUE(tmux().WaitFor(" DB=")) << tmux().LastScreen();
  const std::string screen = tmux().LastScreen();
  EXPECT_NE(screen.find("Kilépés: 196"), std::string::npos) << screen;
  EXPECT_NE(screen.find("NEV#" + Hex(Utf8ToCp852("ŐRÜLT") + std::string(15, ' '))), std::string::npos) << screen;
  EXPECT_NE(screen.find("KOD#" + Hex("12345") + " DATUM#" + Hex("20250228") + " AKTIV#" + Hex("N")),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("DB=7"), std::string::npos) << screen;
  // The backup-drive chooser over A (removable) and C (on disk).
  ASSERT_TRUE(tmux().WaitFor("Mentés egysége")) << tmux().LastScreen();
  EXPECT_NE(tmux().LastScreen().find("A: Floppy"), std::string::npos);
  EXPECT_NE(tmux().LastScreen().find("C: Fix egység"), std::string::npos);
  tmux().Keys({"c"});
  ASSERT_TRUE(tmux().WaitFor("Meghajtó: C")) << tmux().LastScreen();
}

}  // namespace
