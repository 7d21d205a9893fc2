// Date texts and calendar arithmetic (Gregorian calendar).
//
// Dates travel as digit texts, never as binary dates: record fields hold
// eight digits YYYYMMDD, payroll periods four digits YYMM (day 1 implied) and
// older inputs six digits YYMMDD. A two-digit year above CenturyPivot belongs
// to the 1900s, otherwise to the 2000s ("36" is 1936, "35" is 2035). Records
// use "00000000" (year 0, before the calendar start) and blanks for "no date"
// and for an open end.
//
// Day numbers count days since 1 January 1600 (day 0, a Saturday).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A date text of 4, 6 or 8 digits.
using TDateStr = std::string;

inline constexpr int CenturyPivot = 35;

// 4, 6 or 8 when D is exactly that many characters, all digits; else 0.
std::int16_t DateKind(std::string_view d);

// "19" when the first two characters, read as an integer, are above 35;
// otherwise "20" (also when they are not a number).
std::string CenturyPrefix(std::string_view d);

// Parts of a date text, read by length (the digits are not checked; a part
// that is not a number reads as 0):
//   YearOf:  8 characters: the first four; 4 or 6: CenturyPrefix + the first
//            two; other lengths 0.
//   MonthOf: characters 5-6 of 8, 3-4 of 4 or 6; other lengths 0.
//   DayOf:   characters 7-8 of 8, 5-6 of 6; 1 for any other length.
std::int16_t YearOf(std::string_view d);
std::int16_t MonthOf(std::string_view d);
std::int16_t DayOf(std::string_view d);

// Divisible by 4 and either not by 100 or by 400 (year 0 is a leap year).
bool IsLeapYear(std::int16_t year);

// Days since 1600-01-01; 0 for a year before 1600. Month and day are not
// checked: day 31 of February counts as 3 days into March, month 13 as
// January of the next year, month 0 as January, day 0 as the day before the
// month's first.
std::int32_t DayNumber(std::string_view d);

// DayNumber(A) - DayNumber(B); 0 when either text is not 6 or 8 characters
// long (a 4-digit YYMM text gives 0).
std::int32_t DaysBetween(std::string_view a, std::string_view b);

// DateKind != 0, year >= 1600, month 1..12, day 1..the month's length. A YYMM
// text counts as day 1.
bool IsValidDate(std::string_view d);

// The length of D's month; 0 when DateKind(D) = 0 or the month is not 1..12.
std::int16_t DaysInMonth(std::string_view d);

// 366 when DateKind(D) != 0 and D's year is a leap year, else 365.
std::int16_t DaysInYear(std::string_view d);

// The date N days later (earlier for N < 0) in D's own form (8, 6 or 4
// digits; a 4-digit result is the YYMM of that day). D unchanged when it is
// not a date text, or when the result would lie before 1600-01-01 or after
// 9999-12-31. "00000000" counts as day 0: plus 5 days is "16000106".
TDateStr AddDays(std::string_view d, std::int16_t n);

// An 8-digit date moved by N months; the day is kept even when the new month
// is shorter (20250131 + 1 month is 20250231).
TDateStr AddMonths(std::string_view d, std::int16_t n);

// An 8-digit date moved by N years (a negative year becomes 0); month and day
// kept (20240229 + 1 year is 20250229).
TDateStr AddYears(std::string_view d, std::int16_t n);

// 0 Sunday, 1 Monday .. 6 Saturday; 7 when D is not a valid date.
std::uint8_t WeekdayOf(std::string_view d);

// How many times the weekday (1 Monday .. 6 Saturday, 0 or 7 Sunday) occurs
// in the year given as four digits.
std::int16_t CountWeekdayInYear(std::string_view year, std::int16_t weekday);
