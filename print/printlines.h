// Reading a print file as lines.
//
// A print file is read whole (print files are small) and split at CR LF, a
// lone CR or a lone LF; a line end at the very end adds no empty line. Lines
// are cut to 255 characters, the longest text a line of the system holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxPrintLine = 255;

class TPrintLines {
 public:
  // Reads the file (852 system name). The I/O result: 0 on success.
  int Open(std::string_view name852);
  // The same over bytes already in memory.
  void Assign(std::string_view bytes);

  bool Eof() const { return next_ >= lines_.size(); }
  // The next line ("" past the end).
  std::string Read() { return Eof() ? std::string() : lines_[next_++]; }
  std::size_t Count() const { return lines_.size(); }
  // The 1-based number of the line read last (0 before the first).
  std::size_t LineNumber() const { return next_; }
  // Back to the first line.
  void Rewind() { next_ = 0; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};
