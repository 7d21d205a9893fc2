// Signals that end or stop the program wait for the end of a critical
// section, then act as they would have.
#include "platform/deferred_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// In a child with the signals at their defaults: a section, the signal sent
// inside it, a byte written to the pipe while still inside (the signal has
// not acted), then the end of the section.
int ChildStatus(int sig, int pipeFd, bool& stopped) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A group of its own whose parent stays in the session: the kernel
    // discards stop signals sent to an orphaned group, as the test runner's
    // own group may be.
    ::setpgid(0, 0);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGTSTP}) ::signal(s, SIG_DFL);
    platform::BeginCriticalSection();
    platform::BeginCriticalSection();  // nested
    ::kill(getpid(), sig);
    platform::EndCriticalSection();    // still inside the outer one
    const char c = platform::PendingDeferredSignals() & (1u << sig) ? 'p' : '-';
    if (write(pipeFd, &c, 1) != 1) _exit(5);
    platform::EndCriticalSection();
    _exit(0);  // reached only when the signal did not end the process
  }
  int status = 0;
  waitpid(pid, &status, WUNTRACED);
  stopped = WIFSTOPPED(status);
  if (stopped) {
    ::kill(pid, SIGCONT);
    waitpid(pid, &status, 0);
  }
  return WIFSTOPPED(status) ? -1 : status;
}

TEST(DeferredSignals, EndingSignalsActWhenTheLastSectionEnds) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    bool stopped = false;
    const int status = ChildStatus(sig, fds[1], stopped);
    char c = 0;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    EXPECT_EQ(c, 'p');  // held inside the section
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), sig);  // and acted on after it
    }
    close(fds[0]);
    close(fds[1]);
  }
}

TEST(DeferredSignals, AStopWaitsForTheSectionThenStopsAndTheProgramGoesOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  bool stopped = false;
  const int status = ChildStatus(SIGTSTP, fds[1], stopped);
  EXPECT_TRUE(stopped);
  char c = 0;
  EXPECT_EQ(read(fds[0], &c, 1), 1);
  EXPECT_EQ(c, 'p');
  // Stopped after the section (the parent saw the stop and continued it);
  // then it ran to its normal end.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(fds[0]);
  close(fds[1]);
}

TEST(DeferredSignals, OutsideASectionNothingIsDeferred) {
  EXPECT_FALSE(platform::InCriticalSection());
  EXPECT_FALSE(platform::DeferSignal(SIGTERM));
  {
    platform::CriticalSection section;
    EXPECT_TRUE(platform::InCriticalSection());
    EXPECT_FALSE(platform::DeferSignal(SIGSEGV));  // only the four
  }
  EXPECT_FALSE(platform::InCriticalSection());
  EXPECT_EQ(platform::PendingDeferredSignals(), 0u);
}

}  // namespace
