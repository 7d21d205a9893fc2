#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/exit_hooks.h"
#include "platform/file_names.h"
#include "platform/private_temp.h"

extern char** environ;

namespace platform {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(std::string_view name, const std::vector<std::string>& folders) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string resolved;
    if (ResolveName(name, resolved) != 0) return {};
    return IsExecutableFile(resolved) ? resolved : std::string();
  }
  if (name == "." || name == "..") return {};
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += name;
    if (IsExecutableFile(path)) return path;
    std::string resolved;
    if (ResolveName(path, resolved) == 0 && IsExecutableFile(resolved)) return resolved;
  }
  return {};
}

std::vector<std::string> SystemPathFolders() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  if (!path) return folders;
  std::string_view rest = path;
  while (true) {
    auto colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

namespace {

// The child's argument vector: argv[0] the program path.
std::vector<char*> ArgVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The quiet child running now (it leads its own session and process group):
// ended with the run when a signal ends the program (exit_hooks.h).
std::atomic<pid_t> gQuietChild{0};

// How long a quiet child has to end after SIGTERM before its whole group is
// killed: a child that ignores SIGTERM (or a process it left behind) must
// not go on writing after the run has ended and dropped its lock.
constexpr int kQuietChildGraceMs = 500;

// From a signal handler: only async-signal-safe calls. The child is looked
// at without being reaped (WNOWAIT), so its number stays its own until the
// group is killed.
void EndQuietChild(int) {
  const pid_t pid = gQuietChild.load();
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  for (int waited = 0; waited < kQuietChildGraceMs; waited += 10) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) break;
    timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  // Whatever of the group is left (the child, or what it started) ends now.
  ::kill(-pid, SIGKILL);
}

// Starts the child (SIGINT, SIGQUIT, SIGPIPE and SIGXFSZ at their defaults,
// an empty signal mask, `extraFlags` added) and waits for it; the exit code
// as SpawnAndWait gives it.
int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const posix_spawn_file_actions_t* actions, short extraFlags) {
  std::vector<char*> argv = ArgVector(program, args);
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return kNotStarted;
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);  // ignored by the program itself (file_size_signal.h)
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | extraFlags));

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return kNotStarted;
  const bool quiet = (extraFlags & POSIX_SPAWN_SETSID) != 0;
  if (quiet) gQuietChild = pid;

  int status = 0;
  int waited = 0;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (quiet) gQuietChild = 0;
  if (waited < 0) return kNotStarted;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kNotStarted;
}

// An unnamed file in the private temporary folder, open for reading and
// writing (close-on-exec); -1 when none can be made.
int UnnamedTempFile() {
  const std::string folder = PrivateTempDir();
  if (folder.empty()) return -1;
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/outXXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

// The last kQuietOutputLimit bytes of the file.
std::string TailOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size <= 0) return {};
  const auto size = static_cast<std::size_t>(st.st_size);
  const std::size_t keep = std::min(size, kQuietOutputLimit);
  std::string out(keep, '\0');
  std::size_t got = 0;
  while (got < keep) {
    const ssize_t n = pread(fd, out.data() + got, keep - got, static_cast<off_t>(size - keep + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

}  // namespace

int SpawnAndWait(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return kNotStarted;
  return StartAndWait(program, args, nullptr, 0);
}

int SpawnQuietly(const std::string& program, const std::vector<std::string>& args, std::string& output) {
  output.clear();
  if (program.empty()) return kNotStarted;
  AddSignalExitHook(EndQuietChild);
  const int out = UnnamedTempFile();
  if (out < 0) {
    // No file for its output: the program is not started, and why is said.
    const int err = errno;
    const std::string failure = PrivateTempFailure();
    output = !failure.empty() ? NameToUtf8(failure) : ExistingPrivateTempDir() + ": " + std::strerror(err);
    return kNotStarted;
  }
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    close(out);
    return kNotStarted;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
  const int rc = StartAndWait(program, args, &actions, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_destroy(&actions);
  output = TailOf(out);
  close(out);
  return rc;
}

}  // namespace platform
