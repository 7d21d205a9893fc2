/*
 * Keeps one process-wide pointer to the newest live set of file identities, the only set
 * consulted. Each set remembers its predecessor and puts it back when destroyed, so sets must end
 * in reverse order of their making.
 */
#include "platform/protected_files.h"

#include <algorithm>
#include <cerrno>

#include "platform/io_result.h"

namespace platform {

namespace {

const ProtectedFiles* gProtected = nullptr;

}  // namespace

ProtectedFiles::ProtectedFiles(std::vector<FileId> ids, std::string reason)
    : ids_(std::move(ids)), reason_(std::move(reason)), saved_(gProtected) {
  // The binary search in IsProtectedFile needs this order.
  std::sort(ids_.begin(), ids_.end());
  gProtected = this;
}

ProtectedFiles::~ProtectedFiles() { gProtected = saved_; }

bool IsProtectedFile(const FileId& id) {
  return gProtected != nullptr && std::binary_search(gProtected->Ids().begin(), gProtected->Ids().end(), id);
}

int RefuseProtectedFile() {
  if (gProtected != nullptr && !gProtected->Reason().empty())
    return NoteIoResultReason(kIoAccessDenied, gProtected->Reason());
  return NoteIoResult(kIoAccessDenied, EPERM);
}

}  // namespace platform
