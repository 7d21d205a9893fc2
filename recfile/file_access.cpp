/*
 * Opens record files by name and moves byte ranges between them and memory, turning each failure
 * of an open or a transfer into an I/O result code. Both open functions first set `fd` to -1 and
 * clear `path`, and fill them only after their last check, so a failed open hands the caller
 * nothing to close. The descriptor of a successful open belongs to the caller, who passes it to
 * the transfer and size functions. Transfers name their offset and neither use nor move the
 * descriptor's file position.
 */
#include "recfile/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "platform/protected_files.h"

int OpenRecordFileByName(const std::string& name852, RecordFileOpen how, int& fd, std::string& path) {
  fd = -1;
  path.clear();
  if (name852.empty()) return platform::kIoFileNotFound;
  platform::OpenMode mode = platform::OpenMode::kReadWrite;
  switch (how) {
    case RecordFileOpen::kReadOnly: mode = platform::OpenMode::kRead; break;
    case RecordFileOpen::kReadWrite: mode = platform::OpenMode::kReadWrite; break;
    case RecordFileOpen::kOpenAlways: mode = platform::OpenMode::kOpenAlways; break;
    case RecordFileOpen::kCreateNew: mode = platform::OpenMode::kCreateNew; break;
  }
  platform::OpenedFile opened = platform::OpenFile(name852, mode);
  if (!opened) return opened.io;
  // Only a regular file holds records (a device or a pipe in the way is
  // refused like a folder).
  struct stat st {};
  // The check asks the open descriptor, not the name, so it judges the very file that will be
  // used.
  if (fstat(opened.fd.Get(), &st) != 0) return platform::NoteIoResult(platform::kIoAccessDenied, errno);
  if (!S_ISREG(st.st_mode)) return platform::NoteIoResult(platform::kIoAccessDenied, S_ISDIR(st.st_mode) ? EISDIR : 0);
  path = opened.path;
  // Release lets the descriptor outlive `opened`; the refusals above leave it with its owner.
  fd = opened.fd.Release();
  return platform::kIoOk;
}

int OpenRecordFileNoFollow(const std::string& name852, RecordFileOpen how, int& fd, std::string& path) {
  fd = -1;
  path.clear();
  if (name852.empty()) return platform::kIoFileNotFound;
  std::string resolved;
  int rc = platform::ResolveSystemName(name852, resolved);
  // A missing file is not final here: the creating modes go on with the resolved name.
  if (rc != platform::kIoOk && rc != platform::kIoFileNotFound) return rc;
  const bool exists = rc == platform::kIoOk;
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  switch (how) {
    case RecordFileOpen::kReadOnly:
    case RecordFileOpen::kReadWrite:
      if (!exists) return platform::kIoFileNotFound;
      flags |= how == RecordFileOpen::kReadOnly ? O_RDONLY : O_RDWR;
      break;
    case RecordFileOpen::kOpenAlways: flags |= O_RDWR | O_CREAT; break;
    // O_EXCL makes the test and the creation one step, so a file that appeared after the lookup
    // still fails the open.
    case RecordFileOpen::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  const int opened = open(resolved.c_str(), flags, 0666);
  if (opened < 0) {
    if (errno == ELOOP) return platform::NoteIoResult(platform::kIoAccessDenied, ELOOP);  // a symbolic link
    return platform::IoResultFromErrno(errno);
  }
  struct stat st {};
  if (fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder gets this far only with kReadOnly, since open itself refuses write access to one.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : 0;
    close(opened);
    return platform::NoteIoResult(platform::kIoAccessDenied, err);
  }
  // An existing file that may be written: never one the run protects, by
  // whatever name (a second name, a bind mount) it was reached. Its callers
  // empty it only after this, never at the open.
  if (how != RecordFileOpen::kReadOnly && platform::IsProtectedFile(st)) {
    close(opened);
    return platform::RefuseProtectedFile();
  }
  fd = opened;
  path = resolved;
  return platform::kIoOk;
}

// One pread may deliver less than asked: of 100 bytes, a first read of 60 leaves 40 to be read at
// offset + 60. After a failure the buffer may be partly filled.
int ReadRecordBytes(int fd, void* buffer, std::size_t size, std::int64_t offset) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return platform::NoteIoResult(errno == EBADF ? platform::kIoNotOpen : platform::kIoReadError, errno);
    }
    if (n == 0) return platform::NoteIoResult(platform::kIoReadError);  // past the end
    done += static_cast<std::size_t>(n);
  }
  return platform::kIoOk;
}

// Loops like ReadRecordBytes; bytes written before a failure stay in the file.
int WriteRecordBytes(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved at once, because the calls below may change errno.
      const int err = errno;
      // EBADF covers both a closed descriptor and one not open for writing; F_GETFL succeeds only
      // on an open one, which tells them apart.
      if (err == EBADF)
        return platform::NoteIoResult(fcntl(fd, F_GETFL) >= 0 ? platform::kIoNotForOutput : platform::kIoNotOpen, err);
      const int r = platform::IoResultFromErrno(err);
      // Only the unspecific codes become a write error; more telling ones reach the caller
      // unchanged.
      if (r == platform::kIoGeneralFailure || r == platform::kIoReadError)
        return platform::NoteIoResult(platform::kIoWriteError, err);
      return r;
    }
    if (n == 0) return platform::NoteIoResult(platform::kIoWriteError);
    done += static_cast<std::size_t>(n);
  }
  return platform::kIoOk;
}

// Asks the system at each call, so growth by other writers shows. Test for -1 before dividing by a
// record length, as SlotLimit does.
std::int64_t RecordFileSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

int RemoveRecordFilePath(const std::string& path) { return platform::DeleteOneFilePath(path); }
