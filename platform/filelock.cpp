#include "platform/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_result.h"

namespace platform {
namespace {

// The I/O result of a failed lock call, with the call's errno as its reason.
int LockFailure(int err) {
  switch (err) {
    case EAGAIN:
    case EACCES:
      return NoteIoResult(kIoAccessDenied, err);  // held by another open file
    case EBADF:
      return NoteIoResult(kIoNotOpen, err);  // not open (or a write lock on a read-only descriptor)
    default:
      return NoteIoResult(kIoGeneralFailure, err);  // ENOLCK: a file system without locks
  }
}

int SetLock(int fd, short type, std::int64_t offset, std::int64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for open-file-description locks
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return LockFailure(errno);
  }
}

}  // namespace

int TryLockByte(int fd, std::int64_t offset, LockKind kind) {
  return SetLock(fd, kind == LockKind::kRead ? F_RDLCK : F_WRLCK, offset, 1);
}

int UnlockByte(int fd, std::int64_t offset) { return SetLock(fd, F_UNLCK, offset, 1); }

int UnlockRange(int fd, std::int64_t offset, std::int64_t length) {
  return SetLock(fd, F_UNLCK, offset, length);
}

bool ByteLockedByOther(int fd, std::int64_t offset, LockKind kind) {
  struct flock fl {};
  fl.l_type = kind == LockKind::kRead ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  fl.l_pid = 0;
  for (;;) {
    if (fcntl(fd, F_OFD_GETLK, &fl) == 0) return fl.l_type != F_UNLCK;
    if (errno != EINTR) return false;
  }
}

namespace {

// A writer's share lock is taken: a reader that lets nobody write beside it
// makes the open fail (the lock given back).
int UnlessWritesDenied(int fd, int r) {
  if (r == 0 && ByteLockedByOther(fd, kDenyWriteLockOffset, LockKind::kWrite)) {
    UnlockRange(fd, kShareLockOffset, 2);
    r = NoteIoResult(kIoAccessDenied, EAGAIN);
  }
  return r;
}

}  // namespace

int TakeShareLock(int fd, ShareMode mode) {
  switch (mode) {
    case ShareMode::kReadOnly:
      return 0;
    case ShareMode::kDenyNone:
      return UnlessWritesDenied(fd, TryLockByte(fd, kShareLockOffset, LockKind::kRead));
    case ShareMode::kDenyWrite:
      return UnlessWritesDenied(fd, TryLockByte(fd, kShareLockOffset, LockKind::kWrite));
    case ShareMode::kReader:
      return TryLockByte(fd, kReaderLockOffset, LockKind::kRead);
    case ShareMode::kSole: {
      int r = TryLockByte(fd, kShareLockOffset, LockKind::kWrite);
      if (r == 0) r = TryLockByte(fd, kReaderLockOffset, LockKind::kWrite);
      if (r != 0) UnlockRange(fd, kShareLockOffset, 2);
      return UnlessWritesDenied(fd, r);
    }
    case ShareMode::kReaderDenyWrite: {
      int r = TryLockByte(fd, kReaderLockOffset, LockKind::kRead);
      if (r == 0) r = TryLockByte(fd, kDenyWriteLockOffset, LockKind::kRead);
      if (r == 0 && ByteLockedByOther(fd, kShareLockOffset, LockKind::kWrite))
        r = NoteIoResult(kIoAccessDenied, EAGAIN);
      if (r != 0) UnlockRange(fd, kReaderLockOffset, 2);
      return r;
    }
  }
  return NoteIoResult(kIoGeneralFailure, EINVAL);
}

bool FileHeldByOther(int fd) { return ByteLockedByOther(fd, kShareLockOffset, LockKind::kWrite); }

bool FileHeldByOtherPath(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = FileHeldByOther(fd);
  close(fd);
  return held;
}

}  // namespace platform
