// End to end: screen_demo under tmux at 80 x 25. The colour styles and frames
// as the terminal shows them, and the one-byte key and mouse codes read from
// what tmux sends.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

class ScreenDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<TmuxSession>(std::vector<std::string>{SCREEN_DEMO});
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("q: vége")) << session_->LastScreen();
  }
  TmuxSession& tmux() { return *session_; }

  void ExpectKeys(const std::vector<std::string>& keys, const std::string& last) {
    tmux().Keys(keys);
    EXPECT_TRUE(tmux().WaitFor("Last: " + last + ".")) << keys.front() << " should give " << last << "\n"
                                                       << tmux().LastScreen();
  }
  void ExpectLiteral(const std::string& bytes, const std::string& last) {
    tmux().Literal(bytes);
    EXPECT_TRUE(tmux().WaitFor("Last: " + last + ".")) << "waiting for " << last << "\n" << tmux().LastScreen();
  }
  // The parameters of the SGR sequences right before text, as ";a;b;"
  // (tmux sends one sequence for each change).
  std::string SgrBefore(const std::string& text) {
    const std::string coloured = tmux().Screen(true);
    std::smatch m;
    if (!std::regex_search(coloured, m, std::regex("((?:\x1b\\[[0-9;]*m)+)" + text))) return "none: " + coloured;
    std::string params = ";";
    const std::string run = m[1].str();
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (run[i] == '\x1b' || run[i] == '[') continue;
      params += run[i] == 'm' ? ';' : run[i];
    }
    return params;
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(ScreenDemo, ColourStylesAndFrames) {
  const std::string screen = tmux().Screen();
  EXPECT_NE(screen.find("Színek és keretek"), std::string::npos) << screen;
  for (const char* label : {"Style00", "Style07", "Style08", "Style14"})
    EXPECT_NE(screen.find(label), std::string::npos) << label << "\n" << screen;
  EXPECT_NE(screen.find("╔═══════════════════╗"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║  Dupla keret      ║"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╚═══════════════════╝"), std::string::npos) << screen;
  EXPECT_NE(screen.find("┌───────────────────┐"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│  Szimpla keret    │"), std::string::npos) << screen;
  EXPECT_NE(screen.find("└───────────────────┘"), std::string::npos) << screen;

  // Style 2 (inverse, 112): black on white; style 1 (bright, 15): bright
  // white; style 5 (button shadow, 120): dark grey on white.
  std::string sgr = SgrBefore("Style02");
  EXPECT_NE(sgr.find(";30;"), std::string::npos) << sgr;
  EXPECT_NE(sgr.find(";47;"), std::string::npos) << sgr;
  sgr = SgrBefore("Style01");
  EXPECT_NE(sgr.find(";97;"), std::string::npos) << sgr;
  sgr = SgrBefore("Style05");
  EXPECT_NE(sgr.find(";90;"), std::string::npos) << sgr;
  EXPECT_NE(sgr.find(";47;"), std::string::npos) << sgr;
  EXPECT_EQ(tmux().Display("#{pane_title}"), "Képernyő próba");
}

TEST_F(ScreenDemo, KeysReadWithTheirOneByteCodes) {
  ExpectKeys({"F1"}, "187");
  ExpectKeys({"F10"}, "196");
  ExpectKeys({"S-F1"}, "212");
  ExpectKeys({"C-F1"}, "222");
  ExpectKeys({"M-F1"}, "132");
  ExpectKeys({"Home"}, "199");
  ExpectKeys({"C-Home"}, "247");
  ExpectKeys({"Up"}, "200");
  ExpectKeys({"PageUp"}, "201");
  ExpectKeys({"Left"}, "203");
  ExpectKeys({"C-Left"}, "243");
  ExpectKeys({"Right"}, "205");
  ExpectKeys({"C-Right"}, "244");
  ExpectKeys({"End"}, "207");
  ExpectKeys({"C-End"}, "245");
  ExpectKeys({"Down"}, "208");
  ExpectKeys({"PageDown"}, "209");
  ExpectKeys({"C-PageDown"}, "246");
  ExpectKeys({"IC"}, "210");
  ExpectKeys({"DC"}, "211");
  ExpectKeys({"BTab"}, "143");
  ExpectKeys({"M-w"}, "145");
  ExpectKeys({"M-m"}, "178");
  ExpectKeys({"M-1"}, "250");
  ExpectKeys({"M-5"}, "254");
  ExpectKeys({"C-v"}, "242");
  ExpectKeys({"Enter"}, "13");
  ExpectKeys({"Escape"}, "27");
  ExpectKeys({"Tab"}, "9");
  ExpectKeys({"a"}, "97");
  ExpectLiteral("ő", "139");
  ExpectLiteral("Ű", "235");
  // Shift+Ins and Ctrl+Ins as xterm sends them.
  ExpectLiteral("\x1b[2;2~", "242");
  ExpectLiteral("\x1b[2;5~", "241");
  // F11, F12 and Ctrl+Shift+F1 give no code; Alt+Up changes no font here.
  tmux().Keys({"F11", "F12", "C-S-F1", "M-Up", "x"});
  EXPECT_TRUE(tmux().WaitFor("Last: 120.")) << tmux().LastScreen();
  EXPECT_EQ(tmux().Screen().find("Last: 0"), std::string::npos);
}

TEST_F(ScreenDemo, MouseClicksFromSgrReports) {
  // A left button pressed and let go before the next read: the press only.
  ExpectLiteral("\x1b[<0;10;5M\x1b[<0;10;5m", "5@10,5");
  // A key between two clicks, so that the second is no double click.
  ExpectKeys({"k"}, "107");
  // Held: still down at every read, then the release code.
  ExpectLiteral("\x1b[<0;20;7M", "1@20,7");
  ExpectLiteral("\x1b[<0;20;7m", "7@20,7");
  ExpectKeys({"k"}, "107");
  // The right button.
  ExpectLiteral("\x1b[<2;30;9M", "2@30,9");
  ExpectLiteral("\x1b[<2;30;9m", "255@30,9");
  tmux().Keys({"q"});
}

}  // namespace
