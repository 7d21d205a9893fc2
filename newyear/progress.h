// Where the opener writes its progress lines, and what one converter did
// with one file.
//
// The converters write their captions ("Jogcímek...") without a line end and
// end the line when a file is done, as the console of the opener shows them.
// The lines go to the screen's current window unless a test or a program sets
// ProgressOut. The run log (runlog.h) records each file's result.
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

}  // namespace NewYear
