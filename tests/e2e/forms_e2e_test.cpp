// End to end: forms_demo under tmux at 80 x 25. Typing UTF-8 into a text
// field, letters into a digits field, the order in which Tab, Shift+Tab, Up,
// Down and Enter visit the items, Esc inside an edit, the mouse on boxes,
// radio buttons, the option pop-up and the buttons, an amount copied from
// one field and pasted into another, and the values a run saves coming back
// in the next run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class FormsDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/forms_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    Start();
  }
  void TearDown() override {
    Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs the demo with the test's own configuration folder.
  void Start() {
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/usr/bin/env", "XDG_CONFIG_HOME=" + dir_, FORMS_DEMO});
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("Rendben")) << session_->LastScreen();
    ASSERT_TRUE(WaitCursor(6, 3)) << Cursor();  // on the first check box
  }
  void Stop() {
    if (!session_) return;
    tmux().Keys({"q"});
    session_.reset();
  }
  TmuxSession& tmux() { return *session_; }

  std::string Cursor() { return tmux().Display("#{cursor_x},#{cursor_y}"); }
  // Polls until the terminal's cursor stands at the 0-based cell.
  bool WaitCursor(int x, int y) {
    const std::string want = std::to_string(x) + "," + std::to_string(y);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      if (Cursor() == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // A key, then the cursor where the next item's focus puts it.
  void KeyTo(const std::string& key, int x, int y, const char* what) {
    tmux().Keys({key});
    EXPECT_TRUE(WaitCursor(x, y)) << key << " should reach " << what << ", cursor at " << Cursor() << "\n"
                                  << tmux().Screen();
  }
  // Ends the run with F10 and waits for the result screen.
  void Finish(const std::string& key = "F10", const std::string& expect = "196") {
    tmux().Keys({key});
    ASSERT_TRUE(tmux().WaitFor("Kilépés: " + expect + ".")) << tmux().LastScreen();
  }
  static std::string Press(int col, int row, bool release) {
    return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + (release ? "m" : "M");
  }
  void Click(int col, int row) { tmux().Literal(Press(col, row, false) + Press(col, row, true)); }
  // The SGR parameters just before text on the coloured screen.
  std::string SgrBefore(const std::string& text) {
    std::smatch m;
    const std::string coloured = tmux().Screen(true);
    if (!std::regex_search(coloured, m, std::regex("((?:\x1b\\[[0-9;]*m)+)" + text))) return "";
    return m[1].str();
  }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

// Item cursors (0-based): boxes at their bracket's middle, text fields at
// their first cell, the signed number at its last cell, the default button
// at its first cell.
struct At {
  int x, y;
};
const At kElso{6, 3}, kMasodik{6, 4}, kR1{6, 7}, kR2{6, 8}, kR3{6, 9}, kSzoveg{42, 3}, kDatum{42, 4}, kSzam{42, 5},
    kOsszeg{48, 6}, kGyumolcs{42, 7}, kButton{21, 16};

TEST_F(FormsDemo, HungarianTextArrivesAsTypedAndComesBackAs852) {
  KeyTo("Tab", kMasodik.x, kMasodik.y, "the second box");
  KeyTo("Tab", kR1.x, kR1.y, "the chosen radio button");
  KeyTo("Tab", kSzoveg.x, kSzoveg.y, "the text field");
  tmux().Literal("Árvíztűrő tükörfúrógép");
  ASSERT_TRUE(tmux().WaitFor("Árvíztűrő tükörfúrógép")) << tmux().LastScreen();
  Finish();
  // Á r v í z t ű r ő _ t ü k ö r f ú r ó g é p, padded to 24.
  EXPECT_TRUE(tmux().WaitFor("szoveg#B57276A17A74FB728B2074816B947266A372A2678270" "2020")) << tmux().LastScreen();
}

TEST_F(FormsDemo, LettersChangeNothingInADigitsField) {
  for (int i = 0; i < 5; ++i) tmux().Keys({"Tab"});
  ASSERT_TRUE(WaitCursor(kSzam.x, kSzam.y)) << Cursor();
  tmux().Literal("abc");
  tmux().Keys({"Tab"});  // still reaches the next field: the letters were dropped
  ASSERT_TRUE(WaitCursor(kOsszeg.x, kOsszeg.y)) << Cursor();
  tmux().Literal("-42");
  ASSERT_TRUE(tmux().WaitFor("    -42")) << tmux().LastScreen();
  Finish();
  EXPECT_TRUE(tmux().WaitFor("szam#313233202020")) << tmux().LastScreen();
  // The raw text: the digit places of "    -42" and the sign mark.
  EXPECT_TRUE(tmux().WaitFor("osszeg#2020202D34322B")) << tmux().LastScreen();
}

// An amount copied from the text field and pasted into the whole-number
// field being edited is read as a number: 1234.50 is rounded to 1235, shown
// and saved alike, never taken as the digits 123450.
TEST_F(FormsDemo, AnAmountPastedIntoAWholeNumberFieldKeepsItsSize) {
  KeyTo("Tab", kMasodik.x, kMasodik.y, "the second box");
  KeyTo("Tab", kR1.x, kR1.y, "the chosen radio button");
  KeyTo("Tab", kSzoveg.x, kSzoveg.y, "the text field");
  tmux().Literal("1234.50");
  ASSERT_TRUE(tmux().WaitFor("1234.50")) << tmux().LastScreen();
  tmux().Keys({"C-IC"});
  ASSERT_TRUE(tmux().WaitFor("Vágólap tartalma:")) << tmux().LastScreen();
  KeyTo("Enter", kSzoveg.x + 7, kSzoveg.y, "the text field after the box");
  KeyTo("Tab", kDatum.x, kDatum.y, "the date field");
  KeyTo("Tab", kSzam.x, kSzam.y, "the digits field");
  KeyTo("Tab", kOsszeg.x, kOsszeg.y, "the number field");
  tmux().Literal("0");  // a digit starts the edit
  tmux().Keys({"S-IC"});
  ASSERT_TRUE(tmux().WaitFor("Összeg:          1235 ")) << tmux().LastScreen();
  Finish();
  // The digit places of "   1235" and the sign mark.
  EXPECT_TRUE(tmux().WaitFor("osszeg#2020313233352B")) << tmux().LastScreen();
}

// The terminal's own paste reaches the field as one paste (on a field not
// yet edited it starts the edit, as typing would) and is read as the
// program's own paste reads it: an amount keeps its size and a text that is
// none beeps and changes nothing; a line break in it is no Enter.
TEST_F(FormsDemo, TheTerminalsPasteIntoAWholeNumberFieldKeepsItsSize) {
  for (int i = 0; i < 6; ++i) tmux().Keys({"Tab"});
  ASSERT_TRUE(WaitCursor(kOsszeg.x, kOsszeg.y)) << Cursor();
  tmux().Paste("1.234,50\n");
  ASSERT_TRUE(tmux().WaitFor("Összeg:          1235 ")) << tmux().LastScreen();
  tmux().Paste("12abc");
  tmux().Paste("-5000");
  ASSERT_TRUE(tmux().WaitFor("Összeg:         -5000 ")) << tmux().LastScreen();
  Finish();
  EXPECT_TRUE(tmux().WaitFor("osszeg#202D353030302B")) << tmux().LastScreen();
}

TEST_F(FormsDemo, NavigationOrder) {
  const std::vector<std::pair<std::string, At>> steps = {
      {"Tab", kMasodik},   {"Tab", kR1},        {"Tab", kSzoveg}, {"Tab", kDatum},   {"Tab", kSzam},
      {"Tab", kOsszeg},    {"Tab", kGyumolcs},  {"Tab", kButton}, {"Tab", kElso},    {"BTab", kButton},
      {"BTab", kGyumolcs}, {"BTab", kOsszeg},   {"Up", kSzam},    {"Home", kSzam},
  };
  for (const auto& [key, at] : steps) KeyTo(key, at.x, at.y, key.c_str());
  tmux().Keys({"Up", "Up", "Up"});  // to r3: Up stops on unchosen radio buttons too
  ASSERT_TRUE(WaitCursor(kR3.x, kR3.y)) << Cursor();
  KeyTo("Up", kR2.x, kR2.y, "r2");
  KeyTo("Down", kR3.x, kR3.y, "r3");
  // Enter passes over the unchosen radio buttons; past the last field the
  // default button, a further Enter ends with F10.
  KeyTo("Home", kR3.x, kR3.y, "nothing");
  const std::vector<std::pair<std::string, At>> enters = {
      {"Enter", kSzoveg}, {"Enter", kDatum}, {"Enter", kSzam}, {"Enter", kOsszeg}, {"Enter", kGyumolcs},
      {"Enter", kButton},
  };
  for (const auto& [key, at] : enters) KeyTo(key, at.x, at.y, "the next field");
  Finish("Enter");
}

TEST_F(FormsDemo, EscInsideAnEditCancelsOnlyThatEdit) {
  for (int i = 0; i < 4; ++i) tmux().Keys({"Tab"});
  ASSERT_TRUE(WaitCursor(kDatum.x, kDatum.y)) << Cursor();
  tmux().Literal("1999");
  ASSERT_TRUE(tmux().WaitFor("1999.01.01")) << tmux().LastScreen();
  tmux().Keys({"Escape"});
  ASSERT_TRUE(tmux().WaitFor("2025.01.01")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("Rendben")) << "the form should still run";
  Finish("Escape", "27");
  EXPECT_TRUE(tmux().WaitFor("datum#3230323530313031")) << tmux().LastScreen();
}

TEST_F(FormsDemo, MouseAndTheSavedValuesOfTheNextRun) {
  Click(6, 4);  // the first box's brackets
  ASSERT_TRUE(tmux().WaitFor("[X] Első doboz")) << tmux().LastScreen();
  Click(6, 10);  // "Harmadik"
  ASSERT_TRUE(tmux().WaitFor("(X) Harmadik")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("( ) Egyik")) << tmux().LastScreen();
  // The drop-down mark of the option field opens the pop-up under it; a
  // press selects "szilva", the release chooses it.
  Click(53, 8);
  ASSERT_TRUE(tmux().WaitFor("barack")) << tmux().LastScreen();
  const std::string before = SgrBefore("szilva");
  tmux().Literal(Press(45, 12, false));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (SgrBefore("szilva") == before && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(SgrBefore("szilva"), before) << "the press did not select the item";
  tmux().Literal(Press(45, 12, true));
  // Chosen as Enter: past the last field, the default button has the focus.
  ASSERT_TRUE(WaitCursor(kButton.x, kButton.y)) << Cursor() << "\n" << tmux().Screen();
  ASSERT_TRUE(tmux().WaitFor("szilva  ")) << tmux().LastScreen();
  // A click on "Rendben" ends with F10.
  Click(25, 17);
  ASSERT_TRUE(tmux().WaitFor("Kilépés: 196.")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("elso=1")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("r3=1")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("gyumolcs=3")) << tmux().LastScreen();

  Stop();
  Start();
  EXPECT_TRUE(tmux().WaitFor("[X] Első doboz")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("(X) Harmadik")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("szilva")) << tmux().LastScreen();
  // A click on "Mégse" ends with Esc.
  Click(45, 17);
  ASSERT_TRUE(tmux().WaitFor("Kilépés: 27.")) << tmux().LastScreen();
}

}  // namespace
