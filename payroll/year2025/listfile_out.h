// A text file written by the list routines (the list file and its CSV twin).
//
// Writes go straight to the descriptor. A file that cannot be created,
// written or closed is an unhandled I/O error: the run-time error report
// ("Runtime error" and the I/O result, the file's name) and the end of the
// program with exit code 217. A list is never left looking complete when a
// write failed.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace Year2025 {

class TListOutFile {
 public:
  // Creates (or empties) the file; the name is code page 852, relative to
  // the current folder unless it holds a folder.
  void Create(std::string_view name852);
  void Write(std::string_view text);
  // Text and CR LF.
  void WriteLine(std::string_view text);
  void Close();
  bool IsOpen() const { return fd_.Valid(); }
  const std::string& Name() const { return name_; }

 private:
  platform::UniqueFd fd_;
  std::string name_;
};

// The run-time error report for an unhandled I/O error on a file, and the
// end of the program (exit code 217).
[[noreturn]] void StopOnIoError(int io, std::string_view name852);
inline constexpr int kUnhandledIoExit = 217;

}  // namespace Year2025
