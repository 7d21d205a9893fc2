#include "recfile/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp852.h"

namespace {

// The I/O result for an errno value of an open, read or write.
int IoResultOf(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EAGAIN:
    case ELOOP: return 5;
    case EMFILE:
    case ENFILE: return 4;
    case EEXIST: return 80;
    case EBADF: return 103;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return 101;
    case EIO: return 100;
    default: return 31;
  }
}

// A system name as a Linux path: '\' separates folders, code page 852 bytes
// become UTF-8.
std::string ToPath(const std::string& name852) {
  std::string out;
  for (unsigned char c : name852) {
    if (c == '\\') { out += '/'; continue; }
    char32_t cp = kCp852ToUnicode[c];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// 2 when the folder of `path` exists (only the last name is missing), else 3.
int MissingResult(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return 2;
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 2;
  return 3;
}

}  // namespace

int OpenRecordFileByName(const std::string& name852, RecordFileOpen how, int& fd, std::string& path) {
  fd = -1;
  path = ToPath(name852);
  if (path.empty()) return 2;
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (how) {
    case RecordFileOpen::kReadOnly: flags |= O_RDONLY; break;
    case RecordFileOpen::kReadWrite: flags |= O_RDWR; break;
    case RecordFileOpen::kOpenAlways: flags |= O_RDWR | O_CREAT; break;
    case RecordFileOpen::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  int f = -1;
  do {
    f = open(path.c_str(), flags, 0666);
  } while (f < 0 && errno == EINTR);
  if (f < 0) {
    int err = errno;
    if (err == ENOENT) return MissingResult(path);
    return IoResultOf(err);
  }
  struct stat st {};
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(f);
    return 5;
  }
  fd = f;
  return 0;
}

int ReadRecordBytes(int fd, void* buffer, std::size_t size, std::int64_t offset) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? 103 : 100;
    }
    if (n == 0) return 100;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteRecordBytes(int fd, const void* buffer, std::size_t size, std::int64_t offset) {
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, p + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EBADF) return fcntl(fd, F_GETFL) >= 0 ? 105 : 103;
      int r = IoResultOf(errno);
      return r == 31 ? 101 : r;
    }
    if (n == 0) return 101;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::int64_t RecordFileSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

int RemoveRecordFilePath(const std::string& path) {
  if (unlink(path.c_str()) == 0) return 0;
  return IoResultOf(errno);
}
