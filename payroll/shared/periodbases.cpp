/*
 * Derives hours, hourly wages and day or month counts for pay periods from plain numbers and date
 * texts. The functions keep no state; AddDaysPerMonth and AddMonthFraction add to the caller's
 * totals, which must be set beforehand.
 */
#include "payroll/shared/periodbases.h"

#include <cstdio>

#include "payroll/shared/periodmath.h"

namespace Payroll {

double DailyHoursOfWeekly(double weeklyHours) {
  if (weeklyHours <= 0) return 8.0;
  const double h = HoursMinutesToDecimal(weeklyHours) / 5;
  return h > 8.0 ? 8.0 : h;
}

double HourlyMinimumWage(double monthly) {
  // Rounding may land below the monthly wage, which the next line mends: 200000 / 174 gives 1149,
  // 1149 * 174 is 199926, so the result is 1150.
  double hourly = RoundDecimals(monthly / 174, 0);
  if (hourly * 174 < monthly) hourly += 1;
  return hourly;
}

std::int16_t ReducedServiceDays(std::int16_t a, std::int16_t b, double x, double y) {
  const double r = x > 0 ? y / x : 0;
  // A ratio of 0, also used when x is not positive, or of 1 and more means no reduction, and the
  // division below is never reached with x at 0.
  if (r == 0 || r >= 1) return static_cast<std::int16_t>(a + b);
  // B x Y / X, rounded to 9 decimals before the ceiling: 25 days at 28 % of
  // the minimum are exactly 7 days, not 7.000000000000001.
  const double part = RoundDecimals(b * y / x, 9);
  return static_cast<std::int16_t>(a + static_cast<std::int16_t>(std::ceil(part)));
}

bool IsPartTimeHours(double hours) { return hours > 0 && hours < 40; }

void AddDaysPerMonth(std::string_view year, std::string_view from, std::string_view to,
                     std::array<std::int16_t, 13>& days) {
  if (to < from) return;
  const int fm = MonthOf(from), tm = MonthOf(to);
  for (int m = 1; m <= 12; ++m) {
    // Only the months of from and to are compared, so both dates must lie in the given year.
    // 20240115 to 20240310 adds 17, 29 and 10 days.
    if (m < fm || m > tm) continue;
    char first[9];
    std::snprintf(first, sizeof first, "%.4s%02d01", std::string(year).c_str(), m);
    int firstDay = 1, lastDay = DaysInMonth(first);
    if (m == fm) firstDay = DayOf(from);
    if (m == tm) lastDay = DayOf(to);
    days[static_cast<std::size_t>(m)] = static_cast<std::int16_t>(days[static_cast<std::size_t>(m)] + lastDay - firstDay + 1);
  }
}

std::string NextMonthSameDay(std::string_view date) {
  int y = YearOf(date), m = MonthOf(date) + 1;
  if (m > 12) {
    m = 1;
    ++y;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d", y % 10000, m);
  // The day is carried over as text without regard to the month's length: 20241215 gives 20250115,
  // and 20240131 gives 20240231.
  return std::string(buf) + std::string(date.substr(std::min<std::size_t>(6, date.size()), 2));
}

void AddMonthFraction(int days, int count, double& total) {
  // Each share is rounded before it is added, so the total is a sum of two-decimal values: 10 of
  // 31 days adds 0.32.
  if (days > 0) total += RoundDecimals(static_cast<double>(count) / days, 2);
}

int MonthOfPeriod(std::string_view period) {
  if (period.size() < 4) return 0;
  const int m = TextToInt16(period.substr(2, 2));
  // "2407" gives 7; "2413" gives 0, the same as a text that is too short.
  return m >= 1 && m <= 12 ? m : 0;
}

}  // namespace Payroll
