#include "platform/desktop_open.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/file_names.h"
#include "platform/files.h"

extern char** environ;

namespace platform {

namespace {

std::mutex& ChildMutex() {
  static std::mutex m;
  return m;
}
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapFinished() {
  std::lock_guard lock(ChildMutex());
  auto& kids = Children();
  for (auto it = kids.begin(); it != kids.end();) {
    int status = 0;
    pid_t r = waitpid(*it, &status, WNOHANG);
    if (r == *it || (r < 0 && errno == ECHILD)) it = kids.erase(it);
    else ++it;
  }
}

// The existing file under its name on disk, made absolute; "" with the
// errno value in `err` when it is not there.
std::string ExistingAbsolute(const std::string& linuxPath, int* err = nullptr) {
  std::string resolved;
  struct stat st {};
  if (ResolveName(linuxPath, resolved) != 0 || stat(resolved.c_str(), &st) != 0) {
    if (err) *err = errno != 0 ? errno : ENOENT;
    return {};
  }
  if (resolved.front() != '/') resolved = CurrentFolderPath() + "/" + resolved;
  return resolved;
}

}  // namespace

std::string FindOnPath(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t colon = folders.find(':', start);
    if (colon == std::string::npos) colon = folders.size();
    std::string dir = folders.substr(start, colon - start);
    start = colon + 1;
    if (dir.empty() || dir.front() != '/') continue;  // never the current folder
    std::string candidate = dir + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

std::string DesktopOpener(const std::string& linuxPath) {
  if (ExistingAbsolute(linuxPath).empty()) return {};
  return FindOnPath("xdg-open");
}

bool OpenWithDesktop(const std::string& linuxPath, pid_t* pid, std::string* why) {
  ReapFinished();
  auto fail = [why](const std::string& what, int err) {
    if (why) *why = what + ": " + std::strerror(err);
    return false;
  };
  int err = 0;
  errno = 0;
  std::string file = ExistingAbsolute(linuxPath, &err);
  if (file.empty()) return fail(linuxPath, err);
  std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return fail("xdg-open", ENOENT);
  std::vector<char*> argv = {opener.data(), file.data(), nullptr};
  // The opener runs beside the program, which keeps its terminal in raw
  // mode: it gets no terminal at all (standard handles on /dev/null, a
  // session of its own, so it cannot open /dev/tty either).
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // SIGXFSZ, which the program ignores (file_size_signal.h), is back at its
  // default for the opener.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int rc = posix_spawn(&child, opener.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return fail(opener, rc);
  if (pid) {
    *pid = child;
  } else {
    std::lock_guard lock(ChildMutex());
    Children().push_back(child);
  }
  return true;
}

}  // namespace platform
