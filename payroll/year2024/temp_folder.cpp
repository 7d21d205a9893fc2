#include "payroll/year2024/temp_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/delete_files.h"
#include "platform/file_names.h"

namespace Year2024 {
namespace {

// The folder made by this process (process-wide on purpose: it belongs to the
// process, not to one edition, and both editions may share it).
std::string& Made() {
  static std::string made;
  return made;
}

}  // namespace

std::string PrivateTempFolder() {
  std::string& made = Made();
  if (!made.empty() && std::filesystem::is_directory(made)) return made;
  std::error_code ec;
  const std::string base = platform::TempDir();
  std::filesystem::create_directories(base, ec);
  std::string tmpl = base + "/mrvXXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return made = "";
  made = buf.data();
  return made;
}

std::string PrivateTempFolder852() {
  std::string p = PrivateTempFolder();
  return p.empty() ? p : platform::NameFromUtf8(p);
}

void EmptyTempFolder() {
  const std::string folder = PrivateTempFolder();
  if (folder.empty()) return;
  platform::EmptyFolderTree(folder);
}

void RemovePrivateTempFolder() {
  std::string& made = Made();
  if (made.empty()) return;
  platform::EmptyFolderTree(made);
  rmdir(made.c_str());
  made.clear();
}

}  // namespace Year2024
