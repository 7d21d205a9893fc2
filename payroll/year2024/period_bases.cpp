/*
 * Gives the shared payroll rule templates their 2024 form: each function passes its arguments to
 * the template of the same name with TBaseTraits as the type argument, through which the template
 * reaches this edition's parameters, offsets and code tests. Results come back as return values or
 * through references that the wrappers do not clear first. SocialTaxAllowance101And102 is the
 * exception: it picks the caps itself, runs the two-tier rule for code 101 and then the prorated
 * rule for code 102 on what is left.
 */
#include "payroll/year2024/pay_titles.h"
#include "payroll/year2024/period_bases.h"

namespace Year2024 {

using T = TBaseTraits;

void SocialTaxAllowance(const TEdition& E, std::string_view code, double a, double b, std::string_view period,
                        const TEmployeeRec& rec, double granted, double earlier, double current, double& result) {
  Payroll::SocialTaxAllowance<T>(E, code, a, b, period, rec, granted, earlier, current, result);
}
// One name serves both the function defined here and the shared template it calls, so a routine
// fits this macro only if both are named alike and take exactly these parameters. The signature
// must also match the declaration in the header, or the header's function stays without a body.
#define MRV_CODE_ROUTINE(NAME)                                                                                 \
  void NAME(const TEdition& E, std::string_view regimePeriod, std::string_view period, const TEmployeeRec& rec, \
            double granted, double earlier, double current, double& result) {                                  \
    Payroll::NAME<T>(E, regimePeriod, period, rec, granted, earlier, current, result);                          \
  }
MRV_CODE_ROUTINE(SocialTaxAllowance170)
MRV_CODE_ROUTINE(SocialTaxAllowance180)
MRV_CODE_ROUTINE(SocialTaxAllowance190)
MRV_CODE_ROUTINE(SocialTaxAllowance220)
MRV_CODE_ROUTINE(SocialTaxAllowance230)
MRV_CODE_ROUTINE(SocialTaxAllowance260)
#undef MRV_CODE_ROUTINE
void SocialTaxAllowance201And202(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                                 const TEmployeeRec& rec, double granted, double earlier, double current,
                                 double& result1, double& result2) {
  // Two codes are worked out in one call with a result for each, so this routine and the one for
  // 211 and 212 do not fit the macro.
  Payroll::SocialTaxAllowance201And202<T>(E, regimePeriod, period, rec, granted, earlier, current, result1, result2);
}
void SocialTaxAllowance211And212(const TEdition& E, std::string_view regimePeriod, std::string_view period,
                                 const TEmployeeRec& rec, double granted, double earlier, double current,
                                 double& result1, double& result2) {
  Payroll::SocialTaxAllowance211And212<T>(E, regimePeriod, period, rec, granted, earlier, current, result1, result2);
}
void ProratedSocialTaxAllowance(TEdition& E, std::string_view code, double cap, std::string_view period,
                                const TEmployeeRec& rec, double granted, double earlier, double current,
                                double& result) {
  // The cap comes from the caller; this layer does not look it up from the code.
  Payroll::ProratedSocialTaxAllowance<T>(E, code, cap, period, rec, granted, earlier, current, result);
}
void TwoTierSocialTaxAllowance(TEdition& E, std::string_view code, double cap, double extraCap,
                               std::string_view period, const TEmployeeRec& rec, double granted1, double granted2,
                               double earlier1, double current1, double earlier2, double current2, double& result1,
                               double& result2) {
  Payroll::TwoTierSocialTaxAllowance<T>(E, code, cap, extraCap, period, rec, granted1, granted2, earlier1, current1,
                                        earlier2, current2, result1, result2);
}

void SocialTaxAllowance101And102(TEdition& E, std::string_view regimePeriod, std::string_view period,
                                 const TEmployeeRec& rec, double granted1, double granted2, double earlier1,
                                 double current1, double earlier2, double current2, double& result1, double& result2,
                                 double& result3) {
  // Cleared first because the early return below would otherwise leave the caller's old value in
  // it.
  result3 = 0;
  // regimePeriod decides only whether the KIVA rules apply; the parameter values are read for
  // period.
  const bool kiva = T::IsKivaPeriod(E, regimePeriod);
  const double cap = GetWageParam(E, kiva ? 59 : 56, period);
  // KIVA has no second tier. Otherwise the size follows the szocho rate: 13 percent gives (0.195 -
  // 0.13) x 100000 / 0.13 = 50000, and a rate above 19.5 percent gives 0.
  const double extraCap = kiva ? 0 : SzochoCutRatio(E, period);
  Payroll::TwoTierSocialTaxAllowance<T>(E, "101", cap, extraCap, period, rec, granted1, granted2, earlier1, current1,
                                        earlier2, current2, result1, result2);
  // In a KIVA month a base for code 101 rules out code 102. The test reads result1, so it must
  // come after the two-tier call.
  if (kiva && result1 != 0) return;
  // Outside KIVA both codes share parameter 56; in KIVA code 102 has its own cap.
  const double cap102 = GetWageParam(E, kiva ? 60 : 56, period);
  // What code 101 took counts as already used. With current1 = 300000, result1 = 200000 and
  // result2 = 50000, code 102 sees 50000 as current, while granted1 and earlier1 each go in 250000
  // higher. The amounts of the second tier are not passed on.
  Payroll::ProratedSocialTaxAllowance<T>(E, "102", cap102, period, rec, granted1 + result1 + result2,
                                         earlier1 + result1 + result2, current1 - result1 - result2, result3);
}

void OwnerMinimumBases(const TEdition& E, int number, const TEmployeeRec& rec, Payroll::TMonthValues& bases) {
  Payroll::OwnerMinimumBases<T>(E, number, rec, bases);
}
void EmployeeMinimumBases(const TEdition& E, int number, const TEmployeeRec& rec, Payroll::TMonthValues& bases) {
  Payroll::EmployeeMinimumBases<T>(E, number, rec, bases);
}
double OwnerMinimumBaseOfMonth(const TEdition& E, int number, const TEmployeeRec& rec, int month,
                               const TMonthDayCounts& counts) {
  // The day counts are read-only here, so the caller must have filled them for this employee
  // beforehand.
  return Payroll::OwnerMinimumBaseOfMonth<T>(E, number, rec, month, counts);
}
double OwnerMinimumBaseToMonth(const TEdition& E, int number, const TEmployeeRec& rec, int n,
                               const TMonthDayCounts& counts) {
  return Payroll::OwnerMinimumBaseToMonth<T>(E, number, rec, n, counts);
}
double EmployeeMinimumBaseOfMonth(const TEdition& E, int number, const TEmployeeRec& rec, int month,
                                  const TMonthDayCounts& counts) {
  return Payroll::EmployeeMinimumBaseOfMonth<T>(E, number, rec, month, counts);
}

double CoopMemberHealthContribution(TEdition& E, const TEmployeeRec& rec, std::string_view period,
                                    std::string_view pensionPart, double& allowance) {
  return Payroll::CoopMemberHealthContribution<T>(E, rec, period, pensionPart, allowance);
}

std::int16_t ProportionalServiceDays(TEdition& E, std::string_view year, const TEmployeeRec& rec,
                                     std::int16_t& fullDays) {
  return Payroll::ProportionalServiceDays<T>(E, year, rec, fullDays);
}
std::int16_t ServiceDaysOfMonth(TEdition& E, std::string_view date, std::string_view payPeriod, bool yearly,
                                const TEmployeeRec& rec) {
  return Payroll::ServiceDaysOfMonth<T>(E, date, payPeriod, yearly, rec);
}

void MonthlyHeadcount(TEdition& E, char mode, const TEmployeeRec& rec, const Payroll::TSubRelationshipRec& span,
                      std::int16_t firstMonth, std::int16_t lastMonth, std::array<double, 13>& totals,
                      std::string_view date, std::int16_t& dayFlag) {
  // totals and dayFlag go on as they came in, so starting values set by the caller reach the
  // shared rule.
  Payroll::MonthlyHeadcount<T>(E, mode, rec, span, firstMonth, lastMonth, totals, date, dayFlag);
}
void UncoveredDaysMap(TEdition& E, const std::vector<std::string>& lines, Payroll::YearDayMap& map) {
  Payroll::UncoveredDaysMap<T>(E, lines, map);
}

}  // namespace Year2024

// SocialTaxAllowance101And102 uses the bare numbers 56, 59 and 60. If the parameter list is
// renumbered, this stops the build instead of letting the caps come from other parameters.
static_assert(Year2024::WageParamNames[56] == "par_gyutanmaxalap" &&
              Year2024::WageParamNames[59] == "par_gyutan1kivamax" &&
              Year2024::WageParamNames[60] == "par_gyutan2kivamax");
