// String, field and word helpers over code page 852 texts.
//
// Small pure functions the whole system uses to pad, trim and centre texts, to
// move texts into the fixed-width character fields of records, to split texts
// into separated fields and blank-separated words, to cut columns out of
// fixed-column text lines by a header line, and to test a value against a list
// filter; plus the scrambled-string pair. Positions in the comments are
// 1-based, as the texts' users count them. "Blank" is character 32 only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// --- Padding, trimming, centring ---------------------------------------------------

// n copies of c; "" for n < 0; at most 255 characters.
std::string StringOfChar(char c, int n);
// s followed by copies of c up to exactly n characters, cut to its first n
// characters when longer; "" when n < 1.
std::string PadRight(std::string_view s, int n, char c = ' ');
// s without trailing blanks, preceded by copies of c up to n characters, cut
// to its first n characters when longer; "" when n < 1. ("12   ", 5, '0') ->
// "00012".
std::string PadLeft(std::string_view s, int n, char c = ' ');
// s without trailing blanks.
std::string TrimRight(std::string_view s);
// s without trailing, then without leading blanks.
std::string TrimBoth(std::string_view s);
// s without trailing blanks (length L) centred in width: (width - L) div 2
// blanks before, the rest after; s without trailing blanks when L >= width.
std::string CenterText(std::string_view s, int width);
// width copies of c with s written over them from position
// (width - length(s)) div 2 + 1; s unchanged when it is at least width long.
std::string CenterPad(std::string_view s, char c, int width);
// mask with each '#' or '@' replaced by the next character of text, by a
// blank once text is used up; other characters stay. ("####.##.##",
// "20250131") -> "2025.01.31".
std::string FillMask(std::string_view mask, std::string_view text);

// Writes s into a record's fixed character field dest[0..len] (len is the
// highest index, so the field has len + 1 bytes): the field is filled with
// blanks, then the first min(length(s), len + 1) characters are copied. No
// terminating zero. Nothing happens for len < 0.
void StoreCharArray(std::string_view s, char* dest, int len);

// s with every character other than '0'..'9' removed.
std::string DigitsOnly(std::string_view s);
// s with every c removed.
std::string RemoveChar(std::string_view s, char c);
// Each character of s found in from (first occurrence, position p) becomes
// to[p], or is deleted when to is shorter than p; other characters stay.
std::string TranslateChars(std::string_view s, std::string_view from, std::string_view to);
// s between double quotes; "" gives two double quotes.
std::string QuoteArg(std::string_view s);
// Line breaks for the message box: unless width >= length(s), s is cut into
// whole spans of width characters from the left and the last blank of each
// whole span becomes a zero character (the break); a span without a blank,
// and the characters after the last whole span, stay. width < 1 leaves s.
std::string BreakAtBlanks(std::string_view s, int width);
// "Igen" for true, "Nem" for false.
std::string YesNoText(bool b);

// Heap copies of short texts, for lists that keep texts by reference.
using ShortStringRef = std::unique_ptr<std::string>;
// A heap copy of s, cut to 255 characters.
ShortStringRef NewShortString(std::string_view s);
// Frees a copy made by NewShortString and empties p; an empty p is ignored.
void DisposeShortString(ShortStringRef& p);
// The zero-terminated text p (nullptr gives ""), cut to 255 characters.
std::string PCharToShort(const char* p);
// A zero-terminated heap copy of s.
std::unique_ptr<char[]> NewPChar(std::string_view s);

// --- Fields and words --------------------------------------------------------------

// The n-th field (1-based; n <= 1 gives the first) of s split at every sep;
// fields may be empty, the last runs to the end; "" when s has fewer than n
// fields. ("a;b;;d", ';', 4) -> "d".
std::string NthField(std::string_view s, char sep, int n);
std::string NthFieldAnsi(std::string_view s, char sep, int n);
// 0 for ""; else 1 + the number of sep characters in s.
int FieldCount(std::string_view s, char sep);
int FieldCountAnsi(std::string_view s, char sep);

// The n-th word of the first 255 characters of text: words are separated by
// runs of blanks; a double quote before a word's first blank starts a quoted
// stretch that runs to the next double quote, keeps its blanks and loses its
// quotes (without a closing quote the word ends at the next blank). "" when
// text has fewer words or n < 1. a "b c" d -> a / b c / d.
std::string NthWord(std::string_view text, int n);
// The number of words: the first k for which NthWord(k + 1) is "".
int WordCount(std::string_view text);
// Position of word in line as a whole word: the first occurrence when it is
// a whole word (starting the line or after a blank, ending the line or before
// a blank); otherwise the next occurrence after it, whole word or not (the
// heading rows of lists are built so that this finds the heading); 0 when
// there is none or word is "".
int FindWordPos(std::string_view word, std::string_view line);
// The text of line under the n-th heading of header (from the heading's
// position to just before the next heading's, or to the end of line after the
// last heading), without trailing blanks; "" when header has no n-th word.
std::string ExtractColumn(std::string_view header, std::string_view line, int n);
// The columns of a fixed-column line (one per word of header) joined by sep.
std::string ColumnsToFields(std::string_view header, char sep, std::string_view line);
// The reverse: the sep-separated fields of line placed in the columns of
// header (blank-padded or cut to each heading's position).
std::string FieldsToColumns(std::string_view header, char sep, std::string_view line);

// The list filter: list holds ','-separated items, each one value or a range
// lo-hi (an item with exactly one '-'). An empty value is in every list.
// Numeric: value and items read as numbers (0 when not a number). Text: value
// and items compared on the shorter of their lengths (so "CICA" is within
// "C-E"), upper-cased with UpperCase852 unless caseSensitive. An empty item
// (as after a stray comma) reads as 0, and as text it begins every value, so
// it matches 0 and every text.
bool ValueInList(std::string_view value, std::string_view list, bool numeric, bool caseSensitive);

// --- Scrambled strings -------------------------------------------------------------

// Writes s (cut to 255 characters) to the open file fd as a length byte and
// the characters, each byte at position i (the length byte is position 0)
// combined by exclusive-or with (i OR kScrambleMask). Throws std::system_error
// when the write fails.
void WriteScrambledString(int fd, std::string_view s);
// Reads a string written by WriteScrambledString. Throws std::system_error
// when the read fails or the file ends early.
std::string ReadScrambledString(int fd);
inline constexpr unsigned char kScrambleMask = 0x5A;
