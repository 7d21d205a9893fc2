// Reading a print file as lines.
//
// A print file is read line by line from the disk, whatever its size: only
// a block of it is held at a time. Lines end at CR LF, a lone CR or a lone
// LF; a line end at the very end adds no empty line. Lines are cut to 255
// characters, the longest text a line of the system holds (the rest of a
// longer line is passed over).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

inline constexpr std::size_t kMaxPrintLine = 255;

class TPrintLines {
 public:
  // Opens the file (852 system name) and reads its first line. The I/O
  // result: 0 on success (a file that is no regular file: 5).
  int Open(std::string_view name852);

  bool Eof() const { return !hasNext_; }
  // The next line ("" past the end).
  std::string Read();
  // The 1-based number of the line read last (0 before the first).
  std::size_t LineNumber() const { return number_; }
  // Back to the first line.
  void Rewind();
  // Whether a read failed: the lines stopped early (Eof is then true).
  bool Failed() const { return failed_; }

 private:
  // Reads the line after the current one into next_.
  void Fetch();
  // Refills the block; false at the end of the file or on a failure.
  bool Fill();

  platform::UniqueFd fd_;
  std::string block_;
  std::size_t at_ = 0;  // the first unread byte of block_
  bool endOfFile_ = false;
  std::string next_;
  bool hasNext_ = false;
  bool failed_ = false;
  std::size_t number_ = 0;
};
