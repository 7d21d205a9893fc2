// The 2025 names of the social-contribution-tax allowance periods of an
// employee (the rules both editions share, payroll/shared/allowance.h, with
// the 2025 AllowanceRules of allowancerules.h), over the 2025 master record:
// three slots at 362, 381 and 400 (code 3, from date 8, to date 8),
// relationship code 49, entry and leaving dates 257 and 265. Also the rule
// period of a card, the pension kind, the quality-table test and the
// initial values of a new master record.
//
// Dates are "YYYYMMDD" ("00000000" or blanks: none / open), periods "YYMM".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/allowance.h"
#include "payroll/year2025/allowancerules.h"
#include "payroll/year2025/employee_rec.h"

namespace Year2025 {

// The slots and dates of the record as the shared rules take them.
Payroll::TAllowanceEmployee AllowanceEmployeeOf(const TEmployeeRec& employee);

// Kinds "18", "19", "26", "23", "22" and "00" may have an open end.
bool IsOpenEndedAllowance(std::string_view code);
// Code "001" or a kind above "00"; from set; to set and not before from, or
// open for "001" and the open-ended kinds.
bool ValidAllowancePeriod(std::string_view code, std::string_view from, std::string_view to);
// A set end of a code of kind "20" or "21" moved to its month's last day.
std::string AllowancePeriodEnd(std::string_view code, std::string_view to);

// The intervals of the slots whose code begins with code (every slot for a
// blank code), clipped to the employment, an earlier slot taking the days it
// shares with a later one, adjacent pieces of a code merged: their starts
// and ends as ";"-separated lists and their number. False (count 0, lists of
// eight blanks) when there is none.
bool CollectAllowancePeriods(std::string_view code, const TEmployeeRec& employee, std::int16_t& count,
                             std::string& fromList, std::string& toList);
// True only for exactly one interval; from and to are its dates.
bool AllowanceSinglePeriod(std::string_view code, const TEmployeeRec& employee, std::string& from,
                           std::string& to);
// The first interval that meets the period's month and, there, the
// employment: from and to := that part (an open end of an open-ended code
// taken as the month's last day).
bool AllowancePeriodInMonth(std::string_view code, std::string_view period, const TEmployeeRec& employee,
                            std::string& from, std::string& to);
// False for a relationship of RelGroupD; kind "22" needs an employment,
// member or sole-trader relationship, other codes an employment; then
// AllowancePeriodInMonth.
bool IsAllowanceMonth(std::string_view code, std::string_view period, const TEmployeeRec& employee);
// The relationship test of IsAllowanceMonth (without RelGroupD); the
// month's part of the group runs to the month's last day or the leaving date.
bool AllowanceEndsInMonth(std::string_view group, std::string_view period, const TEmployeeRec& employee);
// "30" for an EKHO relationship; else the first of 17 18 19 20 21 22 23 26
// that ends in the month; else "00".
void AllowanceGroupAtMonthEnd(std::string& group, const TEmployeeRec& employee, std::string_view period);

// result := cardPeriod (the other period is not used).
void SelectRulePeriod(std::string& result, std::string_view cardPeriod, std::string_view otherPeriod);
// The date's "YYMM" (characters 3-6) when the date is set and that month is
// before cardPeriod; else cardPeriod. The other arguments are not used.
void SelectRulePeriodByDate(std::string& result, std::string_view cardPeriod, std::string_view otherPeriod,
                            std::string_view relationshipCode, std::string_view qualityCode, std::string_view date);
// The stored pension kind (1214) when above "00"; else "00", except for a
// pensioner's relationship with an entry date: "08" when the pension date
// (161) is not after the entry date, else "07" unless the pension flag
// (160) is 'I'.
void PensionKindCode(std::string& result, const TEmployeeRec& employee);
// The relationship kind digit followed by the three-character quality code
// begins one of the entries of RelQualityTable.
bool IsQualityTableEntry(std::string_view relationshipCode, std::string_view qualityCode);

// Writes the initial values of a new master record: the fields with a value
// "when unset" get it; the standing pay items (code "000", amounts 0, flag
// 'N') and the fields at 419, 448, 449, 457 and 1206 only when the entry
// date is set. Every other byte stays.
void ResetEmployeeDefaults(TEmployeeRec& employee);

}  // namespace Year2025
