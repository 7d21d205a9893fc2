// How a console cell looks on a Unicode terminal: the glyph of each code page
// 852 byte and the colours of each attribute byte.
//
// Bytes 32..126 and 128..255 show their code page 852 character. Bytes below
// 32 and byte 127 show the PC glyphs of those codes (0 blank, 1 '☺', 16 '►',
// 24..27 the arrows, 30 '▲', 127 '⌂' ...), so no byte below 32 ever goes to
// the terminal as a control character: a file name holding ESC shows '←'.
// The soft hyphen (0xF0), which terminals draw zero columns wide, shows as '-'.
#pragma once

#include "platform/utf8.h"

#include <cstdint>
#include <string>

namespace platform {

// The Unicode character shown for a code page 852 byte; always one column wide.
char32_t GlyphOf(std::uint8_t byte);

// Appends the UTF-8 form of GlyphOf(byte) to out.
void AppendGlyph(std::string& out, std::uint8_t byte);

// The code page 852 byte of a typed Unicode character, or -1 when the code page
// has none. Control characters are not asked here (the input decoder handles
// them); the PC glyphs map back to their bytes only through GlyphByte.
int Cp852ByteOf(char32_t cp);

// The byte whose glyph is cp (the inverse of GlyphOf), or -1.
int GlyphByte(char32_t cp);

// Attribute byte: bits 0-3 foreground (bit 3 bright), bits 4-6 background,
// bit 7 bright background. PC colour numbers are blue 1, green 2, red 4; ANSI
// ones are red 1, green 2, blue 4.
int AnsiColour(int pcColour);

// The SGR sequence that selects the colours of an attribute, from a reset:
// "\x1b[0;<fg>;<bg>m" with fg 30..37 or 90..97 and bg 40..47 or 100..107.
// A terminal of 8 colours (colours 8) has no bright colours of its own: a
// bright foreground is asked for with bold ("\x1b[0;1;<fg>;<bg>m", which such
// terminals show bright), a bright background becomes its normal colour
// (dark grey light grey, so that black text on it stays black on grey), and
// when the foreground then has the background's colour it is made bold, so
// text that was readable stays readable.
std::string SgrOf(std::uint8_t attr, int colours = 16);

}  // namespace platform
