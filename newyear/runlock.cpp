#include "newyear/runlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace NewYear {

namespace {

// The holder's text of an open lock file: its first line.
std::string ReadHolder(int fd) {
  char buf[128];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  if (n <= 0) return "";
  std::string s(buf, static_cast<std::size_t>(n));
  s = s.substr(0, s.find_first_of("\r\n"));
  return s;
}

}  // namespace

TRunLock::~TRunLock() { Release(); }

TRunLock::TResult TRunLock::Take(std::string_view folder852, std::string_view computer) {
  Release();
  Holder.clear();
  Io = 0;
  Fault = platform::InPlaceFault::kNone;
  Names = 0;
  std::string folder;
  if (int io = platform::ResolveSystemName(folder852, folder); io != 0) {
    Io = io;
    return TResult::kFailed;
  }
  std::string name(kRunLockName);
  std::string path;
  if (int io = platform::ResolveSystemName(std::string(folder852) + "/" + name, path); io != 0 && io != 2) {
    Io = io;
    return TResult::kFailed;
  }
  // A run that ends with nothing made removes the file while it holds the
  // lock: a lock taken on a file no longer under that name is tried again.
  for (int tries = 0; tries < 10; ++tries) {
    // Only a regular file with one name, never through a link: the file is
    // cut to the workstation's name.
    platform::InPlaceFile opened = platform::OpenInPlacePath(path, O_RDWR | O_CREAT);
    if (opened.io != 0) {
      Io = opened.io;
      Fault = opened.fault;
      Names = opened.names;
      return TResult::kFailed;
    }
    const int fd = opened.fd.Release();
    // Only a lock that another open holds means another run; any other
    // failure (a file system without locks) is a failure with its reason.
    if (const int locked = platform::TryLockByte(fd, 0, platform::LockKind::kWrite); locked != 0) {
      if (locked == platform::kIoAccessDenied) {
        Holder = ReadHolder(fd);
        ::close(fd);
        return TResult::kHeld;
      }
      ::close(fd);
      Io = locked;
      return TResult::kFailed;
    }
    struct stat open {}, named {};
    if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0 || open.st_ino != named.st_ino ||
        open.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    path_ = path;
    const std::string text = std::string(computer) + "\r\n";
    if (::ftruncate(fd, 0) == 0) platform::WriteAll(fd, text);
    return TResult::kTaken;
  }
  // The name kept pointing at another file than the one locked.
  Io = platform::NoteIoResult(platform::kIoAccessDenied, EBUSY);
  return TResult::kFailed;
}

void TRunLock::Release(bool removeFile) {
  if (fd_ < 0) return;
  if (removeFile) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

std::string RunningElsewhereMessage(std::string_view folder852, std::string_view holder) {
  std::string text = std::string("Ebben a mappában már fut egy nyitás:\n"_852) + std::string(folder852);
  if (!holder.empty()) text += std::string("\nMunkaállomás: "_852) + std::string(holder);
  return text;
}

}  // namespace NewYear
