/*
 * Builds an XML tree by moving one current element through it, and keeps typed values as attribute
 * texts. GoToPath, EnterChild, AddChild and GoToParent move the current element together with its
 * path text; the attribute and text methods act on that element. The value methods walk paths of
 * their own from ValueStart, and the typed ones turn numbers and booleans into text and go through
 * GetValue and SetValue. Save puts the encoding into the document and hands the tree to the file
 * functions.
 */
#include "core/xmldoc.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/numtext.h"
#include "core/strutil.h"
#include "core/xmlcodepage.h"
#include "core/xmlconsole.h"
#include "core/xmlfile.h"
#include "core/xmllines.h"
#include "core/xmltree.h"
#include "core/xmlwriter.h"

namespace {

constexpr std::string_view kDefaultEncoding = "windows-1250";

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The names of a '/'-separated path.
std::vector<std::string_view> Names(std::string_view path) {
  std::vector<std::string_view> names;
  // An empty path has no names at all, but a doubled or trailing '/' gives an empty one: "a//b"
  // splits into a, "" and b.
  if (path.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                          : slash - start));
    if (slash == std::string_view::npos) return names;
    start = slash + 1;
  }
}

XmlNode ChildElement(XmlNode node, std::string_view name) {
  for (XmlNode c = node.FirstChild(); c; c = c.NextSibling())
    if (c.Type() == kXmlElement && c.Name() == name) return c;
  return {};
}

}  // namespace

TXMLDOC::TXMLDOC(std::string_view fileName, bool deleteExisting, std::string_view encoding)
    : encoding_(encoding.empty() ? std::string(kDefaultEncoding) : std::string(encoding)),
      fileName_(fileName) {
  if (!fileName_.empty()) {
    // The folders are made and the old file deleted at construction, so with deleteExisting the
    // former contents are gone even when Save is never called.
    if (int res = XmlForceFileDir(fileName_); res != 0) throw XmlIoError(res, fileName_);
    if (deleteExisting && XmlFileExists(fileName_)) {
      if (int res = XmlDeleteFile(fileName_); res != 0 && res != 2) throw XmlIoError(res, fileName_);
    }
  }
  document_.writerResetAt = XmlWriterResetStamp();
}

TXMLDOC::~TXMLDOC() = default;

void TXMLDOC::Clear() {
  // The handle points into the tree that the assignment below frees, so it must not outlive this
  // call.
  currentNode_ = {};
  currentPath_.clear();
  document_ = XmlDocument();
  document_.writerResetAt = XmlWriterResetStamp();
}

void TXMLDOC::SetAppendMode() { appendMode_ = true; }
void TXMLDOC::SetRelativePaths(bool on) { relativePaths_ = on; }

std::string TXMLDOC::ToDoc(std::string_view text852) const { return Cp852ToXml(text852, encoding_); }

void TXMLDOC::GoToPath(std::string_view path) {
  XmlNode node = document_.DocumentElement();
  // Starting at the document node lets the first name become the root. On an empty document
  // "list/item" makes list the root; the same call repeated starts below list and makes
  // list/list/item.
  if (!node) node = document_.Node();
  // The names below are views into this string, so it has to live as long as the loop.
  std::string converted = ToDoc(path);
  std::string_view rest = converted;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  for (std::string_view name : Names(rest)) {
    XmlNode child = ChildElement(node, name);
    if (!child) child = node.AppendElement(name);
    node = child;
  }
  // Path and element are set only after the whole walk: when AppendElement refuses a name, the
  // former current element stays, though elements already created remain in the tree.
  currentPath_ = std::string(path);
  currentNode_ = node;
}

void TXMLDOC::GoToNonEmptyPath(std::string_view path) {
  if (!path.empty()) GoToPath(path);
}

void TXMLDOC::EnterChild(std::string_view name) {
  if (!currentNode_) throw XmlError("XML: no current element");
  const std::string converted = ToDoc(name);
  XmlNode child = ChildElement(currentNode_, converted);
  if (!child) child = currentNode_.AppendElement(converted);
  currentNode_ = child;
  currentPath_ = currentPath_.empty() ? converted : currentPath_ + "/" + converted;
}

void TXMLDOC::AddChild(std::string_view name) {
  if (!currentNode_) {
    // Here name is read as a path, so an existing element is reused instead of a new one being
    // appended.
    GoToNonEmptyPath(name);
    return;
  }
  const std::string converted = ToDoc(name);
  currentNode_ = currentNode_.AppendElement(converted);
  currentPath_ = currentPath_.empty() ? converted : currentPath_ + "/" + converted;
}

void TXMLDOC::GoToParent() {
  // The parent of the root element is the document node, which still counts as a current node;
  // adding text or attributes there raises XmlError from the tree. One step further leaves no
  // current element.
  if (currentNode_) currentNode_ = currentNode_.Parent();
  currentPath_ = XmlParentPath(currentPath_);
}

void TXMLDOC::SetNodeAttribute(std::string_view name, std::string_view value) {
  if (!currentNode_) throw XmlError("XML: no current element");
  currentNode_.SetAttribute(ToDoc(name), ToDoc(value));
}

void TXMLDOC::AddText(std::string_view text) {
  if (!currentNode_) throw XmlError("XML: no current element");
  std::string t(text);
  for (char& c : t) {
    if (c == '<') c = '[';
    else if (c == '>') c = ']';
  }
  currentNode_.AppendText(ToDoc(t));
}

void TXMLDOC::AddInclude(std::string_view fileName) {
  AddChild("$load");
  AddText(fileName);
  GoToParent();
}

void TXMLDOC::AddElement(std::string_view name, std::string_view attrNames, std::string_view attrValues,
                         std::string_view text) {
  if (name.empty()) return;
  AddChild(name);
  if (!attrNames.empty()) {
    // The lists are '&'-joined, as NextXmlNode gives them.
    std::vector<std::string_view> names;
    std::vector<std::string_view> values;
    auto split = [](std::string_view s, std::vector<std::string_view>& out) {
      std::size_t start = 0;
      for (;;) {
        std::size_t amp = s.find('&', start);
        out.push_back(s.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) return;
        start = amp + 1;
      }
    };
    split(attrNames, names);
    split(attrValues, values);
    // The names decide the count: "a&b" with the values "1" sets a to "1" and b to "", and surplus
    // values are dropped.
    for (std::size_t i = 0; i < names.size(); ++i)
      SetNodeAttribute(names[i], i < values.size() ? values[i] : std::string_view());
  }
  AddText(text);
  GoToParent();
}

void TXMLDOC::Save() {
  // Set before the file name is tested, so a document without a file also carries its encoding for
  // those who read it through Document().
  document_.encoding = encoding_;
  if (fileName_.empty()) return;
  if (appendMode_)
    AppendXmlDocument(document_, fileName_);
  else
    SaveXmlDocument(document_, fileName_);
}

XmlNode TXMLDOC::ValueStart() const {
  // With relative paths, moving the current element also moves the start of value paths. The
  // result may be an empty node, which the callers test.
  return relativePaths_ ? currentNode_ : document_.DocumentElement();
}

std::string TXMLDOC::GetValue(std::string_view path, std::string_view defaultValue) const {
  XmlNode node = ValueStart();
  if (!node) return std::string(defaultValue);
  std::vector<std::string_view> names = Names(path);
  if (names.empty()) return std::string(defaultValue);
  // Every name but the last is an element: "a/b/size" walks a, then b, and reads the attribute
  // size. A single name reads an attribute of the start node itself.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    node = ChildElement(node, names[i]);
    if (!node) return std::string(defaultValue);
  }
  // Attribute gives "" for a missing attribute and for an empty one, so presence is tested first;
  // a stored empty text is returned, not replaced by the default.
  if (!node.HasAttribute(names.back())) return std::string(defaultValue);
  return node.Attribute(names.back());
}

// TrimBlanks returns a view into the temporary text from GetValue, which lives only to the end of
// the full expression; the calls must stay in one statement.
std::int32_t TXMLDOC::GetIntValue(std::string_view path, std::int32_t defaultValue) const {
  // Read in 32 bits: a 16-bit reading would wrap 70000 to 4464.
  return TextToInt32(TrimRight(TrimBlanks(GetValue(path, std::to_string(defaultValue)))));
}

bool TXMLDOC::GetBoolValue(std::string_view path, bool defaultValue) const {
  // No blanks are trimmed here, so " True" gives the default.
  std::string t = GetValue(path, defaultValue ? "True" : "False");
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  return defaultValue;
}

double TXMLDOC::GetFloatValue(std::string_view path, double defaultValue, int decimals) const {
  // The default travels as text like a stored value, so it comes back rounded to decimals as well.
  std::string t = GetValue(path, RealToStr(defaultValue, static_cast<std::int16_t>(decimals)));
  if (t.empty()) return 0;
  return RoundDecimals(ParseNumber(t), static_cast<std::int16_t>(decimals));
}

void TXMLDOC::SetValue(std::string_view path, std::string_view value) {
  XmlNode node = ValueStart();
  // The current node can be the document itself, which takes no attributes, hence the type test.
  if (!node || node.Type() != kXmlElement)
    throw XmlError("XML: a value needs a root element (or a current element)");
  std::vector<std::string_view> names = Names(path);
  if (names.empty()) throw XmlError("XML: empty value path");
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    XmlNode child = ChildElement(node, names[i]);
    if (!child) child = node.AppendElement(names[i]);
    node = child;
  }
  // The presence test is needed for an empty value: without it a missing attribute would compare
  // equal to "" and never be created.
  if (node.HasAttribute(names.back()) && node.Attribute(names.back()) == value) return;
  node.SetAttribute(names.back(), value);
}

void TXMLDOC::SetIntValue(std::string_view path, std::int32_t value) {
  SetValue(path, RealToStr(value, 0));
}

void TXMLDOC::SetBoolValue(std::string_view path, bool value) { SetValue(path, value ? "True" : "False"); }

void TXMLDOC::SetFloatValue(std::string_view path, double value, int decimals) {
  SetValue(path, RealToStr(value, static_cast<std::int16_t>(decimals > 0 ? decimals : 0)));
}

void TXMLDOC::DeleteValue(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return;
  const std::string parent(path.substr(0, slash));
  const std::string name(path.substr(slash + 1));
  XmlNode root = document_.DocumentElement();
  // Tested before GoToPath, which would create a missing element. The whole parent is compared as
  // one name, so the "a/b" of "a/b/name" finds no child and nothing is deleted.
  if (!root || !ChildElement(root, parent)) return;
  GoToPath(parent);
  if (currentPath_ == parent && currentNode_) {
    XmlConsoleLine(name);
    currentNode_.RemoveAttribute(name);
  }
}

void DumpXmlDocument(const TXMLDOC& doc, std::string_view fileName) {
  DumpXmlDocument(doc.Document(), fileName);
}
