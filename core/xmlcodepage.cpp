/*
 * Sorts a declared encoding name into one of four classes and picks by that class the conversion
 * between document bytes and code page 852. Both directions ask the same classifier, so an
 * encoding whose bytes pass unconverted on the way in passes unconverted on the way out.
 */
#include "core/xmlcodepage.h"

#include "core/codepage.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

XmlEncoding ClassifyXmlEncoding(std::string_view encoding) {
  const std::string e = Lower(encoding);
  // The whole name must match: "utf-8 " with a trailing blank is kOther and its bytes stay
  // unconverted.
  if (e.empty() || e == "utf-8" || e == "utf8") return XmlEncoding::kUtf8;
  if (e == "windows-1250" || e == "cp1250" || e == "x-cp1250") return XmlEncoding::kWindows1250;
  if (e == "ibm852" || e == "ibm-852" || e == "cp852" || e == "852") return XmlEncoding::kCp852;
  return XmlEncoding::kOther;
}

std::string XmlToCp852(std::string_view bytes, std::string_view encoding) {
  switch (ClassifyXmlEncoding(encoding)) {
    case XmlEncoding::kUtf8: return Utf8ToCp852(bytes);
    case XmlEncoding::kWindows1250: return AnsiToOemStr(bytes);
    default: return std::string(bytes);
  }
}

std::string Cp852ToXml(std::string_view text, std::string_view encoding) {
  switch (ClassifyXmlEncoding(encoding)) {
    case XmlEncoding::kUtf8: return Cp852ToUtf8(text);
    case XmlEncoding::kWindows1250: return OemToAnsiStr(text);
    default: return std::string(text);
  }
}
