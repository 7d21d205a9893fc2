// The character set the terminal reads and writes.
//
// Cells hold code page 852 bytes; each is shown as its glyph (glyphs.h). A
// UTF-8 terminal gets the glyph's UTF-8 form and sends typed characters in
// UTF-8. A terminal of a single-byte set (a Latin-2 terminal under
// hu_HU.ISO-8859-2, a CP1250 one) gets the glyph in its own set, and its
// typed bytes 128..255 are read back as 852 bytes. A glyph the set lacks is
// shown by a look-alike from ASCII, so every glyph the screen draws has one:
// frame lines as '-', '=' and '|', corners and crossings as '+', arrows and
// triangles as '^', 'v', '<', '>', the close box and scroll thumb '■' as 'x',
// the half blocks of the buttons' shadows as blanks (the shadow's colour
// stays), shades as '.', ':' and '#', the other pictures of the low codes as
// '*', and anything else as '?'.
//
// The set is the one of the locale (LC_CTYPE from the environment), converted
// with iconv once at start-up into two tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct TerminalCharset {
  bool utf8 = true;
  // The bytes sent for the glyph of each 852 byte.
  std::array<std::string, 256> out;
  // The 852 byte of each typed byte 128..255 (index byte - 128), -1 for none;
  // not used while utf8.
  std::array<std::int16_t, 128> in{};
};

TerminalCharset Utf8Charset();

// The set named codeset (as nl_langinfo gives it: "ISO-8859-2", "CP1250").
// UTF-8, a set iconv does not know, and a multi-byte set give Utf8Charset().
TerminalCharset CharsetNamed(std::string_view codeset);

// The character set of the locale the environment selects for LC_CTYPE
// (the program's own locale is not changed).
std::string LocaleCodeset();

// What a glyph the terminal's set lacks is shown as (ASCII).
char GlyphLookAlike(char32_t cp);

}  // namespace platform
