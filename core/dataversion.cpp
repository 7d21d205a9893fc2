/*
 * Keeps a folder's version text in a small file and orders such texts; file errors come back as
 * I/O results.
 */
#include "core/dataversion.h"

#include "platform/files.h"
#include "platform/io_result.h"

// A file that starts with a line break reads successfully and sets version to empty.
int ReadDataVersionFile(std::string& version) {
  std::string bytes;
  const int io = platform::ReadWholeFile(kDataVersionFileName, bytes);
  if (io != platform::kIoOk || bytes.empty()) return io;
  const std::size_t end = bytes.find_first_of("\r\n");
  version = bytes.substr(0, std::min<std::size_t>(end == std::string::npos ? bytes.size() : end, 255));
  return io;
}

int WriteDataVersionFile(std::string_view text) {
  return platform::ReplaceWholeFile(kDataVersionFileName, std::string(text) + "\r\n");
}

// Digits are not weighed as numbers: "10" compares below "9", and "2.1" below "2.10".
int CompareDataVersions(std::string_view a, std::string_view b) {
  return a.substr(0, std::min(a.size(), kDataVersionCompareLen))
      .compare(b.substr(0, std::min(b.size(), kDataVersionCompareLen)));
}
