#include "newyear/carryover.h"

#include <algorithm>

#include "core/numtext.h"
#include "payroll/year2025/periodcalc.h"

namespace NewYear {

TRemainingLeave RemainingLeave(std::int16_t carriedDays, std::int16_t dueDays, std::int16_t usedDays,
                               double leaveHours, double hoursTaken, bool hoursMode, bool hoursFlag) {
  TRemainingLeave left;
  if (hoursMode) {
    left.HoursHm = std::max(0.0, RoundDecimals(Year2025::DecimalToHoursMinutes(leaveHours - hoursTaken), 2));
  }
  left.Days = static_cast<std::int16_t>(std::max(0, carriedDays + dueDays - usedDays));
  if (hoursFlag && left.HoursHm == 0) left.Days = 0;
  return left;
}

}  // namespace NewYear
