// End to end: windows_demo under tmux at 80 x 25. The message box with one,
// two and four buttons: where and in which colours it is drawn, how Enter,
// Esc, the hot letters and mouse clicks on a button and on the close box
// answer, and that the screen under it comes back when it closes.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

class WindowsDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<TmuxSession>(std::vector<std::string>{WINDOWS_DEMO});
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("Kész. a/b/c/d")) << session_->LastScreen();
    background_ = Rows(tmux().Screen(), 1, 24);
  }
  void TearDown() override {
    if (session_) tmux().Keys({"q"});
  }
  TmuxSession& tmux() { return *session_; }

  // Rows first..last (1-based) of a captured screen.
  static std::vector<std::string> Rows(const std::string& screen, int first, int last) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    std::string line;
    for (int row = 1; std::getline(in, line) && row <= last; ++row)
      if (row >= first) rows.push_back(line);
    return rows;
  }
  static std::string Row(const std::string& screen, int row) {
    auto rows = Rows(screen, row, row);
    return rows.empty() ? std::string() : rows[0];
  }

  // Opens the box with its key and waits until it shows text.
  void Open(const std::string& key, const std::string& shows) {
    tmux().Keys({key});
    ASSERT_TRUE(tmux().WaitFor("Nyitva.")) << tmux().LastScreen();
    ASSERT_TRUE(tmux().WaitFor(shows)) << tmux().LastScreen();
  }
  // Answers the box and expects the result and the background back.
  void Answer(const std::vector<std::string>& keys, bool literal, int result) {
    if (literal) tmux().Literal(keys[0]);
    else tmux().Keys(keys);
    const std::string expected = "Result: " + std::to_string(result) + ".";
    ASSERT_TRUE(tmux().WaitFor(expected)) << keys[0] << " should answer " << result << "\n" << tmux().LastScreen();
    EXPECT_EQ(Rows(tmux().Screen(), 1, 24), background_) << "the screen under the box did not come back";
  }
  static std::string Click(int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
  }

  // The parameters of the SGR sequences right before text, as ";a;b;".
  std::string SgrBefore(const std::string& text) {
    const std::string coloured = tmux().Screen(true);
    std::smatch m;
    if (!std::regex_search(coloured, m, std::regex("((?:\x1b\\[[0-9;]*m)+)" + text))) return "none: " + coloured;
    std::string params = ";";
    for (char c : m[1].str()) {
      if (c == '\x1b' || c == '[') continue;
      params += c == 'm' ? ';' : c;
    }
    return params;
  }

  // The SGR colours (foreground, background) of the cell at 1-based (col,
  // row) of the coloured capture; tmux carries the colours over line ends.
  std::pair<int, int> ColourAt(int col, int row) {
    const std::string screen = tmux().Screen(true);
    int fg = 39, bg = 49;
    for (int r = 1; r <= row; ++r) {
    const std::string line = Row(screen, r);
    int at = 1;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::vector<int> ps;
          std::istringstream in(line.substr(i + 2, end - i - 2));
          for (std::string p; std::getline(in, p, ';');) ps.push_back(p.empty() ? 0 : std::stoi(p));
          if (ps.empty()) ps.push_back(0);
          for (std::size_t k = 0; k < ps.size(); ++k) {
            const int p = ps[k];
            if (p == 0) fg = 39, bg = 49;
            else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97) || p == 39) fg = p;
            else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107) || p == 49) bg = p;
            else if (p == 38 || p == 48) k += (k + 1 < ps.size() && ps[k + 1] == 5) ? 2 : 4;
          }
        }
        i = end + 1;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (r == row && at == col) return {fg, bg};
      ++at;
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    }
    return {-1, -1};
  }

  std::unique_ptr<TmuxSession> session_;
  std::vector<std::string> background_;
};

TEST_F(WindowsDemo, YesNoBoxIsCentredInTheMessageColours) {
  Open("b", "Tovább? (I/N)");
  const std::string s = tmux().Screen();
  // Frame 31..50 x 10..16 with the close box; the text on row 12; the buttons
  // on row 14 with their shadows on row 15.
  EXPECT_EQ(Row(s, 10).substr(0, 30), background_[9].substr(0, 30));
  const auto cols = [&](int row) {
    // Characters 31..50 of a row: the pane text is UTF-8, so cut by code points.
    std::u32string u;
    for (std::size_t i = 0; i < Row(s, row).size();) {
      const std::string r = Row(s, row);
      const unsigned char c = static_cast<unsigned char>(r[i]);
      const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
      for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(r[i + k]) & 0x3F);
      u += cp;
      i += n;
    }
    std::string out;
    for (std::size_t i = 30; i < 50 && i < u.size(); ++i) {
      const char32_t cp = u[i];
      if (cp < 0x80) out += static_cast<char>(cp);
      else if (cp < 0x800) out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
      else out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (cp & 0x3F))};
    }
    return out;
  };
  EXPECT_EQ(cols(10), "╔[■]═══════════════╗") << s;
  EXPECT_EQ(cols(11), "║                  ║") << s;
  EXPECT_EQ(cols(12), "║ Tovább? (I/N):   ║") << s;
  EXPECT_EQ(cols(14), "║  Igen ▄   Nem  ▄ ║") << s;
  EXPECT_EQ(cols(15), "║  ▀▀▀▀▀▀   ▀▀▀▀▀▀ ║") << s;
  EXPECT_EQ(cols(16), "╚══════════════════╝") << s;

  // Text and frame black on white (112); caption white on black (7), hot
  // letter bright white (15); shadow dark grey on white (120).
  using C = std::pair<int, int>;
  EXPECT_EQ(ColourAt(31, 10), C(30, 47));  // frame
  EXPECT_EQ(ColourAt(33, 12), C(30, 47));  // text
  EXPECT_EQ(ColourAt(40, 11), C(30, 47));  // body
  EXPECT_EQ(ColourAt(34, 14), C(97, 40));  // hot letter I
  EXPECT_EQ(ColourAt(35, 14), C(37, 40));  // caption
  EXPECT_EQ(ColourAt(39, 14), C(90, 47));  // shadow right
  EXPECT_EQ(ColourAt(36, 15), C(90, 47));  // shadow below
  EXPECT_EQ(ColourAt(43, 14), C(97, 40));  // hot letter N
  EXPECT_EQ(ColourAt(30, 12), C(37, 40));  // beside the box: the background
  Answer({"n"}, false, 2);
}

TEST_F(WindowsDemo, YesNoAnswers) {
  struct Case {
    std::string key;
    bool literal;
    int result;
  } cases[] = {
      {"i", false, 1},      {"N", false, 2},          {"Enter", false, 1},   {"Escape", false, 0},
      {Click(44, 14), true, 2}, {Click(35, 14), true, 1}, {Click(33, 10), true, 0},
  };
  for (const auto& c : cases) {
    Open("b", "Tovább? (I/N)");
    Answer({c.key}, c.literal, c.result);
  }
}

TEST_F(WindowsDemo, NoYesBoxWithTwoLines) {
  struct Case {
    std::string key;
    bool literal;
    int result;
  } cases[] = {
      {"n", false, 1}, {"I", false, 2}, {"Enter", false, 1}, {"Escape", false, 0}, {Click(44, 14), true, 2},
  };
  for (const auto& c : cases) {
    Open("c", "Második sor");
    const std::string s = tmux().Screen();
    EXPECT_NE(Row(s, 11).find("Első sor"), std::string::npos) << s;
    EXPECT_NE(Row(s, 12).find("Második sor"), std::string::npos) << s;
    EXPECT_NE(Row(s, 14).find(" Nem  ▄   Igen ▄"), std::string::npos) << s;
    Answer({c.key}, c.literal, c.result);
  }
}

TEST_F(WindowsDemo, PlainMessageAndFourButtons) {
  Open("a", "Egy gombos üzenet");
  EXPECT_NE(Row(tmux().Screen(), 14).find("Tovább▄"), std::string::npos) << tmux().LastScreen();
  Answer({"z"}, false, 1);
  Open("a", "Egy gombos üzenet");
  Answer({"Escape"}, false, 0);
  Open("a", "Egy gombos üzenet");
  Answer({Click(39, 14)}, true, 1);

  struct Case {
    std::string key;
    bool literal;
    int result;
  } cases[] = {
      {"m", false, 1}, {"E", false, 2}, {"k", false, 3},      {"s", false, 4},
      {"Enter", false, 1}, {"Escape", false, 0}, {Click(45, 14), true, 3}, {Click(17, 10), true, 0},
  };
  for (const auto& c : cases) {
    Open("d", "Mit tegyek?");
    EXPECT_NE(Row(tmux().Screen(), 14).find("║  Mentés  ▄   Elvetés ▄   Kilépés ▄    Súgó   ▄ ║"), std::string::npos)
        << tmux().LastScreen();
    Answer({c.key}, c.literal, c.result);
  }
}

// The opener prints its progress through the console text layer and asks
// through message boxes: the box puts that text back when it closes.
TEST_F(WindowsDemo, AMessageBoxOverConsoleTextPutsItBack) {
  tmux().Keys({"p"});
  ASSERT_TRUE(tmux().WaitFor("Kész!")) << tmux().LastScreen();
  tmux().Keys({"Enter"});
  ASSERT_TRUE(tmux().WaitFor("Result: 1.")) << tmux().LastScreen();
  EXPECT_EQ(Row(tmux().Screen(), 12).rfind("Haladás: 3. cég átírása", 0), 0u) << tmux().LastScreen();
}

// Ctrl+C after a click ends the program (exit 130, terminal given back); it is
// never read as the mouse's double click that would answer the box. Run
// through the runner, which reports how the program ended.
TEST(WindowsDemoInterrupted, CtrlCAfterAClickEndsTheProgramWith130) {
  TmuxSession tmux({E2E_RUNNER, WINDOWS_DEMO});
  ASSERT_TRUE(tmux.ok());
  ASSERT_TRUE(tmux.WaitFor("Kész. a/b/c/d")) << tmux.LastScreen();
  tmux.Keys({"a"});
  ASSERT_TRUE(tmux.WaitFor("Egy gombos üzenet")) << tmux.LastScreen();
  tmux.Literal("\x1b[<0;30;12M\x1b[<0;30;12m");
  tmux.Keys({"C-c"});
  EXPECT_TRUE(tmux.WaitFor("DEMO EXIT 130")) << tmux.LastScreen();
  EXPECT_TRUE(tmux.WaitFor("TERMIOS SAME")) << tmux.LastScreen();
  EXPECT_EQ(tmux.Display("#{alternate_on} #{mouse_any_flag}"), "0 0");
  EXPECT_EQ(tmux.Screen().find("Result:"), std::string::npos) << tmux.LastScreen();
}

// Ctrl+Z suspends the program as any terminal program: the terminal is handed
// back to the shell, and fg brings the program back with its screen repainted.
// An interactive shell runs it, since only job control stops a program.
TEST(WindowsDemoSuspended, CtrlZHandsTheTerminalBackAndFgRepaints) {
  TmuxSession tmux({"/bin/bash", "--norc", "--noprofile", "-i"});
  ASSERT_TRUE(tmux.ok());
  tmux.Literal(std::string("PS1='SHELL> '; ") + WINDOWS_DEMO);
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Kész. a/b/c/d")) << tmux.LastScreen();
  tmux.Keys({"C-z"});
  ASSERT_TRUE(tmux.WaitFor("Stopped")) << tmux.LastScreen();
  EXPECT_EQ(tmux.Display("#{alternate_on}"), "0");
  tmux.Literal("fg");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Háttér-24")) << tmux.LastScreen();
  EXPECT_EQ(tmux.Display("#{alternate_on}"), "1");
  tmux.Keys({"a"});
  ASSERT_TRUE(tmux.WaitFor("Egy gombos üzenet")) << tmux.LastScreen();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Result: 1.")) << tmux.LastScreen();
  tmux.Keys({"q"});
  EXPECT_TRUE(tmux.WaitFor("SHELL> ")) << tmux.LastScreen();
}

// Waiting for a key, the program sleeps in the terminal's poll: an idle
// second costs (almost) no wake-ups, where a 1 ms poll would cost about 900.
TEST_F(WindowsDemo, AnIdleSecondCostsNoWakeUps) {
  const std::string pid = tmux().Display("#{pane_pid}");
  auto switches = [&pid] {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    long n = -1;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) n = std::stol(line.substr(24));
    return n;
  };
  const long before = switches();
  ASSERT_GE(before, 0) << "no /proc status for " << pid;
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the idle second being measured
  EXPECT_LT(switches() - before, 10);
}

// 80 x 24, the common default: a notice asks for a larger window instead of
// drawing row 25 over row 24; at 80 x 25 the screen comes.
TEST(WindowsDemoSmall, A24RowWindowGetsANoticeUntilItGrows) {
  TmuxSession tmux({WINDOWS_DEMO}, 80, 24);
  ASSERT_TRUE(tmux.ok());
  ASSERT_TRUE(tmux.WaitFor("Az ablak túl kicsi")) << tmux.LastScreen();
  EXPECT_NE(tmux.Screen().find("80 x 24"), std::string::npos) << tmux.LastScreen();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("Kész. a/b/c/d")) << tmux.LastScreen();
  EXPECT_NE(tmux.Screen().find("Háttér-24"), std::string::npos) << tmux.LastScreen();
  EXPECT_EQ(tmux.Screen().find("túl kicsi"), std::string::npos) << tmux.LastScreen();
  tmux.Keys({"q"});
}

// A window shrunk while the program works without reading keys shows the
// notice at once, not rows 1..24 of a screen that goes on changing; grown
// again, the whole screen comes back, row 25 with it.
TEST(WindowsDemoSmall, AWindowShrunkDuringWorkShowsTheNoticeAndComesBackWhole) {
  char dir[] = "/tmp/windows_work_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string stop = std::string(dir) + "/stop";
  {
    TmuxSession tmux({"/usr/bin/env", "WINDOWS_DEMO_STOP=" + stop, WINDOWS_DEMO});
    ASSERT_TRUE(tmux.ok());
    ASSERT_TRUE(tmux.WaitFor("Kész. a/b/c/d")) << tmux.LastScreen();
    tmux.Keys({"w"});
    ASSERT_TRUE(tmux.WaitFor("Munka: ")) << tmux.LastScreen();
    tmux.Resize(80, 24);
    EXPECT_TRUE(tmux.WaitFor("Az ablak túl kicsi", std::chrono::seconds(5))) << tmux.LastScreen();
    EXPECT_EQ(tmux.Screen().find("Háttér"), std::string::npos) << tmux.LastScreen();
    tmux.Resize(80, 25);
    ASSERT_TRUE(tmux.WaitFor("Háttér-24")) << tmux.LastScreen();
    const std::string back = tmux.Screen();
    EXPECT_NE(back.find("Háttér-1 "), std::string::npos) << back;
    EXPECT_NE(back.find("\nMunka: "), std::string::npos) << back;
    EXPECT_EQ(back.find("túl kicsi"), std::string::npos) << back;
    std::ofstream(stop) << "";
    EXPECT_TRUE(tmux.WaitFor("Result: 0.")) << tmux.LastScreen();
    tmux.Keys({"q"});
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
