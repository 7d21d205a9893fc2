// Annual leave of the year 2025: the entitlement of one employment
// relationship for the whole year, the part of it due for the days the
// relationship covers in 2025, and the fifteen days prorated by the entry
// date.
//
// Dates are "YYYYMMDD" texts; "00000000" or blanks mean no date or an open
// end. Codes are the texts of the employee master record: relationship code
// (2 characters), employment-quality code (3, a two-digit code keeps its
// trailing blank: "23 ").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/shared/annualleave.h"
#include "payroll/shared/leavebalance.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// TLeaveEntitlementRec (payroll/shared/annualleave.h), words 1-6: base days,
// age extra, children extra, youth extra, further days (prorated with 1-4),
// days added whole. The rules are the shared ones over the year below.
inline constexpr Payroll::TLeaveYear LeaveYear = {2025, "20250101", "20251231", 365, false};
using Payroll::AddMonthsToDate;

// The extra days of the age reached in 2025 (25 -> 1 ... 45 -> 10, below 25 0).
std::int16_t LeaveAgeExtra(std::int16_t age);

// Words 1-4 of Leave by the 2025 rules (words 5 and 6 are the caller's; no
// entry date clears all six, a relationship without leave clears 5 and 6).
// Quality "171" takes E.LeaveBaseDays as its base.
void AnnualLeaveEntitlement(const TEdition& E, std::string_view BirthDate, std::string_view RelCode,
                            std::string_view QualCode, char Category, char Flag, std::string_view EntryDate,
                            std::string_view LeavingDate, std::int16_t Children, std::int16_t DisabledChildren,
                            TLeaveEntitlementRec& Leave);

// The leave days due for 2025: words 1-5 prorated by the days of 2025 the
// relationship covers less the absences that do not count as time worked,
// rounded, plus word 6. Walks the employee's absences in E.AbsenceFile /
// E.AbsenceIndex (kinap, opened by the caller) by the 11-character id.
//
// A child-care chain (codes 22, 23, 76 following each other day by day)
// excludes its days from six months after its start; a chain with an open
// end runs to the end of the window.
std::int16_t ProRataAnnualLeave(TEdition& E, std::string_view EmployeeId, std::string_view RelCode,
                                std::string_view QualCode, std::string_view EntryDate, std::string_view LeavingDate,
                                const TLeaveEntitlementRec& Leave);

// 15 days prorated by the part of 2025 from the entry date, for employment
// and EKHO employment relationships; else 0.
std::int16_t ProRataFifteenDays(std::string_view RelCode, std::string_view QualCode, std::string_view EntryDate);

// The 2025 leave balance of the relationship of rec (a master or period
// record; see payroll/shared/leavebalance.h). The employee, period,
// absence and pay-card files of E must be open and its earnings items
// loaded. False when the record engine reported a fault meanwhile: the
// balance is not to be used.
using Payroll::TLeaveBalanceRec;
bool AnnualLeaveBalance(TEdition& E, const TEmployeeRec& rec, TLeaveBalanceRec& result);

}  // namespace Year2025
