// The 2024 edition's daily hours, allowance bases, minimum bases, the
// cooperative health-service contribution, service days and headcount: the
// shared rules of payroll/shared/periodbases.h bound to the 2024 records,
// parameters and services.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/shared/periodbases.h"
#include "payroll/year2024/rate_rules.h"
#include "payroll/year2024/allowance_rules.h"
#include "payroll/year2024/calendar.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/day_counts.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/period_traits.h"
#include "payroll/year2024/wage_params.h"
#include "payroll/year2024/wage_rules.h"

namespace Year2024 {

// The 2024 side of the shared payroll rules, handed to their templates as a type argument. The
// members declared here are static, so no object is needed: constants give parameter numbers, byte
// offsets and day-count rows, and functions forward to the rules of this namespace. A template
// finds them by name at compile time, so renaming a member or changing its parameters breaks the
// templates that use it. To change how 2024 behaves, change the value or the function behind a
// member and leave the shared rule alone.
struct TBaseTraits : TPeriodTraits {
  using Counts = TMonthDayCounts;
  // Year and YearEnd are texts that belong together: YearEnd is the last day of Year written as
  // year, month and day without separators.
  static constexpr std::string_view Year = "2024";
  static constexpr std::string_view YearEnd = "20241231";
  // Hands out a reference to the calendar of the namespace, so nothing is copied. The
  // qualification is needed because inside the struct the plain name means this function.
  static const Payroll::TYearCalendar& Calendar() { return Year2024::Calendar; }

  // Parameter numbers of the 2025 list.
  static constexpr int ParSzochoRate = par_szochosza;
  // The numbers index WageParamNames. An assert after the struct checks this one and the two below
  // it by name.
  static constexpr int ParCoopHealth = par_euszolgho;
  static constexpr int ParMinimumWage = par_minber;
  static constexpr int ParGuaranteedMinimum = par_garbermin;

  // Record fields that the shared rules read at edition offsets.
  static constexpr std::size_t GuaranteedFlagAt = EmployeeLayout.Field("GuaranteedMinimumFlag").Ofs;
  // Offsets are looked up by field name in the layouts while compiling, so they follow a layout
  // change. The assert after the struct then reports a moved field.
  static constexpr std::size_t AllowancePeriodsAt = EmployeeLayout.Field("AllowancePeriod1").Ofs;
  // This offset and the next one count from the start of the pay card record, the two above from
  // the start of the employee record. They must not be applied to the other record.
  static constexpr std::size_t CardWeeklyHoursAt = PayCardLayout.Field("CardWeeklyHours").Ofs;
  // The layout names this field after its offset, so moving it would also make its name wrong; the
  // assert expects 1971.
  static constexpr std::size_t CardFurtherEarningsAt = PayCardLayout.Field("double1971").Ofs;

  // Rows of the day counts.
  static constexpr int RowDaysOfMonth = DaysOfMonthRow;
  // These rows are only meaningful for the TMonthDayCounts table named as Counts above, the one
  // CountMonthlyDays fills.
  static constexpr int RowOwnerDays = OwnerDaysRow;
  static constexpr int RowCoopMemberDays = CoopMemberDaysRow;
  static constexpr int RowContractDays = ContractDaysRow;
  static constexpr int RowCoveredDays = CoveredDaysRow;
  static constexpr int RowContractDaysBesideChildcare = ContractDaysBesideChildcareRow;

  // The allowances 101 and 102 (codes "10") keep the full cap.
  static constexpr bool ProrateCodes10 = false;

  // Takes the period as text, whereas WageParamOfMonth takes a month number. The shared rules need
  // both forms.
  static double WageParam(const Edition& E, int n, std::string_view period) { return GetWageParam(E, n, period); }
  static double WageParamOfMonth(const Edition& E, int n, int m) {
    // The shared rules count months as int; the cast to 16 bits loses nothing for months 1 to 12.
    return GetWageParamOfMonth(E, n, static_cast<std::int16_t>(m));
  }
  static double MinimumWage(const Edition& E, int m) { return GetMinimumWage(E, static_cast<std::int16_t>(m)); }
  // The second argument is fixed to false, so a shared rule has no way to ask for the other
  // variant.
  static double JanuaryMinimumWage(const Edition& E) { return Year2024::JanuaryMinimumWage(E, false); }
  static double PublicWorksMinimumWageOfPeriod(const Edition& E, std::string_view p) {
    return Year2024::PublicWorksMinimumWageOfPeriod(E, p);
  }
  // The Year2024:: prefix matters in these forwarders: without it the name would be found in the
  // struct first, and the function would call itself.
  static bool IsKivaPeriod(const Edition& E, std::string_view p) { return Year2024::IsKivaPeriod(E, p); }
  // Reads twelve saturday and twelve rest-day texts, four characters each, from the work schedule
  // that the digit names.
  static void ScheduleSlots(const Edition& E, char digit, std::array<std::string, 12>& saturdays,
                            std::array<std::string, 12>& restDays) {
    TWorkScheduleRec s;
    // If the schedule is not found both arrays keep what they held, so the caller should pass them
    // in empty.
    if (!GetWorkSchedule(E, std::string(1, digit), s)) return;
    for (std::size_t i = 0; i < 12; ++i) {
      // The saturday slots fill bytes 148 to 195 and the rest-day slots bytes 196 to 243: for i =
      // 11 the offsets are 148 + 44 = 192 and 196 + 44 = 240. The texts are copied into strings
      // because the record s ends with this call.
      saturdays[i] = std::string(RawText(s.data(), TField{148 + 4 * i, 4}));
      restDays[i] = std::string(RawText(s.data(), TField{196 + 4 * i, 4}));
    }
  }
  static bool IsAllowanceMonth(std::string_view code, std::string_view period, const Rec& rec) {
    return Year2024::IsAllowanceMonth(code, period, rec);
  }
  static bool AllowancePeriodInMonth(std::string_view code, std::string_view period, const Rec& rec) {
    std::string from, to;
    // The namespace function also reports the start and end of the period. The shared rules ask
    // only for yes or no, so both texts are dropped.
    return Year2024::AllowancePeriodInMonth(code, period, rec, from, to);
  }
  static bool IsEmploymentRelation(std::string_view r) { return Year2024::IsEmploymentRelation(r); }
  static bool IsPensionerRelation(std::string_view r) { return Year2024::IsPensionerRelation(r); }
  static bool IsMemberRelation(std::string_view r) { return Year2024::IsMemberRelation(r); }
  static bool IsSoleTraderRelation(std::string_view r) { return Year2024::IsSoleTraderRelation(r); }
  static bool IsEmploymentContract11Or12(std::string_view r, std::string_view q) {
    return Year2024::IsEmploymentContract11Or12(r, q);
  }
  static bool IsNonKataOwnerMainRelation(const Edition& E, std::string_view r) {
    return Year2024::IsNonKataOwnerMainRelation(E, r);
  }
  // Needs the period as well, unlike the owner test above, so its answer may differ from one
  // period to another for the same relationship code.
  static bool IsNonKataCoopMemberRelation(const Edition& E, std::string_view r, std::string_view p) {
    return Year2024::IsNonKataCoopMemberRelation(E, r, p);
  }
  static bool IsHeadcountRelation(std::string_view r, std::string_view q) { return Year2024::IsHeadcountRelation(r, q); }
  static bool IsExtendedHeadcountRelation(std::string_view r, std::string_view q) {
    return Year2024::IsExtendedHeadcountRelation(r, q);
  }
  static std::string DefaultQualCode(std::string_view r, std::string_view q) { return Year2024::DefaultQualCode(r, q); }
  static double HoursMinutesToDecimal(double x) { return Year2024::HoursMinutesToDecimal(x); }
  // The edition is not const here, so a shared rule that counts days through this member needs a
  // changeable edition too.
  static void CountMonthlyDays(Edition& E, std::string_view yy, const Rec& rec, Counts& c) {
    Year2024::CountMonthlyDays(E, yy, rec, c);
  }
};
// The shared rules read raw record bytes at these offsets. If a layout edit moves one of the
// fields, the build stops here, and the new offset has to be checked against the stored records
// before the number is changed.
static_assert(TBaseTraits::GuaranteedFlagAt == 1169 && TBaseTraits::AllowancePeriodsAt == 386 &&
              TBaseTraits::CardWeeklyHoursAt == 1736 && TBaseTraits::CardFurtherEarningsAt == 1971);
// Guards against a renumbered parameter list: a constant that no longer stands for the expected
// name fails here rather than feeding another parameter into the minimum pay or the health
// contribution.
static_assert(WageParamNames[TBaseTraits::ParCoopHealth] == "par_euszolgho" &&
              WageParamNames[TBaseTraits::ParGuaranteedMinimum] == "par_garbermin" &&
              WageParamNames[TBaseTraits::ParMinimumWage] == "par_minber");

using Payroll::AddDaysPerMonth;
using Payroll::IsPartTimeHours;
using Payroll::NextMonthSameDay;
using Payroll::ReducedServiceDays;

// --- Daily hours and minimum pay ---------------------------------------------------
inline void BuildScheduleDayMap(const TEdition& E, std::string_view year, char digit, Payroll::YearDayMap& map,
                                Payroll::YearDayValues& hours) {
  // The wrappers in this section are inline because their bodies stand in a header; without that,
  // two source files including it would define them twice.
  Payroll::BuildScheduleDayMap<TBaseTraits>(E, year, digit, map, hours);
}
// The workday map comes in ready and is not changed; the results go into hours and kinds, which
// the caller owns.
inline void DailyHoursOfEmployment(TEdition& E, std::int16_t mode, const TEmployeeRec& rec,
                                   const Payroll::YearDayMap& workdays, Payroll::YearDayValues& hours,
                                   Payroll::YearDayMap& kinds) {
  Payroll::DailyHoursOfEmployment<TBaseTraits>(E, mode, rec, workdays, hours, kinds);
}
// scheduleMap and scheduleHours are read only, so they must be built before this call;
// BuildScheduleDayMap fills a pair of the same types. The three later arrays are changeable and
// carry the results, and yearHours and hours have the same type, so swapping them would compile
// unnoticed.
inline void DailyMinimumPayOfEmployment(TEdition& E, std::string_view year, const TEmployeeRec& rec,
                                        const Payroll::YearDayMap& scheduleMap,
                                        const Payroll::YearDayValues& scheduleHours, Payroll::YearDayValues& yearHours,
                                        Payroll::YearDayValues& hours, Payroll::YearDayValues& minimumPay) {
  Payroll::DailyMinimumPayOfEmployment<TBaseTraits>(E, year, rec, scheduleMap, scheduleHours, yearHours, hours,
                                                    minimumPay);
}

// --- Social-contribution-tax allowance bases ---------------------------------------
void SocialTaxAllowance(const TEdition& E, std::string_view code, double a, double b, std::string_view period,
                        const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
// This routine and the five after it share one parameter list because a single macro in
// period_bases.cpp writes their bodies. Change the list in all six and in the macro together.
// regimePeriod and period are both texts, so the compiler does not notice when they are swapped.
void SocialTaxAllowance170(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                           const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
void SocialTaxAllowance180(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                           const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
void SocialTaxAllowance190(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                           const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
void SocialTaxAllowance220(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                           const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
void SocialTaxAllowance230(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                           const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
void SocialTaxAllowance260(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                           const TEmployeeRec& rec, double granted, double earlier, double current, double& result);
// One call serves both codes and hands back two bases, so a caller that needs only one of them
// still has to supply both variables.
void SocialTaxAllowance201And202(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                                 const TEmployeeRec& rec, double granted, double earlier, double current,
                                 double& result1, double& result2);
void SocialTaxAllowance211And212(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                                 const TEmployeeRec& rec, double granted, double earlier, double current,
                                 double& result1, double& result2);
// The caller chooses the cap. SocialTaxAllowance101And102 uses this routine for code 102, after
// lowering current and raising granted and earlier by what code 101 took.
void ProratedSocialTaxAllowance(TEdition& E, std::string_view code, double cap, std::string_view period,
                                const TEmployeeRec& rec, double granted, double earlier, double current,
                                double& result);
// The amounts are not grouped by tier: both granted values come first, then earlier and current of
// the first tier, then those of the second. All are doubles, so a wrong order compiles without a
// warning.
void TwoTierSocialTaxAllowance(TEdition& E, std::string_view code, double cap, double extraCap,
                               std::string_view period, const TEmployeeRec& rec, double granted1, double granted2,
                               double earlier1, double current1, double earlier2, double current2, double& result1,
                               double& result2);

// Codes 101 and 102: result1 and result2 the two tiers of code 101 (cap
// par_gyutanmaxalap, the second tier up to the cut of the rate against 19.5 %),
// result3 the base of code 102 on what code 101 leaves; in a KIVA month the
// KIVA caps and only one of the codes.
void SocialTaxAllowance101And102(TEdition& E, std::string_view regimePeriod, std::string_view period,
                                 const TEmployeeRec& rec, double granted1, double granted2, double earlier1,
                                 double current1, double earlier2, double current2, double& result1, double& result2,
                                 double& result3);

// --- Minimum contribution bases ----------------------------------------------------
void OwnerMinimumBases(const TEdition& E, int number, const TEmployeeRec& rec, Payroll::TMonthValues& bases);
// The month values go into an object the caller owns, and the wrapper does not clear it. The
// functions below give a single figure instead and need the day counts as well.
void EmployeeMinimumBases(const TEdition& E, int number, const TEmployeeRec& rec, Payroll::TMonthValues& bases);
double OwnerMinimumBaseOfMonth(const TEdition& E, int number, const TEmployeeRec& rec, int month,
                               const TMonthDayCounts& counts);
// Takes the same arguments as OwnerMinimumBaseOfMonth, and month and n are both int, so only the
// name at the call tells the two apart.
double OwnerMinimumBaseToMonth(const TEdition& E, int number, const TEmployeeRec& rec, int n,
                               const TMonthDayCounts& counts);
// counts must already hold the days of this same employee; the function gets it as const and
// cannot fill it.
double EmployeeMinimumBaseOfMonth(const TEdition& E, int number, const TEmployeeRec& rec, int month,
                                  const TMonthDayCounts& counts);

// --- Cooperative members ------------------------------------------------------------
double CoopMemberHealthContribution(TEdition& E, const TEmployeeRec& rec, std::string_view period,
                                    std::string_view pensionPart, double& allowance);

// --- Service days -------------------------------------------------------------------
std::int16_t ProportionalServiceDays(TEdition& E, std::string_view year, const TEmployeeRec& rec,
                                     std::int16_t& fullDays);
// date and payPeriod are both texts and stand side by side, so check their order at each call.
std::int16_t ServiceDaysOfMonth(TEdition& E, std::string_view date, std::string_view payPeriod, bool yearly,
                                const TEmployeeRec& rec);

// --- Headcount ----------------------------------------------------------------------
void MonthlyHeadcount(TEdition& E, char mode, const TEmployeeRec& rec, const Payroll::TSubRelationshipRec& span,
                      std::int16_t firstMonth, std::int16_t lastMonth, std::array<double, 13>& totals,
                      std::string_view date, std::int16_t& dayFlag);
// Takes its input as text lines and not as an employee record, so the caller has to collect the
// lines first. The map belongs to the caller and is passed on without being cleared.
void UncoveredDaysMap(TEdition& E, const std::vector<std::string>& lines, Payroll::YearDayMap& map);

}  // namespace Year2024
