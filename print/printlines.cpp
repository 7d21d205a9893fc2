#include "print/printlines.h"

#include <algorithm>

#include "platform/files.h"

int TPrintLines::Open(std::string_view name852) {
  std::string bytes;
  int io = platform::ReadWholeFile(name852, bytes);
  Assign(io == 0 ? bytes : std::string());
  return io;
}

void TPrintLines::Assign(std::string_view bytes) {
  lines_.clear();
  next_ = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    lines_.emplace_back(bytes.substr(at, std::min(end - at, kMaxPrintLine)));
    if (end == bytes.size()) break;
    at = end + 1;
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;  // CR LF
  }
}
