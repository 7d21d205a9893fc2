/*
 * Wraps the system calls behind a replace-by-rename as steps that return 0 or an errno value and
 * tell the test hook of each success. The path variants and the folder-descriptor variants report
 * the same steps, so a watcher sees one sequence from either. No state is kept here besides the
 * hook.
 */
#include "platform/durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

void Report(DurableStep step, const std::string& path) {
  if (DurableStepHook) DurableStepHook(step, path);
}

int FsyncRetrying(int fd) {
  for (;;) {
    if (fsync(fd) == 0) return 0;
    // A signal can interrupt fsync before the data are down, so EINTR means asking again, not
    // failure.
    if (errno != EINTR) return errno;
  }
}

}  // namespace

int SyncFile(int fd, const std::string& path) {
  if (int err = FsyncRetrying(fd); err != 0) return err;
  Report(DurableStep::kSyncFile, path);
  return 0;
}

int RenameInto(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
  Report(DurableStep::kRename, to);
  return 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // These two values mean that the flag is not supported; link also fails with EEXIST on an
    // existing target, so nothing is replaced on this route either.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
  }
  Report(DurableStep::kRename, to);
  return 0;
}

int RenameIntoAt(int dirFd, const std::string& from, const std::string& to, const std::string& shown) {
  if (::renameat(dirFd, from.c_str(), dirFd, to.c_str()) != 0) return errno;
  Report(DurableStep::kRename, shown);
  return 0;
}

int SyncFolderFd(int dirFd, const std::string& shown) {
  int err = FsyncRetrying(dirFd);
  if (err == EINVAL) err = 0;  // the file system keeps no folder to sync
  if (err == 0) Report(DurableStep::kSyncFolder, shown);
  return err;
}

int SyncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "dt.dat" gives ".", "/dt.dat" gives "/", "/a/dt.dat" gives "/a".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = SyncFolderFd(fd, folder);
  close(fd);
  return err;
}

}  // namespace platform
