/*
 * Opens, reads, replaces, copies, renames and lists files and folders, reporting failures mostly
 * as I/O result codes. Functions given a name in the 852 form convert it with ToLinuxPath first,
 * and most then hand the path to a twin that takes Linux paths. ResolveName finds the entry as it
 * is really spelled; its kIoFileNotFound still leaves a usable path, which the creating calls rely
 * on. Checks that may refuse a file run on the open descriptor and before any truncation, so a
 * refused file keeps its contents. Replacing and copying share ReplaceTarget and
 * IoFromReplaceErrno, and the exact reads and writes share Transfer.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/file_names.h"
#include "platform/io_result.h"
#include "platform/protected_files.h"
#include "platform/replace_file.h"

namespace platform {

namespace {

// ENOENT from a call on a name that ResolveName found means the file went away
// in between: "not found" for the last name.
int IoFromOpenErrno(int err) { return IoResultFromErrno(err); }

}  // namespace

// Setting fd_ to -1 makes a second call do nothing; otherwise it could close a number the kernel
// has since given to another open.
void UniqueFd::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// --- Opening ----------------------------------------------------------------------

OpenedFile OpenFilePath(const std::string& path, OpenMode mode) {
  OpenedFile result;
  int rc = ResolveName(path, result.path);
  // A missing last name is let through, as the creating modes need it; any other lookup failure
  // ends here.
  if (rc != kIoOk && rc != kIoFileNotFound) {
    result.io = rc;
    return result;
  }
  const bool exists = rc == kIoOk;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kWrite:
    case OpenMode::kReadWrite:
      if (!exists) {
        result.io = kIoFileNotFound;
        return result;
      }
      flags |= mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT;  // truncated below, once it may be written
      break;
    case OpenMode::kCreateNew:
      if (exists) {
        result.io = kIoFileExists;
        return result;
      }
      // O_EXCL covers the gap after the lookup: a file that appears meanwhile makes the open fail
      // instead of passing for a new one.
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::kOpenAlways:
      flags |= O_RDWR | (exists ? 0 : O_CREAT);
      break;
  }
  int fd = open(result.path.c_str(), flags, 0666);
  if (fd < 0) {
    result.io = IoFromOpenErrno(errno);
    return result;
  }
  struct stat st {};
  // Linux lets a folder be opened read-only, so folders are turned away here and not by the open.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    result.io = kIoAccessDenied;
    return result;
  }
  // Tested through the descriptor, so on the very file that would be written, and before the
  // truncation below.
  if (mode != OpenMode::kRead && IsProtectedFile(st)) {
    close(fd);
    result.io = RefuseProtectedFile();
    return result;
  }
  // An empty or non-regular file needs no cutting. On failure errno is read before close, which
  // could change it.
  if (mode == OpenMode::kCreate && S_ISREG(st.st_mode) && st.st_size != 0 && ftruncate(fd, 0) != 0) {
    result.io = IoResultFromErrno(errno);
    close(fd);
    return result;
  }
  result.fd = UniqueFd(fd);
  result.created = !exists && (flags & O_CREAT);
  return result;
}

OpenedFile OpenFile(std::string_view name852, OpenMode mode) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) {
    OpenedFile r;
    r.io = rc;
    return r;
  }
  if (path.empty()) {
    OpenedFile r;
    r.io = kIoFileNotFound;
    return r;
  }
  return OpenFilePath(path, mode);
}

// --- Whole files ------------------------------------------------------------------

int ReadWholeFilePath(const std::string& path, std::string& bytes) {
  // Cleared first, and again on a failed read, so the caller gets either the whole file or an
  // empty string.
  bytes.clear();
  std::string resolved;
  if (int rc = ResolveName(path, resolved); rc != kIoOk) return rc;
  // Non-blocking, so that opening a FIFO does not wait for a writer; only a
  // regular file of a sane size is read.
  UniqueFd fd(open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return IoFromOpenErrno(errno);
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return NoteIoResult(kIoAccessDenied, errno);
  if (!S_ISREG(st.st_mode)) return NoteIoResult(kIoAccessDenied, S_ISDIR(st.st_mode) ? EISDIR : 0);
  // A file of exactly kMaxWholeFileBytes still passes; a larger one is refused before memory is
  // reserved for it.
  if (st.st_size > kMaxWholeFileBytes) return NoteIoResult(kIoReadError, EFBIG);
  fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  // The size only sets the reservation. The loop reads to the end, since a file may grow, or
  // report size 0 as those under /proc do.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      bytes.clear();
      return NoteIoResult(kIoReadError, err);
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxWholeFileBytes)) {
      bytes.clear();  // grew past the limit while being read
      return NoteIoResult(kIoReadError, EFBIG);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return kIoOk;
}

int ReadWholeFile(std::string_view name852, std::string& bytes) {
  std::string path;
  bytes.clear();
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  return ReadWholeFilePath(path, bytes);
}

namespace {

// The target of a whole-file replacement: an existing file under its own case,
// or a new name in an existing folder.
int ReplaceTarget(const std::string& path, std::string& resolved) {
  int rc = ResolveName(path, resolved);
  // The last name is new, which suits a replacement: resolved holds the path to create.
  if (rc == kIoFileNotFound) return kIoOk;
  if (rc != kIoOk) return rc;
  struct stat st {};
  if (stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return NoteIoResult(kIoAccessDenied, EISDIR);
  return kIoOk;
}

// Success comes through here too, so an err of 0 has to leave IoResultFromErrno as kIoOk.
int IoFromReplaceErrno(int err) {
  // mkstemp in a missing folder: the path, not the file, is missing.
  return err == ENOENT ? NoteIoResult(kIoPathNotFound, err) : IoResultFromErrno(err);
}

}  // namespace

int ReplaceWholeFilePath(const std::string& path, std::string_view bytes) {
  std::string target;
  if (int rc = ReplaceTarget(path, target); rc != kIoOk) return rc;
  return IoFromReplaceErrno(ReplaceFile(target, bytes));
}

int ReplaceWholeFile(std::string_view name852, std::string_view bytes) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  if (path.empty()) return kIoFileNotFound;
  return ReplaceWholeFilePath(path, bytes);
}

namespace {

// Moves `size` bytes by repeated calls of `step` (given how many bytes are
// done, it moves some of the rest and returns how many, as read and write
// do), trying again after EINTR. 0, 103 for a descriptor that is not open,
// else `failure` (also for a call that moves nothing); the failed call's
// errno is noted as the result's reason (IoReasonText).
template <class Step>
int Transfer(std::size_t size, int failure, Step step) {
  // With size 10 and steps that return 4, then EINTR, then 6, done goes 4, 4, 10 and the loop
  // ends. A size of 0 never calls step and succeeds on any descriptor.
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = step(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      return NoteIoResult(err == EBADF ? kIoNotOpen : failure, err);
    }
    // For a read this is the end of the file: asking for 100 bytes where 60 remain fails, with
    // those 60 already in the buffer.
    if (n == 0) return NoteIoResult(failure);
    done += static_cast<std::size_t>(n);
  }
  return kIoOk;
}

}  // namespace

// Writes at the descriptor's own position and moves it. After a failure, part of the bytes may
// already be in the file.
int WriteAll(int fd, std::string_view bytes) {
  return Transfer(bytes.size(), kIoWriteError,
                  [&](std::size_t done) { return write(fd, bytes.data() + done, bytes.size() - done); });
}

// The file position stays put. Each round shifts pointer and offset alike: if 1000 of 4096 bytes
// go out at offset 5000, the next call starts at byte 1000 and offset 6000.
int WriteAllAt(int fd, std::string_view bytes, std::int64_t offset) {
  return Transfer(bytes.size(), kIoWriteError, [&](std::size_t done) {
    return pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
  });
}

int ReadExact(int fd, char* buffer, std::size_t size) {
  return Transfer(size, kIoReadError, [&](std::size_t done) { return read(fd, buffer + done, size - done); });
}

int ReadExactAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  return Transfer(size, kIoReadError, [&](std::size_t done) {
    return pread(fd, buffer + done, size - done, offset + static_cast<std::int64_t>(done));
  });
}

// --- Names and folders --------------------------------------------------------------

EntryKind KindOfPath(const std::string& path) {
  std::string resolved;
  // Any failed lookup counts as missing, a denied one included. The stat below follows links, so a
  // link to a folder is a folder and a dangling link is missing.
  if (ResolveName(path, resolved) != kIoOk) return EntryKind::kMissing;
  struct stat st {};
  if (stat(resolved.c_str(), &st) != 0) return EntryKind::kMissing;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

// Takes the path as spelled, without ResolveName. On failure info holds its default values, not
// those of an earlier call.
bool PathInfoOf(const std::string& path, PathInfo& info) {
  info = PathInfo();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  info.kind = S_ISREG(st.st_mode) ? EntryKind::kFile : S_ISDIR(st.st_mode) ? EntryKind::kFolder : EntryKind::kOther;
  info.size = st.st_size;
  // Asks the system, so access control lists and read-only mounts count, unlike in TWriteTest,
  // which judges by the permission bits.
  info.writable = access(path.c_str(), W_OK) == 0;
  return true;
}

bool FolderEnterablePath(const std::string& path) {
  std::string resolved;
  if (ResolveName(path, resolved) != kIoOk) return false;
  struct stat st {};
  // X_OK on a folder is the right to pass through it, which is what chdir needs; the right to list
  // it is not asked for.
  return stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(resolved.c_str(), X_OK) == 0;
}

// Inode numbers repeat between file systems, so the device must match too. Links are followed: a
// link and its target are the same file, as are two hard links.
bool SameFilePath(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// For descriptor 7 this gives "/proc/self/fd/7", which still leads to the folder after a rename.
// It holds only in this process and while dirFd stays open.
std::string FolderFdPath(int dirFd) { return "/proc/self/fd/" + std::to_string(dirFd); }

// Lists the identities from the folder up to the root: /a/b gives those of /a/b, /a and /, in that
// order. FoldersOverlap relies on the folder itself being first.
bool FolderChainPath(const std::string& path, std::vector<FileId>& chain, int& osError) {
  chain.clear();
  osError = 0;
  // The folder's own path, links resolved, gives its parents as ".." of
  // each would; the folder itself needs no permission of its own for this.
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) {
    osError = errno;
    return false;
  }
  std::string p = real;
  std::free(real);
  for (;;) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) {
      osError = errno;
      chain.clear();
      return false;
    }
    // Only the first entry needs the test, as whatever has an entry below it is a folder.
    if (chain.empty() && !S_ISDIR(st.st_mode)) {
      osError = ENOTDIR;
      return false;
    }
    chain.push_back(FileId{st.st_dev, st.st_ino});
    if (p == "/") break;
    // "/home/x" has its last slash at 5 and becomes "/home"; there the slash is at 0, and "/" is
    // set by hand because substr would give an empty string and the loop would miss its end.
    const auto slash = p.find_last_of('/');
    p = slash == 0 ? std::string("/") : p.substr(0, slash);
  }
  return true;
}

// Folders overlap when one is the other or lies inside it, so one's first identity stands in the
// other's chain. /a and /a/b overlap; /a/b and /a/c share only parents and do not. The empty test
// also guards front().
bool FoldersOverlap(const std::vector<FileId>& a, const std::vector<FileId>& b) {
  if (a.empty() || b.empty()) return false;
  return std::find(a.begin(), a.end(), b.front()) != a.end() || std::find(b.begin(), b.end(), a.front()) != b.end();
}

// kLink can only come from a mode read with lstat, since stat and fstat report what a link leads
// to.
InPlaceFault InPlaceFaultOfMode(unsigned mode) {
  const mode_t m = static_cast<mode_t>(mode);
  if (S_ISLNK(m)) return InPlaceFault::kLink;
  if (S_ISDIR(m)) return InPlaceFault::kFolder;
  if (S_ISFIFO(m)) return InPlaceFault::kFifo;
  if (S_ISCHR(m) || S_ISBLK(m)) return InPlaceFault::kDevice;
  if (S_ISSOCK(m)) return InPlaceFault::kSocket;
  return S_ISREG(m) ? InPlaceFault::kNone : InPlaceFault::kOther;
}

// Opens a file whose contents will be changed where it stands. The descriptor is handed out only
// when every check has passed; otherwise f.io holds the reason, and f.fault says what stood in the
// way if it was the kind of file.
InPlaceFile OpenInPlacePath(const std::string& path, int flags, unsigned mode) {
  InPlaceFile f;
  // O_TRUNC is kept from the open and carried out last by ftruncate; otherwise the open would
  // empty a file that the checks then refuse.
  const bool truncate = (flags & O_TRUNC) != 0;
  // What stands at the name is looked at first: only a regular file (or no
  // file) is opened, so that opening a device has no effect on it. The
  // open below checks again, as the name may change hands meanwhile.
  struct stat seen {};
  if (lstat(path.c_str(), &seen) == 0 && InPlaceFaultOfMode(seen.st_mode) != InPlaceFault::kNone) {
    f.fault = InPlaceFaultOfMode(seen.st_mode);
    f.io = NoteIoResult(kIoAccessDenied, 0);
    return f;
  }
  // O_NOFOLLOW concerns only the last name; links among the folders before it are still followed.
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    const int err = errno;
    // A link (O_NOFOLLOW), a FIFO without a reader or a socket (O_NONBLOCK),
    // a folder: named by what the name stands for.
    struct stat st {};
    if ((err == ELOOP || err == ENXIO || err == EISDIR || err == EOPNOTSUPP) && lstat(path.c_str(), &st) == 0 &&
        InPlaceFaultOfMode(st.st_mode) != InPlaceFault::kNone) {
      f.fault = InPlaceFaultOfMode(st.st_mode);
      f.io = NoteIoResult(kIoAccessDenied, err);
    } else {
      f.io = IoResultFromErrno(err);
    }
    return f;
  }
  // From here on, each early return closes the descriptor.
  UniqueFd owned(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    f.io = IoResultFromErrno(errno);
    return f;
  }
  f.fault = InPlaceFaultOfMode(st.st_mode);
  // A count of 2 means the change would also show under another name; 0 means the name was removed
  // after the open. Both are refused, with the count in names.
  if (f.fault == InPlaceFault::kNone && st.st_nlink != 1) {
    f.fault = InPlaceFault::kMoreNames;
    f.names = static_cast<unsigned long>(st.st_nlink);
  }
  if (f.fault == InPlaceFault::kNone && IsProtectedFile(st)) f.fault = InPlaceFault::kProtected;
  if (f.fault != InPlaceFault::kNone) {
    f.io = f.fault == InPlaceFault::kProtected ? RefuseProtectedFile() : NoteIoResult(kIoAccessDenied, 0);
    return f;
  }
  // O_NONBLOCK was wanted only for the open. The chain stops at the first failing call, so the
  // file is not cut unless the flags were reset, and errno belongs to that call.
  const int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0 || (truncate && ftruncate(fd, 0) != 0)) {
    f.io = IoResultFromErrno(errno);
    return f;
  }
  f.fd = std::move(owned);
  return f;
}

EntryKind KindOf(std::string_view name852) {
  std::string path;
  if (ToLinuxPath(name852, path) != kIoOk || path.empty()) return EntryKind::kMissing;
  return KindOfPath(path);
}

int MakeFolderPath(const std::string& path) {
  std::string resolved;
  int rc = ResolveName(path, resolved);
  // The lookup's answers are turned round: finding the name is the failure, and kIoFileNotFound is
  // the way on to mkdir.
  if (rc == kIoOk) return kIoFileExists;
  if (rc != kIoFileNotFound) return rc;
  if (mkdir(resolved.c_str(), 0777) != 0) return IoResultFromErrno(errno);
  return kIoOk;
}

int MakeFolder(std::string_view name852) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  if (path.empty()) return kIoPathNotFound;
  return MakeFolderPath(path);
}

int RemoveFolderPath(const std::string& path) {
  std::string resolved;
  int rc = ResolveName(path, resolved);
  if (rc != kIoOk) return kIoPathNotFound;
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  // With trailing slashes gone, lstat sees a link as a link: "link/" would be followed to its
  // folder, while "link" is refused here.
  struct stat st {};
  if (lstat(resolved.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kIoPathNotFound;
  // rmdir removes only an empty folder, so contents are never deleted along with it.
  if (rmdir(resolved.c_str()) != 0) return IoResultFromErrno(errno);
  return kIoOk;
}

int RemoveFolder(std::string_view name852) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  if (path.empty()) return kIoPathNotFound;
  return RemoveFolderPath(path);
}

int ChangeFolderPath(const std::string& path) {
  std::string resolved;
  int rc = ResolveName(path, resolved);
  // The missing last name is itself the folder asked for, hence path not found and not file not
  // found.
  if (rc == kIoFileNotFound) return kIoPathNotFound;
  if (rc != kIoOk) return rc;
  if (chdir(resolved.c_str()) != 0) {
    int err = errno;
    return err == ENOENT || err == ENOTDIR ? NoteIoResult(kIoPathNotFound, err) : IoResultFromErrno(err);
  }
  return kIoOk;
}

int ChangeFolder(std::string_view name852) {
  std::string path;
  if (int rc = ToLinuxPath(name852, path); rc != kIoOk) return rc;
  if (path.empty()) return kIoPathNotFound;
  return ChangeFolderPath(path);
}

int ChangeFolderFd(int dirFd) {
  // A folder removed meanwhile is missing, though its descriptor still
  // leads into it.
  struct stat st {};
  if (fstat(dirFd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink == 0) return NoteIoResult(kIoPathNotFound, ENOENT);
  if (fchdir(dirFd) != 0) {
    const int err = errno;
    return err == ENOENT || err == ENOTDIR ? NoteIoResult(kIoPathNotFound, err) : IoResultFromErrno(err);
  }
  return kIoOk;
}

// The descriptor can be given to ChangeFolderFd later to come back here, even if the folder was
// renamed meanwhile. A failed open yields one that is not valid.
UniqueFd OpenCurrentFolder() { return UniqueFd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

// PATH_MAX is only the first size; the buffer doubles while getcwd reports ERANGE. Any other error
// gives an empty string.
std::string CurrentFolderPath() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
}

// In /home/u, "./a.txt" becomes "/home/u/a.txt". Nothing else is tidied, so "../x" becomes
// "/home/u/../x".
std::string ShownPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return CurrentFolderPath() + "/" + (path.starts_with("./") ? path.substr(2) : path);
}

int RenameFile(std::string_view from852, std::string_view to852) {
  std::string fromPath, toPath, from, to;
  if (int rc = ToLinuxPath(from852, fromPath); rc != kIoOk) return rc;
  if (int rc = ToLinuxPath(to852, toPath); rc != kIoOk) return rc;
  if (int rc = ResolveName(fromPath, from); rc != kIoOk) return rc;
  int rc = ResolveName(toPath, to);
  if (rc != kIoOk && rc != kIoFileNotFound) return rc;
  // An existing target file is replaced in one step. Between file systems rename fails with EXDEV,
  // and no copy is tried in its place.
  if (rename(from.c_str(), to.c_str()) != 0) return IoResultFromErrno(errno);
  return kIoOk;
}

int CopyFilePath(const std::string& source, const std::string& target) {
  OpenedFile in = OpenFilePath(source, OpenMode::kRead);
  if (!in) return in.io;
  struct stat st {};
  if (fstat(in.fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kIoAccessDenied;
  std::string to;
  if (int rc = ReplaceTarget(target, to); rc != kIoOk) return rc;
  // Keeps the read's own result, since the callback can only hand back an errno; the EIO it
  // returns merely stops the replacement.
  int readFailed = 0;
  // The copy takes over the source's permission bits: a mode of 0100640 masked with 07777 passes
  // 0640.
  int err = ReplaceFileWith(
      to,
      [&](int out) {
        char buffer[65536];
        for (;;) {
          ssize_t n = read(in.fd.Get(), buffer, sizeof buffer);
          if (n < 0) {
            if (errno == EINTR) continue;
            readFailed = NoteIoResult(kIoReadError, errno);
            return EIO;
          }
          if (n == 0) return 0;
          // The write's own reason ("File too large" past a file-size
          // limit), handed on as the errno the replacement reports.
          if (int w = WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n))); w != kIoOk)
            return ErrnoOfIoResult(w);
        }
      },
      static_cast<int>(st.st_mode & 07777));
  if (readFailed) return readFailed;
  return IoFromReplaceErrno(err);
}

int CopyFile(std::string_view source852, std::string_view target852) {
  std::string source, target;
  if (int rc = ToLinuxPath(source852, source); rc != kIoOk) return rc;
  if (int rc = ToLinuxPath(target852, target); rc != kIoOk) return rc;
  if (source.empty()) return kIoFileNotFound;
  if (target.empty()) return kIoPathNotFound;
  return CopyFilePath(source, target);
}

namespace {

// Whether this user may write an entry, from the permission bits a listing
// found (as `ls -l` shows them, without access control lists): the owner's,
// the group's or the others' write bit; root writes every entry; nothing is
// written on a file system mounted read-only. Worked out without a system
// call per entry.
class TWriteTest {
 public:
  explicit TWriteTest(int dirFd) : uid_(geteuid()), gid_(getegid()) {
    const int n = getgroups(0, nullptr);
    if (n > 0) {
      groups_.resize(static_cast<std::size_t>(n));
      // The second call may return fewer groups, or -1 on failure; max turns that into 0, as it
      // would otherwise become a huge size.
      groups_.resize(static_cast<std::size_t>(std::max(getgroups(n, groups_.data()), 0)));
    }
    struct statvfs vfs {};
    // If the call fails, the file system counts as writable and the bits decide.
    readOnlyFs_ = fstatvfs(dirFd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
  }
  bool operator()(const struct stat& st) const {
    if (readOnlyFs_) return false;
    if (uid_ == 0) return true;
    // The first class that fits decides alone, as in the kernel: the owner of a file with mode
    // 0464 may not write it, even as a member of its group.
    if (st.st_uid == uid_) return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == gid_ || std::find(groups_.begin(), groups_.end(), st.st_gid) != groups_.end())
      return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
  }

 private:
  uid_t uid_;
  gid_t gid_;
  std::vector<gid_t> groups_;
  bool readOnlyFs_ = false;
};

}  // namespace

int ListFolderPath(const std::string& folder, std::vector<FolderEntry>& entries, int& osError) {
  entries.clear();
  osError = 0;
  std::string resolved;
  int rc = ResolveName(folder.empty() ? "." : folder, resolved);
  if (rc == kIoFileNotFound) rc = kIoPathNotFound;
  if (rc != kIoOk) {
    // ResolveName gives only a result code, so a matching errno is chosen for callers that show
    // the system's reason.
    osError = rc == kIoPathNotFound ? ENOENT : rc == kIoAccessDenied ? EACCES : EIO;
    return rc;
  }
  int fd = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    osError = errno;
    return osError == ENOENT || osError == ENOTDIR ? NoteIoResult(kIoPathNotFound, osError)
                                                   : IoResultFromErrno(osError);
  }
  // On success the stream owns fd, and closedir closes it; on failure fd still has to be closed
  // here.
  DIR* d = fdopendir(fd);
  if (!d) {
    osError = errno;
    close(fd);
    return kIoAccessDenied;
  }
  const TWriteTest mayWrite(dirfd(d));
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // zeroed each round because fstatat below may have set it.
    errno = 0;
    dirent* e = readdir(d);
    if (e == nullptr) {
      // The end of the folder, or a read that failed: a part of a listing
      // is never handed on as the whole of it.
      osError = errno;
      break;
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = std::string(name);
    struct stat st {};
    // Links are not followed: one is listed as kOther with symlink set. An entry that cannot be
    // examined stays in the list with default values.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.symlink = S_ISLNK(st.st_mode);
      entry.kind = S_ISREG(st.st_mode) ? EntryKind::kFile : S_ISDIR(st.st_mode) ? EntryKind::kFolder : EntryKind::kOther;
      entry.size = st.st_size;
      entry.writable = mayWrite(st);
    }
    entries.push_back(std::move(entry));
  }
  closedir(d);
  if (osError != 0) {
    entries.clear();
    return kIoReadError;
  }
  // Names compare byte by byte, so "B" sorts before "a", and the order does not depend on the file
  // system.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return kIoOk;
}

int ListFolderPath(const std::string& folder, std::vector<FolderEntry>& entries) {
  int osError = 0;
  return ListFolderPath(folder, entries, osError);
}

int ListFolder(std::string_view folder852, std::vector<FolderEntry>& entries) {
  std::string path;
  entries.clear();
  if (int rc = ToLinuxPath(folder852, path); rc != kIoOk) return rc;
  return ListFolderPath(path, entries);
}

bool FolderSpace(const std::string& folder, std::uint64_t& freeBytes, std::uint64_t& totalBytes) {
  freeBytes = totalBytes = 0;
  std::string resolved;
  if (ResolveName(folder, resolved) != kIoOk) return false;
  struct statvfs vfs {};
  if (statvfs(resolved.c_str(), &vfs) != 0) return false;
  // f_bavail leaves out blocks reserved for root, so this is what an ordinary user can fill.
  // Widening before the multiplication keeps large disks from overflowing: 1000 blocks of 4096
  // give 4096000 bytes.
  freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return true;
}

}  // namespace platform
