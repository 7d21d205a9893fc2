// Where the opener writes its progress lines, and the run log.
//
// The converters write their captions ("Jogcímek...") without a line end and
// end the line when a file is done, as the console of the opener shows them.
// The lines go to the screen's current window unless a test or a program sets
// ProgressOut. The run log collects, per firm and file, what was kept, what
// was dropped by which rule, and what failed; the opener saves it as
// ujev/nyitas.log (code page 852, CR LF lines).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NewYear {

struct TProgressOut {
  std::function<void(std::string_view)> Write;  // text at the cursor
  std::function<void()> NewLine;
};
// Empty hooks: the screen's WriteWrapped / WriteLine("").
inline TProgressOut ProgressOut;

void Say(std::string_view text);      // without a line end
void SayLine(std::string_view text);  // text, then a line end
void EndLine();

// What one converter did with one file.
struct TFileResult {
  std::string File;       // the file's name as the log shows it
  bool Missing = false;   // the old file is not there (nothing to convert)
  bool Failed = false;    // the firm cannot be finished: Error says why
  std::string Error;      // code page 852
  int Kept = 0;
  std::vector<std::pair<std::string, int>> Dropped;  // rule, count
  double Seconds = 0;     // the step's time, as the firm driver measured it

  void Drop(std::string_view rule);
  void Fail(std::string error) {
    Failed = true;
    Error = std::move(error);
  }
  int DroppedCount() const;
};

// The log of one run: lines in code page 852, CR LF each.
//
// Once attached to its file the log writes every line as it comes, so that
// however the run ends the file holds the lines so far: a signal that ends
// the process (Ctrl+C, SIGHUP, SIGTERM ...) adds, last, a line that names it
// (an exit hook, exit_hooks.h), and a run that ends otherwise without
// closing the log (a fatal stop) gets its cause through Close. One log of a
// process is attached at a time.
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
  // and writes the lines so far into it. 0 or the I/O result.
  int Attach(std::string_view name852, bool append);
  bool Attached() const { return fd_ >= 0; }
  // Flushes the file to disk. 0, or the first I/O result a write of the
  // file met.
  int Sync();
  // Writes `lines` (when any) and closes the file; the result as Sync.
  int Close(const std::vector<std::string>& lines = {});
  // The first I/O result a write met (0 when none).
  int WriteResult() const { return writeIo_; }

 private:
  void Write(std::string_view line);

  std::vector<std::string> lines_;
  int fd_ = -1;
  int writeIo_ = 0;
};

// The log line that names a signal that ends the run (852).
std::string SignalCauseLine(int sig);

}  // namespace NewYear
