#include "print/rtf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/numtext.h"
#include "core/pathutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "print/graphicprint.h"
#include "screen/metacodes.h"

namespace {

// The lines of a file of any line length: split at LF, a CR before it
// dropped; a line end at the very end adds no empty line.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.push_back(bytes.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

// The line without its meta codes (three bytes each; an ESC ESC at the very
// end goes with what is left of it).
std::string WithoutCodes(std::string_view line) {
  std::string s(line);
  for (std::size_t p; (p = s.find(kMetaPrefix)) != std::string::npos;) s.erase(p, 3);
  return s;
}

// The name with an extension when it has no '.' at all.
std::string WithExtension(std::string_view name, std::string_view ext) {
  std::string s(name);
  if (s.find('.') == std::string::npos) s += ext;
  return s;
}

std::string TrimTrailing(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The converted line: text escaped, codes turned into words. `raw` counts
// what the line would be long without escapes, since the title tab stops are
// placed by that column.
std::string ConvertLine(std::string_view line, bool lastLine, std::string_view titles) {
  std::string out;
  std::int32_t raw = 0;
  auto text = [&](std::string_view t) {
    out += RtfEscape(t);
    raw += static_cast<std::int32_t>(t.size());
  };
  auto word = [&](std::string_view w) {
    out += w;
    raw += static_cast<std::int32_t>(w.size());
  };
  std::string rest(line);
  for (;;) {
    const std::size_t p = rest.find(kMetaPrefix);
    if (p == std::string::npos) break;
    text(std::string_view(rest).substr(0, p));
    const char c = p + 2 < rest.size() ? rest[p + 2] : '\0';
    rest.erase(0, std::min(rest.size(), p + 3));
    if (c == '(') {
      const std::size_t q = rest.find(TitleCloseCode);
      if (q == std::string::npos) continue;
      std::string inner = TrimTrailing(rest.substr(0, q));
      const std::size_t blank = inner.find(' ');
      if (blank != std::string::npos) inner.resize(blank);
      const std::size_t semi = inner.find(';');
      if (semi != std::string::npos) inner.resize(semi);
      std::int16_t n = 0;
      if (!TryTextToInt16(inner, n)) n = 0;
      rest.erase(0, q + 3);
      const std::string t = NthListField(titles, ';', n);
      const std::string words = RtfTitle(raw + 1, "", static_cast<std::int32_t>(q));
      // The title goes between the tab words, escaped; the column count
      // follows the unescaped title.
      const std::size_t cut = words.find("\\fs17 ") + 6;
      word(words.substr(0, cut));
      text(t);
      word(words.substr(cut));
    } else if (c == PageBreakCode[2]) {
      if (!lastLine) word("\\page ");
    } else if (c == BoldOnCode[2]) {
      word("\\b ");
    } else if (c == BoldOffCode[2]) {
      word("\\b0 ");
    }
  }
  text(rest);
  return TrimTrailing(out);
}

}  // namespace

std::int32_t& RtfWidth() {
  static std::int32_t width = 89;
  return width;
}

std::string RtfEscape(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') s += '\\';
    s += c;
  }
  return s;
}

std::string RtfScaleLine(std::int32_t width) {
  RtfWidth() = std::max<std::int32_t>(89, width);
  int s = 100, v = 100;
  if (width > 0) {
    s = std::min(110, static_cast<int>(std::trunc(89.0 / width * 100)));
    v = s > 0 ? std::max(100, static_cast<int>(std::trunc(100.0 / s * 100))) : 100;
  }
  return "{\\fs19\\sl214\\charscalex" + std::to_string(s) + "\\viewscale" + std::to_string(v);
}

std::string RtfTitle(std::int32_t pos, std::string_view title, std::int32_t boxWidth) {
  const std::int32_t unit = 10196 / std::max<std::int32_t>(1, RtfWidth());
  const auto centre = static_cast<std::int64_t>(std::trunc((pos - 1) * static_cast<double>(unit) +
                                                           boxWidth * static_cast<double>(unit) / 2));
  const std::int64_t right = static_cast<std::int64_t>(pos - 1 + boxWidth) * unit;
  return "\\tqc\\tx" + std::to_string(centre) + "\\tqr\\tx" + std::to_string(right) + "\\tab\\f1\\i\\fs17 " +
         RtfEscape(title) + "\\tab\\tab\\f0\\i0\\fs19 ";
}

bool TextToRtf(std::string_view textFile, std::string_view rtfFile, std::int32_t width, bool ansi,
               std::string_view titles) {
  if (rtfFile.empty()) return false;
  const std::string textName = WithExtension(textFile, ".txt");
  const std::string rtfName = WithExtension(rtfFile, ".rtf");
  std::string bytes;
  const int io = platform::ReadWholeFile(textName, bytes);
  if (io != 0) {
    // A document is made in memory: a list too large for it is said to be so,
    // not missing.
    std::string path;
    struct stat st {};
    if (platform::ResolveSystemName(textName, path) == 0 && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size > platform::kMaxWholeFileBytes) {
      ShowNotice(textName + std::string(" túl nagy a dokumentumhoz (több mint 64 MiB)!"_852));
      return false;
    }
    ShowNotice(textName + std::string(" nincs!\nHibakód:"_852) + std::to_string(io));
    return false;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  if (width == 0) {
    for (const std::string& l : lines) width = std::max<std::int32_t>(width, static_cast<std::int32_t>(WithoutCodes(l).size()));
  }
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1250\\uc1 \\deff0\\deflang1038\\deflangfe1038\r\n"
      "{\\fonttbl{\\f0\\fmodern\\fcharset238\\fprq1 Courier New;}\r\n"
      "{\\f1\\fswiss\\fprq2 Helv;}}\r\n"
      "\\margl1050\\margr670\\margt670\\margb670\\paperh16838\\paperw11916\r\n";
  out += RtfScaleLine(width) + "\r\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = ConvertLine(lines[i], i + 1 == lines.size(), titles);
    if (ansi) {
      line = OemToAnsiStr(line);
    } else if (line.size() > 255) {
      line.resize(255);
      // An escape cut in two would swallow the "\par" after it.
      std::size_t slashes = 0;
      while (slashes < line.size() && line[line.size() - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 1) line.pop_back();
    }
    out += line + "\\par\r\n";
  }
  out += "}}\r\n";
  if (!ForceFileDir(rtfName)) return false;
  return platform::ReplaceWholeFile(rtfName, out) == 0;
}
