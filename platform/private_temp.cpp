#include "platform/private_temp.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/delete_files.h"
#include "platform/exit_hooks.h"
#include "platform/file_names.h"

namespace platform {

namespace {

struct TPrivateTemp {
  std::mutex Lock;
  std::string Folder;  // "" until made
  pid_t Owner = 0;     // the process that made Folder
  bool ExitHook = false;
};

// The folder as the signal hook sees it: its path in a fixed buffer, set
// while this process has a folder (gSignalPathSet).
char gSignalPath[4096];
std::atomic<bool> gSignalPathSet{false};
std::atomic<pid_t> gSignalOwner{0};

TPrivateTemp& State() {
  static TPrivateTemp* s = new TPrivateTemp;  // outlives every exit handler
  return *s;
}

// Makes every missing folder of the chain, the new ones private to the user.
bool MakeFolderChain(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Ours and still there: a real folder (not a link) of this user.
bool StillOurs(const std::string& folder) {
  struct stat st;
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

void RemoveLocked(TPrivateTemp& s) {
  gSignalPathSet = false;
  if (!s.Folder.empty() && s.Owner == getpid() && StillOurs(s.Folder)) {
    EmptyFolderTree(s.Folder);
    rmdir(s.Folder.c_str());
  }
  s.Folder.clear();
  s.Owner = 0;
}

void RemoveAtExit() { RemovePrivateTempDir(); }

// Empties the folder open as `dir` and its sub-folders, down to `depth`
// levels, with system calls only (async-signal-safe): no link is followed,
// no other file system entered.
void EmptyBySystemCalls(int dir, int depth) {
  struct stat top {};
  if (fstat(dir, &top) != 0) return;
  alignas(8) char buf[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      struct Entry {
        ino64_t ino;
        off64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* e = reinterpret_cast<const Entry*>(buf + at);
      at += e->reclen;
      const char* name = e->name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      struct stat st {};
      if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        if (depth <= 0 || st.st_dev != top.st_dev) continue;
        const int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        EmptyBySystemCalls(sub, depth - 1);
        close(sub);
        unlinkat(dir, name, AT_REMOVEDIR);
      } else {
        unlinkat(dir, name, 0);
      }
    }
  }
}

// The exit hook: the folder of this process removed as the process ends on
// a signal.
void RemoveOnSignal(int) {
  if (!gSignalPathSet.load() || gSignalOwner.load() != getpid()) return;
  const int dir = open(gSignalPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  struct stat st {};
  if (fstat(dir, &st) == 0 && st.st_uid == geteuid()) {
    EmptyBySystemCalls(dir, 8);
    close(dir);
    rmdir(gSignalPath);
    return;
  }
  close(dir);
}

// The name's beginning for this machine: "run-<host>-" (the host name's
// letters, digits and '.' only), then the process number and '-'.
std::string HostPrefix() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string prefix = "run-";
  for (const char* p = host; *p; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') prefix += c;
  }
  return prefix + "-";
}

// Removes the folders of this machine's runs whose process is gone (ended by
// SIGKILL or a power cut before it could remove its own). A process number
// that is in use again keeps its folder: never a folder of a live run.
void RemoveFoldersOfEndedRuns(const std::string& parent) {
  const std::string prefix = HostPrefix();
  DIR* d = opendir(parent.c_str());
  if (!d) return;
  std::vector<std::string> ended;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ended.push_back(parent + "/" + name);
  }
  closedir(d);
  for (const std::string& folder : ended) {
    if (!StillOurs(folder)) continue;
    EmptyFolderTree(folder);
    rmdir(folder.c_str());
  }
}

}  // namespace

std::string PrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  if (!s.Folder.empty() && s.Owner == getpid() && StillOurs(s.Folder)) return s.Folder;
  s.Folder.clear();
  const std::string parent = TempDir();
  if (!MakeFolderChain(parent)) return "";
  RemoveFoldersOfEndedRuns(parent);
  std::string templ = parent + "/" + HostPrefix() + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(templ.data())) return "";
  s.Folder = templ;
  s.Owner = getpid();
  if (s.Folder.size() < sizeof gSignalPath) {
    gSignalPathSet = false;
    std::memcpy(gSignalPath, s.Folder.c_str(), s.Folder.size() + 1);
    gSignalOwner = s.Owner;
    gSignalPathSet = true;
  }
  if (!s.ExitHook) {
    s.ExitHook = true;
    std::atexit(RemoveAtExit);
    AddSignalExitHook(RemoveOnSignal);
  }
  return s.Folder;
}

std::string ExistingPrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  if (!s.Folder.empty() && s.Owner == getpid() && StillOurs(s.Folder)) return s.Folder;
  return "";
}

void RemovePrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  RemoveLocked(s);
}

}  // namespace platform
