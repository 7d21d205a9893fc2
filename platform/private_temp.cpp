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

#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/exit_hooks.h"
#include "platform/file_names.h"
#include "platform/io_result.h"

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
  // The parent when this process made it under the system's temporary
  // folder: that folder (resolved), the parent's name there and identity;
  // removed with the run's folder. Above empty for a per-user parent.
  std::string MadeIn;
  std::string MadeName;
  TFolderId MadeId;
  int LockFd = -1;     // holds the folder's lock while the run lives
  pid_t Owner = 0;     // the process that made Folder
  bool ExitHook = false;
  std::string Failure;  // why the last try made no folder (852)
};

// The folder as the signal hook sees it, in fixed buffers, set while this
// process has a folder (gSignalPathSet).
char gSignalParent[4096];
char gSignalName[256];
TFolderId gSignalId;
char gSignalMadeIn[4096];  // "" when the parent is a per-user one
char gSignalMadeName[256];
TFolderId gSignalMadeId;
THomeIds gSignalHomes;
std::atomic<bool> gSignalPathSet{false};
std::atomic<pid_t> gSignalOwner{0};

TPrivateTemp& State() {
  static TPrivateTemp* s = new TPrivateTemp;  // outlives every exit handler
  return *s;
}

// A folder of a temporary parent's way as a message names it (852).
std::string Named(const std::string& path) { return NameFromUtf8(path); }

// Why a folder could not be opened or made: its name and the system's
// reason (852).
std::string Failed(std::string_view what, const std::string& path, int err) {
  return std::string(what) + Named(path) + " (" + IoResultWithReason(IoResultFromErrno(err)) + ")";
}

// Why the open folder `fd` (the folder `path`) may not stand on the way to
// a temporary parent, or be the parent itself (`last`), "" when it may: on
// the way, a folder is this user's or root's and writable by no one else
// unless sticky (as /tmp is); the parent is this user's and writable by the
// user only.
std::string Distrust(int fd, const std::string& path, bool last) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return Failed("nem vizsgálható: "_852, path, errno);
  if (!S_ISDIR(st.st_mode)) return std::string("nem mappa: "_852) + Named(path);
  const bool others = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (st.st_uid != geteuid() && (last || st.st_uid != 0)) return std::string("más felhasználóé: "_852) + Named(path);
  if (others && (last || !(st.st_mode & S_ISVTX))) return std::string("mások is írhatnak bele: "_852) + Named(path);
  return "";
}

// Opens the folder `real` (an absolute path with no link in it) from "/"
// down without following links, each folder on the way trusted; the folder
// itself trusted as a parent (`asParent`) or as a folder on the way. -1
// otherwise, with why in `why`.
int OpenTrustedFolder(const std::string& real, bool asParent, std::string& why) {
  int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = Failed("nem nyitható meg: "_852, "/", errno);
    return -1;
  }
  std::size_t at = 1;
  for (;;) {
    const bool last = at >= real.size();
    why = Distrust(fd, at <= 1 ? std::string("/") : real.substr(0, at - 1), last && asParent);
    if (!why.empty() || last) break;
    std::size_t end = real.find('/', at);
    if (end == std::string::npos) end = real.size();
    const std::string part = real.substr(at, end - at);
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    close(fd);
    fd = next;
    if (fd < 0) {
      why = Failed("nem nyitható meg: "_852, real.substr(0, end), err);
      return -1;
    }
    at = end + 1;
  }
  if (!why.empty()) {
    close(fd);
    return -1;
  }
  return fd;
}

// Opens a per-user temporary parent when no other user can change what it
// holds (Distrust). Its missing folders are made (mode 0700) only below a
// folder found trusted, and each is checked as it is opened, so nothing is
// made in another user's folder. -1 otherwise, with why in `why`; `real` is
// its resolved path.
int OpenPerUserParent(const std::string& parent, std::string& real, std::string& why) {
  // The longest part of the path that exists; the rest is made below it.
  std::string existing = parent;
  std::vector<std::string> missing;
  struct stat st {};
  while (stat(existing.c_str(), &st) != 0) {
    const int err = errno;
    const std::size_t cut = existing.find_last_of('/');
    if (err != ENOENT || cut == std::string::npos) {
      why = Failed("nem nyitható meg: "_852, existing, err);
      return -1;
    }
    const std::string name = existing.substr(cut + 1);
    if (name == "..") {
      why = Failed("nem hozható létre: "_852, existing, err);
      return -1;
    }
    if (!name.empty() && name != ".") missing.insert(missing.begin(), name);
    existing.resize(cut == 0 ? 1 : cut);
  }
  real = RealPath(existing);
  if (real.empty() || real[0] != '/') {
    why = Failed("nem nyitható meg: "_852, existing, real.empty() ? errno : ENOENT);
    return -1;
  }
  int fd = OpenTrustedFolder(real, missing.empty(), why);
  for (std::size_t i = 0; fd >= 0 && i < missing.size(); ++i) {
    const std::string& name = missing[i];
    real += (real == "/" ? "" : "/") + name;
    if (mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
      why = Failed("nem hozható létre: "_852, real, errno);
      close(fd);
      return -1;
    }
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    close(fd);
    fd = next;
    if (fd < 0) {
      why = Failed("nem nyitható meg: "_852, real, err);
      return -1;
    }
    why = Distrust(fd, real, i + 1 == missing.size());
    if (!why.empty()) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

// The per-user temporary parents, in the order they are tried: TempDir()
// ($XDG_RUNTIME_DIR/mrv/temp when XDG_RUNTIME_DIR is set), then the cache
// folder's (CacheDir()/temp).
std::vector<std::string> PerUserTempParents() {
  std::vector<std::string> parents = {TempDir()};
  if (const std::string cache = CacheDir() + "/temp"; cache != parents.front()) parents.push_back(cache);
  return parents;
}

// The system's temporary folder, under which a parent of this process's own
// is made when no per-user one serves: $TMPDIR when it is an absolute path,
// else /tmp.
std::string SystemTempFolder() {
  const char* t = std::getenv("TMPDIR");
  std::string folder = t && t[0] == '/' ? t : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Makes a parent of this process's own under the system's temporary folder
// (trusted as a folder on the way: sticky, as /tmp is, or the user's) with
// mkdtemp, and opens it, checked as a parent. -1 otherwise, with why in
// `why`; `real` is its path, `in`, `name` and `id` where it stands and what
// it is, for its removal.
int MakeOwnParent(const std::string& system, std::string& real, std::string& in, std::string& name, TFolderId& id,
                  std::string& why) {
  in = RealPath(system);
  if (in.empty() || in[0] != '/') {
    why = Failed("nem nyitható meg: "_852, system, errno);
    return -1;
  }
  const int above = OpenTrustedFolder(in, false, why);
  if (above < 0) return -1;
  std::string templ = (in == "/" ? "" : in) + "/mrv-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) {
    why = Failed("nem hozható létre: "_852, templ, errno);
    close(above);
    return -1;
  }
  real = templ;
  name = real.substr(real.find_last_of('/') + 1);
  const int fd = openat(above, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int err = errno;
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0) id = {st.st_dev, st.st_ino};
  why = fd < 0 ? Failed("nem nyitható meg: "_852, real, err) : Distrust(fd, real, true);
  if (!why.empty()) {
    if (fd >= 0) close(fd);
    unlinkat(above, name.c_str(), AT_REMOVEDIR);
    close(above);
    return -1;
  }
  close(above);
  return fd;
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

// Removes the parent this process made under the system's temporary
// folder, `name` in `in`, when the name still stands for the folder `id`
// and it is empty (async-signal-safe). Nothing for a per-user parent ("").
void RemoveMadeParent(const char* in, const char* name, const TFolderId& id) {
  if (in[0] == '\0') return;
  const int above = open(in, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (above < 0) return;
  struct stat st {};
  if (fstatat(above, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && SameId(st, id))
    unlinkat(above, name, AT_REMOVEDIR);
  close(above);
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
  if (!s.Folder.empty() && s.Owner == getpid()) {
    RemoveOwnFolder(s.Parent.c_str(), s.Name.c_str(), s.Id, CurrentHomeIds());
    RemoveMadeParent(s.MadeIn.c_str(), s.MadeName.c_str(), s.MadeId);
  }
  if (s.LockFd >= 0) close(s.LockFd);
  s.LockFd = -1;
  s.Folder.clear();
  s.MadeIn.clear();
  s.Owner = 0;
}

void RemoveAtExit() { RemovePrivateTempDir(); }

// The exit hook: the folder of this process removed as the process ends on
// a signal, on the same terms as at a normal end.
void RemoveOnSignal(int) {
  if (!gSignalPathSet.load() || gSignalOwner.load() != getpid()) return;
  RemoveOwnFolder(gSignalParent, gSignalName, gSignalId, gSignalHomes);
  RemoveMadeParent(gSignalMadeIn, gSignalMadeName, gSignalMadeId);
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
  if (s.Owner == getpid()) RemoveMadeParent(s.MadeIn.c_str(), s.MadeName.c_str(), s.MadeId);
  s.MadeIn.clear();
  // The per-user parents in turn, then one of this process's own under the
  // system's temporary folder: the first that no other user can change and
  // that takes the run's folder serves. Each one tried is said with why it
  // did not serve.
  std::string failure, parentPath, name;
  TFolderId id;
  int lockFd = -1;
  bool made = false;
  // Makes the run's folder in the open parent, closing it.
  auto makeIn = [&](int parent, std::string& why) {
    made = MakeRunFolder(parent, name, id, lockFd);
    if (!made) why = Failed("nem hozható létre: "_852, parentPath + "/" + name, errno);
    close(parent);
    return made;
  };
  for (const std::string& candidate : PerUserTempParents()) {
    std::string why;
    const int parent = OpenPerUserParent(candidate, parentPath, why);
    if (parent >= 0) {
      RemoveFoldersOfEndedRuns(parent);
      if (makeIn(parent, why)) break;
    }
    failure += "\n" + Named(candidate) + ": " + why;
  }
  if (!made) {
    const std::string system = SystemTempFolder();
    std::string why;
    const int parent = MakeOwnParent(system, parentPath, s.MadeIn, s.MadeName, s.MadeId, why);
    if (parent >= 0 && !makeIn(parent, why)) RemoveMadeParent(s.MadeIn.c_str(), s.MadeName.c_str(), s.MadeId);
    if (!made) {
      s.MadeIn.clear();
      s.Failure = std::string("Nem készíthető ideiglenes mappa, a kipróbált helyek:"_852) + failure + "\n" +
                  Named(system + "/mrv-XXXXXX") + ": " + why;
      return "";
    }
  }
  s.Failure.clear();
  s.Parent = parentPath;
  s.Name = name;
  s.Id = id;
  s.LockFd = lockFd;
  s.Folder = parentPath + "/" + name;
  s.Owner = getpid();
  gSignalPathSet = false;
  if (parentPath.size() < sizeof gSignalParent && name.size() < sizeof gSignalName &&
      s.MadeIn.size() < sizeof gSignalMadeIn && s.MadeName.size() < sizeof gSignalMadeName) {
    std::memcpy(gSignalParent, parentPath.c_str(), parentPath.size() + 1);
    std::memcpy(gSignalName, name.c_str(), name.size() + 1);
    gSignalId = id;
    std::memcpy(gSignalMadeIn, s.MadeIn.c_str(), s.MadeIn.size() + 1);
    std::memcpy(gSignalMadeName, s.MadeName.c_str(), s.MadeName.size() + 1);
    gSignalMadeId = s.MadeId;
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

std::string PrivateTempFailure() {
  TPrivateTemp& s = State();
  std::lock_guard lock(s.Lock);
  return s.Failure;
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
