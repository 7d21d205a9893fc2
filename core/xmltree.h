// Reading an XML document tree: element paths, the sibling walk of the
// parameter readers, one section of a large XML file, and the tree dump.
//
// Element paths are '/'-separated element names below a start node, without
// a leading or trailing '/': "parameterek/adatok". The wage-parameter reader
// walks a file like this:
//
//     XmlNode node = FindXmlPath(doc.Node(), "parameterek/adatok");
//     while (NextXmlNode(node, name, value, attrNames, attrValues, childName, childValue)) ...
//
// Values are the document's bytes; XmlToCp852 (xmlcodepage.h) converts them
// by the document's declared encoding.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/xmldom.h"
#include "core/xmlfile.h"

// The node at `path` below `start`: each name is the first child of that
// name (case-sensitive). An empty path gives `start`; a missing step, an
// empty name (as in "a//b" or "a/b/") or a missing start give none. "/"
// alone gives `start`; any other path with a leading '/' gives none.
XmlNode FindXmlPath(XmlNode start, std::string_view path);

// One step of a sibling walk. False, with all six outputs '', when `node` is
// none. Otherwise: name and value of the node; the names and the values of
// its attributes, each list joined with '&' in document order (a '&' inside
// a value is not escaped); the name and value of its first child ("#text"
// and the text for an element holding text, '' and '' for an empty element);
// then `node` moves to its next sibling (none after the last one).
bool NextXmlNode(XmlNode& node, std::string& name, std::string& value, std::string& attrNames,
                 std::string& attrValues, std::string& childName, std::string& childValue);

// The value of the first child of the node at `path` below `start` (the text
// of a simple element; '' when it has no child), or `defaultText` when there
// is no such node.
std::string XmlPathText(XmlNode start, std::string_view path, std::string_view defaultText);

// An XML text file read line by line, for LoadXmlSection. It remembers the
// XML declaration at the start of the text, so that every section parsed
// from it is read in the file's declared encoding.
class XmlTextSource {
 public:
  XmlTextSource() = default;
  explicit XmlTextSource(std::string text);

  // Reads the whole file. Returns the I/O result; on failure the source is
  // empty (at its end).
  int Open(std::string_view fileName);

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end (LF or CR LF); false at the end.
  bool ReadLine(std::string& line);
  // "<?xml ...?>" when the text begins with an XML declaration (after an
  // optional UTF-8 byte order mark and white space), else ''.
  const std::string& Declaration() const { return declaration_; }
  // The encoding the declaration names ('' when it names none).
  std::string DeclaredEncoding() const;

 private:
  std::string text_;
  std::size_t pos_ = 0;
  std::string declaration_;
};

// Parses only the element at `path` from the source's current position on.
// The last name of the path is the element; lines are skipped up to the
// first one holding "<name>" or "<name " and copied up to the first one
// holding "</name>" (an element opened and closed on one line gives just
// that line). The copy gets the source's XML declaration and the opening
// and closing tags of the path's ancestors, one per line, indented by one
// blank per level, and is parsed in memory into `doc`. With an empty last
// name (an empty path, or one ending in '/') the rest of the source is
// parsed.
// Returns true when `doc` holds the section; false, with `doc` empty, when
// the element is not found. A section that is not well-formed raises
// XmlError. The source stays positioned after the copied lines, so further
// sections are read in file order.
bool LoadXmlSection(XmlTextSource& source, std::optional<XmlDocument>& doc, std::string_view path);

// The tree dump: one line for `node` and each node below it, and then for
// the following siblings of `node`, indented by two blanks a level:
//   the node-type name ("Element", "Text", "Comment", "Document" ...),
//   a blank and the name in double quotes unless the name begins with '#',
//   a blank and the value in double quotes unless it is empty,
//   for an element with attributes: "," and, for each, a blank, its name,
//   " = " and its value in double quotes.
void DumpXmlTree(XmlNode node, std::ostream& out);
// The dump to the console (XmlConsoleLine) when `fileName` is empty, else
// into the file of that name, replacing it. A file that cannot be written
// raises XmlIoError.
void DumpXmlTree(XmlNode node, std::string_view fileName);
// The dump of a whole document, starting with the line "Document".
void DumpXmlDocument(const XmlDocument& doc, std::string_view fileName);

// The node-type name of the dump for a node type number 1 to 12; '' else.
std::string_view XmlNodeTypeName(int type);
