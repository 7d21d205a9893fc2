#include "platform/terminal/tty.h"

#include "platform/deferred_signals.h"
#include "platform/exit_hooks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/terminal/terminfo.h"

namespace platform {
namespace {

// What the signal handlers need, kept where they can reach it without locks.
struct RestoreState {
  int fd = -1;
  termios saved{};
  termios raw{};
  volatile sig_atomic_t taken = 0;  // raw mode on and the take sequence sent
  int wakeRead = -1, wakeWrite = -1;  // self-pipe: wakes the input wait
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t interrupted = 0;  // Ctrl+C pressed, not yet acted on
  volatile sig_atomic_t inWait = 0;       // the program's thread waits for input
  volatile sig_atomic_t ending = 0;       // the program is on its way out
  // The terminal's take and give-back sequences (its capabilities), ready
  // for the signal handlers.
  char take[256]{};
  std::size_t takeLen = 0;
  char giveBack[256]{};
  std::size_t giveBackLen = 0;
};
RestoreState gState;

void Keep(const std::string& from, char (&to)[256], std::size_t& len) {
  len = std::min(from.size(), sizeof to);
  std::memcpy(to, from.data(), len);
}

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, 100);
    } else {
      return;
    }
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void GiveBackNow() {
  if (!gState.taken) return;
  gState.taken = 0;
  int saved = errno;
  WriteAll(gState.fd, gState.giveBack, gState.giveBackLen);
  ::tcsetattr(gState.fd, TCSADRAIN, &gState.saved);
  errno = saved;
}

void TakeNow() {
  ::tcsetattr(gState.fd, TCSADRAIN, &gState.raw);
  WriteAll(gState.fd, gState.take, gState.takeLen);
  gState.taken = 1;
}

void Wake() {
  if (gState.wakeWrite >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t r = ::write(gState.wakeWrite, &b, 1);
  }
}

class TtyIo final : public TerminalIo {
 public:
  void Write(std::string_view bytes) override { WriteAll(gState.fd, bytes.data(), bytes.size()); }

  bool Read(std::string& in, int timeoutMs) override {
    pollfd fds[2] = {{gState.fd, POLLIN, 0}, {gState.wakeRead, POLLIN, 0}};
    std::int64_t end = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    for (;;) {
      EndIfInterrupted();
      int wait = end < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, end - NowMs()));
      gState.inWait = 1;
      EndIfInterrupted();  // pressed just before the wait began
      int r = ::poll(fds, 2, wait);
      gState.inWait = 0;
      if (r < 0 && errno == EINTR) {
        if (gState.resized) return false;
        continue;
      }
      if (r <= 0) return false;
      if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(gState.wakeRead, drain, sizeof drain) > 0) {
        }
        EndIfInterrupted();
        if (gState.resized) return false;
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        ssize_t n = ::read(gState.fd, buf, sizeof buf);
        if (n > 0) {
          in.append(buf, static_cast<std::size_t>(n));
          return true;
        }
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
          // The terminal is gone (hang-up): nothing will ever come. The
          // hang-up signal ends the program; when the program ignores it (as
          // under nohup) it ends here all the same, since it would otherwise
          // wait for keys that can never come, polling a dead terminal.
          ::raise(SIGHUP);
          BlockEndingSignals();
          RunSignalExitHooks(SIGHUP);
          std::exit(1);
        }
      }
      if (end >= 0 && NowMs() >= end) return false;
    }
  }

  bool TakeResize() override {
    if (!gState.resized) return false;
    gState.resized = 0;
    return true;
  }

  std::int64_t NowMs() override {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }

  void SleepMs(int ms) override {
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) < 0 && errno == EINTR) {
    }
  }

  bool Size(int& cols, int& rows) override {
    winsize ws{};
    if (::ioctl(gState.fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
  }

  void SetSignalKeys(bool on) override {
    if (on) gState.raw.c_lflag |= ISIG;
    else gState.raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    if (gState.taken) ::tcsetattr(gState.fd, TCSADRAIN, &gState.raw);
  }

  void SetRaw(bool raw) override {
    if (raw) {
      ::tcsetattr(gState.fd, TCSADRAIN, &gState.raw);
      gState.taken = 1;
    } else {
      gState.taken = 0;
      ::tcsetattr(gState.fd, TCSADRAIN, &gState.saved);
    }
  }
};

TtyIo* gIo = nullptr;
Terminal* gTerminal = nullptr;
bool gHandedToChild = false;

constexpr int kGiveBackSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                    SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
struct sigaction gOldActions[65];
struct sigaction gChildOldInt, gChildOldQuit;
std::terminate_handler gOldTerminate = nullptr;

void OnFatalSignal(int sig) {
  // Inside a critical section of the record engine the signal waits for its
  // end (deferred_signals.h), which raises it again.
  if (DeferSignal(sig)) return;
  GiveBackNow();
  RunSignalExitHooks(sig);
  ::sigaction(sig, &gOldActions[sig], nullptr);
  // A crash signal comes again from the same instruction, now to the former
  // handler; any other is sent again, unblocked alone, so that the process
  // ends by this signal and not by another one that waited for the hooks.
  if (sig != SIGSEGV && sig != SIGBUS && sig != SIGFPE && sig != SIGILL) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
  }
}

// Ctrl+C. Waiting for input, the program's thread is at a safe point: the
// handler only marks the interrupt and the thread ends itself with std::exit
// (EndIfInterrupted), so every clean-up runs. Busy elsewhere, the program is
// ended here, the terminal given back first: only async-signal-safe calls.
void OnInterrupt(int sig) {
  if (DeferSignal(sig)) return;  // see OnFatalSignal
  if (gState.ending) return;
  if (gState.inWait) {
    gState.interrupted = 1;
    Wake();
    return;
  }
  GiveBackNow();
  RunSignalExitHooks(sig);
  ::_exit(130);
}

void OnStop(int sig) {
  if (DeferSignal(sig)) return;  // see OnFatalSignal
  bool wasTaken = gState.taken;
  GiveBackNow();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, &old);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  if (wasTaken) {
    TakeNow();
    gState.resized = 1;  // the screen was lost: repaint everything
    Wake();
  }
}

void OnResize(int) {
  gState.resized = 1;
  Wake();
}

void OnTerminate() {
  GiveBackNow();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

void AtExit() {
  gState.ending = 1;
  StopTerminal();
}

// A signal the program was started with ignored (SIGINT and SIGQUIT of a
// background job, SIGHUP under nohup) stays ignored: a handler would give the
// terminal back while the program goes on running.
bool StartedIgnored(int sig) {
  struct sigaction old {};
  return ::sigaction(sig, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN;
}

void InstallHandlers() {
  struct sigaction sa {};
  // A second ending signal waits until the first one's hooks are done.
  EndingSignals(sa.sa_mask);
  sa.sa_handler = OnFatalSignal;
  for (int sig : kGiveBackSignals)
    if (!StartedIgnored(sig)) ::sigaction(sig, &sa, &gOldActions[sig]);
  sa.sa_handler = OnInterrupt;
  if (!StartedIgnored(SIGINT)) ::sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = OnStop;
  if (!StartedIgnored(SIGTSTP)) ::sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = OnResize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, nullptr);
  gOldTerminate = std::set_terminate(OnTerminate);
  std::atexit(AtExit);
}

}  // namespace

TerminalStart StartTerminal() {
  if (gTerminal) return TerminalStart::Ok;
  int fd = -1;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  } else {
    fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) return TerminalStart::NoTerminal;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return TerminalStart::NoSettings;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    return TerminalStart::NoSettings;
  }
  gState.fd = fd;
  gState.saved = t;
  TerminalCaps caps;
  if (ReadTerminfo(std::getenv("TERM"), caps) == TerminfoResult::NoCursorAddressing) {
    ::close(fd);
    return TerminalStart::NoCursorAddressing;
  }
  termios raw = t;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Processed input stays on, as on the console the system was made for:
  // Ctrl+C interrupts and Ctrl+Z suspends (SetSignalKeys turns both into keys).
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gState.raw = raw;
  gState.wakeRead = pipeFds[0];
  gState.wakeWrite = pipeFds[1];

  gIo = new TtyIo;
  gTerminal = new Terminal(*gIo);
  gTerminal->SetCaps(caps);
  gTerminal->SetCharset(CharsetNamed(LocaleCodeset()));
  Keep(gTerminal->TakeSequence(), gState.take, gState.takeLen);
  Keep(gTerminal->GiveBackSequence(), gState.giveBack, gState.giveBackLen);
  SetCurrentTerminal(gTerminal);
  InstallHandlers();
  gTerminal->Start();
  return TerminalStart::Ok;
}

void StopTerminal() {
  if (gTerminal) gTerminal->Suspend();
  GiveBackNow();
}

void EndIfInterrupted() {
  if (!gState.interrupted || gState.ending) return;
  gState.ending = 1;
  // A SIGTERM or SIGHUP now waits: the hooks and the exit run to their end.
  BlockEndingSignals();
  RunSignalExitHooks(SIGINT);
  std::exit(130);
}

void HandTerminalToChild() {
  if (!gTerminal || gHandedToChild) return;
  gTerminal->Suspend();
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGINT, &ign, &gChildOldInt);
  ::sigaction(SIGQUIT, &ign, &gChildOldQuit);
  gHandedToChild = true;
}

void TakeTerminalBack() {
  if (!gTerminal || !gHandedToChild) return;
  ::sigaction(SIGINT, &gChildOldInt, nullptr);
  ::sigaction(SIGQUIT, &gChildOldQuit, nullptr);
  gHandedToChild = false;
  gTerminal->Resume();
}

}  // namespace platform
