// The XML writer: a document tree written as indented XML text.
//
// Layout: an element holding element children is written over several lines,
// each child on its own line, indented one unit a level; an element whose
// content holds text (or CDATA) anywhere is written on one line, its children
// inline: <name a="1">text<b/>more</name>, <name><b/>text</name>, so that
// what is read back is what was written. An element without children is
// written <name/>.
//
// Escapes: in attribute values and the declaration's values '"' is written
// "&quot;", '&' "&amp;" and '<' "&lt;"; in text '<' "&lt;", '>' "&gt;" and
// '&' "&amp;". All other bytes are written as they are. A processing
// instruction is written "<?target data?>".
//
// The document writer starts with the declaration
//     <?xml version="1.0" encoding="windows-1250"?>
// (the document's version, "1.0" when it has none; the encoding part only
// when the document has one), then an xml-stylesheet instruction when the
// document has a stylesheet type, then the document's children.
//
// Targets: a file by name (replaced whole: a temporary file renamed over it),
// a byte stream (lines end LF), and an open text file (lines end CR LF; with
// UTF-8 output switched on, every text is first converted from the Windows
// ANSI code page to code page 852 and then to UTF-8).
//
// Node types the writer does not write (attribute, entity, document,
// document type, document fragment, notation) write nothing and print their
// writer's name ("WriteDocumentType" ...) on the console (XmlConsoleLine).
//
// The switches below are the writer's, set for whatever is written next. A
// document whose switches were reset (XmlDocument::writerResetAt, as each
// TXMLDOC's document is when the object is made or cleared) is written with
// the defaults (two blanks, declaration on, no UTF-8 conversion) except for
// the switches set after that reset: so making, clearing or destroying one
// TXMLDOC never changes how another document is written.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/xmldom.h"

// An open text file as a writer target.
struct XmlTextFile {
  std::ostream& out;
};

// The indentation unit; an empty text restores the default of two blanks.
void SetXmlIndent(std::string_view unit);
const std::string& XmlIndent();
// Whether the document writer writes the XML declaration (default on).
void SetXmlDeclaration(bool on);
// Whether text written to an XmlTextFile is converted to UTF-8 (default off).
void SetXmlUtf8Output(bool on);
// A stamp for XmlDocument::writerResetAt: the switches set before it do not
// apply to that document.
std::uint64_t XmlWriterResetStamp();

// Writes the whole document into the file (replacing it). A file that cannot
// be written raises XmlIoError; the old file is then left as it was.
void SaveXmlDocument(const XmlDocument& doc, std::string_view fileName);
// Adds the whole document (declaration included) after the last byte of the
// file, or creates the file when there is none. The file is replaced whole,
// so a failure leaves it as it was; a file that exists but cannot be read
// raises XmlIoError and is never replaced.
void AppendXmlDocument(const XmlDocument& doc, std::string_view fileName);
void SaveXmlDocument(const XmlDocument& doc, XmlTextFile file);
void SaveXmlDocument(const XmlDocument& doc, std::ostream& stream);

// One node and its subtree, without declaration.
void SaveXmlElement(XmlNode element, std::string_view fileName);
void SaveXmlElement(XmlNode element, XmlTextFile file);
void SaveXmlElement(XmlNode element, std::ostream& stream);

// The text the stream target writes, as a string (for callers that store it
// themselves).
std::string XmlDocumentText(const XmlDocument& doc);
std::string XmlElementText(XmlNode element);
