/*
 * Keeps an XML document as a pugixml tree and gives access to it through light handles.
 * XmlDocument owns the tree; an XmlNode only wraps a node pointer, so it is usable only while that
 * tree and node exist. Parse loads the bytes with entities untouched, moves the declaration's data
 * into fields, checks for a single root and then resolves the entities by the declared encoding.
 * The adding methods of XmlNode check node type, names, depth and zero bytes, and raise XmlError
 * on a breach.
 */
#include "core/xmldom.h"

#include "platform/utf8.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "core/xmlcodepage.h"
#include "platform/cp1250.h"
#include "platform/cp852.h"

namespace {

// A null pointer is allowed: pugixml answers queries on a null handle with empty results, so
// reading from an empty XmlNode gives type 0, "" and no children.
pugi::xml_node Wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// A name that can be written between '<' and '>' and read back as the same
// name. Bytes from 0x80 up are allowed (names in an 8-bit code page).
bool WritableName(std::string_view name) {
  // "<!" opens a comment, CDATA section or doctype and "<?" a processing instruction, so a name
  // starting this way would be written as other markup.
  if (name.empty() || name[0] == '!' || name[0] == '?') return false;
  for (char c : name) {
    switch (c) {
      case '\0': case ' ': case '\t': case '\r': case '\n':
      case '<': case '>': case '&': case '"': case '\'': case '/': case '=':
        return false;
      default:
        break;
    }
  }
  return true;
}

void RequireWritableName(std::string_view name, const char* what) {
  if (!WritableName(name))
    throw XmlError(std::string("XML: invalid ") + what + " name \"" + std::string(name) + "\"");
}

// pugixml strings are zero-terminated: a NUL byte would cut a value short.
std::string NoNul(std::string_view s) {
  std::string out(s);
  if (out.find('\0') != std::string::npos)
    throw XmlError("XML: a value holds a zero byte");
  return out;
}

bool StartsWithUtf16Or32Mark(std::string_view b) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  // The little-endian UTF-32 mark FF FE 00 00 is caught here by its first two bytes; the
  // big-endian one, 00 00 FE FF, is caught by the zero test below.
  if (b.size() >= 2 && ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE)))
    return true;
  // UTF-16 or UTF-32 without a mark: "<" followed or preceded by zero bytes.
  if (b.size() >= 4 && (at(0) == 0 || at(1) == 0)) return true;
  return false;
}

// The bytes of a character reference in the document's encoding: UTF-8,
// or the byte of an 8-bit code page ('?' when it has none).
std::string CharacterBytes(char32_t cp, XmlEncoding encoding) {
  auto byteOf = [&](const std::array<char32_t, 256>& table) {
    // The table index is the byte itself. U+0151 becomes byte 8B in code page 852 and F5 in
    // windows-1250.
    for (std::size_t i = 0; i < 256; ++i)
      if (table[i] == cp) return std::string(1, static_cast<char>(i));
    return std::string("?");
  };
  if (encoding == XmlEncoding::kCp852) return byteOf(kCp852ToUnicode);
  if (encoding == XmlEncoding::kWindows1250) return byteOf(kCp1250ToUnicode);
  // Encodings of class kOther come here as well and get UTF-8 bytes; U+0151 becomes C5 91.
  std::string out;
  platform::AppendUtf8(out, cp);
  return out;
}

// Resolves the five predefined entities and character references ("&#337;",
// "&#x151;") of a text or attribute value; a reference becomes bytes of the
// document's encoding. Anything else after '&' stays as it is.
std::string Unescape(std::string_view s, XmlEncoding encoding) {
  if (s.find('&') == std::string_view::npos) return std::string(s);
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t amp = s.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(s, i, amp - i);
    // Takes the nearest ';' however far off. In "a & b;" the text between is " b", which is no
    // reference, so the '&' is kept.
    std::size_t semi = s.find(';', amp + 1);
    std::string_view ref =
        semi == std::string_view::npos ? std::string_view() : s.substr(amp + 1, semi - amp - 1);
    std::string repl;
    if (ref == "lt") repl = "<";
    else if (ref == "gt") repl = ">";
    else if (ref == "amp") repl = "&";
    else if (ref == "quot") repl = "\"";
    else if (ref == "apos") repl = "'";
    else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // The digits must be used up to the end and fit 32 bits, so "&#12a;" and "&#;" stay as text.
      // Zero is refused because the result is stored as a zero-terminated string, and D800 to DFFF
      // because surrogates are not characters.
      if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && cp > 0 &&
          cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF))
        repl = CharacterBytes(static_cast<char32_t>(cp), encoding);
    }
    // An empty replacement means that no reference was recognized. Only the '&' is copied and the
    // search goes on right behind it, so in "&a&lt;" the second '&' is still resolved, giving
    // "&a<".
    if (repl.empty()) {
      out += '&';
      i = amp + 1;
    } else {
      out += repl;
      // Goes on behind the ';' without reading the replacement again: "&amp;lt;" becomes "&lt;"
      // and not "<".
      i = semi + 1;
    }
  }
  if (i < s.size()) out.append(s.substr(i));
  return out;
}

// Resolves the entities of every text and attribute below `root`, walking the
// tree without recursion (so no nesting depth can exhaust the stack), and
// returns the deepest element nesting met.
int UnescapeTree(pugi::xml_node root, XmlEncoding encoding) {
  // Counts the elements open above c, so an element directly below root has depth 0 and nesting 1.
  int depth = 0;
  int deepest = 0;
  pugi::xml_node c = root.first_child();
  while (c) {
    // Only texts and attribute values are resolved; in CDATA sections, comments and processing
    // instructions '&' is an ordinary character.
    if (c.type() == pugi::node_pcdata) {
      c.set_value(Unescape(c.value(), encoding).c_str());
    } else if (c.type() == pugi::node_element) {
      for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
        a.set_value(Unescape(a.value(), encoding).c_str());
      deepest = std::max(deepest, depth + 1);
      if (c.first_child()) {
        c = c.first_child();
        ++depth;
        continue;
      }
    }
    // Climbs until a node has a next sibling or lies directly below root. For <a><b/></a> the walk
    // goes down to b, climbs back to a and ends there with 2 as the deepest nesting.
    while (c && !c.next_sibling() && c.parent() != root) {
      c = c.parent();
      --depth;
    }
    c = c ? c.next_sibling() : pugi::xml_node();
  }
  return deepest;
}

// The number of elements from `n` up to the document, `n` included.
int ElementDepth(pugi::xml_node n) {
  // A root element gives 1 and the document 0. The cost grows with the depth, as each call walks
  // all the way up.
  int depth = 0;
  for (; n && n.type() == pugi::node_element; n = n.parent()) ++depth;
  return depth;
}

std::string TooDeep() {
  return "XML: elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
}

}  // namespace

// --- XmlNode ------------------------------------------------------------------

int XmlNode::Type() const {
  switch (Wrap(node_).type()) {
    case pugi::node_document: return kXmlDocumentNode;
    case pugi::node_element: return kXmlElement;
    case pugi::node_pcdata: return kXmlText;
    case pugi::node_cdata: return kXmlCData;
    case pugi::node_comment: return kXmlComment;
    case pugi::node_pi: return kXmlProcessingInstruction;
    // A declaration reports the same type as a processing instruction.
    case pugi::node_declaration: return kXmlProcessingInstruction;
    case pugi::node_doctype: return kXmlDocumentType;
    case pugi::node_null: return 0;
  }
  return 0;
}

std::string XmlNode::Name() const {
  pugi::xml_node n = Wrap(node_);
  switch (n.type()) {
    case pugi::node_document: return "#document";
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_doctype: {
      // pugixml keeps "name PUBLIC ..." as the value: the name is its first word.
      std::string_view v = n.value();
      std::size_t start = v.find_first_not_of(" \t\r\n");
      // A doctype value of white space only has no name.
      if (start == std::string_view::npos) return "";
      v.remove_prefix(start);
      return std::string(v.substr(0, v.find_first_of(" \t\r\n[")));
    }
    default:
      return n.name();
  }
}

std::string XmlNode::Value() const {
  pugi::xml_node n = Wrap(node_);
  switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
      return n.value();
    default:
      // An element has no value of its own: its text lies in child text nodes. A doctype gives ""
      // too, although Name reads its name from the pugixml value.
      return "";
  }
}

XmlNode XmlNode::FirstChild() const { return XmlNode(Wrap(node_).first_child().internal_object()); }
XmlNode XmlNode::NextSibling() const { return XmlNode(Wrap(node_).next_sibling().internal_object()); }
XmlNode XmlNode::Parent() const { return XmlNode(Wrap(node_).parent().internal_object()); }

// Compares with Name, so "#text" or "#comment" finds the first node of that kind, not only
// elements.
XmlNode XmlNode::Child(std::string_view name) const {
  for (XmlNode c = FirstChild(); c; c = c.NextSibling())
    if (c.Name() == name) return c;
  return {};
}

std::size_t XmlNode::AttributeCount() const {
  std::size_t k = 0;
  for (pugi::xml_attribute a = Wrap(node_).first_attribute(); a; a = a.next_attribute()) ++k;
  return k;
}

namespace {
// Attributes form a linked list, so each access walks from the first one; Attributes() collects
// them in a single pass. An index past the end gives a null attribute, whose name and value read
// as "".
pugi::xml_attribute NthAttribute(pugi::xml_node n, std::size_t index) {
  pugi::xml_attribute a = n.first_attribute();
  for (std::size_t i = 0; a && i < index; ++i) a = a.next_attribute();
  return a;
}
pugi::xml_attribute NamedAttribute(pugi::xml_node n, std::string_view name) {
  // The comparison is exact, letter case included, and the first match wins when a parsed element
  // repeats a name.
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return a;
  return {};
}
}  // namespace

std::vector<std::pair<std::string, std::string>> XmlNode::Attributes() const {
  std::vector<std::pair<std::string, std::string>> list;
  for (pugi::xml_attribute a = Wrap(node_).first_attribute(); a; a = a.next_attribute())
    list.emplace_back(a.name(), a.value());
  return list;
}

std::string XmlNode::AttributeName(std::size_t index) const {
  return NthAttribute(Wrap(node_), index).name();
}
std::string XmlNode::AttributeValue(std::size_t index) const {
  return NthAttribute(Wrap(node_), index).value();
}
bool XmlNode::HasAttribute(std::string_view name) const {
  return static_cast<bool>(NamedAttribute(Wrap(node_), name));
}
std::string XmlNode::Attribute(std::string_view name) const {
  return NamedAttribute(Wrap(node_), name).value();
}

// On an empty XmlNode this raises XmlError, since its type is neither document nor element.
XmlNode XmlNode::AppendElement(std::string_view name) {
  pugi::xml_node n = Wrap(node_);
  RequireWritableName(name, "element");
  if (n.type() == pugi::node_document) {
    // The document may hold comments and processing instructions beside its root, so only element
    // children are looked for.
    if (n.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }))
      throw XmlError("XML: the document already has a root element");
  } else if (n.type() != pugi::node_element) {
    throw XmlError("XML: an element can be added only to an element or the document");
  } else if (ElementDepth(n) >= kMaxXmlDepth) {
    throw XmlError(TooDeep());
  }
  pugi::xml_node c = n.append_child(pugi::node_element);
  // The copy supplies the terminating zero that a string_view need not have; the name check has
  // already excluded zero bytes inside the name.
  c.set_name(std::string(name).c_str());
  return XmlNode(c.internal_object());
}

XmlNode XmlNode::AppendText(std::string_view text) {
  pugi::xml_node n = Wrap(node_);
  if (n.type() != pugi::node_element) throw XmlError("XML: text can be added only to an element");
  // Each call adds a node of its own; a text directly before it is not extended.
  pugi::xml_node c = n.append_child(pugi::node_pcdata);
  c.set_value(NoNul(text).c_str());
  return XmlNode(c.internal_object());
}

XmlNode XmlNode::AppendCData(std::string_view text) {
  pugi::xml_node n = Wrap(node_);
  if (n.type() != pugi::node_element) throw XmlError("XML: CDATA can be added only to an element");
  pugi::xml_node c = n.append_child(pugi::node_cdata);
  c.set_value(NoNul(text).c_str());
  return XmlNode(c.internal_object());
}

XmlNode XmlNode::AppendComment(std::string_view text) {
  pugi::xml_node n = Wrap(node_);
  // The document is allowed too, so comments can stand beside the root element.
  if (n.type() != pugi::node_element && n.type() != pugi::node_document)
    throw XmlError("XML: a comment can be added only to an element or the document");
  pugi::xml_node c = n.append_child(pugi::node_comment);
  c.set_value(NoNul(text).c_str());
  return XmlNode(c.internal_object());
}

XmlNode XmlNode::AppendProcessingInstruction(std::string_view target, std::string_view data) {
  pugi::xml_node n = Wrap(node_);
  if (n.type() != pugi::node_element && n.type() != pugi::node_document)
    throw XmlError("XML: a processing instruction can be added only to an element or the document");
  RequireWritableName(target, "processing instruction");
  pugi::xml_node c = n.append_child(pugi::node_pi);
  c.set_name(std::string(target).c_str());
  c.set_value(NoNul(data).c_str());
  return XmlNode(c.internal_object());
}

void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
  pugi::xml_node n = Wrap(node_);
  if (n.type() != pugi::node_element) throw XmlError("XML: attributes belong to elements only");
  RequireWritableName(name, "attribute");
  // An existing attribute keeps its place and only its value changes; a new one goes to the end.
  pugi::xml_attribute a = NamedAttribute(n, name);
  if (!a) {
    a = n.append_attribute(std::string(name).c_str());
  }
  a.set_value(NoNul(value).c_str());
}

bool XmlNode::RemoveAttribute(std::string_view name) {
  pugi::xml_node n = Wrap(node_);
  pugi::xml_attribute a = NamedAttribute(n, name);
  // False when the node is empty or has no such attribute; nothing changes then.
  return a && n.remove_attribute(a);
}

// --- XmlDocument --------------------------------------------------------------

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined in this unit, where pugixml's document type is complete, as unique_ptr needs for
// deleting it.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
// A move hands over the heap tree itself, so handles into it stay usable through the new owner.
// The target's former tree is freed with its nodes, and a moved-from document has no tree left to
// ask for a node.
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// With pugixml's default flags, texts made up only of white space between elements do not enter
// the tree.
XmlDocument XmlDocument::Parse(std::string_view bytes) {
  XmlDocument d;
  const bool wide = StartsWithUtf16Or32Mark(bytes);
  // Entities are resolved afterwards, by the declared encoding.
  const unsigned flags = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_declaration |
                         pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
  // Bytes are taken as they stand (no conversion by the declared encoding):
  // only text in UTF-16 or UTF-32 is converted, to UTF-8.
  pugi::xml_parse_result r = d.doc_->load_buffer(bytes.data(), bytes.size(), flags,
                                                 wide ? pugi::encoding_auto : pugi::encoding_utf8);
  if (!r) {
    throw XmlError(std::string("XML: ") + r.description() + " at byte " + std::to_string(r.offset));
  }
  for (pugi::xml_node c = d.doc_->first_child(); c;) {
    // Fetched first, because remove_child destroys c and its link to the next node.
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_declaration) {
      d.version = c.attribute("version").value();
      d.encoding = c.attribute("encoding").value();
      d.standalone = c.attribute("standalone").value();
      d.doc_->remove_child(c);
    }
    c = next;
  }
  // pugixml also takes a sequence of elements; a document has one root.
  int roots = 0;
  for (pugi::xml_node c = d.doc_->first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ++roots;
  if (roots != 1) throw XmlError(roots == 0 ? "XML: no root element" : "XML: more than one root element");
  // The tree now holds UTF-8, whatever the declaration said. This must come before the next line,
  // which chooses the bytes of character references by this field.
  if (wide) d.encoding = "UTF-8";
  if (UnescapeTree(d.doc_->root(), ClassifyXmlEncoding(d.encoding)) > kMaxXmlDepth) throw XmlError(TooDeep());
  return d;
}

XmlNode XmlDocument::Node() const { return XmlNode(doc_->internal_object()); }

XmlNode XmlDocument::DocumentElement() const {
  // On a document without elements the result is an empty XmlNode.
  return XmlNode(doc_->document_element().internal_object());
}
