// Code page conversion of XML names and values by a document's declared
// encoding. The XML tree keeps the bytes of the file; the system works in
// code page 852; these two functions are the crossing, always explicit.
//
//   declared encoding                          conversion
//   "" or UTF-8 ("utf-8", "utf8")              852 <-> UTF-8 ('?' for what 852 lacks)
//   windows-1250 ("cp1250", "x-cp1250")        852 <-> Windows ANSI (OemToAnsiStr)
//   IBM852 ("cp852", "ibm-852", "852")         none
//   anything else (US-ASCII, ...)              none
// Encoding names are compared without regard to letter case.
#pragma once

#include <string>
#include <string_view>

enum class XmlEncoding { kUtf8, kWindows1250, kCp852, kOther };

XmlEncoding ClassifyXmlEncoding(std::string_view encoding);

// Document bytes to code page 852.
std::string XmlToCp852(std::string_view bytes, std::string_view encoding);
// Code page 852 to document bytes.
std::string Cp852ToXml(std::string_view text, std::string_view encoding);
