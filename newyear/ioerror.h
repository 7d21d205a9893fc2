// The unhandled input/output error: a step of the opener that must not fail
// (writing program.ver, a menu or a parameter file, changing into a folder
// the run expects) throws it; the main program shows the report and ends the
// run with exit code 217. Its text names what failed in code page 852, as
// every name of the run.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/file_names.h"
#include "platform/io_result.h"

namespace NewYear {

inline constexpr int kUnhandledIoExitCode = 217;

class TUnhandledIoError : public std::runtime_error {
 public:
  TUnhandledIoError(const std::string& what, int io) : std::runtime_error(what), Io(io) {}
  int Io;  // the I/O result of the failed step
};

// The report of the unhandled error (852): "Runtime error 217: <what> (I/O
// <result>: <the system's reason>)", shown after the terminal is given back
// and written into the run's log.
inline std::string UnhandledIoReport(const TUnhandledIoError& e) {
  return "Runtime error " + std::to_string(kUnhandledIoExitCode) + ": " + std::string(e.what()) + " (I/O " +
         std::to_string(e.Io) + ": " + platform::NameFromUtf8(platform::IoReasonText(e.Io)) + ")";
}

// " (<result>: <the system's reason>)": what a message that carries an I/O
// result says of it (852).
inline std::string IoReason(int io) {
  return " (" + std::to_string(io) + ": " + platform::NameFromUtf8(platform::IoReasonText(io)) + ")";
}

// Throws TUnhandledIoError(what, io) when io is not 0.
inline void CheckIo(int io, const std::string& what) {
  if (io != 0) throw TUnhandledIoError(what, io);
}

}  // namespace NewYear
