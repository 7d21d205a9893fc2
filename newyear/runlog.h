// The run log of the opener, ujev/nyitas.log: lines in code page 852, CR LF
// each, written as the run goes.
//
// Who writes the log's last lines, by the way the run ends:
//  - every step done: "Kész!" (the installation opening adds the shortcut's
//    line after it). The run is finished then (TRunLog::Finish): whatever
//    ends the program after it, its last box included, writes nothing more;
//  - a refusal before anything was changed: the refusal's text;
//  - a failure the run reports (the opener's Fail): "HIBA: " and the cause,
//    then "A nyitás hibával ért véget!";
//  - the record engine's stop (its fatal report, or its exit without one):
//    TEngineStopLogger writes "HIBA: " and the engine's report or its last
//    fault, then "A nyitás hibával ért véget!", before the engine ends the
//    program;
//  - a signal that ends the process (Ctrl+C, a closed terminal, SIGTERM ...):
//    the log's exit hook writes "HIBA: A nyitás megszakadt: " and the signal,
//    then "A nyitás hibával ért véget!";
//  - an input/output error no step may meet (exit 217): the program's main
//    writes "HIBA: " and the run-time report through LogUnhandledStop, then
//    "A nyitás hibával ért véget!".
// So the cause of a stopped run is the line before its last.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "newyear/progress.h"
#include "platform/cp852.h"
#include "platform/files.h"
#include "recfile/engine_faults.h"

namespace NewYear {

// The last line of a run that ended with a failure.
inline constexpr std::string_view kFailedRunLine = "A nyitás hibával ért véget!"_852;

// The log of one run.
//
// Once attached to its file the log writes every line as it comes, so that
// however the run ends the file holds the lines so far: a signal that ends
// the process adds its cause through an exit hook (exit_hooks.h), and a run
// that ends otherwise without closing the log (the engine's stop) gets its
// cause through Close. One log of a process is attached at a time.
class TRunLog {
 public:
  TRunLog() = default;
  ~TRunLog();
  TRunLog(const TRunLog&) = delete;
  TRunLog& operator=(const TRunLog&) = delete;

  void Line(std::string_view text);
  void Firm(std::string_view name) { Line("[" + std::string(name) + "]"); }
  void File(const TFileResult& r);
  const std::vector<std::string>& Lines() const { return lines_; }
  // Writes the lines, CR LF each, over `name852` (temporary file and
  // rename). 0 or the I/O result.
  int Save(std::string_view name852) const;

  // Opens name852 as the log's file, anew or (append) after what it holds,
  // and writes the lines so far into it. 0 or the I/O result. Never through
  // a link, never waiting on a FIFO: a name that is no regular file with
  // one name is refused (result 5, AttachFault says what it is), and
  // nothing is written there.
  int Attach(std::string_view name852, bool append);
  platform::InPlaceFault AttachFault() const { return attachFault_; }
  unsigned long AttachNames() const { return attachNames_; }
  bool Attached() const { return fd_ >= 0; }
  // Flushes the file to disk. 0, or the first I/O result a write of the
  // file met.
  int Sync();
  // Writes `lines` (when any) and closes the file; the result as Sync.
  int Close(const std::vector<std::string>& lines = {});
  // The first I/O result a write met (0 when none).
  int WriteResult() const { return writeIo_; }
  // The run is done ("Kész!" is in the log): from now on neither a signal
  // that ends the process nor the engine's stop writes a failure into the
  // log; the run's own lines still go in.
  void Finish();
  bool Finished() const { return finished_; }

 private:
  void Write(std::string_view line);

  std::vector<std::string> lines_;
  int fd_ = -1;
  int writeIo_ = 0;
  bool finished_ = false;
  platform::InPlaceFault attachFault_ = platform::InPlaceFault::kNone;
  unsigned long attachNames_ = 0;
};

// What a file that is no regular file with one name is, in a word or two
// (852): "hivatkozás", "FIFO", "2 neve van" ...
std::string InPlaceFaultText(platform::InPlaceFault fault, unsigned long names);
// The refusal of a file the run would write in place that is no regular
// file with one name: the file and what it is (852).
std::string NotOwnFileMessage(std::string_view name852, platform::InPlaceFault fault, unsigned long names);

// A text of several lines into the log: the first after `lead`, the others
// indented under it.
void LogLines(TRunLog& log, std::string_view lead, std::string_view text);

// A run stopped by an input/output error no step may meet (exit 217): unless
// the run is finished, "HIBA: " and the report (852), then the failed run's
// last line, and the log closed. Nothing when no file is attached. The
// result as Close.
int LogUnhandledStop(TRunLog& log, std::string_view report852);

// The log line that names a signal that ends the run (852).
std::string SignalCauseLine(int sig);

// While it lives, the record engine's stop (EngineUi.ShowFatal and
// EngineUi.Exit) writes its cause and the failed run's last line into the
// log before the engine's own handling ends the program: the engine's
// report, or for an exit without one (a wrong record length, a refused
// open) the last fault it reported, with the file.
class TEngineStopLogger {
 public:
  explicit TEngineStopLogger(TRunLog& log);
  ~TEngineStopLogger();
  TEngineStopLogger(const TEngineStopLogger&) = delete;
  TEngineStopLogger& operator=(const TEngineStopLogger&) = delete;

 private:
  std::function<void(const std::vector<std::string>&)> saved_;
  std::function<void(int)> savedExit_;
  TEngineFaultWatch faults_;
};

}  // namespace NewYear
