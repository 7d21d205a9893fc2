/*
 * Sends progress text to the ProgressOut hooks or, where one is unset, to an active screen, and
 * counts dropped records by rule; with neither output the text is discarded.
 */
#include "newyear/progress.h"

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
  // A new rule is appended, so rules keep first-seen order.
  Dropped.emplace_back(std::string(rule), 1);
}

int TFileResult::DroppedCount() const {
  int n = 0;
  for (const auto& d : Dropped) n += d.second;
  return n;
}

}  // namespace NewYear
