#include "newyear/progress.h"

#include "platform/files.h"
#include "screen/screen.h"

namespace NewYear {

void Say(std::string_view text) {
  if (ProgressOut.Write) {
    ProgressOut.Write(text);
  } else if (ScreenLayerActive()) {
    WriteWrapped(text);
  }
}

void EndLine() {
  if (ProgressOut.NewLine) {
    ProgressOut.NewLine();
  } else if (ScreenLayerActive()) {
    WriteLine("");
  }
}

void SayLine(std::string_view text) {
  Say(text);
  EndLine();
}

void TFileResult::Drop(std::string_view rule) {
  for (auto& [r, n] : Dropped) {
    if (r == rule) {
      ++n;
      return;
    }
  }
  Dropped.emplace_back(std::string(rule), 1);
}

int TFileResult::DroppedCount() const {
  int n = 0;
  for (const auto& d : Dropped) n += d.second;
  return n;
}

void TRunLog::File(const TFileResult& r) {
  std::string line = "  " + r.File + ": ";
  if (r.Missing) {
    line += "nincs";
  } else {
    line += "megmaradt " + std::to_string(r.Kept);
    for (const auto& [rule, n] : r.Dropped) line += ", " + rule + ": " + std::to_string(n);
  }
  if (r.Failed) line += "; HIBA: " + r.Error;
  lines_.push_back(std::move(line));
}

int TRunLog::Save(std::string_view name852) const {
  std::string bytes;
  for (const auto& l : lines_) bytes += l + "\r\n";
  return platform::ReplaceWholeFile(name852, bytes);
}

}  // namespace NewYear
