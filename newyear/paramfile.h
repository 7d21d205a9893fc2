// The data-sheet parameter merge: adlap.lpar rewritten from the new year's
// template, keeping the values of the old file.
//
// A parameter file is text lines of at most 128 characters: a header up to
// and including the separator line (the first non-empty line whose first
// character is a form feed or '*'), then the body. A body line is a key (its
// first word after a leading blank, '*' or '{'), a description and, after a
// '*' beyond the first column, the value. The template's separator line holds
// "EGYPAR"; its column is where a template line without '*' gets one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace NewYear {

// The key of a parameter line ("" for an empty line).
std::string ParameterLineKey(std::string_view line);
// 1-based number of the first line of `list` whose key is `key`; 0 when none.
int FindParameterLine(const std::vector<std::string>& list, std::string_view key);

enum class TMergeOutput {
  kCaptionInline,  // "Adatlap konvertálás..." without a line end, the line ended at the end
  kCaptionLine,    // the caption as a whole line, nothing at the end (the upgrade steps)
};

enum class TMergeResult {
  kMerged,     // Target rewritten
  kSkipped,    // Target or Template missing (or unreadable): nothing happened
  kBadHeader,  // the template's separator line lacks "EGYPAR": "Szabálytalan fejléc!"
};

// The template's values dropped, each old value appended to the template line
// of its key (one blank after each), written over Target whole. A write
// failure throws TUnhandledIoError.
TMergeResult MergeParameterFile(std::string_view target, std::string_view templ,
                                TMergeOutput output = TMergeOutput::kCaptionInline);

// The merge of one line pair (exposed for tests): the value of the old line
// appended to the template line, with a '*' placed in valueColumn (1-based)
// when the template line has none beyond its first column.
void CopyParameterValue(const std::string& oldLine, std::string& newLine, std::size_t valueColumn);
// One old line merged into the template body: its value copied
// (CopyParameterValue) into the first body line of its key. The 1-based
// number of that line; 0 when no body line has the key (the body unchanged).
int MergeParameterLine(const std::string& oldLine, std::vector<std::string>& body, std::size_t valueColumn);

}  // namespace NewYear
