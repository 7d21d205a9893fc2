#include "core/xmllines.h"

#include <utility>
#include <vector>

#include "core/xmlcodepage.h"
#include "core/xmlconsole.h"
#include "core/xmlfile.h"
#include "core/xmltree.h"
#include "core/xmlwriter.h"

std::string XmlParentPath(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string XmlLastName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

// Positions of the '<' characters that start tags. A '"' toggles the
// in-quotes state only inside a tag (between its '<' and its '>'), so a
// quote in the text of an element does not hide the tags after it; a
// comment or CDATA section counts as one tag up to its end on the line.
std::vector<std::size_t> TagStarts(std::string_view line, std::size_t limit = std::string_view::npos) {
  std::vector<std::size_t> starts;
  bool inTag = false;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inTag && c == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes && c == '<') {
      if (starts.size() == limit) return starts;
      starts.push_back(i);
      inTag = true;
      // A comment or CDATA section is one tag up to its end, whatever it holds.
      for (auto [open, close] : {std::pair<std::string_view, std::string_view>{"<!--", "-->"},
                                 std::pair<std::string_view, std::string_view>{"<![CDATA[", "]]>"}}) {
        if (line.substr(i, open.size()) != open) continue;
        std::size_t end = line.find(close, i + open.size());
        if (end == std::string_view::npos) return starts;
        i = end + close.size() - 1;
        inTag = false;
        break;
      }
    } else if (inTag && !inQuotes && c == '>') {
      inTag = false;
    }
  }
  return starts;
}

// Whether a tag text ends its tag with "/>" (an empty element).
bool EndsEmptyElement(std::string_view t) {
  bool inQuotes = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '"') inQuotes = !inQuotes;
    else if (!inQuotes && t[i] == '>') return i > 0 && t[i - 1] == '/';
  }
  return false;
}

enum class TagKind { kNone, kOpen, kClose };

// The kind and name of a tag text.
TagKind ClassifyTag(std::string_view t, std::string& name) {
  name.clear();
  if (t.empty() || t[0] == '?' || t[0] == '!') return TagKind::kNone;
  if (EndsEmptyElement(t)) return TagKind::kNone;
  std::size_t j = t.size();
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] == ' ' || t[i] == '\t' || t[i] == '>') {
      j = i;
      break;
    }
  }
  std::string_view cut = t.substr(0, j);
  while (!cut.empty() && (cut.front() == ' ' || cut.front() == '\t')) cut.remove_prefix(1);
  if (!cut.empty() && cut.front() == '/') {
    name = std::string(cut.substr(1));
    return TagKind::kClose;
  }
  if (cut.empty()) return TagKind::kNone;
  name = std::string(cut);
  return TagKind::kOpen;
}

// Path steps made in place, so a long path is not copied at every tag.
void EnterChild(std::string& path, const std::string& name) {
  if (!path.empty()) path += '/';
  path += name;
}
void LeaveToParent(std::string& path) {
  std::size_t slash = path.rfind('/');
  path.resize(slash == std::string::npos ? 0 : slash);
}
bool ClosesLast(const std::string& path, const std::string& name) {
  std::size_t slash = path.rfind('/');
  return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1) == name;
}

// The tag text that starts at the '<' at `start`: up to the next '<'.
std::string_view TagTextAt(std::string_view line, std::size_t start) {
  std::size_t from = start + 1;
  std::size_t to = line.find('<', from);
  return line.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
}

}  // namespace

int CountTags(std::string_view line) { return static_cast<int>(TagStarts(line).size()); }

std::string NthTagText(std::string_view line, int n) {
  if (n < 1) return "";
  // Only the first n tags are looked for.
  std::vector<std::size_t> starts = TagStarts(line, static_cast<std::size_t>(n));
  if (static_cast<std::size_t>(n) > starts.size()) return "";
  return std::string(TagTextAt(line, starts[static_cast<std::size_t>(n - 1)]));
}

bool TrackXmlPath(std::string& path, std::string_view line) {
  std::string name;
  // The tag positions are found once for the whole line.
  for (std::size_t start : TagStarts(line)) {
    switch (ClassifyTag(TagTextAt(line, start), name)) {
      case TagKind::kOpen:
        EnterChild(path, name);
        break;
      case TagKind::kClose:
        if (!ClosesLast(path, name)) return false;
        LeaveToParent(path);
        break;
      case TagKind::kNone:
        break;
    }
  }
  return true;
}

void CheckXmlNesting(std::string_view fileName) {
  XmlTextSource source;
  if (source.Open(fileName) != 0) return;
  std::string path;
  std::string line;
  std::string name;
  while (source.ReadLine(line)) {
    for (std::size_t start : TagStarts(line)) {
      switch (ClassifyTag(TagTextAt(line, start), name)) {
        case TagKind::kOpen:
          EnterChild(path, name);
          XmlConsoleLine(path);
          break;
        case TagKind::kClose:
          if (!ClosesLast(path, name)) {
            XmlConsoleLine("*** error ***");
            XmlConsoleLine(path + " <> /" + name);
            XmlConsoleLine("*************");
          }
          LeaveToParent(path);
          break;
        case TagKind::kNone:
          break;
      }
    }
  }
  if (!path.empty()) XmlConsoleLine("*** ERROR! ***");
}

namespace {

// The line end of a text: CR LF when its first line ends so, else LF.
std::string_view LineEndOf(std::string_view text) {
  std::size_t nl = text.find('\n');
  return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

bool InsertXmlAtPath(std::string_view insertFile, std::string_view targetFile, int mode,
                     std::string_view path) {
  if (path.empty() || mode < 0 || mode > 3) return false;
  std::string insertBytes;
  if (XmlReadFile(insertFile, insertBytes) != 0) return false;
  std::string targetBytes;
  if (XmlReadFile(targetFile, targetBytes) != 0) return false;
  const std::string_view lineEnd = LineEndOf(targetBytes);

  XmlTextSource target(targetBytes);
  std::string out;
  std::string current;
  std::string line;
  bool found = false;
  bool stopped = false;
  while (target.ReadLine(line)) {
    if (!TrackXmlPath(current, line)) return false;
    if (current == path) {
      if (mode == 0 || mode == 2) {
        stopped = true;
        break;
      }
      found = true;
    } else if (found && current.size() < path.size()) {
      stopped = true;
      break;
    }
    out += line;
    out += lineEnd;
  }
  // A path never reached, or an element left open at the end of the file:
  // there is no place to insert at, so the target stays as it is.
  if (!stopped) return false;

  const std::size_t lead = line.find_first_not_of(' ');
  std::string indent = line.substr(0, lead == std::string::npos ? line.size() : lead);
  if (mode == 2 || mode == 3) indent += XmlIndent();
  auto writeL = [&] {
    if (!line.empty()) {
      out += line;
      out += lineEnd;
    }
  };
  if (mode == 1 || mode == 2) writeL();
  XmlTextSource insert(std::move(insertBytes));
  std::string insertLine;
  while (insert.ReadLine(insertLine)) {
    out += indent;
    out += insertLine;
    out += lineEnd;
  }
  if (mode == 0 || mode == 3) writeL();
  while (target.ReadLine(line)) {
    out += line;
    out += lineEnd;
  }
  if (int res = XmlReplaceFile(targetFile, out); res != 0)
    throw XmlIoError(res, std::string(targetFile));
  return true;
}

bool ExpandXmlLoads(std::string_view fileName) {
  std::string bytes;
  if (XmlReadFile(fileName, bytes) != 0) return false;
  const std::string_view lineEnd = LineEndOf(bytes);
  XmlTextSource source(std::move(bytes));
  // The include names are in the file's encoding; a file without a
  // declaration is taken as written by the document class, in windows-1250.
  const std::string encoding =
      source.Declaration().empty() ? std::string("windows-1250") : source.DeclaredEncoding();
  std::string out;
  std::string line;
  static constexpr std::string_view kLoad = "<$load>";
  while (source.ReadLine(line)) {
    std::size_t at = line.find(kLoad);
    if (at == std::string::npos) {
      out += line;
      out += lineEnd;
      continue;
    }
    const std::string prefix = line.substr(0, at);
    const std::string rest = line.substr(at + kLoad.size());
    std::size_t end = rest.find("</");
    if (end == std::string::npos) continue;
    XmlTextSource include;
    if (include.Open(XmlToCp852(rest.substr(0, end), encoding)) != 0) continue;
    std::string includeLine;
    while (include.ReadLine(includeLine)) {
      if (includeLine.find("<?") != std::string::npos) continue;
      out += prefix;
      out += includeLine;
      out += lineEnd;
    }
  }
  if (int res = XmlReplaceFile(fileName, out); res != 0) throw XmlIoError(res, std::string(fileName));
  return true;
}
