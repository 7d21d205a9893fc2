/*
 * Rebuilds a data sheet from the new template while carrying over the old file's values. The
 * template supplies the header, the line order and the texts; the target supplies only what
 * follows the value marks in its body. Lines are paired by key, not by position, and the result is
 * written only after the whole merge is done in memory.
 */
#include "newyear/paramfile.h"

#include "browse/notice.h"
#include "core/strutil.h"
#include "newyear/ioerror.h"
#include "newyear/progress.h"
#include "newyear/textlines.h"
#include "platform/cp852.h"
#include "platform/files.h"

namespace NewYear {

namespace {

constexpr std::size_t kParamLineMax = 128;

bool IsSeparatorLine(const std::string& l) { return !l.empty() && (l[0] == '\f' || l[0] == '*'); }

// Position of the value mark: the first '*' beyond the first column.
std::size_t ValueMark(const std::string& l) { return l.size() > 1 ? l.find('*', 1) : std::string::npos; }

}  // namespace

std::string ParameterLineKey(std::string_view line) {
  if (!line.empty() && (line[0] == ' ' || line[0] == '*' || line[0] == '{')) line.remove_prefix(1);
  return NthWord(line, 1);
}

// The first match wins when keys repeat. The result is 1-based so that 0 can mean no match;
// callers subtract 1 before indexing.
int FindParameterLine(const std::vector<std::string>& list, std::string_view key) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (ParameterLineKey(list[i]) == key) return static_cast<int>(i + 1);
  }
  return 0;
}

void CopyParameterValue(const std::string& oldLine, std::string& newLine, std::size_t valueColumn) {
  const std::size_t mark = ValueMark(oldLine);
  if (mark == std::string::npos) return;
  // With valueColumn 10, the 7-character line "K1 text" is padded to 10 characters, its tenth
  // becomes '*', and the old "K1 old *12" then makes it end in "*12 ".
  if (ValueMark(newLine) == std::string::npos && valueColumn > 0) {
    if (newLine.size() < valueColumn) newLine.resize(valueColumn, ' ');
    newLine[valueColumn - 1] = '*';
  }
  // The closing blank keeps values apart when several old lines share a key: 5 and 6 give "*5 6 ".
  newLine += oldLine.substr(mark + 1) + " ";
}

int MergeParameterLine(const std::string& oldLine, std::vector<std::string>& body, std::size_t valueColumn) {
  const int b = FindParameterLine(body, ParameterLineKey(oldLine));
  if (b > 0) CopyParameterValue(oldLine, body[static_cast<std::size_t>(b - 1)], valueColumn);
  return b;
}

TMergeResult MergeParameterFile(std::string_view target, std::string_view templ, TMergeOutput output) {
  if (!platform::FileExists(target) || !platform::FileExists(templ)) return TMergeResult::kSkipped;
  std::vector<std::string> templLines;
  if (ReadTextLines(templ, kParamLineMax, templLines) != 0) return TMergeResult::kSkipped;

  const std::string caption = std::string("Adatlap konvertálás..."_852);
  if (output == TMergeOutput::kCaptionInline) {
    Say(caption);
  } else {
    SayLine(caption);
  }

  std::vector<std::string> header, body;
  std::size_t valueColumn = 0;
  bool inBody = false;
  for (auto& l : templLines) {
    if (!inBody) {
      header.push_back(l);
      if (IsSeparatorLine(l)) {
        inBody = true;
        const std::size_t at = l.find("EGYPAR");
        // One is added to the 0-based position, so 0 stays free to mean that the heading is
        // absent.
        valueColumn = at == std::string::npos ? 0 : at + 1;
      }
      continue;
    }
    const std::size_t mark = ValueMark(l);
    // The mark itself is kept, so "AB text *7" becomes "AB text *", ready for the old value.
    body.push_back(mark == std::string::npos ? l : l.substr(0, mark + 1));
  }
  if (valueColumn == 0) {
    ShowNotice(std::string("Szabálytalan fejléc!"_852));
    return TMergeResult::kBadHeader;
  }

  std::vector<std::string> oldLines, oldBody;
  if (ReadTextLines(target, kParamLineMax, oldLines) == 0) {
    bool past = false;
    for (auto& l : oldLines) {
      if (past) {
        oldBody.push_back(l);
      } else if (IsSeparatorLine(l)) {
        past = true;
      }
    }
  }
  for (const auto& a : oldBody) {
    // An old line whose key the template lacks is dropped, since the returned 0 is ignored.
    MergeParameterLine(a, body, valueColumn);
  }

  std::vector<std::string> out = header;
  out.insert(out.end(), body.begin(), body.end());
  CheckIo(WriteTextLines(target, out), std::string(target));
  if (output == TMergeOutput::kCaptionInline) EndLine();
  return TMergeResult::kMerged;
}

}  // namespace NewYear
