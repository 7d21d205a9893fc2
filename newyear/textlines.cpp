/*
 * Splits a file read whole into lines, and joins lines into one block of bytes that replaces a
 * file in a single call.
 */
#include "newyear/textlines.h"

#include "platform/files.h"

namespace NewYear {

int ReadTextLines(std::string_view name852, std::size_t maxLen, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (int io = platform::ReadWholeFile(name852, bytes); io != 0) return io;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cut after the CR is gone, so the line end does not count towards maxLen.
    if (line.size() > maxLen) line.resize(maxLen);
    lines.push_back(std::move(line));
    // A final LF adds no empty line: "a", LF, LF, "b" gives three lines, "a" and LF one.
    pos = next;
  }
  return 0;
}

int WriteTextLines(std::string_view name852, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return platform::ReplaceWholeFile(name852, bytes);
}

}  // namespace NewYear
