#include "platform/delete_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/protected_files.h"

namespace platform {

std::string RealPath(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return {};
  std::string s = r;
  std::free(r);
  return s;
}

std::vector<std::string> HomeFolders() {
  std::vector<std::string> homes;
  if (const char* h = std::getenv("HOME"); h && *h) homes.push_back(RealPath(h));
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homes.push_back(RealPath(pw->pw_dir));
  return homes;
}

namespace {

// Components of an absolute path ("/a//b/" gives a, b).
std::vector<std::string_view> Components(std::string_view p) {
  std::vector<std::string_view> parts;
  while (!p.empty()) {
    auto slash = p.find('/');
    std::string_view part = p.substr(0, slash);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string_view::npos) break;
    p.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

bool PathWithin(std::string_view inner, std::string_view outer) {
  auto in = Components(inner);
  auto out = Components(outer);
  if (in.size() < out.size()) return false;
  return std::equal(out.begin(), out.end(), in.begin());
}

bool ReadFolderNames(int dirFd, std::vector<std::string>& names) {
  int copy = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  DIR* d = fdopendir(copy);
  if (!d) {
    close(copy);
    return false;
  }
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

namespace {

// What the walk needs to know of an entry, without following a link: its
// kind, its identity and the mount it belongs to. A kernel without mount IDs
// gives the device number in their place (that still stops at every other
// file system, though not at a bind mount from the same one).
struct EntryId {
  mode_t mode = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  std::uint64_t mount = 0;
};

// Whether the entry is a regular file the run must not delete
// (protected_files.h).
bool Protected(const EntryId& id) { return IsProtectedFile(FileId{id.dev, id.ino}); }

int Examine(int dirFd, const char* name, int flags, EntryId& id) {
  struct statx sx {};
  if (statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
            STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0)
    return IoResultFromErrno(errno);
  id.mode = sx.stx_mode;
  id.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  id.ino = sx.stx_ino;
  id.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : static_cast<std::uint64_t>(id.dev);
  return kIoOk;
}

constexpr int kMaxDepth = 256;

// Empties the open folder. Returns false when the walk must stop (kStop
// after a failure); failures are added to the report in either mode.
bool EmptyAt(int dirFd, std::uint64_t mount, const std::string& prefix, int depth, OnFailure onFailure,
             DeleteReport& report) {
  auto fail = [&](const std::string& rel, int io) {
    report.failures.push_back({rel, io});
    return onFailure == OnFailure::kGoOn;
  };
  std::vector<std::string> names;
  if (!ReadFolderNames(dirFd, names)) return fail(prefix.empty() ? "." : prefix, kIoAccessDenied);
  for (const std::string& name : names) {
    std::string rel = prefix.empty() ? name : prefix + "/" + name;
    EntryId id;
    if (int io = Examine(dirFd, name.c_str(), 0, id); io != kIoOk) {
      if (!fail(rel, io)) return false;
      continue;
    }
    if (S_ISREG(id.mode)) {
      if (Protected(id)) {
        if (!fail(rel, RefuseProtectedFile())) return false;
      } else if (unlinkat(dirFd, name.c_str(), 0) == 0) ++report.deleted;
      else if (!fail(rel, IoResultFromErrno(errno))) return false;
      continue;
    }
    if (!S_ISDIR(id.mode) || id.mount != mount || depth >= kMaxDepth) {
      // A link, a special file, a mount point or an absurdly deep tree:
      // never touched.
      if (!fail(rel, kIoAccessDenied)) return false;
      continue;
    }
    int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      if (!fail(rel, IoResultFromErrno(errno))) return false;
      continue;
    }
    // The folder opened must be the one examined (not swapped meanwhile).
    EntryId opened;
    bool same = Examine(sub, "", AT_EMPTY_PATH, opened) == kIoOk && opened.dev == id.dev &&
                opened.ino == id.ino && opened.mount == mount;
    std::size_t before = report.failures.size();
    bool go = same ? EmptyAt(sub, mount, rel, depth + 1, onFailure, report) : fail(rel, kIoAccessDenied);
    close(sub);
    if (!go) return false;
    if (report.failures.size() != before) continue;  // not empty: leave it
    if (unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0) ++report.deleted;
    else if (!fail(rel, IoResultFromErrno(errno))) return false;
  }
  return true;
}

// Opens the guarded folder; 0 or the I/O result. The folder is opened by
// the name given and guarded as what it opened, so that a name changed
// meanwhile (or a folder entered by its descriptor, "." or FolderFdPath)
// is the folder deleted in.
int OpenGuarded(const std::string& folder, DeleteReport& report, int& dirFd) {
  dirFd = -1;
  std::string resolved;
  if (folder.empty() || ResolveName(folder, resolved) != kIoOk) return report.io = kIoPathNotFound;
  dirFd = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    const int err = errno;
    return report.io = err == ENOENT || err == ENOTDIR ? kIoPathNotFound : IoResultFromErrno(err);
  }
  std::string real;
  if ((report.io = GuardFolder(FolderFdPath(dirFd), real)) != kIoOk) {
    close(dirFd);
    dirFd = -1;
    return report.io;
  }
  report.real = real;
  return kIoOk;
}

}  // namespace

int GuardFolder(const std::string& folder, std::string& real) {
  real.clear();
  if (folder.empty()) return kIoPathNotFound;
  std::string resolved;
  int rc = ResolveName(folder, resolved);
  if (rc != kIoOk) return kIoPathNotFound;
  std::string r = RealPath(resolved);
  if (r.empty()) return kIoPathNotFound;
  if (KindOfPath(r) != EntryKind::kFolder) return kIoPathNotFound;
  if (r == "/") return kIoAccessDenied;
  for (const std::string& home : HomeFolders())
    if (!home.empty() && PathWithin(home, r)) return kIoAccessDenied;  // the home folder or above it
  real = r;
  return kIoOk;
}

DeleteReport DeleteFilesInFolder(const std::string& folder,
                                 const std::function<bool(std::string_view name)>& select) {
  DeleteReport report;
  int dirFd = -1;
  if (OpenGuarded(folder, report, dirFd) != kIoOk) return report;
  std::vector<std::string> names;
  if (!ReadFolderNames(dirFd, names)) {
    close(dirFd);
    report.io = kIoAccessDenied;
    return report;
  }
  for (const std::string& name : names) {
    if (!select(name)) continue;
    EntryId id;
    if (Examine(dirFd, name.c_str(), 0, id) != kIoOk || !S_ISREG(id.mode)) continue;
    if (Protected(id)) report.failures.push_back({name, RefuseProtectedFile()});
    else if (unlinkat(dirFd, name.c_str(), 0) == 0) ++report.deleted;
    else report.failures.push_back({name, IoResultFromErrno(errno)});
  }
  close(dirFd);
  return report;
}

int DeleteOneFilePath(const std::string& path) {
  std::string resolved;
  int rc = ResolveName(path, resolved);
  if (rc != kIoOk) return rc;
  std::string folder = ".";
  std::string name = resolved;
  if (auto slash = resolved.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : resolved.substr(0, slash);
    name = resolved.substr(slash + 1);
  }
  if (name.empty() || name == "." || name == "..") return kIoAccessDenied;
  // One file, not a folder: its folder is not guarded as a tree would be.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return errno == ENOENT || errno == ENOTDIR ? kIoPathNotFound : IoResultFromErrno(errno);
  EntryId id;
  int result = Examine(dirFd, name.c_str(), 0, id);
  if (result == kIoOk && !S_ISREG(id.mode)) result = kIoAccessDenied;
  if (result == kIoOk && Protected(id)) result = RefuseProtectedFile();
  if (result == kIoOk && unlinkat(dirFd, name.c_str(), 0) != 0) result = IoResultFromErrno(errno);
  close(dirFd);
  return result;
}

int DeleteOneFile(std::string_view name852) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  if (path.empty()) return kIoFileNotFound;
  return DeleteOneFilePath(path);
}

DeleteReport EmptyFolderTree(const std::string& folder, OnFailure onFailure) {
  DeleteReport report;
  int dirFd = -1;
  if (OpenGuarded(folder, report, dirFd) != kIoOk) return report;
  EntryId top;
  if (Examine(dirFd, "", AT_EMPTY_PATH, top) != kIoOk) report.io = kIoAccessDenied;
  else EmptyAt(dirFd, top.mount, "", 0, onFailure, report);
  close(dirFd);
  return report;
}

}  // namespace platform
