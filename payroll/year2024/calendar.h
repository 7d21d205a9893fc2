// The 2024 calendar: public holidays, working Saturdays and transferred rest
// days of 2024 (and the holidays of 2025 for dates that run into it), the
// year's day string and working days, and twelve-month arrays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Year2024 {

// 12 "MMDD" slots; "0000" is empty and skipped wherever it stands.
using THolidayTable = std::array<std::string_view, 12>;
extern const THolidayTable WeekendHolidays, WeekdayHolidays, WorkingSaturdays, TransferredRestDays,
    NextYearWeekendHolidays, NextYearWeekdayHolidays;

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

using TMonthValues = std::array<double, 13>;          // [1..12]
using TMonthCounts = std::array<std::int16_t, 13>;    // [1..12]
void CumulateMonths(TMonthValues& result, TMonthValues values);
void DecumulateMonths(TMonthValues& result, TMonthValues totals);
void AddMonthValues(TMonthValues values, TMonthValues& sums);
void AddMonthCounts(TMonthCounts values, TMonthCounts& sums);
// Months in thousands whose running totals equal the rounded running totals.
void RoundMonthsToThousands(TMonthValues& result, TMonthValues values);

}  // namespace Year2024
