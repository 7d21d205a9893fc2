/*
 * Answers calendar questions by handing this edition's Calendar and holiday tables to the shared
 * functions; the date tests pass one table for the edition's year and one for the next, so dates
 * in both years can be recognised.
 */
#include "payroll/year2025/yearcalendar.h"

#include <string>
#include "core/datetext.h"

namespace Year2025 {

void BuildYearDayString(TYearDayString& days) { Payroll::BuildYearDayString(Calendar, days); }

bool IsWeekdayHoliday(std::string_view date) {
  return Payroll::IsDateInTables(Calendar, date, WeekdayHolidays, NextYearWeekdayHolidays);
}

bool IsHolidayOfTable(std::string_view date, const TMonthDaySlots& table) {
  return Payroll::IsDateInTables(Calendar, date, table, NextYearWeekdayHolidays);
}

bool IsRestDayHoliday(std::string_view date) {
  return Payroll::IsDateInTables(Calendar, date, RestDayHolidays, NextYearRestDayHolidays);
}

std::int16_t WorkingDaysOfYear() { return Payroll::WorkingDaysOfYear(Calendar); }

}  // namespace Year2025
