// A file-size limit for a stretch of a test.
#pragma once

#include <sys/resource.h>

#include "platform/file_size_signal.h"

// Files this process writes stop growing at a size: a write past it fails
// (EFBIG, "File too large") as a write to a full disk does, because the
// process ignores SIGXFSZ as every program does from its start. The limit is
// undone at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    platform::IgnoreFileSizeSignal();
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
};
