#include "payroll/year2024/temp_folder.h"

#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/private_temp.h"

namespace Year2024 {

// The folder is the process's one private temporary folder, shared with the
// 2025 edition and printing (platform/private_temp.h).
std::string PrivateTempFolder() { return platform::PrivateTempDir(); }

std::string PrivateTempFolder852() {
  std::string p = PrivateTempFolder();
  return p.empty() ? p : platform::NameFromUtf8(p);
}

void EmptyTempFolder() {
  const std::string folder = PrivateTempFolder();
  if (folder.empty()) return;
  platform::EmptyFolderTree(folder);
}

void RemovePrivateTempFolder() { platform::RemovePrivateTempDir(); }

}  // namespace Year2024
