/*
 * Decides how the 2024 rules class a relationship code, a quality code and a period, and converts
 * work quantities by schedule. Most period-dependent tests turn on two questions, whether the
 * quality is "46 " and whether the period is "2007" or later, and then match the codes against
 * pattern lists. Firm-regime tests pass ed.FirmData to the shared rules. The hour functions look
 * up the schedule of a digit first and hand it, or its absence, to the shared calculations.
 */
#include "payroll/year2024/code_rules.h"

#include "core/recfield.h"
#include "payroll/shared/workhours.h"
#include "payroll/year2024/edition.h"
#include "payroll/shared/firmregime.h"

namespace Year2024 {
namespace {

// The comparison is of the whole text, so the trailing blank counts: a quality passed as "46" does
// not match.
constexpr std::string_view kQuality46 = "46 ";
// Periods compare as texts; everything of 2007 and later is at or above it.
bool From2007(std::string_view period) { return period >= "2007"; }

// The hours of the work schedule of a digit (mrend<YY>.dat: daily hours at
// 19, flag at 27, month m's hours at 30 + 10 x (m - 1), hours.minutes).
std::optional<Payroll::TScheduleHours> ScheduleOf(const TEdition& ed, char digit) {
  TWorkScheduleRec rec;
  // An unknown schedule is no error here: the shared hour routines receive the empty optional.
  if (!GetWorkSchedule(ed, std::string(1, digit), rec)) return std::nullopt;
  constexpr std::size_t kMonths = WorkScheduleLayout.Field("Months").Ofs;
  static_assert(WorkScheduleLayout.Field("DailyHours").Ofs == 19 && WorkScheduleLayout.Field("NoHolidays").Ofs == 27);
  Payroll::TScheduleHours s;
  // The file keeps hours.minutes, so 7.30 means seven and a half hours and becomes 7.5 before any
  // arithmetic.
  s.DailyHours = HoursMinutesToDecimal(GetDouble(rec.data(), WorkScheduleLayout.Field("DailyHours").Ofs));
  s.NoHolidays = GetChar(rec.data(), WorkScheduleLayout.Field("NoHolidays").Ofs) == 'I';
  // A month's entry is 10 bytes long and its hours start 2 bytes into it; element 0 is January.
  for (std::size_t m = 0; m < 12; ++m) s.MonthHours[m] = HoursMinutesToDecimal(GetDouble(rec.data(), kMonths + 10 * m + 2));
  return s;
}

}  // namespace

bool IsLeaveEligibleRelation(std::string_view rel, std::string_view qual) {
  return Payroll::IsLeaveEligibleRelation(rel, qual) || qual == kQuality46;
}

bool IsTbjLiableRelation(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46 || !From2007(period)) return false;
  return !MatchCodePattern(rel, RelGroupB) && !MatchCodePattern(qual, "17 91");
}

// Excludes IsTbjLiableRelation for the same card, since that one requires a quality outside "17
// 91".
bool IsQual17Or91NonPensioner(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46 || !From2007(period)) return false;
  return !IsPensionerRelation(rel) && MatchCodePattern(qual, "17 91");
}

bool IsPre2007RelOutsideGroupB(std::string_view rel, std::string_view qual, std::string_view period) {
  // Tested before the period, so quality "46 " passes in 2007 and later too; the same order holds
  // in the group E and group A tests.
  if (qual == kQuality46) return true;
  if (From2007(period) || IsPensionerRelation(rel)) return false;
  return !MatchCodePattern(rel, RelGroupB);
}

bool IsPre2007RelOutsideGroupE(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46) return true;
  return !From2007(period) && !MatchCodePattern(rel, RelGroupE);
}

bool IsPre2007RelOutsideGroupA(std::string_view rel, std::string_view qual, std::string_view period) {
  if (qual == kQuality46) return true;
  return !From2007(period) && !MatchCodePattern(rel, RelGroupA);
}

// Unlike its siblings it has no exception for quality "46 ", so the answer is false for any period
// from "2007" on.
bool IsPre2007RelOutsideGroupF(std::string_view rel, std::string_view qual, std::string_view period) {
  if (From2007(period) || MatchCodePattern(rel, RelGroupF)) return false;
  if (MatchCodePattern(qual, "15 35 36 37 17 03 05 06 07")) return false;
  // The length is checked before the second character is read. Before 2007 a code "22" or "32"
  // fails here, while "21" or "12" passes if its quality is not listed above.
  if ((IsMemberRelation(rel) || IsSoleTraderRelation(rel)) && rel.size() >= 2 && rel[1] == '2') return false;
  return true;
}

bool IsKataPeriod(const TEdition& ed, std::string_view period) { return Payroll::IsKataPeriod(ed.FirmData, period); }
bool IsKataOwner(const TEdition& ed, std::string_view rel) { return Payroll::IsKataOwner(ed.FirmData, rel); }
bool IsNonKataOwnerMainRelation(const TEdition& ed, std::string_view rel) {
  return Payroll::IsNonKataOwnerMainRelation(ed.FirmData, rel);
}
bool IsKataOwnerOrRelGroupC(const TEdition& ed, std::string_view rel) {
  return Payroll::IsKataOwnerOrRelGroupC(ed.FirmData, rel);
}

bool IsKataOwnerOrRelGroupCOrPensioner(const TEdition& ed, std::string_view rel, std::string_view period) {
  return IsKataOwnerOrRelGroupC(ed, rel) || (From2007(period) && IsPensionerRelation(rel));
}

bool IsNonKataCoopMemberRelation(const TEdition& ed, std::string_view rel, std::string_view period) {
  if (IsKataOwner(ed, rel) || !MatchCodePattern(rel, "23 33 29")) return false;
  // From "2007" on, "23" and "33" drop out as pensioners' codes and only "29" is left; before that
  // the three codes pass alike.
  return !(From2007(period) && IsPensionerRelation(rel) && (IsMemberRelation(rel) || IsSoleTraderRelation(rel)));
}

bool IsInsuredNonPensionerRelation(const TEdition& ed, std::string_view rel) {
  return Payroll::IsNonPensionerNonGroupCRelation(ed.FirmData, rel);
}

double DailyWorkHours(const TEdition& ed, double weeklyHours, char scheduleDigit) {
  return Payroll::DailyWorkHours(weeklyHours, ScheduleOf(ed, scheduleDigit));
}
double MonthWorkHours(const TEdition& ed, double weeklyHours, char scheduleDigit, std::string_view period) {
  return Payroll::MonthWorkHours(weeklyHours, ScheduleOf(ed, scheduleDigit), period);
}
void QuantityToHoursAndDays(const TEdition& ed, double amount, double weeklyHours, std::int16_t unit,
                            char scheduleDigit, double& hours, double& days) {
  Payroll::QuantityToHoursAndDays(amount, weeklyHours, unit, ScheduleOf(ed, scheduleDigit), true, hours, days);
}

}  // namespace Year2024
