// The files a run must never write, truncate or delete, told by identity
// (device and inode), so that no link, bind mount or second name leads past
// them. The new-year opener protects last year's files and the medium's for
// the whole run; the file layer's opens for writing (OpenFilePath,
// OpenInPlacePath) and the guarded deletion helper refuse them (result 5)
// before the first byte is written or the name is removed.
#pragma once

#include <sys/stat.h>

#include <vector>

#include "platform/files.h"

namespace platform {

// Protects the files while it lives; the set before it comes back after it.
class ProtectedFiles {
 public:
  explicit ProtectedFiles(std::vector<FileId> ids);
  ~ProtectedFiles();
  ProtectedFiles(const ProtectedFiles&) = delete;
  ProtectedFiles& operator=(const ProtectedFiles&) = delete;

 private:
  std::vector<FileId> ids_;  // sorted
  const std::vector<FileId>* saved_;
};

// Whether the file is protected now.
bool IsProtectedFile(const FileId& id);
inline bool IsProtectedFile(const struct stat& st) { return IsProtectedFile(FileId{st.st_dev, st.st_ino}); }

}  // namespace platform
