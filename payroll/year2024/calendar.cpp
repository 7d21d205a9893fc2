/*
 * Holds the 2024 day tables as constant data and answers date questions by handing them to the
 * shared calendar routines. The two holiday tests pair a 2024 table with the 2025 table of the
 * same kind, for dates that run into the next year. The day string and the working-day count are
 * built from the same constant.
 */
#include "payroll/year2024/calendar.h"

namespace Year2024 {

const Payroll::TYearCalendar Calendar = {
    "2024",
    "2025",
    // holidays on Monday .. Friday
    {"0101", "0315", "0329", "0401", "0501", "0520", "0820", "1023", "1101", "1225", "1226", "0000"},
    // holidays on Saturday or Sunday
    {"0331", "0519", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"},
    // Saturdays that are working days
    {"0803", "1207", "1214", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"},
    // weekdays that are rest days
    {"0819", "1224", "1227", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"},
    // 2025: holidays on Monday .. Friday, and on Saturday or Sunday
    {"0101", "0418", "0421", "0501", "0609", "0820", "1023", "1225", "1226", "0000", "0000", "0000"},
    {"0315", "0420", "0608", "1101", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"},
};

bool IsWeekdayHoliday(std::string_view date) {
  return Payroll::IsDateInTables(Calendar, date, Calendar.WeekdayHolidays, Calendar.NextYearWeekdayHolidays);
}
bool IsWeekendHoliday(std::string_view date) {
  return Payroll::IsDateInTables(Calendar, date, Calendar.RestDayHolidays, Calendar.NextYearRestDayHolidays);
}
// The 2025 table stays the weekday one whatever table is given.
bool IsDateInHolidayTable(std::string_view date, const THolidayTable& table) {
  return Payroll::IsDateInTables(Calendar, date, table, Calendar.NextYearWeekdayHolidays);
}

std::string BuildYearDayString() {
  Payroll::TYearDayString days;
  Payroll::BuildYearDayString(Calendar, days);
  return std::string(days.begin(), days.end());
}

// 366 days less 104 Saturdays and Sundays is 262; less the 11 weekday holidays, 251.
std::int16_t WorkingDaysOfYear() { return Payroll::WorkingDaysOfYear(Calendar); }

}  // namespace Year2024
