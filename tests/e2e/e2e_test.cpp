// End to end: term_demo under tmux at 80 x 25, and started without a terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tmux_session.h"

extern char** environ;

namespace {

// The parameters of the colour sequences right before text in a capture with
// colours, as ";p1;p2;...;".
std::string SgrBefore(const std::string& capture, const std::string& text) {
  std::smatch m;
  if (!std::regex_search(capture, m, std::regex("((?:\x1b\\[[0-9;]*m)+)" + text))) return "(no colours)";
  std::string params = ";";
  for (char c : m[1].str()) {
    if (c >= '0' && c <= '9') params += c;
    else if ((c == ';' || c == 'm') && params.back() != ';') params += ';';
  }
  return params;
}

class Demo : public ::testing::Test {
 protected:
  void SetUp() override { Start({E2E_RUNNER, TERM_DEMO}); }
  void Start(const std::vector<std::string>& argv) {
    session_ = std::make_unique<TmuxSession>(argv);
    ASSERT_TRUE(session_->ok()) << "tmux could not start a session";
    ASSERT_TRUE(session_->WaitFor("READY")) << session_->LastScreen();
  }
  TmuxSession& tmux() { return *session_; }

  // Sends keys and waits for the log line they give.
  void Expect(const std::vector<std::string>& keys, const std::string& logged) {
    tmux().Keys(keys);
    std::string line = "#" + std::to_string(++logNo_) + " " + logged;
    EXPECT_TRUE(tmux().WaitFor(line + "\n")) << "keys " << keys.front() << ": waiting for '" << line << "'\n"
                                             << tmux().LastScreen();
  }
  void ExpectLiteral(const std::string& bytes, const std::string& logged) {
    tmux().Literal(bytes);
    std::string line = "#" + std::to_string(++logNo_) + " " + logged;
    EXPECT_TRUE(tmux().WaitFor(line + "\n")) << "waiting for '" << line << "'\n" << tmux().LastScreen();
  }
  int DemoPid() {
    std::smatch m;
    std::string screen = tmux().Screen();
    if (!std::regex_search(screen, m, std::regex("PID ([0-9]+)"))) return -1;
    return std::stoi(m[1]);
  }
  // After the demo ended: how, and the terminal as it was before.
  void ExpectEndedAndRestored(const std::string& how) {
    EXPECT_TRUE(tmux().WaitFor(how)) << tmux().LastScreen();
    EXPECT_TRUE(tmux().WaitFor("TERMIOS SAME")) << tmux().LastScreen();
    // Not on the alternate screen, cursor shown, no mouse reports, normal keypad.
    EXPECT_EQ(tmux().Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{keypad_flag}"),
              "0 1 0 0 0");
  }

  std::unique_ptr<TmuxSession> session_;
  int logNo_ = 0;
};

}  // namespace

TEST_F(Demo, ShowsColoursBoxGlyphsAndHungarianLetters) {
  std::string screen = tmux().Screen();
  EXPECT_NE(screen.find("YELLOW-ON-BLUE WHITE-ON-RED"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔════╗ ┌─┐ arrows:↑↓→←►◄ Tovább árvíztűrő tükörfúrógép"), std::string::npos) << screen;
  // The file name's escape sequences are shown, not obeyed.
  EXPECT_NE(screen.find("name:evil←]2;pwned←[2J.txt"), std::string::npos) << screen;
  std::string coloured = tmux().Screen(true);
  EXPECT_EQ(SgrBefore(coloured, "YELLOW-ON-BLUE"), ";93;44;") << "bright yellow on blue";
  EXPECT_EQ(SgrBefore(coloured, " WHITE-ON-RED"), ";97;41;") << "bright white on red";
  EXPECT_EQ(tmux().Display("#{pane_title}").find("pwned"), std::string::npos);
}

TEST_F(Demo, KeysArriveWithTheConsoleCodes) {
  Expect({"F1"}, "KEY 0 59");
  Expect({"S-F1"}, "KEY 0 84");
  Expect({"C-F1"}, "KEY 0 94");
  Expect({"M-F1"}, "KEY 0 104");
  Expect({"F10"}, "KEY 0 68");
  Expect({"F12"}, "KEY 0 134");
  Expect({"C-Home"}, "KEY 0 119");
  Expect({"C-Left"}, "KEY 0 115");
  Expect({"S-Up"}, "KEY 0 72");
  Expect({"M-Down"}, "KEY 0 160");
  Expect({"PageDown"}, "KEY 0 81");
  Expect({"DC"}, "KEY 0 83");
  Expect({"M-1"}, "KEY 0 120");
  Expect({"M-a"}, "KEY 0 30");
  Expect({"Escape"}, "KEY 27");
  Expect({"BSpace"}, "KEY 8");
  Expect({"Enter"}, "KEY 13");
  Expect({"C-a"}, "KEY 1");
  Expect({"Tab"}, "KEY 9");
  ExpectLiteral("ő", "KEY 139");
  ExpectLiteral("Ű", "KEY 235");
  ExpectLiteral("é", "KEY 130");
  Expect({"M-KP1", "M-KP3", "M-KP0", "Space"}, "KEY 130");  // Alt + keypad 1 3 0, Alt let go
  logNo_++;  // the Space
  Expect({"C-Right"}, "KEY 0 116");
}

TEST_F(Demo, MouseReportsWaitInTheQueueForTheMouseReader) {
  tmux().Literal("\x1b[<0;10;5M\x1b[<32;12;6M\x1b[<0;12;6m");
  Expect({"m"}, "KEY 109");
  EXPECT_TRUE(tmux().WaitFor("#2 MOUSE 9 4 1 1\n")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("#3 MOUSE 11 5 1 4\n")) << tmux().LastScreen();
  EXPECT_TRUE(tmux().WaitFor("#4 MOUSE 11 5 0 2\n")) << tmux().LastScreen();
}

TEST_F(Demo, AChildProgramGetsANormalTerminalAndRawModeComesBack) {
  Expect({"c"}, "KEY 99");
  EXPECT_TRUE(tmux().WaitFor("#2 CHILD RC 0\n")) << tmux().LastScreen();
  logNo_++;
  EXPECT_TRUE(tmux().WaitFor("READY")) << "the console is painted again";
  Expect({"F2"}, "KEY 0 60");
  tmux().Keys({"q"});
  ExpectEndedAndRestored("DEMO EXIT 0");
}

TEST_F(Demo, NormalEndRestoresTheTerminal) {
  tmux().Keys({"q"});
  ExpectEndedAndRestored("DEMO EXIT 0");
}

TEST_F(Demo, ExitCode217RestoresTheTerminal) {
  tmux().Keys({"x"});
  ExpectEndedAndRestored("DEMO EXIT 217");
}

TEST_F(Demo, FatalErrorRestoresTheTerminal) {
  tmux().Keys({"f"});
  ExpectEndedAndRestored("DEMO SIGNAL 6");
}

TEST_F(Demo, CtrlCEndsWithExitCode130AndRestoresTheTerminal) {
  tmux().Keys({"C-c"});
  ExpectEndedAndRestored("DEMO EXIT 130");
}

TEST_F(Demo, SigtermRestoresTheTerminal) {
  int pid = DemoPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ExpectEndedAndRestored("DEMO SIGNAL 15");
}

TEST_F(Demo, SighupRestoresTheTerminal) {
  int pid = DemoPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  ExpectEndedAndRestored("DEMO SIGNAL 1");
}

// A program started with SIGINT ignored (a background job) keeps it ignored:
// the signal must not hand the terminal back while the program runs on.
class DemoIgnoringInterrupts : public Demo {
 protected:
  void SetUp() override { Start({E2E_RUNNER, "--ignore-interrupt", TERM_DEMO}); }
};

TEST_F(DemoIgnoringInterrupts, AnIgnoredSignalLeavesTheTerminalRaw) {
  int pid = DemoPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGINT), 0);
  Expect({"F2"}, "KEY 0 60");  // in line mode the key would wait for an Enter
  EXPECT_EQ(tmux().Display("#{alternate_on}"), "1");
  tmux().Keys({"q"});
  ExpectEndedAndRestored("DEMO EXIT 0");
}

// The terminal goes away while the program ignores hang-ups (as under nohup):
// the program ends instead of polling a dead terminal for ever.
TEST(LostTerminal, EndsTheProgramEvenWhenHangupsAreIgnored) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, slave.c_str(), O_RDWR, 0);  // the controlling terminal
  posix_spawn_file_actions_adddup2(&fa, 0, 1);
  posix_spawn_file_actions_adddup2(&fa, 0, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  struct sigaction ign {}, old {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ign, &old);  // inherited: the demo starts with hang-ups ignored
  char* argv[] = {const_cast<char*>(TERM_DEMO), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, TERM_DEMO, &fa, &attr, argv, environ);
  sigaction(SIGHUP, &old, nullptr);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  ASSERT_EQ(rc, 0);
  // Read what it paints until it is ready for keys.
  std::string shown;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (shown.find("READY") == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    shown.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_NE(shown.find("READY"), std::string::npos);
  close(master);  // the terminal hangs up
  int status = 0;
  pid_t done = 0;
  end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    poll(nullptr, 0, 20);  // between looks
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program kept running without a terminal";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A test process killed in the middle (a test time limit, a crash) leaves no
// tmux server behind: the session's watchdog kills it and removes its folder.
TEST(TmuxHarness, AKilledTestLeavesNoServerBehind) {
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {  // the "test process": starts a session, reports its socket, waits to be killed
    close(report[0]);
    TmuxSession session({E2E_RUNNER, TERM_DEMO});
    std::string line = (session.ok() && session.WaitFor("READY") ? session.Socket() : std::string()) + "\n";
    [[maybe_unused]] ssize_t w = write(report[1], line.data(), line.size());
    for (;;) pause();
  }
  close(report[1]);
  std::string socket;
  char c;
  while (read(report[0], &c, 1) == 1 && c != '\n') socket += c;
  close(report[0]);
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  ASSERT_FALSE(socket.empty()) << "the session did not start";
  std::string folder = std::filesystem::path(socket).parent_path();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::filesystem::exists(folder) && std::chrono::steady_clock::now() < end)
    poll(nullptr, 0, 20);  // between looks
  bool left = std::filesystem::exists(socket);
  if (left) {  // clean up what the failed watchdog left
    char* argv[] = {const_cast<char*>(TMUX_PROGRAM), const_cast<char*>("-S"), socket.data(),
                    const_cast<char*>("kill-server"), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, TMUX_PROGRAM, nullptr, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  EXPECT_FALSE(left) << "the tmux server of a killed test is still there";
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Started in a session of its own with no terminal at all (as under CI).
TEST(NoTerminal, StopsWithTheConsoleHandleMessageAndExitCode1) {
  int err[2];
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(TERM_DEMO), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, TERM_DEMO, &fa, &attr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  close(err[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(text, "No way to get the console handle\n");
}
