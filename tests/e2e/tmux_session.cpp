#include "tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#ifndef TMUX_PROGRAM
#define TMUX_PROGRAM "tmux"
#endif

extern char** environ;

namespace {

constexpr std::chrono::seconds kCommandLimit{20};

// The environment for tmux: UTF-8, a known terminal type, no outer tmux.
std::vector<std::string> TmuxEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v(*e);
    if (v.rfind("TMUX", 0) == 0 || v.rfind("LC_", 0) == 0 || v.rfind("LANG=", 0) == 0 || v.rfind("TERM=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("TERM=xterm-256color");
  return env;
}

}  // namespace

TmuxSession::TmuxSession(const std::vector<std::string>& argv, int cols, int rows) {
  std::string base = std::filesystem::temp_directory_path() / "mrv-e2e-XXXXXX";
  std::vector<char> tmpl(base.begin(), base.end());
  tmpl.push_back('\0');
  if (!mkdtemp(tmpl.data())) return;
  dir_ = tmpl.data();
  socket_ = dir_ + "/socket";
  config_ = dir_ + "/tmux.conf";
  // A detached session keeps the size it is made with; no status line is
  // drawn without a client, so the pane is the whole 80 x 25.
  std::ofstream(config_) << "set -g escape-time 0\n"
                            "set -g remain-on-exit on\n";
  StartWatchdog();
  std::vector<std::string> args = {"new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows), "--"};
  args.insert(args.end(), argv.begin(), argv.end());
  int rc = -1;
  Run(args, &rc);
  ok_ = rc == 0;
}

TmuxSession::~TmuxSession() {
  if (!dir_.empty()) {
    Run({"kill-server"});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  if (watchdogPipe_ >= 0) close(watchdogPipe_);
}

// The watchdog is a grandchild in a session of its own (so that killing the
// test process, its children or its process group leaves it running), with
// no descriptor of the test but the read end of a pipe: when the pipe's write
// end closes, because the session object went or the test process died, it
// kills the server and removes the folder. Between fork and exec only
// async-signal-safe calls are made; everything is prepared before.
void TmuxSession::StartWatchdog() {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return;
  std::vector<std::string> args = {TMUX_PROGRAM, "-S", socket_, "kill-server"};
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> env = TmuxEnvironment();
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  const char* socketPath = socket_.c_str();
  const char* configPath = config_.c_str();
  const char* dirPath = dir_.c_str();

  pid_t child = fork();
  if (child < 0) {
    close(p[0]);
    close(p[1]);
    return;
  }
  if (child == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    int readEnd = p[0];
    if (readEnd != 3) {
      dup2(readEnd, 3);  // without O_CLOEXEC, as close_range below keeps it
      readEnd = 3;
    }
    close_range(4, ~0U, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 3) close(null);
    for (;;) {  // nothing is ever written: wait for the end of the pipe
      char b;
      ssize_t n = read(readEnd, &b, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    pid_t killer = fork();
    if (killer == 0) {
      execve(cargv[0], cargv.data(), cenv.data());
      _exit(127);
    }
    if (killer > 0) {
      while (waitpid(killer, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    unlink(socketPath);
    unlink(configPath);
    rmdir(dirPath);
    _exit(0);
  }
  close(p[0]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  watchdogPipe_ = p[1];
}

std::string TmuxSession::Run(std::vector<std::string> args, int* exitCode) {
  args.insert(args.begin(), {TMUX_PROGRAM, "-u", "-S", socket_, "-f", config_});
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> env = TmuxEnvironment();
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  if (rc == 0) {
    // A tmux command answers at once; one that does not within the limit is
    // killed and counts as failed.
    auto end = std::chrono::steady_clock::now() + kCommandLimit;
    bool timedOut = false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        timedOut = true;
        break;
      }
      pollfd pfd{out[0], POLLIN, 0};
      int r = poll(&pfd, 1, static_cast<int>(left.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) continue;  // the time check above ends it
      char buf[4096];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exitCode) *exitCode = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else if (exitCode) {
    *exitCode = -1;
  }
  close(out[0]);
  return text;
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  Run(args);
}

void TmuxSession::Literal(const std::string& text) { Run({"send-keys", "-t", "0", "-l", "--", text}); }

void TmuxSession::Paste(const std::string& text) {
  Run({"set-buffer", "-b", "e2e", "--", text});
  Run({"paste-buffer", "-p", "-d", "-b", "e2e", "-t", "0"});
}

std::string TmuxSession::Screen(bool colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "0"};
  if (colours) args.push_back("-e");
  return Run(args);
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    last_ = Screen();
    if (last_.find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // between polls
  }
}

void TmuxSession::Resize(int cols, int rows) {
  Run({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxSession::Display(const std::string& format) {
  std::string s = Run({"display-message", "-p", "-t", "0", format});
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}
