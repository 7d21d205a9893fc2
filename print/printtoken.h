// Reading the meta codes of a print-file line for page drawing.
//
// Older print files carry Epson ESC/P sequences instead of meta codes.
// ConvertEpsonCodes turns them into meta codes (page drawing does this; the
// raw roads send such sequences to the printer unchanged). NextPrintToken
// then cuts a line into tokens:
//   - plain text;
//   - ESC + code character (two bytes) for a meta code;
//   - ESC "(" n ";" w for a title box: n the title number (the first word of
//     the box's inner text, 0 when it is no number), w the inner text's
//     length, which is the width of the box in characters.
#pragma once

#include <string>

// Replaces, in this order and each pair everywhere before the next, FF, ESC M
// SI, ESC M, SI, ESC P DC2, ESC I NUL, ESC E, ESC F, ESC G, ESC H by the meta
// codes page break, pitch 162, pitch 96, pitch 132, pitch 80, pitch 80, bold
// on, bold off, bold on, bold off. `count` receives the number of
// replacements. True when anything was replaced or the line now holds ESC ESC
// anywhere; an empty line gives false and 0.
bool ConvertEpsonCodes(std::string& line, int& count);

// Cuts the next token off the front of `rest` into `token` (see above). A
// title box that is opened but never closed gives the two-byte token ESC "("
// and leaves its inner text as text. An empty `rest` gives an empty token.
void NextPrintToken(std::string& token, std::string& rest);
