// The calendar facts of a payroll year: its public holidays on weekdays and
// on rest days, the Saturdays that are working days, the weekdays that are
// rest days, and the holidays of the following year (which the new-year
// routines meet before the next edition exists). From them: the year's day
// string and the holiday tests.
//
// The routines work on a TYearCalendar, the tables of one edition; the 2025
// edition's is Year2025::Calendar, and the 2024 edition passes its own.
//
// Tables hold twelve "MMDD" slots; "0000" marks an empty slot and never
// matches. Dates are "YYYYMMDD" texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Payroll {

using TMonthDaySlots = std::array<std::string_view, 12>;

struct TYearCalendar {
  std::string_view Year;      // "2025"
  std::string_view NextYear;  // "2026"
  TMonthDaySlots WeekdayHolidays;          // holidays on Monday .. Friday
  TMonthDaySlots RestDayHolidays;          // holidays on Saturday or Sunday
  TMonthDaySlots WorkingSaturdays;         // Saturdays that are working days
  TMonthDaySlots BridgeRestDays;           // weekdays that are rest days
  TMonthDaySlots NextYearWeekdayHolidays;  // the following year's, Monday .. Friday
  TMonthDaySlots NextYearRestDayHolidays;  // the following year's, Saturday or Sunday
};

// One character per day of the year, element 0 being 1 January (day
// position 1): 'M' working day, 'P' rest day, 'U' public holiday on a
// weekday, 'X' beyond the year's last day (position 366 of a common year).
using TYearDayString = std::array<char, 366>;

// Saturdays and Sundays 'P', other days 'M'; then the weekday holidays 'U',
// the working Saturdays 'M' and the bridge days 'P', in that order. Holidays
// on rest days are 'P' already.
void BuildYearDayString(const TYearCalendar& cal, TYearDayString& days);

// A date of the following year is looked up (by its MMDD) in nextTable; a
// date of the edition's year in table; any other year is never a holiday.
bool IsDateInTables(const TYearCalendar& cal, std::string_view date, const TMonthDaySlots& table,
                    const TMonthDaySlots& nextTable);

// The used slots of a table (those above "0000").
std::int16_t UsedSlots(const TMonthDaySlots& table);

// Days of the year less its Saturdays and Sundays less the used slots of the
// weekday-holiday table. Working Saturdays and bridge days are not counted.
std::int16_t WorkingDaysOfYear(const TYearCalendar& cal);

}  // namespace Payroll
