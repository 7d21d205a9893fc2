// Code pages, letter case, Base64 and Hungarian collation.
//
// Texts inside the system are code page 852 bytes (platform/cp852.h). This
// module converts them to the Windows ANSI code page 1250 (what clipboard and
// registry values hold), to UTF-8 (XML, mail, file names on disk), to and from
// the code page 437 convention some old data and printers use for the
// Hungarian letters, and to accent-free capitals for search keys. It also
// upper- and lower-cases 852 text, encodes Base64, and compares texts in
// Hungarian alphabetical order.
//
// Every conversion goes through complete 256-entry tables to Unicode; a
// character that the target code page lacks becomes '?'.
#pragma once

#include <string>
#include <string_view>

// '2' when the console shows code page 852, '1' otherwise (then the screen
// layer shows text through Cp852To437). Our terminal layer always shows 852
// through its own table, so start-up sets '2'.
inline char DisplayCodePage = '2';

// Start-up step: sets DisplayCodePage from the console's code page number.
void StartDisplayCodePage(int consoleCodePage = 852);

// --- Letter case of code page 852 text ----------------------------------------

// Every letter of code page 852 upper- / lower-cased (all Hungarian letters
// included); other bytes, and letters without a partner in 852 (ß), unchanged.
std::string UpperCase852(std::string_view s);
std::string LowerCase852(std::string_view s);

// Case of one character, limited to the letter sets the system has always
// used: UpCase852 changes a..z and the 852 codes 81 82 8B 93 94 96 A0 A1 A2 A3
// FB; LowCase852 changes A..Z and 8A 8F 90 99 9A B5 D6 E0 E9 EB. Any other
// character is returned unchanged.
char UpCase852(char c);
char LowCase852(char c);

// Upper case in a printer's code-page setting: '1' the code page 437
// convention (í ó ú ő ű have no capitals there and stay), '2' code page 852.
// Other characters, and any other setting, get ASCII upper case (a..z only).
char UpCaseCp(char c, char setting);
std::string UpperCaseCp(std::string_view s, char setting);

// 852 ő ű Á Í Ó Ő Ú Ű to their code page 437 look-alikes (8B->93, FB->96,
// B5->8F, D6->A1, E0->A2, 8A->93, E9->A3, EB->96); other bytes unchanged.
std::string Cp852To437(std::string_view s);
// 437 ô û Å (93, 96, 8F) back to 852 ő ű Á; other bytes unchanged.
std::string Cp437To852(std::string_view s);

// Search-key form: the 33 accented codes of the 852 Hungarian letters, their
// 437 forms and a few further vowels become unaccented capitals; every other
// character gets ASCII upper case. "ŐRÜLT" -> "ORULT", "árvíztűrő" ->
// "ARVIZTURO".
std::string FoldToAsciiUpper(std::string_view s);

// --- ANSI (code page 1250) -----------------------------------------------------

// 852 text to ANSI. First the bytes 8F, 93, 95 (437 forms of Á, ő, ű in old
// data) become the 852 letters, the single-line box-drawing characters become
// '|' (B3 B4 C3), '-' (C1 C2 C4), '+' (C5), and the corners (BF C0 D9 DA) the
// multiplication sign; then each byte is converted. Characters 1250 lacks
// (double lines, shades, blocks) become '?'.
std::string OemToAnsiStr(std::string_view s);
// ANSI text to 852; characters 852 lacks (euro sign, quotation marks) become '?'.
std::string AnsiToOemStr(std::string_view s);

// ANSI upper / lower case of ANSI text (no code page conversion).
std::string UpperCaseCounted(std::string_view ansi);
std::string LowerCaseCounted(std::string_view ansi);

// Both 852 texts converted to ANSI and compared in locale order: by letters
// without accents and case first, then by accents, then by case (lower case
// first); -1, 0 or 1.
int CompareAnsiOrder(std::string_view a, std::string_view b);
// The same with both ANSI texts upper-cased first.
int CompareAnsiOrderNoCase(std::string_view a, std::string_view b);

// --- UTF-8 ----------------------------------------------------------------------

// 852 text to UTF-8; every byte has a counterpart, so the result is always
// valid UTF-8.
std::string Cp852ToUtf8(std::string_view s);
// UTF-8 to 852: a character 852 lacks becomes '?'; so does a sequence that
// is overlong, a surrogate or beyond U+10FFFF, a sequence interrupted before
// its last byte (the byte that interrupts it starts afresh), and each stray
// byte that cannot start a character. An incomplete sequence at the very end
// is dropped.
std::string Utf8ToCp852(std::string_view s);

// --- Base64 ---------------------------------------------------------------------

// Standard Base64 (A-Z a-z 0-9 + /, '=' padding, no line breaks).
std::string ToBase64(std::string_view data);
// Decodes length div 4 groups of four characters (extra characters at the end
// are ignored; shorter than 4 gives ""). '=' marks padding; a character outside
// the alphabet takes the value its position had in the previous group (0 in
// the first group).
std::string FromBase64(std::string_view text);

// --- Hungarian collation ----------------------------------------------------------

// Hungarian alphabetical order of 852 texts, the double letters CS GY LY NY SZ
// TY ZS counting as one letter each (in either case): -1, 0 or 1. Letters are
// A..Z (ASCII upper-cased) and the nine accented capitals; other characters,
// lower-case accented letters among them, compare by their codes.
int CompareHungarian(std::string_view a, std::string_view b);
