/*
 * Works out daily hours, month norms and absence quantities for one employee. Weekly hours above 0
 * win over the schedule, and the schedule wins over the plain 8-hour day. MonthWorkHours takes its
 * daily figure from DailyWorkHours; QuantityToHoursAndDays derives its own, because there the
 * conversion of the weekly hours is optional.
 */
#include "payroll/shared/workhours.h"

#include <algorithm>

#include "core/numtext.h"
#include "payroll/shared/periodmath.h"

namespace Payroll {

double DailyWorkHours(double weeklyHours, const std::optional<TScheduleHours>& schedule) {
  // 38.30 weekly hours are 38.5 in decimal, so 7.7 a day.
  if (weeklyHours > 0) return HoursMinutesToDecimal(weeklyHours) / 5;
  if (schedule) return schedule->DailyHours;
  return 8;
}

double MonthWorkHours(double weeklyHours, const std::optional<TScheduleHours>& schedule, std::string_view period) {
  const double d = DailyWorkHours(weeklyHours, schedule);
  // The month is the third and fourth characters of period; the min keeps substr from throwing on
  // a shorter text.
  const int m = TextToInt16(period.substr(std::min<std::size_t>(2, period.size()), 2));
  if (schedule) {
    const double norm = schedule->NoHolidays ? 174 : 176;
    const double divisor = schedule->DailyHours > 0 ? schedule->DailyHours : 8;
    const double hours = m >= 1 && m <= 12 ? schedule->MonthHours[static_cast<std::size_t>(m - 1)] : norm;
    // Scales the schedule's month to the employee: 168 hours on an 8-hour schedule at 30 weekly
    // hours give 168 x 6 / 8 = 126.
    return hours * d / divisor;
  }
  return m > 0 ? WeekdaysInMonth(period) * d : 176 * d / 8;
}

void QuantityToHoursAndDays(double amount, double weeklyHours, std::int16_t unit,
                            const std::optional<TScheduleHours>& schedule, bool convertWeekly, double& hours,
                            double& days) {
  hours = 0;
  days = 0;
  double daily = schedule ? schedule->DailyHours : 8;
  if (weeklyHours > 0) daily = (convertWeekly ? HoursMinutesToDecimal(weeklyHours) : weeklyHours) / 5;
  switch (unit) {
    case 1:
      hours = HoursMinutesToDecimal(amount);
      break;
    case 2:
      hours = daily * amount;
      days = amount;
      break;
    case 3:
      days = amount;
      break;
    default:
      break;
  }
}

}  // namespace Payroll
