// The age limits of the young people's income-tax allowances, by month.
//
// The period of a test: 6 or 8 characters give their first six ("YYYYMM");
// 4 characters ("YYMM") give "2025" + the month when they begin with "25",
// else the century of the two digits followed by them; any other length
// makes the test false. Years and months are characters 1-4 and 5-6 read as
// numbers.
#pragma once

#include <string_view>

namespace Year2025 {

// Age := period year - birth year, less 1 when the period's month minus the
// birth month is below 1; 0 <= age < 25. Holds up to and including the month
// of the 25th birthday.
bool IsUnder25(std::string_view birthDate, std::string_view period);
// False for flag "I" and when IsUnder25 holds; else the age computed the same
// way for January of the period's year is 0..29.
bool IsUnder30(std::string_view birthDate, std::string_view flag, std::string_view period);

}  // namespace Year2025
