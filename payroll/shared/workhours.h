// Working hours by the weekly hours of an employee and the work schedule of
// a digit: the daily hours, the hours norm of a month, and an absence
// quantity in hours and days. One implementation for both editions; each
// edition reads its own schedule record into a TScheduleHours.
//
// Hours.minutes values (7.30 = seven and a half hours) are converted to
// decimal hours by HoursMinutesToDecimal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Payroll {

// A work schedule's hours, in decimal hours.
struct TScheduleHours {
  double DailyHours = 0;
  bool NoHolidays = false;  // the schedule's flag 'I': a yearly norm of 174 hours, else 176
  std::array<double, 12> MonthHours{};
};

// Weekly hours above 0: their decimal value / 5; else the schedule's daily
// hours; else 8.
double DailyWorkHours(double weeklyHours, const std::optional<TScheduleHours>& schedule);
// The hours norm of the period's month: with a schedule, its hours of the
// month (its norm for a month outside 1..12) x daily / its daily hours (8
// when 0); without, the weekdays of the month x daily (176 x daily / 8 for
// month 0).
double MonthWorkHours(double weeklyHours, const std::optional<TScheduleHours>& schedule, std::string_view period);
// Unit 1: hours := the amount (hours.minutes); unit 2: days := amount and
// hours := daily x amount; unit 3: days := amount; other units nothing.
// Daily: the schedule's (8 without one), or weekly / 5 with weekly hours:
// converted from hours.minutes when convertWeekly (2024), as stored
// otherwise (2025).
void QuantityToHoursAndDays(double amount, double weeklyHours, std::int16_t unit,
                            const std::optional<TScheduleHours>& schedule, bool convertWeekly, double& hours,
                            double& days);

}  // namespace Payroll
