// End to end: recbrowse_demo under tmux at 80 x 25 over the customer sample
// (code page 852) in a folder of the test's own, with customers stored
// through the record editor: the rows with Hungarian names and the count,
// a record added with Ins, a correction from a list scrolled right, the
// deletion question, the key search and the text search over a search field
// typed in UTF-8, the bar of an empty file, and the mouse on the rows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/codepage.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class RecBrowseDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/recbrowse_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    if (session_) session_->Keys({"q"});
    session_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Writes the sample (with edit applied to its text) and starts the demo.
  void Start(bool seed, const std::string& from = "", const std::string& to = "") {
    std::ifstream in(MRV_TEST_DATA "/forms/vevo.pr4", std::ios::binary);
    std::string utf8((std::istreambuf_iterator<char>(in)), {});
    if (!from.empty()) {
      const auto at = utf8.find(from);
      ASSERT_NE(at, std::string::npos);
      utf8.replace(at, from.size(), to);
    }
    std::ofstream(dir_ + "/vevo.pr4", std::ios::binary) << Utf8ToCp852(utf8);
    std::vector<std::string> argv{"/usr/bin/env", "XDG_CONFIG_HOME=" + dir_, RECBROWSE_DEMO, dir_};
    if (seed) argv.push_back("seed");
    session_ = std::make_unique<TmuxSession>(argv);
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
  }
  TmuxSession& tmux() { return *session_; }
  void Expect(const std::string& text) { ASSERT_TRUE(tmux().WaitFor(text)) << text << "\n" << tmux().LastScreen(); }
  // Polls until the screen no longer holds text.
  void ExpectGone(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      if (tmux().Screen().find(text) == std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << text << " is still shown\n" << tmux().Screen();
  }
  static std::string Press(int col, int row, bool release) {
    return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + (release ? "m" : "M");
  }
  void Click(int col, int row) { tmux().Literal(Press(col, row, false) + Press(col, row, true)); }
  // The record count on the list window's top frame line.
  static std::string Count(int n) { return std::string(6 - std::to_string(n).size(), ' ') + std::to_string(n) + " ─┐"; }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(RecBrowseDemo, RowsCountAndANewRecord) {
  Start(true);
  Expect("│ KOVÁCS ÉVA           00101");
  Expect("│ KOVÁCS ŰRSULA        00104");
  Expect("│ NAGY ÁBEL            00102");
  Expect(Count(4));
  tmux().Keys({"IC"});
  Expect("Név:");
  tmux().Literal("tóth ilona");
  tmux().Keys({"Enter"});
  tmux().Literal("555");
  tmux().Keys({"F10"});
  Expect("│ TÓTH ILONA           55500");
  Expect(Count(5));
  tmux().Keys({"Escape"});
  Expect("Rekordok: 5");
}

TEST_F(RecBrowseDemo, CorrectionFromAListScrolledRightAndDeletion) {
  Start(true);
  Expect("│ KOVÁCS ÉVA ");
  tmux().Keys({"Right", "Right"});
  Expect("│OVÁCS ÉVA ");
  tmux().Keys({"Enter"});
  Expect("Név:");
  tmux().Keys({"Escape"});  // nothing changed: no question
  Expect("│ KOVÁCS ÉVA ");    // the list is back at column 1
  tmux().Keys({"Enter"});
  Expect("Név:");
  tmux().Literal("kiss éva");
  tmux().Keys({"F10"});
  Expect("│ KISS ÉVA ");
  ExpectGone("KOVÁCS ÉVA");

  // T asks; N keeps the record, I deletes it.
  tmux().Keys({"T"});
  Expect("Biztosan törölni akart? I/N :");
  tmux().Keys({"N"});
  ExpectGone("Biztosan");
  Expect("│ KISS ÉVA ");
  tmux().Keys({"T"});
  Expect("Biztosan törölni akart? I/N :");
  tmux().Keys({"I"});
  ExpectGone("KISS ÉVA");
  Expect(Count(3));
}

TEST_F(RecBrowseDemo, KeySearchAndTextSearchOnTheSearchField) {
  // The name as search field, found by a word of its own.
  Start(true, "M(3) H(Vevők) W1 S NEV KOD DATUM", "M(1) H(Vevők) W1 S NEV KOD Szöveg");
  Expect("│ KOVÁCS ÉVA ");
  tmux().Keys({"K"});
  Expect("Szöveg");
  tmux().Keys({"N"});
  Expect(" NEV ");
  tmux().Literal("sz");
  tmux().Keys({"F10"});
  Expect("Nincs ilyen kulcs!");
  tmux().Keys({"Enter"});
  ExpectGone("Nincs ilyen kulcs!");
  tmux().Keys({"Enter"});  // corrects the record found
  Expect("Név:       SZABÓ ÖDÖN");
  tmux().Keys({"Escape"});
  ExpectGone("Név:       SZABÓ");

  tmux().Keys({"K"});
  Expect("Szöveg");
  tmux().Keys({"S"});
  Expect("NEV : ");
  tmux().Literal("kovács");
  tmux().Keys({"F10"});
  Expect("KOVÁCS ŰRSULA        00104");  // the pick list's line
  tmux().Keys({"Down", "Enter"});
  ExpectGone("NEV : ");
  tmux().Keys({"Enter"});
  Expect("Név:       KOVÁCS ŰRSULA");
}

TEST_F(RecBrowseDemo, EmptyFileOffersRecordingOrTheEnd) {
  Start(false);
  Expect("Rögzités");
  Expect("Vége");
  tmux().Keys({"V"});
  Expect("Rekordok: 0");
}

TEST_F(RecBrowseDemo, AClickMovesTheHighlightAndADoubleClickCorrects) {
  Start(true);
  Expect("│ NAGY ÁBEL ");
  // Rows: heading on 6, records from 7 (KOVÁCS ÉVA, KOVÁCS ŰRSULA, NAGY ÁBEL).
  Click(20, 9);
  tmux().Keys({"Enter"});
  Expect("Név:       NAGY ÁBEL");
  tmux().Keys({"Escape"});
  ExpectGone("Név:       NAGY");
  // A double click: the second press must be read before its release comes.
  tmux().Literal(Press(20, 8, false) + Press(20, 8, true) + Press(20, 8, false));
  tmux().Literal(Press(20, 8, true));
  Expect("Név:       KOVÁCS ŰRSULA");
}

// Two workstations on one folder: the record the first corrects is held, so
// the second waits in the engine's framed box on its screen (never in text
// written over the form), and when the first lets go the box goes with
// everything it said, and the second corrects the record.
TEST_F(RecBrowseDemo, ARecordHeldElsewhereShowsTheEnginesBoxUntilItIsFree) {
  Start(true);
  Expect("│ KOVÁCS ÉVA ");
  tmux().Keys({"Enter"});
  Expect("Név:       KOVÁCS ÉVA");

  TmuxSession second({"/usr/bin/env", "XDG_CONFIG_HOME=" + dir_, RECBROWSE_DEMO, dir_});
  ASSERT_TRUE(second.ok()) << "tmux could not start a session";
  ASSERT_TRUE(second.WaitFor("│ KOVÁCS ÉVA ")) << second.LastScreen();
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitFor("Rec.no: 1")) << second.LastScreen();
  std::vector<std::string> rows;
  std::istringstream lines(second.Screen());
  for (std::string row; std::getline(lines, row);) rows.push_back(row);
  std::size_t at = 0;
  while (at < rows.size() && rows[at].find("Egy kis türelmet kérek") == std::string::npos) ++at;
  ASSERT_TRUE(at > 0 && at + 3 < rows.size()) << second.LastScreen();
  EXPECT_NE(rows[at - 1].find("╔═"), std::string::npos) << second.LastScreen();
  EXPECT_NE(rows[at - 1].find("═╗"), std::string::npos) << second.LastScreen();
  for (const char* text : {"Egy kis türelmet kérek", "a rekord foglalt !", "File: vevo.dat", "Rec.no: 1"}) {
    const std::string& row = rows[at++];
    const std::size_t p = row.find(text);
    ASSERT_NE(p, std::string::npos) << text << "\n" << second.LastScreen();
    EXPECT_NE(row.rfind("║", p), std::string::npos) << row;
    EXPECT_NE(row.find("║", p), std::string::npos) << row;
  }

  tmux().Keys({"Escape"});  // the first station lets go
  ASSERT_TRUE(second.WaitFor("Név:       KOVÁCS ÉVA")) << second.LastScreen();
  const std::string screen = second.Screen();
  for (const char* text : {"türelmet", "foglalt", "vevo.dat", "Rec.no"})
    EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << screen;
  second.Keys({"Escape"});
  ASSERT_TRUE(second.WaitFor("│ KOVÁCS ÉVA ")) << second.LastScreen();
}

}  // namespace
