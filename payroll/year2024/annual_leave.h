// Annual leave of the year 2024: the entitlement of one employment
// relationship for the whole year, the part of it due for the days the
// relationship covers in 2024, and the fifteen days prorated by the entry
// date. The rules are those both editions share (payroll/shared/annualleave.h)
// over the leave year 2024 (366 days), where the quality code "46 " has
// leave: it is leave-eligible with only the caller's words 5 and 6, and it
// gets 10 of the fifteen days (its proration still asks for an employment,
// EKHO employment or EFO work relationship).
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/shared/annualleave.h"
#include "payroll/shared/leavebalance.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

struct TEdition;

using Payroll::AddMonthsToDate;
using Payroll::LeaveAgeExtra;
using Payroll::TLeaveEntitlementRec;

inline constexpr Payroll::TLeaveYear LeaveYear = {2024, "20240101", "20241231", 366, true};

// Words 1-4 of Leave (5 and 6 are the caller's; no entry date clears all six,
// a relationship without leave clears 5 and 6). Quality "171" takes
// ed.LeaveBaseDays (LoadLeaveBaseDays) as its base.
void AnnualLeaveEntitlement(const TEdition& ed, std::string_view BirthDate, std::string_view RelCode,
                            std::string_view QualCode, char Category, char Flag, std::string_view EntryDate,
                            std::string_view LeavingDate, std::int16_t Children, std::int16_t DisabledChildren,
                            TLeaveEntitlementRec& Leave);

// The leave days due for 2024 (see Payroll::ProRataAnnualLeave). Walks the
// employee's absences through ed.Files.AbsenceIndex / AbsenceFile, opened by
// the caller (OpenAbsenceFiles); works the same on a read-only edition.
std::int16_t ProRataAnnualLeave(TEdition& ed, std::string_view EmployeeId, std::string_view RelCode,
                                std::string_view QualCode, std::string_view EntryDate, std::string_view LeavingDate,
                                TLeaveEntitlementRec Leave);

// 15 days (10 for "46 ") prorated by the part of 2024 from the entry date.
inline std::int16_t ProRataFifteenDays(std::string_view RelCode, std::string_view QualCode,
                                       std::string_view EntryDate) {
  return Payroll::ProRataFifteenDays(LeaveYear, RelCode, QualCode, EntryDate);
}

// The 2024 leave balance of the relationship of rec (a 2024 master or
// period record; see payroll/shared/leavebalance.h): days and hours of the
// year, used and left, the hours taken read from the 2024 pay cards. The
// employee, period, absence and pay-card files of ed must be open (a
// read-only edition will do) and its earnings items loaded. False when the
// record engine reported a fault meanwhile: the balance is not to be used.
using Payroll::TLeaveBalanceRec;
bool AnnualLeaveBalance(TEdition& ed, const TEmployeeRec& rec, TLeaveBalanceRec& result);

}  // namespace Year2024
