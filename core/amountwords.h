// Amounts written in Hungarian words, as payment documents show them.
//
// The whole forints become one word chain followed by " Ft", the fillér
// (hundredths) a second chain followed by " Fillér"; a negative amount gets
// "MINUSZ " in front. Results are code page 852 bytes.
#pragma once

#include <string>
#include <string_view>

// The words of a digit string (12 digits for forints, 2 for fillér): hundreds
// as "száz", "tizen"/"huszon" before units, "ezer", "millió", "milliárd" after
// a non-zero group, and "-" before the last group when |X| > 1000 and that
// group is not 000. X is the whole amount, used only for the hyphen. Leading
// zeros are skipped; all zeros give "nulla". A character that is not a digit
// counts as '0'. More than twelve digits throw std::out_of_range.
std::string NumberWords(std::string_view digits, long double x);

// The amount in words. The amount is first rounded to whole fillér (halves
// away from zero), so 12.999 is "Tizenhárom Ft". The fillér text follows the
// forint text after a blank and appears only when the fillér are not zero:
// 1234.05 is "Egyezer-kettöszázharmincnégy Ft öt Fillér". The first letter is
// upper-cased when it is an ASCII letter (an accented one stays as it is).
// "MINUSZ " stands in front of a negative amount that does not round to 0.
// The range is up to 999 999 999 999.99 forints: an amount that rounds
// outside it (and one that is no number) throws std::out_of_range.
std::string AmountInWords(long double x);
