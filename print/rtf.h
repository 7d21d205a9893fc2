// Print files turned into RTF documents.
//
// The document opens as an A4 page in a word processor: a fixed-pitch font
// narrowed by a character scale so that the widest line fits, bold and page
// breaks from the meta codes, and title boxes turned into centred italic
// titles between tab stops. Lines end with CR LF:
//
//   1  {\rtf1\ansi\ansicpg1250\uc1 \deff0\deflang1038\deflangfe1038
//   2  {\fonttbl{\f0\fmodern\fcharset238\fprq1 Courier New;}
//   3  {\f1\fswiss\fprq2 Helv;}}
//   4  \margl1050\margr670\margt670\margb670\paperh16838\paperw11916
//   5  {\fs19\sl214\charscalex<S>\viewscale<V>
//   6  one line per text line: the converted line and "\par"
//   7  }}
//
// S = trunc(89 / width * 100), at most 110; V = trunc(100 / S * 100), at
// least 100 (both 100 for a width of 0 or less). Meta codes become words:
// page break "\page " (none on the file's last line), bold "\b " and
// "\b0 ", a title box the tab stops and the title; every other code is
// dropped. The text's own '\', '{' and '}' are written "\\", "\{", "\}"
// so that a line like "C:\BER" cannot break the document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The line width the scale was last computed for (at least 89).
std::int32_t& RtfWidth();

// Writes an RTF file (852 names) from a print file. width 0: measured (the
// longest line without its meta codes). ansi: text converted to code page
// 1250, else kept and cut to 255 characters. titles: the ';'-separated
// titles of the title boxes (852). A name without '.' gets ".txt" (the text
// file) or ".rtf" (the RTF file). False for an empty RTF name, a missing
// text file (reported: "<name> nincs!" and "Hibakód:<I/O result>") or an
// RTF file that cannot be written (not reported). The file is written whole
// or not at all.
bool TextToRtf(std::string_view textFile, std::string_view rtfFile, std::int32_t width, bool ansi,
               std::string_view titles);

// Line 5 for a width; sets RtfWidth.
std::string RtfScaleLine(std::int32_t width);

// The words of a title box at 1-based column pos of `boxWidth` columns:
// "\tqc\tx<centre>\tqr\tx<right>\tab\f1\i\fs17 " + title +
// "\tab\tab\f0\i0\fs19 ", with unit = trunc(10196 / RtfWidth) twips a
// column, centre = trunc((pos - 1) * unit + boxWidth * unit / 2) and right
// = (pos - 1 + boxWidth) * unit. The title is escaped (as text); the rest
// are RTF words.
std::string RtfTitle(std::int32_t pos, std::string_view title, std::int32_t boxWidth);

// Text made safe inside an RTF group: '\' '{' '}' escaped.
std::string RtfEscape(std::string_view text);
