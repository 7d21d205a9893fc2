/*
 * Answers minimum-wage questions by passing the edition and one shared set of parameter numbers,
 * MinimumWageParams, to the common payroll rules. Some functions call those rules directly and the
 * others go through a sibling here, so a month gives the same amount whichever name is used. The
 * edition is taken as const and nothing is kept between calls.
 */
#include "payroll/year2024/wage_rules.h"

#include "payroll/year2024/edition.h"

namespace Year2024 {

double MinimumWageOfMonth(const TEdition& ed, std::int16_t month) {
  return Payroll::MinimumWageOfMonth(ed, MinimumWageParams, month);
}
double GetMinimumWage(const TEdition& ed, std::int16_t month) { return MinimumWageOfMonth(ed, month); }
// January is asked for as month 1, so the result is the monthly par_minber, not par_d1minber,
// which belongs to months below 1.
double JanuaryMinimumWage(const TEdition& ed, bool) { return GetMinimumWage(ed, 1); }
double MinimumWageOfPeriod(const TEdition& ed, std::string_view period) {
  return Payroll::MinimumWageOfPeriod(ed, MinimumWageParams, period);
}
double PublicWorksMinimumWageOfMonth(const TEdition& ed, std::int16_t month) {
  return Payroll::PublicWorksMinimumWageOfMonth(ed, MinimumWageParams, month);
}
double PublicWorksMinimumWageOfPeriod(const TEdition& ed, std::string_view period) {
  return Payroll::PublicWorksMinimumWageOfPeriod(ed, MinimumWageParams, period);
}
double GetPublicWorksMinimumWage(const TEdition& ed, std::int16_t month) {
  return PublicWorksMinimumWageOfMonth(ed, month);
}
double MinimumWageOfYear(const TEdition& ed, std::string_view period) {
  return Payroll::MinimumWageOfYear(ed, MinimumWageParams, period);
}
double GyedMaximumOfPeriod(const TEdition& ed, std::string_view period) {
  return Payroll::ChildCareFeeCeiling(ed, MinimumWageParams, period);
}

}  // namespace Year2024
