/*
 * Looks up nodes by path, steps through siblings, cuts one section out of a large XML text and
 * prints trees as indented lines. Path lookup and section loading share SplitPath, whose pieces
 * are views into the caller's string, so that string has to outlive them. For sections,
 * XmlTextSource holds the whole text and a read position that moves forward; LoadXmlSection takes
 * lines from it, wraps them in the path's ancestor tags and hands the result to the parser. The
 * tree dump is built as text in a stream before it goes to the console or to a file.
 */
#include "core/xmltree.h"

#include <sstream>
#include <vector>

#include "core/xmlconsole.h"
#include "core/xmlfile.h"

namespace {

// An empty path gives no fields, but a trailing '/' gives an empty last one: "a/b/" becomes "a",
// "b" and "". FindXmlPath needs the difference, as the first means the start node and the second
// means none.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> fields;
  if (path.empty()) return fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      fields.push_back(path.substr(start));
      return fields;
    }
    fields.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

}  // namespace

XmlNode FindXmlPath(XmlNode start, std::string_view path) {
  if (!path.empty() && path.front() == '/') {
    if (path.size() == 1) return start;
    return {};  // its first name is empty
  }
  XmlNode node = start;
  for (std::string_view name : SplitPath(path)) {
    // Once a step is missing the rest of the path is skipped, and the none node is what the caller
    // gets.
    if (!node) break;
    node = name.empty() ? XmlNode() : node.Child(name);
  }
  return node;
}

bool NextXmlNode(XmlNode& node, std::string& name, std::string& value, std::string& attrNames,
                 std::string& attrValues, std::string& childName, std::string& childValue) {
  name.clear();
  value.clear();
  attrNames.clear();
  attrValues.clear();
  childName.clear();
  childValue.clear();
  if (!node) return false;
  name = node.Name();
  value = node.Value();
  // A flag decides on the '&', not a test for empty text: a="" b="x" has to give "a&b" and "&x",
  // so that names and values keep the same positions in both lists.
  bool first = true;
  for (const auto& [n, v] : node.Attributes()) {
    if (!first) {
      attrNames += '&';
      attrValues += '&';
    }
    first = false;
    attrNames += n;
    attrValues += v;
  }
  if (XmlNode child = node.FirstChild()) {
    childName = child.Name();
    childValue = child.Value();
  }
  // The step comes last because the outputs above are read from the current node.
  node = node.NextSibling();
  return true;
}

std::string XmlPathText(XmlNode start, std::string_view path, std::string_view defaultText) {
  XmlNode node = FindXmlPath(start, path);
  if (!node) return std::string(defaultText);
  XmlNode child = node.FirstChild();
  return child ? child.Value() : std::string();
}

// --- Sections of a large file ------------------------------------------------

XmlTextSource::XmlTextSource(std::string text) : text_(std::move(text)) {
  std::string_view t = text_;
  // Only the view is trimmed. text_ and pos_ keep the mark, the white space and the declaration,
  // so ReadLine still delivers them.
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  std::size_t start = t.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return;
  t.remove_prefix(start);
  // The white space after "<?xml" keeps out instructions such as "<?xml-stylesheet", and the size
  // test makes t[5] valid to read.
  if (t.size() > 5 && t.substr(0, 5) == "<?xml" &&
      (t[5] == ' ' || t[5] == '\t' || t[5] == '\r' || t[5] == '\n')) {
    std::size_t end = t.find("?>");
    if (end != std::string_view::npos) declaration_ = std::string(t.substr(0, end + 2));
  }
}

std::string XmlTextSource::DeclaredEncoding() const {
  std::size_t at = declaration_.find("encoding");
  if (at == std::string::npos) return "";
  // Either kind of quote may open the value, and the same character has to close it:
  // encoding='utf-8' gives utf-8.
  std::size_t quote = declaration_.find_first_of("\"'", at);
  if (quote == std::string::npos) return "";
  std::size_t end = declaration_.find(declaration_[quote], quote + 1);
  if (end == std::string::npos) return "";
  return declaration_.substr(quote + 1, end - quote - 1);
}

int XmlTextSource::Open(std::string_view fileName) {
  std::string bytes;
  // Assigning a whole new source, also after a failed read, resets the position and the
  // declaration together with the text.
  int res = XmlReadFile(fileName, bytes);
  *this = XmlTextSource(std::move(bytes));
  return res;
}

bool XmlTextSource::ReadLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  std::size_t nl = text_.find('\n', pos_);
  std::size_t end = nl == std::string::npos ? text_.size() : nl;
  line.assign(text_, pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without a line feed moves the position to the end. A text that does end in a line
  // feed gives no extra empty line, since nl + 1 is then the end.
  pos_ = nl == std::string::npos ? text_.size() : nl + 1;
  return true;
}

bool LoadXmlSection(XmlTextSource& source, std::optional<XmlDocument>& doc, std::string_view path) {
  doc.reset();
  std::vector<std::string_view> fields = SplitPath(path);
  const std::size_t n = fields.size();
  const std::string last(n == 0 ? path : fields[n - 1]);

  std::string line;
  bool found = false;
  if (!last.empty()) {
    // The name must be followed by '>' or a blank, so a search for "adat" does not stop at
    // "<adatok>".
    const std::string open1 = "<" + last + ">";
    const std::string open2 = "<" + last + " ";
    while (source.ReadLine(line)) {
      if (line.find(open1) != std::string::npos || line.find(open2) != std::string::npos) {
        found = true;
        break;
      }
    }
  } else {
    found = !source.AtEnd();
  }
  // A failed search has read the source to its end, so a later call finds nothing more in it.
  if (!found) return false;

  // The section is put together in memory: no temporary file is needed.
  std::string text;
  if (!source.Declaration().empty()) text += source.Declaration() + "\n";
  // Signed, because an empty path gives -1 and both ancestor loops must then do nothing. For
  // "a/b/c" it is 2: "<a>" without indentation, then "<b>" after one blank.
  const int ancestors = static_cast<int>(n) - 1;
  for (int i = 1; i <= ancestors; ++i)
    text += std::string(static_cast<std::size_t>(i - 1), ' ') + "<" + std::string(fields[static_cast<std::size_t>(i - 1)]) + ">\n";
  // This is the matching line, copied whole. When the last name is empty no line has been read yet
  // and there is nothing to add.
  if (!line.empty()) text += line + "\n";
  if (last.empty()) {
    while (source.ReadLine(line)) text += line + "\n";
  } else {
    // The current line is tested before the next is read, so an element closed on its opening line
    // takes no further lines. The end of the source also ends the copy.
    const std::string close = "</" + last + ">";
    while (line.find(close) == std::string::npos && source.ReadLine(line)) text += line + "\n";
  }
  // Runs backwards so that the innermost ancestor is closed first.
  for (int i = ancestors; i >= 1; --i)
    text += std::string(static_cast<std::size_t>(i - 1), ' ') + "</" + std::string(fields[static_cast<std::size_t>(i - 1)]) + ">\n";

  doc = XmlDocument::Parse(text);
  return true;
}

// --- Tree dump ------------------------------------------------------------------

std::string_view XmlNodeTypeName(int type) {
  static constexpr std::string_view kNames[] = {
      "Element",  "Attribute", "Text",          "CDATA section",     "Entity reference", "Entity",
      "Processing instruction", "Comment", "Document", "Document type", "Document fragment",
      "Notation"};
  // Types count from 1 and the table from 0, so the range is checked before the index is formed.
  if (type < 1 || type > 12) return {};
  return kNames[type - 1];
}

namespace {

void DumpLine(XmlNode node, const std::string& indent, std::ostream& out) {
  out << indent << XmlNodeTypeName(node.Type());
  std::string name = node.Name();
  if (name.empty() || name[0] != '#') out << " \"" << name << '"';
  std::string value = node.Value();
  if (!value.empty()) out << " \"" << value << '"';
  auto attributes = node.Attributes();
  if (!attributes.empty()) {
    out << ',';
    for (const auto& [n, v] : attributes) out << ' ' << n << " = \"" << v << '"';
  }
  out << '\n';
}

// The node, everything below it and its following siblings, in document
// order, walked without recursion.
void DumpNodes(XmlNode node, std::ostream& out) {
  std::string indent;
  int depth = 0;  // levels below the starting node
  while (node) {
    DumpLine(node, indent, out);
    if (XmlNode child = node.FirstChild()) {
      node = child;
      ++depth;
      indent += "  ";
      continue;
    }
    // Climbs from a finished branch to the nearest node that has a next sibling. The depth test
    // stops the climb at the starting level, so the parent of the starting node and that parent's
    // siblings stay out of the dump. The indent shrinks by two blanks with each level, in step
    // with depth.
    while (depth > 0 && !node.NextSibling()) {
      node = node.Parent();
      --depth;
      indent.resize(indent.size() - 2);
    }
    node = node.NextSibling();
  }
}

}  // namespace

void DumpXmlTree(XmlNode node, std::ostream& out) { DumpNodes(node, out); }

void DumpXmlTree(XmlNode node, std::string_view fileName) {
  // The text is complete before the file is touched, so the replacement is a single call with a
  // single result to check.
  std::ostringstream out;
  DumpXmlTree(node, out);
  std::string text = out.str();
  if (fileName.empty()) {
    std::string_view rest = text;
    while (!rest.empty()) {
      std::size_t nl = rest.find('\n');
      XmlConsoleLine(rest.substr(0, nl));
      // Drops the printed line with its line feed. Without a line feed the whole rest is dropped,
      // which ends the loop.
      rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }
    return;
  }
  if (int res = XmlReplaceFile(fileName, text); res != 0) throw XmlIoError(res, std::string(fileName));
}

void DumpXmlDocument(const XmlDocument& doc, std::string_view fileName) {
  DumpXmlTree(doc.Node(), fileName);
}
