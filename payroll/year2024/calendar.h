// The 2024 calendar: public holidays, working Saturdays and transferred rest
// days of 2024 (and the holidays of 2025 for dates that run into it), the
// year's day string and working days, over the calendar routines both
// editions share (payroll/shared/yearcalendar.h); and the twelve-month
// arrays (payroll/shared/monthcalc.h: months 1..12 in elements 0..11).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/monthcalc.h"
#include "payroll/shared/yearcalendar.h"

namespace Year2024 {

using THolidayTable = Payroll::TMonthDaySlots;
// The tables of 2024 and of the following year.
extern const Payroll::TYearCalendar Calendar;

bool IsWeekdayHoliday(std::string_view date);
bool IsWeekendHoliday(std::string_view date);
// A 2024 date against the table given (2025 dates against the weekday
// holidays of 2025).
bool IsDateInHolidayTable(std::string_view date, const THolidayTable& table);

// 366 characters from 1 January: 'M' working day, 'P' rest day, 'U' holiday
// on a weekday, 'X' beyond the year's last day.
std::string BuildYearDayString();
// The days of the year less its Saturdays, Sundays and weekday holidays (251).
std::int16_t WorkingDaysOfYear();

using Payroll::AddMonthAmounts;
using Payroll::AddMonthCounts;
using Payroll::CumulateMonths;
using Payroll::DecumulateMonths;
using Payroll::RoundMonthsToThousands;
using Payroll::TMonthAmounts;
using Payroll::TMonthCounts;

}  // namespace Year2024
