// The real terminal's modes on a pseudo-terminal: what the program turns on
// when it takes the terminal is turned off on every way out and on again when
// the terminal is taken back.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Pty {
  int master = -1;
  std::string slave;
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

// In the forked child: the pseudo-terminal as standard input and output, the
// stop and ending signals at their defaults, a process group of its own (so
// that a stop stops the child alone), then the terminal taken.
void TakePty(const std::string& slave) {
  ::setpgid(0, 0);
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT}) ::signal(s, SIG_DFL);
  const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(90);
  ::close(fd);
  ::setenv("TERM", "xterm", 1);
  if (platform::StartTerminal() != platform::TerminalStart::Ok) ::_exit(91);
}

// Reads what the child writes until it stops or ends; status is its wait
// status.
std::string ReadUntilStoppedOrGone(int master, pid_t pid, int& status) {
  std::string out;
  char buf[4096];
  auto drain = [&](int timeoutMs) {
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
  };
  for (;;) {
    drain(20);
    if (::waitpid(pid, &status, WNOHANG | WUNTRACED) == pid) break;
  }
  drain(0);
  return out;
}

// The bracketed-paste mode switches in the order sent: 'h' on, 'l' off.
std::string PasteModeSwitches(const std::string& out) {
  std::string got;
  for (std::size_t at = out.find("\x1b[?2004"); at != std::string::npos; at = out.find("\x1b[?2004", at + 1))
    if (at + 7 < out.size()) got += out[at + 7];
  return got;
}

}  // namespace

// Taken at start, given back at a stop (Ctrl+Z) and taken again on continue,
// given back around a child program, and given back at the normal end.
TEST(TtyModes, BracketedPasteIsOffAtAStopAroundAChildAndAtTheEnd) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  const pid_t pid = ::fork();
  if (pid == 0) {
    TakePty(pty.slave);
    ::raise(SIGTSTP);
    platform::HandTerminalToChild();
    platform::TakeTerminalBack();
    std::exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  std::string out = ReadUntilStoppedOrGone(pty.master, pid, status);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_EQ(PasteModeSwitches(out), "hl");  // taken, given back at the stop
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos);
  ::kill(pid, SIGCONT);
  out = ReadUntilStoppedOrGone(pty.master, pid, status);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Taken back after the stop, given to the child program and taken back,
  // given back at the end.
  EXPECT_EQ(PasteModeSwitches(out), "hlhl");
}

TEST(TtyModes, BracketedPasteIsOffWhenASignalEndsTheProgram) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  const pid_t pid = ::fork();
  if (pid == 0) {
    TakePty(pty.slave);
    ::raise(SIGTERM);
    ::_exit(92);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  const std::string out = ReadUntilStoppedOrGone(pty.master, pid, status);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(PasteModeSwitches(out), "hl");
}
