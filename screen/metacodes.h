// Printer meta codes: the small printer-independent control language of print
// files.
//
// A print file is code page 852 text; a meta code is three bytes anywhere in a
// line: ESC ESC (0x1B 0x1B) and one code character. List writers put them into
// the files they write, and the printing library reads them back: as page
// breaks, fonts and title boxes when it draws pages, as the printer's own
// escape sequences when it prints raw, as RTF words in documents.
//
//   code  constant            meaning
//   '1'   PageBreakCode       page break
//   '2'   PitchCode80         pitch for 80 columns (pica)
//   '3'   PitchCode96         96 columns (elite)
//   '4'   PitchCode132        132 columns (condensed)
//   '5'   PitchCode162        162 columns (elite condensed)
//   '6'   PitchCode220        220 columns (widest)
//   '7'   PrinterResetCode    printer initialisation
//   '8'   BoldOnCode          bold on
//   '9'   BoldOffCode         bold off
//   'a'   DenseSpacingCode    dense line spacing
//   'b'   NormalSpacingCode   normal line spacing
//   'c'   LandscapeCode       landscape with dense spacing
//   '('   TitleOpenCode       opens a title box: ESC ESC ( n text ESC ESC )
//   ')'   TitleCloseCode      closes a title box
//
// Any other character after ESC ESC is a code without effect.
#pragma once

#include <string_view>

inline constexpr char kMetaEsc = '\x1b';
// The two bytes that start every meta code.
inline constexpr std::string_view kMetaPrefix = "\x1b\x1b";

inline constexpr std::string_view PageBreakCode = "\x1b\x1b" "1";
inline constexpr std::string_view PitchCode80 = "\x1b\x1b" "2";
inline constexpr std::string_view PitchCode96 = "\x1b\x1b" "3";
inline constexpr std::string_view PitchCode132 = "\x1b\x1b" "4";
inline constexpr std::string_view PitchCode162 = "\x1b\x1b" "5";
inline constexpr std::string_view PitchCode220 = "\x1b\x1b" "6";
inline constexpr std::string_view PrinterResetCode = "\x1b\x1b" "7";
inline constexpr std::string_view BoldOnCode = "\x1b\x1b" "8";
inline constexpr std::string_view BoldOffCode = "\x1b\x1b" "9";
inline constexpr std::string_view DenseSpacingCode = "\x1b\x1b" "a";
inline constexpr std::string_view NormalSpacingCode = "\x1b\x1b" "b";
inline constexpr std::string_view LandscapeCode = "\x1b\x1b" "c";
inline constexpr std::string_view TitleOpenCode = "\x1b\x1b" "(";
inline constexpr std::string_view TitleCloseCode = "\x1b\x1b" ")";

static_assert(PageBreakCode.size() == 3 && TitleCloseCode.size() == 3);
