// The XML document tree: a small document object model over the XML parser.
//
// The rest of the system sees an XML document only through these two types.
// A node answers what the readers and writers of the system ask of it: its
// type number, its name, its value, its first child, next sibling and parent,
// and (for an element) its attributes in document order.
//
//   node type  name              value
//   1 element  the tag name      ''
//   3 text     "#text"           the text
//   4 CDATA    "#cdata-section"  the text inside <![CDATA[ ]]>
//   7 PI       the target        the data after the target
//   8 comment  "#comment"        the text inside <!-- -->
//   9 document "#document"       ''
//   10 doctype the root name     ''
// (2, 5, 6, 11 and 12 never occur in a tree read or built here.)
//
// Reading:
//  - Text made of white space only (the indentation between elements) is not
//    kept: a walk over the children of an indented element meets only its
//    elements, comments and processing instructions. Other text keeps its
//    blanks as written.
//  - The XML declaration is not a node: its version, encoding and standalone
//    values are properties of the document.
//  - Values stay the bytes of the file: nothing is converted to or from any
//    code page. The declared encoding tells the caller what the bytes are
//    (see XmlToCp852 / Cp852ToXml in xmlcodepage.h). Entities (&lt; &amp;
//    &quot; &apos; &gt;) are resolved; a character reference (&#337;) becomes
//    the bytes of its character in the declared encoding (UTF-8, or the byte
//    of windows-1250 or code page 852, '?' when that has none). A file in
//    UTF-16 is converted to UTF-8 and its encoding reported as "UTF-8".
//
// Names and values are byte strings without NUL bytes.
//
// Nesting: a document may hold elements nested at most kMaxXmlDepth deep.
// Parse refuses a deeper text and AppendElement a deeper element (XmlError),
// so that no reader or writer of the tree can run out of stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kMaxXmlDepth = 1000;

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

// A document that cannot be read (the parser's message and the byte offset of
// the error), or an operation the tree refuses (an invalid element name, a
// second root element, text outside the root element).
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Node type numbers.
inline constexpr int kXmlElement = 1;
inline constexpr int kXmlAttribute = 2;
inline constexpr int kXmlText = 3;
inline constexpr int kXmlCData = 4;
inline constexpr int kXmlEntityRef = 5;
inline constexpr int kXmlEntity = 6;
inline constexpr int kXmlProcessingInstruction = 7;
inline constexpr int kXmlComment = 8;
inline constexpr int kXmlDocumentNode = 9;
inline constexpr int kXmlDocumentType = 10;
inline constexpr int kXmlDocumentFragment = 11;
inline constexpr int kXmlNotation = 12;

// A handle to a node of an XmlDocument, or to none (false in a boolean test).
// Handles are plain values; they stay valid while the node is in its document.
class XmlNode {
 public:
  XmlNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const XmlNode& other) const = default;

  int Type() const;         // 0 for none
  std::string Name() const;
  std::string Value() const;

  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  XmlNode Parent() const;
  // The first child, in document order, whose name equals `name` exactly
  // (case-sensitive); none when there is none.
  XmlNode Child(std::string_view name) const;

  // Attributes of an element, in document order (0 for other nodes).
  // AttributeName and AttributeValue walk from the first attribute to the
  // index; Attributes gives them all in one walk.
  std::vector<std::pair<std::string, std::string>> Attributes() const;
  std::size_t AttributeCount() const;
  std::string AttributeName(std::size_t index) const;
  std::string AttributeValue(std::size_t index) const;
  bool HasAttribute(std::string_view name) const;
  std::string Attribute(std::string_view name) const;  // '' when missing

  // Building. The node must be an element (or, for AppendElement and the
  // comment and processing instruction, the document node). Throws XmlError
  // for a name that cannot be written as a tag (empty, or holding white space
  // or one of < > & " ' / = ), for a second root element, for an element
  // deeper than kMaxXmlDepth, and for text, CDATA or attributes on the
  // document node.
  XmlNode AppendElement(std::string_view name);
  XmlNode AppendText(std::string_view text);
  XmlNode AppendCData(std::string_view text);
  XmlNode AppendComment(std::string_view text);
  XmlNode AppendProcessingInstruction(std::string_view target, std::string_view data);
  // Sets the attribute (added at the end when new, changed in place when it
  // exists).
  void SetAttribute(std::string_view name, std::string_view value);
  // Removes the first attribute called `name`; false when there is none.
  bool RemoveAttribute(std::string_view name);

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

// An XML document: the document node and its children, with the properties
// of the XML declaration. Movable, not copyable.
class XmlDocument {
 public:
  XmlDocument();  // empty: no children, version, encoding and standalone ''
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Parses XML text. Throws XmlError with the parser's message and the byte
  // offset when the text is not well-formed.
  static XmlDocument Parse(std::string_view bytes);

  // The document node (type 9); FindXmlPath starts here.
  XmlNode Node() const;
  // The root element, or none.
  XmlNode DocumentElement() const;

  // Properties of the XML declaration ('' when absent). The writer writes
  // them back; encoding says what the bytes of names and values are.
  std::string version;
  std::string encoding;
  std::string standalone;
  // An xml-stylesheet instruction written by the writer after the
  // declaration when `stylesheetType` is not empty. Reading leaves them '',
  // and an xml-stylesheet instruction of a file stays a node of the tree.
  std::string stylesheetType;
  std::string stylesheetHref;
  // When the XML writer's switches were last reset to their defaults for
  // this document (a stamp of XmlWriterResetStamp, xmlwriter.h); 0: never,
  // the document is written with the writer's switches as they stand.
  std::uint64_t writerResetAt = 0;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
};
