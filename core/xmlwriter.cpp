#include "core/xmlwriter.h"

#include <utility>

#include "core/codepage.h"
#include "core/xmlconsole.h"
#include "core/xmlfile.h"

namespace {

constexpr std::string_view kDefaultIndent = "  ";

struct Switches {
  std::string indentUnit{kDefaultIndent};
  bool declaration = true;
  bool utf8Output = false;
};

// The writer's switches and when each was last set.
struct WriterState {
  Switches now;
  std::uint64_t indentSetAt = 0;
  std::uint64_t declarationSetAt = 0;
  std::uint64_t utf8SetAt = 0;
  std::uint64_t clock = 0;
};

WriterState& CurrentWriter() {
  static WriterState s;
  return s;
}

const Switches& State() { return CurrentWriter().now; }

// The switches that apply to a document (see the header).
Switches SwitchesFor(const XmlDocument& doc) {
  const WriterState& w = CurrentWriter();
  if (doc.writerResetAt == 0) return w.now;
  Switches s;
  if (w.indentSetAt > doc.writerResetAt) s.indentUnit = w.now.indentUnit;
  if (w.declarationSetAt > doc.writerResetAt) s.declaration = w.now.declaration;
  if (w.utf8SetAt > doc.writerResetAt) s.utf8Output = w.now.utf8Output;
  return s;
}

// The escape sets. A reader turns line feeds, tabs and carriage returns of
// an attribute value into blanks, and a carriage return of text into a line
// feed: written as character references they read back as they were.
constexpr std::string_view kAttributeSpecials{"\"&<\n\t\r", 6};
constexpr std::string_view kTextSpecials = "<>&\r";

std::string_view Replacement(char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\n': return "&#10;";
    case '\t': return "&#9;";
    case '\r': return "&#13;";
    default: return {};
  }
}

bool IsTextLike(XmlNode n) { return n.Type() == kXmlText || n.Type() == kXmlCData; }

// One run of the writer: the text goes into `out`, to be handed to the
// target at the end.
class Writer {
 public:
  Writer(std::string& out, std::string_view lineEnd, bool convert, Switches switches)
      : out_(out), lineEnd_(lineEnd), convert_(convert), switches_(std::move(switches)) {}

  void Document(const XmlDocument& doc) {
    inText_ = false;
    indent_.clear();
    if (switches_.declaration) {
      Write("<?xml version=\"");
      WriteEscaped(doc.version.empty() ? std::string_view("1.0") : doc.version, kAttributeSpecials);
      Write("\"");
      if (!doc.encoding.empty()) {
        Write(" encoding=\"");
        WriteEscaped(doc.encoding, kAttributeSpecials);
        Write("\"");
      }
      WriteLine("?>");
    }
    if (!doc.stylesheetType.empty()) {
      Write("<?xml-stylesheet type=\"");
      WriteEscaped(doc.stylesheetType, kAttributeSpecials);
      Write("\" href=\"");
      WriteEscaped(doc.stylesheetHref, kAttributeSpecials);
      WriteLine("\"?>");
    }
    for (XmlNode c = doc.Node().FirstChild(); c; c = c.NextSibling()) Node(c);
  }

  void Element(XmlNode element) {
    inText_ = false;
    indent_.clear();
    Node(element);
  }

 private:
  void Write(std::string_view s) {
    if (convert_)
      out_ += Cp852ToUtf8(AnsiToOemStr(s));
    else
      out_ += s;
  }
  void WriteLine(std::string_view s) {
    Write(s);
    out_ += lineEnd_;
  }
  void WriteEscaped(std::string_view s, std::string_view specials) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (specials.find(s[i]) == std::string_view::npos) continue;
      Write(s.substr(run, i - run));
      Write(Replacement(s[i]));
      run = i + 1;
    }
    Write(s.substr(run));
  }

  // CDATA sections, processing instructions and comments: inline inside
  // text content, otherwise a line of their own.
  void WriteMarkup(const std::string& text) {
    if (inText_) {
      Write(text);
    } else {
      Write(indent_);
      WriteLine(text);
    }
  }

  void Node(XmlNode n) {
    switch (n.Type()) {
      case kXmlElement: ElementNode(n); break;
      case kXmlText: WriteEscaped(n.Value(), kTextSpecials); break;
      case kXmlCData: WriteMarkup("<![CDATA[" + n.Value() + "]]>"); break;
      case kXmlEntityRef: Write("&" + n.Name() + ";"); break;
      case kXmlProcessingInstruction: {
        std::string data = n.Value();
        WriteMarkup("<?" + n.Name() + (data.empty() ? "" : " " + data) + "?>");
        break;
      }
      case kXmlComment: WriteMarkup("<!--" + n.Value() + "-->"); break;
      case kXmlAttribute: XmlConsoleLine("WriteAttribute"); break;
      case kXmlEntity: XmlConsoleLine("WriteEntity"); break;
      case kXmlDocumentNode: XmlConsoleLine("WriteDocument"); break;
      case kXmlDocumentType: XmlConsoleLine("WriteDocumentType"); break;
      case kXmlDocumentFragment: XmlConsoleLine("WriteDocumentFragment"); break;
      case kXmlNotation: XmlConsoleLine("WriteNotation"); break;
      default: break;
    }
  }

  void ElementNode(XmlNode n) {
    if (!inText_) Write(indent_);
    const std::string name = n.Name();
    Write("<" + name);
    for (const auto& [attrName, attrValue] : n.Attributes()) {
      Write(" " + attrName + "=\"");
      WriteEscaped(attrValue, kAttributeSpecials);
      Write("\"");
    }
    XmlNode first = n.FirstChild();
    if (!first) {
      if (inText_)
        Write("/>");
      else
        WriteLine("/>");
      return;
    }
    const bool outerInText = inText_;
    // Content that holds text anywhere is written as it stands, from its
    // first child on: a line end or indentation written before a later text
    // would become part of that text when the file is read again, and grow
    // at every save.
    bool mixed = false;
    for (XmlNode c = first; c && !mixed; c = c.NextSibling()) mixed = IsTextLike(c);
    if (inText_ || mixed)
      Write(">");
    else
      WriteLine(">");
    const std::string& unit = switches_.indentUnit;
    indent_ += unit;
    if (mixed) inText_ = true;
    for (XmlNode c = first; c; c = c.NextSibling()) Node(c);
    if (indent_.size() >= unit.size()) indent_.resize(indent_.size() - unit.size());
    if (!inText_) Write(indent_);
    inText_ = outerInText;
    if (inText_)
      Write("</" + name + ">");
    else
      WriteLine("</" + name + ">");
  }

  std::string& out_;
  std::string_view lineEnd_;
  bool convert_;
  Switches switches_;
  bool inText_ = false;
  std::string indent_;
};

// The text of a document; `textFile` for the text-file target, whose lines
// end CR LF and which converts to UTF-8 when that switch is on.
std::string DocumentText(const XmlDocument& doc, bool textFile) {
  Switches switches = SwitchesFor(doc);
  std::string text;
  const bool convert = textFile && switches.utf8Output;
  Writer(text, textFile ? "\r\n" : "\n", convert, std::move(switches)).Document(doc);
  return text;
}

std::string ElementText(XmlNode element, bool textFile) {
  std::string text;
  const bool convert = textFile && State().utf8Output;
  Writer(text, textFile ? "\r\n" : "\n", convert, State()).Element(element);
  return text;
}

void Replace(std::string_view fileName, std::string_view text) {
  if (int res = XmlReplaceFile(fileName, text); res != 0) throw XmlIoError(res, std::string(fileName));
}

}  // namespace

void SetXmlIndent(std::string_view unit) {
  WriterState& w = CurrentWriter();
  w.now.indentUnit = unit.empty() ? std::string(kDefaultIndent) : std::string(unit);
  w.indentSetAt = ++w.clock;
}
const std::string& XmlIndent() { return State().indentUnit; }
void SetXmlDeclaration(bool on) {
  WriterState& w = CurrentWriter();
  w.now.declaration = on;
  w.declarationSetAt = ++w.clock;
}
void SetXmlUtf8Output(bool on) {
  WriterState& w = CurrentWriter();
  w.now.utf8Output = on;
  w.utf8SetAt = ++w.clock;
}
std::uint64_t XmlWriterResetStamp() { return ++CurrentWriter().clock; }

std::string XmlDocumentText(const XmlDocument& doc) { return DocumentText(doc, false); }
std::string XmlElementText(XmlNode element) { return ElementText(element, false); }

void SaveXmlDocument(const XmlDocument& doc, std::string_view fileName) {
  Replace(fileName, XmlDocumentText(doc));
}

void AppendXmlDocument(const XmlDocument& doc, std::string_view fileName) {
  std::string old;
  int res = XmlReadFile(fileName, old);
  if (res != 0 && res != 2) throw XmlIoError(res, std::string(fileName));
  Replace(fileName, old + XmlDocumentText(doc));
}

void SaveXmlDocument(const XmlDocument& doc, XmlTextFile file) {
  file.out << DocumentText(doc, true);
  if (!file.out) throw XmlIoError(101, "");
}

void SaveXmlDocument(const XmlDocument& doc, std::ostream& stream) { stream << XmlDocumentText(doc); }

void SaveXmlElement(XmlNode element, std::string_view fileName) {
  Replace(fileName, XmlElementText(element));
}

void SaveXmlElement(XmlNode element, XmlTextFile file) {
  file.out << ElementText(element, true);
  if (!file.out) throw XmlIoError(101, "");
}

void SaveXmlElement(XmlNode element, std::ostream& stream) { stream << XmlElementText(element); }
