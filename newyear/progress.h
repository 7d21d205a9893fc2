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

// The log of one run: lines in code page 852.
class TRunLog {
 public:
  void Line(std::string_view text) { lines_.emplace_back(text); }
  void Firm(std::string_view name) { lines_.push_back("[" + std::string(name) + "]"); }
  void File(const TFileResult& r);
  const std::vector<std::string>& Lines() const { return lines_; }
  // Writes the lines, CR LF each, over `name852` (temporary file and
  // rename). 0 or the I/O result.
  int Save(std::string_view name852) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace NewYear
