// The 2024 edition's social-contribution-tax allowance periods and the rule
// period and pension-kind selectors, over the 2024 employee master record:
// the rules both editions share (payroll/shared/allowance.h) with what 2024
// states differently in AllowanceRules: kind "10" is a month-end kind and the
// last a month's allowance code is looked for in, and quality "46 " and
// independent activities before 2007 select the old rule periods.
//
// The three slots are AllowancePeriod1..3 (offset 386, 19 bytes each: code
// 3, from date 8, to date 8); relationship code at 49, entry and leaving
// dates at 257 and 265, pension flag at 160, pension date at 161, pension
// kind at 1238.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/allowance.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

inline constexpr Payroll::TAllowanceRules AllowanceRules = {"10 20 21", "17 18 19 20 21 22 23 26 10", true};

// The slots and dates of the record as the shared rules take them.
Payroll::TAllowanceEmployee AllowanceEmployeeOf(const TEmployeeRec& rec);

using Payroll::IsOpenEndedAllowanceKind;
using Payroll::IsValidAllowanceSlot;
using Payroll::SelectRulePeriod;
inline std::string AllowanceEndOfMonth(std::string_view code, std::string_view to) {
  return Payroll::AllowanceEndOfMonth(AllowanceRules, code, to);
}
// The end date as it is.
inline std::string KeepAllowanceEndDate(std::string_view /*code*/, std::string_view to) { return std::string(to); }

bool CollectAllowancePeriods(std::string_view code, const TEmployeeRec& rec, std::int16_t& count,
                             std::string& fromList, std::string& toList);
bool SingleAllowancePeriod(std::string_view code, const TEmployeeRec& rec, std::string& from, std::string& to);
bool AllowancePeriodInMonth(std::string_view code, std::string_view period, const TEmployeeRec& rec,
                            std::string& from, std::string& to);
bool IsAllowanceMonth(std::string_view code, std::string_view period, const TEmployeeRec& rec);
bool AllowanceReachesMonthEnd(std::string_view kind, std::string_view period, const TEmployeeRec& rec);
// "30", one of the kinds 17 .. 26 and 10 (in that order), or "00".
std::string AllowanceCodeOfMonth(const TEmployeeRec& rec, std::string_view period);
inline std::string SelectRulePeriodByDate(std::string_view cardPeriod, std::string_view otherPeriod,
                                          std::string_view relationCode, std::string_view qualityCode,
                                          std::string_view date) {
  return Payroll::SelectRulePeriodByDate(AllowanceRules, cardPeriod, otherPeriod, relationCode, qualityCode, date);
}
std::string PensionKindCode(const TEmployeeRec& rec);

}  // namespace Year2024
