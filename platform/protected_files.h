// The files a run must never write, truncate or delete, told by identity
// (device and inode), so that no link, bind mount or second name leads past
// them. The new-year opener protects last year's files and the medium's for
// the whole run; every open that may write (the file layer's OpenFilePath and
// OpenInPlacePath, the record engine's own opens) and the guarded deletion
// helper refuse them (result 5) before the first byte is written or the name
// is removed, compared by fstat on what was opened.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

// Protects the files while it lives; the set before it comes back after it.
// `reason` (UTF-8) says in words what the files are: it is the reason a
// refusal of one of them gives (IoReasonText), in place of "Operation not
// permitted".
class ProtectedFiles {
 public:
  explicit ProtectedFiles(std::vector<FileId> ids, std::string reason = {});
  ~ProtectedFiles();
  ProtectedFiles(const ProtectedFiles&) = delete;
  ProtectedFiles& operator=(const ProtectedFiles&) = delete;

  const std::vector<FileId>& Ids() const { return ids_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::vector<FileId> ids_;  // sorted
  std::string reason_;
  const ProtectedFiles* saved_;
};

// Whether the file is protected now.
bool IsProtectedFile(const FileId& id);
inline bool IsProtectedFile(const struct stat& st) { return IsProtectedFile(FileId{st.st_dev, st.st_ino}); }

// Result 5 for a protected file refused, its reason noted (the protection's
// words, else EPERM's): what every open and deletion that refuses one
// returns, so that each refusal reads the same.
int RefuseProtectedFile();

}  // namespace platform
