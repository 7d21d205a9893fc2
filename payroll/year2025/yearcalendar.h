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

namespace Year2025 {

using Payroll::TMonthDaySlots;
using Payroll::TYearDayString;

inline constexpr TMonthDaySlots WeekdayHolidays = {"0101", "0418", "0421", "0501", "0609", "0820",
                                                   "1023", "1225", "1226", "0000", "0000", "0000"};
inline constexpr TMonthDaySlots RestDayHolidays = {"0315", "0420", "0608", "1101", "0000", "0000",
                                                   "0000", "0000", "0000", "0000", "0000", "0000"};
inline constexpr TMonthDaySlots WorkingSaturdays = {"0517", "1018", "1213", "0000", "0000", "0000",
                                                    "0000", "0000", "0000", "0000", "0000", "0000"};
inline constexpr TMonthDaySlots BridgeRestDays = {"0502", "1024", "1224", "0000", "0000", "0000",
                                                  "0000", "0000", "0000", "0000", "0000", "0000"};
// The name the work calendar and the opener use for the bridge days.
inline constexpr const TMonthDaySlots& TransferredRestDays = BridgeRestDays;
inline constexpr TMonthDaySlots NextYearWeekdayHolidays = {"0101", "0403", "0406", "0501", "0525", "0820",
                                                           "1023", "1225", "0000", "0000", "0000", "0000"};
inline constexpr TMonthDaySlots NextYearRestDayHolidays = {"0315", "0405", "0524", "1101", "1226", "0000",
                                                           "0000", "0000", "0000", "0000", "0000", "0000"};

inline constexpr Payroll::TYearCalendar Calendar = {
    "2025",           "2026",           WeekdayHolidays,         RestDayHolidays,
    WorkingSaturdays, BridgeRestDays,   NextYearWeekdayHolidays, NextYearRestDayHolidays};

// The day string of 2025.
void BuildYearDayString(TYearDayString& days);
// In WeekdayHolidays (2025) or NextYearWeekdayHolidays (2026).
bool IsWeekdayHoliday(std::string_view date);
// In the given table (2025) or in NextYearWeekdayHolidays (2026).
bool IsHolidayOfTable(std::string_view date, const TMonthDaySlots& table);
// In RestDayHolidays (2025) or NextYearRestDayHolidays (2026).
bool IsRestDayHoliday(std::string_view date);
// 252 for 2025.
std::int16_t WorkingDaysOfYear();

}  // namespace Year2025
