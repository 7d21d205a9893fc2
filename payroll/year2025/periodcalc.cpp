/*
 * Answers questions about a payroll month and its working hours that need the firm sheet or the
 * work schedules. The hour functions look up the schedule of a digit through ScheduleOf and pass
 * the result, or its absence, to the shared arithmetic. The edition object is only read.
 */
#include "payroll/year2025/periodcalc.h"

#include <optional>
#include <string>

#include "core/recfield.h"
#include "payroll/shared/workhours.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/firmcodes.h"
#include "payroll/year2025/yearfiles.h"

namespace Year2025 {
namespace {

// The hours of the work schedule of a digit, when there is one.
std::optional<Payroll::TScheduleHours> ScheduleOf(const TEdition& E, char digit) {
  TWorkScheduleRec rec;
  // No schedule for the digit gives nullopt, which leaves the choice of a fallback to the shared
  // code.
  if (!GetWorkSchedule(E, std::string(1, digit), rec)) return std::nullopt;
  Payroll::TScheduleHours s;
  s.DailyHours = HoursMinutesToDecimal(GetDouble(rec.data(), WorkScheduleLayout.Field("dailyHours").Ofs));
  s.NoHolidays = GetChar(rec.data(), WorkScheduleLayout.Field("noHolidays").Ofs) == 'I';
  // The month entries lie one after another, each ScheduleMonthLayout.RecLen bytes long. Their
  // hours are stored as hours.minutes, so 7.30 becomes 7.5 here.
  for (std::size_t m = 0; m < 12; ++m)
    s.MonthHours[m] = HoursMinutesToDecimal(GetDouble(
        rec.data(), WorkScheduleLayout.Field("months").Ofs + m * ScheduleMonthLayout.RecLen +
                        ScheduleMonthLayout.Field("hours").Ofs));
  return s;
}

}  // namespace

bool IsAtalSoleTraderMonth(const TEdition& E, const TEmployeeRec& rec, std::string_view period) {
  if (TaxRegimeOfMonth(E.FirmData, period) != "ATAL") return false;
  if (!IsSoleTraderRelation(rec.Raw(EmployeeLayout.Field("relCode")))) return false;
  // Adds the century so that "2501" compares as "202501" with the first six digits of the dates.
  const std::string month = "20" + std::string(period);
  const std::string_view entry = rec.Raw(EmployeeLayout.Field("entryDate"));
  const std::string_view leaving = rec.Raw(EmployeeLayout.Field("leavingDate"));
  if (month < entry.substr(0, 6)) return false;
  // Blanks sort below '0', so a blank leaving date counts as open just like zeros. With entry
  // 20250115 and leaving 20250210 the months 2501 and 2502 both count, 2503 does not.
  return leaving <= "00000000" || month <= leaving.substr(0, 6);
}

double DailyHours(const TEdition& E, double weeklyHours, char scheduleDigit) {
  return Payroll::DailyWorkHours(weeklyHours, ScheduleOf(E, scheduleDigit));
}

double MonthlyHoursNorm(const TEdition& E, double weeklyHours, char scheduleDigit, std::string_view period) {
  return Payroll::MonthWorkHours(weeklyHours, ScheduleOf(E, scheduleDigit), period);
}

void AbsenceHoursAndDays(const TEdition& E, double quantity, double weeklyHours, std::int16_t kind,
                         char scheduleDigit, double& hours, double& days) {
  // This year's rule takes the weekly hours as stored.
  Payroll::QuantityToHoursAndDays(quantity, weeklyHours, kind, ScheduleOf(E, scheduleDigit), false, hours, days);
}

}  // namespace Year2025
