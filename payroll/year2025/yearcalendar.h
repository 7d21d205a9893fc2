// The 2025 edition's names of the shared year calendar: its tables of 2025 and 2026
// (payroll/shared/yearcalendar.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/shared/yearcalendar.h"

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
