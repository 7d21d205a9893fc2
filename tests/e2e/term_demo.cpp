// A test program for the end-to-end tests: shows colours and glyphs, then
// writes every key it reads with the codes the console layer gives, until a
// command key ends it one way or another.
//
//   q  normal end (exit code 0)      x  exit code 217
//   f  an uncaught exception         c  runs "term_demo --probe" as a child
//   m  lists the mouse events queued meanwhile
//
// term_demo --probe: exits 0 when its terminal is in the normal line mode
// (canonical input with echo), 3 otherwise; it checks that a child program
// gets a normal terminal.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "core/console.h"
#include "platform/cp852.h"
#include "platform/file_size_signal.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty.h"

extern char** environ;

namespace {

int Probe() {
  termios t{};
  if (tcgetattr(STDIN_FILENO, &t) != 0) return 4;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) ? 0 : 3;
}

int RunChild(const char* self) {
  platform::ChildTerminalScope scope;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t dfl;
  sigemptyset(&dfl);
  sigaddset(&dfl, SIGINT);
  sigaddset(&dfl, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &dfl);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  char probe[] = "--probe";
  char* argv[] = {const_cast<char*>(self), probe, nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return 100;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

int logNo = 0;
void Log(const std::string& text) { std::cout << '#' << ++logNo << ' ' << text << '\n' << std::flush; }

void Draw() {
  ConsoleClearWindow();
  CurrentTextAttribute = 0x07;
  std::cout << "PID " << getpid() << std::flush;
  ConsoleMoveCursor(1, 2);
  CurrentTextAttribute = 0x1E;
  ConsoleWriteText("YELLOW-ON-BLUE");
  CurrentTextAttribute = 0x4F;
  ConsoleWriteText(" WHITE-ON-RED");
  CurrentTextAttribute = 0x07;
  ConsoleMoveCursor(1, 3);
  ConsoleWriteText("\xC9\xCD\xCD\xCD\xCD\xBB \xDA\xC4\xBF arrows:\x18\x19\x1A\x1B\x10\x11 ");
  ConsoleWriteText("Tovább árvíztűrő tükörfúrógép"_852);
  ConsoleMoveCursor(1, 4);
  ConsoleWriteText("name:evil\x1b]2;pwned\x07\x1b[2J.txt");
  ConsoleMoveCursor(1, 5);
  ConsoleWriteText("READY");
  ConsoleSetWindow(1, 6, 80, 25);
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  if (argc > 1 && std::string(argv[1]) == "--probe") return Probe();
  StartConsole();
  Draw();
  for (;;) {
    auto c = static_cast<unsigned char>(ConsoleWaitKey());
    if (c == 0) {
      Log("KEY 0 " + std::to_string(static_cast<unsigned char>(ConsoleWaitKey())));
      continue;
    }
    Log("KEY " + std::to_string(c));
    switch (c) {
      case 'q':
        return 0;
      case 'x':
        std::exit(217);
      case 'f':
        throw std::runtime_error("fatal error for the test");
      case 'c':
        Log("CHILD RC " + std::to_string(RunChild(argv[0])));
        break;
      case 'm':
        while (auto m = platform::CurrentTerminal()->TakeMouse())
          Log("MOUSE " + std::to_string(m->x) + ' ' + std::to_string(m->y) + ' ' + std::to_string(m->buttons) + ' ' +
              std::to_string(m->action));
        break;
      default:
        break;
    }
  }
}
