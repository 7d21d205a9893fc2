/*
 * Works out the hour side of a leave balance. LeaveSegments turns the spans into runs of equal
 * weekly hours, AddSegmentHours makes hours due of them, and AddCardLeaveHours adds the hours
 * taken, one card per call. These add to what the record holds, so it must start cleared, and
 * SetLeaveLeft has to come last.
 */
#include "payroll/shared/leavebalance.h"

#include "core/datetext.h"
#include "core/numtext.h"
#include "payroll/shared/periodmath.h"

namespace Payroll {

std::vector<TLeaveSegment> LeaveSegments(const TRecordTable& spans, const TLeaveYear& year) {
  std::vector<TLeaveSegment> segments;
  for (std::int16_t i = 1; i <= spans.Count; ++i) {
    const TSubRelationshipRec s = GetSpan(spans, i);
    // Replaced before the comparison below, so a span of 0 hours joins a neighbour of 40.
    const double hours = s.WeeklyHours == 0 ? 40 : s.WeeklyHours;
    std::string from(s.FromDate.View()), to(s.ToDate.View());
    if (from < year.YearStart) from = year.YearStart;
    // Dates compare as text, so an empty or blank end counts as open just like one of zeros.
    if (to <= "00000000" || to > year.YearEnd) to = year.YearEnd;
    if (to < from) continue;
    if (segments.empty() || segments.back().WeeklyHours != hours)
      segments.push_back({from, to, hours});
    else
      segments.back().To = to;
  }
  return segments;
}

void AddSegmentHours(const std::vector<TLeaveSegment>& segments, double baseDays, double sickYearDays,
                     std::int16_t carriedDays, double carriedHoursHm, TLeaveBalanceRec& result) {
  if (segments.empty()) return;
  const double total = DaysBetween(segments.back().To, segments.front().From) + 1;
  double leaveSum = 0, sickSum = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const TLeaveSegment& g = segments[i];
    const double share = (DaysBetween(g.To, g.From) + 1) / total;
    // 20.30 becomes 20.5 hours a week, which gives 20.5 * 8 / 40 = 4.1 hours a day.
    const double perDay = HoursMinutesToDecimal(g.WeeklyHours) * 8 / 40;
    double leaveDays = RoundDecimals(baseDays * share, 2);
    double sickDays = RoundDecimals(sickYearDays * share, 2);
    leaveSum += leaveDays;
    sickSum += sickDays;
    // The sums already hold this segment's own share, so only the rounding difference is added: 20
    // days over three equal segments give 6.67 each, 20.01 together, and the last one ends with
    // 6.66.
    if (i + 1 == segments.size()) {
      leaveDays += baseDays - leaveSum;
      sickDays += sickYearDays - sickSum;
    }
    double leaveHours = RoundDecimals(perDay * leaveDays, 2);
    if (i == 0) {
      if (carriedHoursHm > 0)
        leaveHours += HoursMinutesToDecimal(carriedHoursHm);
      else if (carriedDays > 0)
        leaveHours += RoundDecimals(perDay * carriedDays, 2);
    }
    result.LeaveHours += leaveHours;
    result.SickLeaveHours += RoundDecimals(perDay * sickDays, 2);
  }
}

void AddCardLeaveHours(const TPayItemTable& items, const TCardView& card, TLeaveBalanceRec& result) {
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i) {
    if (!GetEarningsItem(items, card.ItemCode(i), item)) continue;
    const std::int16_t type = GetField<std::int16_t>(item.data(), kPayType);
    if (type == 5 || type == 11 || type == 34)
      result.LeaveHoursTaken += card.Signed(card.ItemValue2(i));
    else if (type == 9)
      result.SickLeaveHoursTaken += card.Signed(card.ItemValue2(i));
  }
}

void SetLeaveLeft(TLeaveBalanceRec& result) {
  // Not held at zero: a negative result means more was taken than was due.
  result.LeaveDaysLeft = static_cast<std::int16_t>(result.LeaveDays - result.LeaveDaysTaken);
  result.SickLeaveDaysLeft = static_cast<std::int16_t>(result.SickLeaveDays - result.SickLeaveDaysTaken);
  result.LeaveHoursLeft = result.LeaveHours - result.LeaveHoursTaken;
  result.SickLeaveHoursLeft = result.SickLeaveHours - result.SickLeaveHoursTaken;
}

}  // namespace Payroll
