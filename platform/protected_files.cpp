#include "platform/protected_files.h"

#include <algorithm>

namespace platform {

namespace {

const std::vector<FileId>* gProtected = nullptr;

}  // namespace

ProtectedFiles::ProtectedFiles(std::vector<FileId> ids) : ids_(std::move(ids)), saved_(gProtected) {
  std::sort(ids_.begin(), ids_.end());
  gProtected = &ids_;
}

ProtectedFiles::~ProtectedFiles() { gProtected = saved_; }

bool IsProtectedFile(const FileId& id) {
  return gProtected != nullptr && std::binary_search(gProtected->begin(), gProtected->end(), id);
}

}  // namespace platform
