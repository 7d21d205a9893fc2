// Number formatting, rounding and parsing.
//
// Every number the system shows, prints or writes into a text field goes
// through FormatPicture; every amount is rounded by RoundDecimals; numbers
// typed by a user or read from a text file are parsed here. Texts are code
// page 852 bytes (only ASCII matters here). Numbers are read and written
// independently of any locale: '.' is always the decimal point of RealToStr.
//
// "extended" values are long double (the 80-bit x87 type on x86-64): where the
// rounding examples depend on it, double and extended steps are kept apart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A picture mask of FormatPicture:
//   '#'  a digit position; a leading zero shows as a blank
//   '@'  a digit position; a leading zero (or a blank) shows as '0'
//   ',' '.' ':'  separators. The last separator followed by digit positions is
//        the decimal point. A last separator with no digit position after it is
//        dropped and the number gets no decimals ("###.###.###." groups
//        thousands). Other separators stay as literals and turn blank when the
//        position before them is blank.
//   '+' '-'  the sign position (the first '+', else the first '-'): '+' shows
//        '+' for positive numbers, '-' a blank; negative numbers show '-'.
//   Other characters above '"' stay; blanks, '!' and '"' are skipped.
using TPictureMask = std::string;

// X formatted by the mask. Rounds halves away from zero. A number that does
// not fit comes out as its integer (rounded) text right-aligned in the mask's
// width (one less when the mask ends with ',' or '.'), wider when needed. A
// negative number without a sign position gives up the first mask position to
// the sign. A value that rounds to zero never shows a minus sign ("###" with
// -0.4 gives "  0"). A mask without digit positions is returned as it stands
// (with the sign placed). Example: "###.###,##" with 1234.5 is "  1.234,50".
std::string FormatPicture(std::string_view mask, long double x);

// X multiplied by 10 N times (N > 0) or divided by 10 -N times (N < 0), one
// step at a time; each intermediate result is rounded to a double.
double Scale10(double x, std::int16_t n);
// The same in extended precision.
long double Scale10Ext(long double x, std::int16_t n);

// X rounded to N decimals, halves away from zero; N may be negative (tens,
// hundreds ...). Scales by Scale10, adds or subtracts 0.5 exactly (in extended
// precision), truncates and scales back. 0 stays 0, and a result of zero is
// always +0. RoundDecimals(0.125, 2) = 0.13, RoundDecimals(1250, -2) = 1300.
double RoundDecimals(double x, std::int16_t n);
// The same in extended precision throughout.
long double RoundExtended(long double x, std::int16_t n);

// 10^N times (X / 10^N rounded to an integer, ties to the even integer).
// Powers of ten are exact; the quotient is not cut to 32 bits.
double RoundToPower10(double x, std::int8_t n);

// X rounded by RoundExtended to D decimals, written in fixed point with exactly
// D decimals and '.' as the point, no leading blanks; D <= 0 gives no point
// (a negative D rounds to tens, hundreds ...). No '-' on a zero result. At
// most 18 significant digits (the extended type's precision); the places
// after them are written as '0', never as binary noise.
std::string RealToStr(long double x, std::int16_t d);

// The shortest plain decimal text of X after rounding to 5 decimals:
// 12.5 -> "12.5", 5 -> "5", 0.1 + 0.2 -> "0.3", 1.000001 -> "1".
std::string RealToText(long double x);

// N in decimal digits, '-' in front when negative.
std::string IntToText(std::int32_t n);

// IntToText(N) with '0' put in front until it is Width characters long; a
// negative number gets the zeros before its '-' (-5, 3 -> "0-5"). Never cut.
std::string IntToStrZero(std::int32_t n, std::int16_t width);

// Integer reading (all three below): leading blanks and tabs skipped, an
// optional '+' or '-', then decimal digits or '$' (hexadecimal), '%' (binary),
// '&' (octal) and digits of that base; the whole rest must be used up. Decimal
// values up to 2147483647 (-2147483648 with '-'); other bases up to 32 bits,
// taken as two's complement.

// Trailing blanks removed, then read; the low 16 bits of the value (65535 ->
// -1). 0 for an empty or invalid text.
std::int16_t TextToInt16(std::string_view s);

// Trailing blanks removed, then read. True with V = the value (low 16 bits);
// false with V = the 1-based position of the character that stopped the
// reading (one past the end when the text ended too early): "1x" -> 2.
bool TryTextToInt16(std::string_view s, std::int16_t& v);

// Read as it stands (trailing blanks make it invalid); 0 when invalid.
std::int32_t TextToInt32(std::string_view s);

// The number in a fixed-width field: the first ',' becomes the decimal point;
// leading characters are dropped up to the first '-', '.' or digit; the first
// '+' (else the first '-') anywhere gives the sign and is removed; the rest
// must be a plain real ([digits][.digits][e[sign]digits]), else the result is
// 0. "  -1234,5" and "1234,5-" give -1234.5, "Ft 12" gives 12, "1.234,5" 0.
double ParseNumber(std::string_view field);
double ParseNumber(const char* buf, std::int16_t len);
// The same in extended precision; also turns the first ':' into the point.
long double ParseNumberExt(std::string_view field);
long double ParseNumberExt(const char* buf, std::int16_t len);

// A picture mask of Width '#' positions: a ',' before Decimals decimal places
// (when 0 < Decimals < Width), '-' in the first position when Signed, and
// with Grouping a '.' between groups of three integer digits (with no
// decimals, a final '.' as well). (true, 11, 0, false) -> "###.###.###.",
// (true, 10, 2, false) -> "###.###,##", (false, 6, 2, true) -> "-##,##".
std::string BuildNumberMask(bool grouping, std::int16_t width, std::int16_t decimals, bool isSigned);

// Turns grouping separators into digit positions. P := the last '.' or ','.
// When P is the last character it becomes '.' and every blank, ',' and '.'
// before it becomes '#'; otherwise it becomes ',' and every blank and '.'
// before it becomes '#'. A mask without '.' or ',' is returned unchanged.
std::string NormalizeNumberMask(std::string_view mask);

// The larger / smaller of two values; B when they are equal.
double MaxReal(double a, double b);
double MinReal(double a, double b);
std::int32_t MaxInt32(std::int32_t a, std::int32_t b);
std::int32_t MinInt32(std::int32_t a, std::int32_t b);
