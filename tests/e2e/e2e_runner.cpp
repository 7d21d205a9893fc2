// Runs a program in a tmux pane and reports how it ended and whether it left
// the terminal's settings as it found them:
//   e2e_runner [--ignore-interrupt] [--file-size-limit BYTES] PROGRAM [ARGS...]
// prints "DEMO EXIT <code>" or "DEMO SIGNAL <n>", then "TERMIOS SAME" or
// "TERMIOS CHANGED", then waits until the pane is closed. With
// --ignore-interrupt the program starts with SIGINT ignored, as a background
// job does; with --file-size-limit its files stop growing at BYTES (as under
// `ulimit -f`).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

int main(int argc, char** argv) {
  for (;;) {
    if (argc > 1 && std::strcmp(argv[1], "--ignore-interrupt") == 0) {
      signal(SIGINT, SIG_IGN);  // inherited through exec
      --argc;
      ++argv;
    } else if (argc > 2 && std::strcmp(argv[1], "--file-size-limit") == 0) {
      // Inherited through exec; the runner itself writes to the terminal only.
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = std::strtoull(argv[2], nullptr, 10);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      argc -= 2;
      argv += 2;
    } else {
      break;
    }
  }
  if (argc < 2) return 2;
  termios before{}, after{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) {
    std::printf("NO TERMINAL\n");
    return 2;
  }
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::printf("SPAWN FAILED\n");
    return 2;
  }
  // Ctrl+C reaches the whole foreground group: like a shell waiting for its
  // job, the runner lives on to report how the program ended.
  signal(SIGINT, SIG_IGN);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  tcgetattr(STDIN_FILENO, &after);
  if (WIFEXITED(status)) std::printf("\r\nDEMO EXIT %d\r\n", WEXITSTATUS(status));
  else std::printf("\r\nDEMO SIGNAL %d\r\n", WTERMSIG(status));
  bool same = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
              before.c_cflag == after.c_cflag && before.c_lflag == after.c_lflag &&
              std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
  std::printf("TERMIOS %s\r\n", same ? "SAME" : "CHANGED");
  std::fflush(stdout);
  for (;;) pause();
}
