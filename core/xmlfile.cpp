#include "core/xmlfile.h"

#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

XmlIoError::XmlIoError(int res, std::string name)
    : std::runtime_error("I/O error " + std::to_string(res) + ": " + name),
      result(res),
      fileName(std::move(name)) {}

int XmlReadFile(std::string_view fileName, std::string& bytes) {
  return platform::ReadWholeFile(fileName, bytes);
}

int XmlReplaceFile(std::string_view fileName, std::string_view bytes) {
  return platform::ReplaceWholeFile(fileName, bytes);
}

int XmlDeleteFile(std::string_view fileName) { return platform::DeleteOneFile(fileName); }

bool XmlFileExists(std::string_view fileName) { return platform::FileExists(fileName); }

int XmlForceFileDir(std::string_view fileName) {
  std::string path;
  if (int rc = platform::ToLinuxPath(fileName, path); rc != platform::kIoOk) return rc;
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return platform::kIoOk;
  const std::string dir = path.substr(0, slash);
  // Each folder of the chain in turn, from the top; one that exists (in any
  // letter case) is passed.
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    if (dir[pos - 1] == '/') continue;  // "//" in the path
    int rc = platform::MakeFolderPath(dir.substr(0, pos));
    if (rc != platform::kIoOk && rc != platform::kIoFileExists) return rc;
  }
  return platform::KindOfPath(dir) == platform::EntryKind::kFolder ? platform::kIoOk
                                                                   : platform::kIoPathNotFound;
}
