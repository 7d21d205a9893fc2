#include "platform/private_temp.h"

#include <fcntl.h>
#include <sys/random.h>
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

// The lock file of a run's folder, and the name it is made under until its
// lock is held (so no other run ever finds it unlocked).
constexpr char kLockName[] = ".run-lock";
constexpr char kNewLockName[] = ".run-lock.new";
// How deep the removal of a folder goes into sub-folders.
constexpr int kRemoveDepth = 16;

struct TFolderId {
  dev_t Dev = 0;
  ino_t Ino = 0;
};

bool SameId(const struct stat& st, const TFolderId& id) { return st.st_dev == id.Dev && st.st_ino == id.Ino; }

// The home folders and every folder above them, by identity: never removed.
struct THomeIds {
  TFolderId Ids[64];
  int Count = 0;
  bool Holds(const struct stat& st) const {
    for (int i = 0; i < Count; ++i)
      if (SameId(st, Ids[i])) return true;
    return false;
  }
};

THomeIds CurrentHomeIds() {
  THomeIds homes;
  for (const std::string& home : HomeFolders()) {
    if (home.empty() || home[0] != '/') continue;
    for (std::size_t i = 1; i <= home.size(); ++i) {
      if (i != home.size() && home[i] != '/') continue;
      struct stat st {};
      if (stat(i == 1 ? "/" : home.substr(0, i).c_str(), &st) != 0) continue;
      if (homes.Count < static_cast<int>(std::size(homes.Ids))) homes.Ids[homes.Count++] = {st.st_dev, st.st_ino};
    }
  }
  return homes;
}

struct TPrivateTemp {
  std::mutex Lock;
  std::string Folder;  // "" until made
  std::string Parent;  // the folder it is made in (resolved), and its name there
  std::string Name;
  TFolderId Id;
  int LockFd = -1;     // holds the folder's lock while the run lives
  pid_t Owner = 0;     // the process that made Folder
  bool ExitHook = false;
};

// The folder as the signal hook sees it, in fixed buffers, set while this
// process has a folder (gSignalPathSet).
char gSignalParent[4096];
char gSignalName[256];
TFolderId gSignalId;
THomeIds gSignalHomes;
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

// Opens the temporary parent, made when missing, when no other user can
// change what it holds: every folder on its way is this user's or root's and
// writable by no one else (unless sticky, as /tmp is), and the parent itself
// is this user's and writable by the user only. -1 otherwise; `real` is its
// resolved path.
int OpenTrustedParent(const std::string& parent, std::string& real) {
  if (!MakeFolderChain(parent)) return -1;
  real = RealPath(parent);
  if (real.empty() || real[0] != '/') return -1;
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t at = 1;
  while (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) != 0) break;
    const bool last = at > real.size();
    const bool others = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (last) {
      if (st.st_uid != geteuid() || others) break;
      return fd;
    }
    if ((st.st_uid != geteuid() && st.st_uid != 0) || (others && !(st.st_mode & S_ISVTX))) break;
    std::size_t end = real.find('/', at);
    if (end == std::string::npos) end = real.size();
    const std::string part = real.substr(at, end - at);
    at = end + 1;
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  if (fd >= 0) close(fd);
  return -1;
}

// Empties the folder open as `dir` and its sub-folders, down to `depth`
// levels, with system calls only (async-signal-safe): no link is followed,
// no other file system entered, each sub-folder worked on through the
// descriptor of the one examined.
void EmptyBySystemCalls(int dir, int depth) {
  struct stat top {};
  if (fstat(dir, &top) != 0) return;
  alignas(8) char buf[4096];
  // Entries removed while the folder is listed may hide others from the
  // listing: it is listed again until a pass removes nothing.
  for (int pass = 0; pass < 4; ++pass) {
    if (lseek(dir, 0, SEEK_SET) != 0) return;
    bool removed = false;
    for (;;) {
      const long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
      if (n <= 0) break;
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
          struct stat opened {};
          const bool same = fstat(sub, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
          if (same) EmptyBySystemCalls(sub, depth - 1);
          close(sub);
          if (same && unlinkat(dir, name, AT_REMOVEDIR) == 0) removed = true;
        } else if (unlinkat(dir, name, 0) == 0) {
          removed = true;
        }
      }
    }
    if (!removed) return;
  }
}

// Opens the folder `name` of the open `parent` without following a link:
// a folder of this user that is no home folder nor one above it, and, when
// `expect` is given, the very folder expected. -1 otherwise
// (async-signal-safe).
int OpenRunFolder(int parent, const char* name, const TFolderId* expect, const THomeIds& homes, TFolderId& id) {
  const int dir = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return -1;
  struct stat st {};
  if (fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || homes.Holds(st) ||
      (expect && !SameId(st, *expect))) {
    close(dir);
    return -1;
  }
  id = {st.st_dev, st.st_ino};
  return dir;
}

// Empties the open run folder and removes its name from `parent`, when the
// name still stands for it (async-signal-safe).
void EmptyAndRemove(int parent, const char* name, int dir, const TFolderId& id) {
  EmptyBySystemCalls(dir, kRemoveDepth);
  struct stat st {};
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && SameId(st, id))
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Removes this process's folder: `name` in `parentPath`, the folder `id`
// (async-signal-safe).
void RemoveOwnFolder(const char* parentPath, const char* name, const TFolderId& id, const THomeIds& homes) {
  const int parent = open(parentPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  TFolderId opened;
  const int dir = OpenRunFolder(parent, name, &id, homes, opened);
  if (dir >= 0) {
    EmptyAndRemove(parent, name, dir, id);
    close(dir);
  }
  close(parent);
}

// Takes the write lock of a whole open file without waiting; true when
// taken. The lock is the descriptor's (an open file description lock): it
// ends when the last descriptor of that opening is closed, however the
// process ends.
bool TryLockWhole(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void RemoveLocked(TPrivateTemp& s) {
  gSignalPathSet = false;
  if (!s.Folder.empty() && s.Owner == getpid())
    RemoveOwnFolder(s.Parent.c_str(), s.Name.c_str(), s.Id, CurrentHomeIds());
  if (s.LockFd >= 0) close(s.LockFd);
  s.LockFd = -1;
  s.Folder.clear();
  s.Owner = 0;
}

void RemoveAtExit() { RemovePrivateTempDir(); }

// The exit hook: the folder of this process removed as the process ends on
// a signal, on the same terms as at a normal end.
void RemoveOnSignal(int) {
  if (!gSignalPathSet.load() || gSignalOwner.load() != getpid()) return;
  RemoveOwnFolder(gSignalParent, gSignalName, gSignalId, gSignalHomes);
}

// The name's beginning for this machine: "run-<host>-", the host name's
// letters, digits and '.' as they are and every other byte as '_' and two
// hexadecimal digits (so two host names never give one prefix).
std::string HostPrefix() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string prefix = "run-";
  for (const char* p = host; *p; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') {
      prefix += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      const auto b = static_cast<unsigned char>(c);
      prefix += '_';
      prefix += kHex[b >> 4];
      prefix += kHex[b & 15];
    }
  }
  return prefix + "-";
}

// Removes the folders of this machine's runs that have ended (killed by
// SIGKILL or a power cut before they could remove their own): a run holds
// the lock of the lock file in its folder as long as it lives, so a folder
// whose lock can be taken is an ended run's. A folder without a lock file,
// or whose lock cannot be tested, is kept. Each folder is worked on through
// the descriptor opened without following links.
void RemoveFoldersOfEndedRuns(int parent) {
  const std::string prefix = HostPrefix();
  std::vector<std::string> names;
  if (!ReadFolderNames(parent, names)) return;
  const THomeIds homes = CurrentHomeIds();
  for (const std::string& name : names) {
    if (!name.starts_with(prefix)) continue;
    TFolderId id;
    const int dir = OpenRunFolder(parent, name.c_str(), nullptr, homes, id);
    if (dir < 0) continue;
    const int lock = openat(dir, kLockName, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (lock >= 0 && fstat(lock, &st) == 0 && S_ISREG(st.st_mode) && TryLockWhole(lock))
      EmptyAndRemove(parent, name.c_str(), dir, id);
    if (lock >= 0) close(lock);
    close(dir);
  }
}

// Six letters and digits for a new folder's name.
std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string s;
  for (unsigned char b : bytes) s += kChars[b % (sizeof kChars - 1)];
  return s;
}

// Makes this run's folder in the open parent, its lock file locked before the
// file takes its name; the descriptor holding the lock in `lockFd` (-1 when
// the file system has no locks: the folder then has no lock file and no
// other run removes it). False when no folder could be made.
bool MakeRunFolder(int parent, std::string& name, TFolderId& id, int& lockFd) {
  lockFd = -1;
  const std::string base = HostPrefix() + std::to_string(getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    name = base + RandomSuffix();
    if (mkdirat(parent, name.c_str(), 0700) == 0) break;
    if (errno != EEXIST || attempt >= 100) return false;
  }
  const int dir = OpenRunFolder(parent, name.c_str(), nullptr, THomeIds{}, id);
  if (dir < 0) return false;
  const int fd = openat(dir, kNewLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (TryLockWhole(fd) && renameat(dir, kNewLockName, dir, kLockName) == 0) {
      lockFd = fd;
    } else {
      unlinkat(dir, kNewLockName, 0);
      close(fd);
    }
  }
  close(dir);
  return true;
}

}  // namespace

std::string PrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  if (!s.Folder.empty() && s.Owner == getpid()) {
    struct stat st {};
    if (lstat(s.Folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && SameId(st, s.Id)) return s.Folder;
  }
  // A child made by fork() drops its copy of the parent's lock descriptor:
  // the lock stays with the parent.
  if (s.LockFd >= 0) close(s.LockFd);
  s.LockFd = -1;
  s.Folder.clear();
  std::string parentPath;
  const int parent = OpenTrustedParent(TempDir(), parentPath);
  if (parent < 0) return "";
  RemoveFoldersOfEndedRuns(parent);
  std::string name;
  TFolderId id;
  int lockFd = -1;
  const bool made = MakeRunFolder(parent, name, id, lockFd);
  close(parent);
  if (!made) return "";
  s.Parent = parentPath;
  s.Name = name;
  s.Id = id;
  s.LockFd = lockFd;
  s.Folder = parentPath + "/" + name;
  s.Owner = getpid();
  gSignalPathSet = false;
  if (parentPath.size() < sizeof gSignalParent && name.size() < sizeof gSignalName) {
    std::memcpy(gSignalParent, parentPath.c_str(), parentPath.size() + 1);
    std::memcpy(gSignalName, name.c_str(), name.size() + 1);
    gSignalId = id;
    gSignalHomes = CurrentHomeIds();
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
  if (s.Folder.empty() || s.Owner != getpid()) return "";
  struct stat st {};
  if (lstat(s.Folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && SameId(st, s.Id)) return s.Folder;
  return "";
}

void RemovePrivateTempDir() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  RemoveLocked(s);
}

}  // namespace platform
