#include "platform/replace_file.h"

#include "platform/protected_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/delete_files.h"
#include "platform/durable.h"
#include "platform/filelock.h"
#include "platform/files.h"

namespace platform {

bool IsReplaceTempName(std::string_view name) {
  return name.size() > kTempPrefix.size() + 7 && name.substr(0, kTempPrefix.size()) == kTempPrefix &&
         name[name.size() - 7] == '.';
}

int RemoveStaleTempFiles(const std::string& folder, int minAge) {
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  std::vector<std::string> names;
  ReadFolderNames(dirFd, names);
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  for (const std::string& name : names) {
    if (!IsReplaceTempName(name)) continue;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < minAge || IsProtectedFile(st)) continue;
    int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    bool locked = ByteLockedByOther(fd, 0, LockKind::kRead);
    close(fd);
    if (!locked && DeleteOneFilePath((folder == "/" ? "" : folder) + "/" + name) == 0) ++removed;
  }
  close(dirFd);
  return removed;
}

namespace {

// Each folder is swept once a process: the first replacement there. A
// folder is told by its name and its identity together, so that "." in one
// folder and in the next are two folders, and so are a folder removed and
// another made under its name.
bool FirstWriteInFolder(const std::string& dir, int dirFd) {
  struct stat st {};
  if (fstat(dirFd, &st) != 0) return false;
  static std::mutex m;
  static std::set<std::tuple<std::string, dev_t, ino_t>> swept;
  std::lock_guard lock(m);
  return swept.insert({dir, st.st_dev, st.st_ino}).second;
}

// Makes a new temporary file `name` (its last six characters replaced) in
// the folder open at dirFd: mkostemp under the descriptor's own path.
int MakeTempAt(int dirFd, std::string& name) {
  const std::string at = FolderFdPath(dirFd) + "/";
  std::vector<char> templ(at.begin(), at.end());
  templ.insert(templ.end(), name.begin(), name.end());
  templ.push_back('\0');
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd >= 0) name.assign(templ.data() + at.size());
  return fd;
}

}  // namespace

int ReplaceFileWith(const std::string& path, const std::function<int(int fd)>& writer, int mode) {
  std::string dir = ".";
  std::string base = path;
  if (auto slash = path.rfind('/'); slash != std::string::npos) {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
  // The folder is opened once: the temporary file, the target's permission
  // bits, the rename and the folder's flush all concern the folder so
  // opened, whatever its name leads to meanwhile.
  const UniqueFd folder(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) return errno;
  const int dirFd = folder.Get();
  if (FirstWriteInFolder(dir, dirFd)) RemoveStaleTempFiles(FolderFdPath(dirFd));
  const std::string prefix = dir == "/" ? "/" : dir + "/";
  std::string temp = std::string(kTempPrefix) + base.substr(0, 200) + ".XXXXXX";
  int fd = MakeTempAt(dirFd, temp);
  if (fd < 0) return errno;
  // Held until the descriptor is closed: a sweep never takes a file being written.
  TryLockByte(fd, 0, LockKind::kWrite);

  auto fail = [&](int err) {
    if (fd >= 0) close(fd);
    unlinkat(dirFd, temp.c_str(), 0);
    return err;
  };

  mode_t bits = 0;
  struct stat st {};
  if (mode >= 0) {
    bits = static_cast<mode_t>(mode) & 07777;
  } else if (fstatat(dirFd, base.c_str(), &st, 0) == 0) {
    bits = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    bits = 0644 & ~mask;
  }
  if (fchmod(fd, bits) != 0) return fail(errno);
  if (int err = writer(fd); err != 0) return fail(err);
  if (int err = SyncFile(fd, prefix + temp); err != 0) return fail(err);
  if (close(fd) != 0) {
    fd = -1;
    return fail(errno);
  }
  fd = -1;
  if (int err = RenameIntoAt(dirFd, temp, base, path); err != 0) return fail(err);
  // The new name must survive a power cut as well: the folder's entry.
  return SyncFolderFd(dirFd, dir);
}

int ReplaceFile(const std::string& path, std::string_view bytes) {
  return ReplaceFileWith(path, [bytes](int fd) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      ssize_t n = write(fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return 0;
  });
}

}  // namespace platform
