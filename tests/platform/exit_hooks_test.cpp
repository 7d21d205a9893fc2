// The work that must be done however the program ends runs to its end, and
// what the program started ends with it.
#include "platform/exit_hooks.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/spawn.h"

namespace {

int gHookPipe = -1;

// A hook that takes a while (as emptying a large private folder does): a
// byte when it starts, another when it is done.
void SlowHook(int) {
  const char start = 'a', done = 'b';
  if (write(gHookPipe, &start, 1) != 1) return;
  timespec rest{0, 300 * 1000 * 1000};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
  [[maybe_unused]] ssize_t n = write(gHookPipe, &done, 1);
}

// In a forked child: none of the ending signals ignored (handlers that
// earlier tests of this process installed stay, as they would in a program).
void DefaultEndingSignals() {
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
      ::signal(s, SIG_DFL);
  }
}

TEST(ExitHooks, ASecondEndingSignalWaitsUntilTheFirstOnesHooksAreDone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    DefaultEndingSignals();
    gHookPipe = fds[1];
    platform::AddSignalExitHook(SlowHook);
    const char ready = 'r';
    if (write(fds[1], &ready, 1) != 1) _exit(5);
    for (;;) pause();
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  ASSERT_EQ(c, 'r');
  // SIGTERM, then (once its hook is running) the SIGHUP of a session's end.
  kill(pid, SIGTERM);
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  ASSERT_EQ(c, 'a');
  kill(pid, SIGHUP);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::string rest;
  while (read(fds[0], &c, 1) == 1) rest += c;
  close(fds[0]);
  EXPECT_EQ(rest, "b") << "the hook was cut short";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);  // ended by the first signal
}

// Whether the process is gone (or only waits for its new parent to collect
// its exit status).
bool Gone(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z';
}

TEST(ExitHooks, AQuietChildThatIgnoresTheEndingSignalsDoesNotOutliveTheRun) {
  const std::string pidFile = testing::TempDir() + "/quiet_child_" + std::to_string(getpid());
  unlink(pidFile.c_str());
  const pid_t run = fork();
  if (run == 0) {
    DefaultEndingSignals();
    std::string output;
    platform::SpawnQuietly("/bin/sh",
                           {"-c", "trap '' TERM INT HUP; echo $$ > " + pidFile + ".new; mv " + pidFile + ".new " +
                                      pidFile + "; while :; do sleep 0.05; done"},
                           output);
    _exit(0);
  }
  pid_t child = 0;
  for (int i = 0; i < 1000 && child == 0; ++i) {
    std::ifstream in(pidFile);
    if (!(in >> child)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(child, 0) << "the child never started";
  kill(run, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(run, &status, 0), run);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  bool gone = false;
  for (int i = 0; i < 500 && !(gone = Gone(child)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(gone) << "the child outlived the run";
  kill(-child, SIGKILL);
  unlink(pidFile.c_str());
}

}  // namespace
