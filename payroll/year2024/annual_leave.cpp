/*
 * Ties the shared leave calculations to 2024. Entitlement and proration receive the year's facts
 * through LeaveYear, the balance through TPeriodTraits; base days and open files come from the
 * edition.
 */
#include "payroll/year2024/annual_leave.h"

#include "payroll/year2024/edition.h"
#include "payroll/year2024/period_traits.h"

namespace Year2024 {

void AnnualLeaveEntitlement(const TEdition& ed, std::string_view BirthDate, std::string_view RelCode,
                            std::string_view QualCode, char Category, char Flag, std::string_view EntryDate,
                            std::string_view LeavingDate, std::int16_t Children, std::int16_t DisabledChildren,
                            TLeaveEntitlementRec& Leave) {
  // Leave is both input and output here: the caller's words 5 and 6 must be set before the call.
  Payroll::AnnualLeaveEntitlement(LeaveYear, ed.LeaveBaseDays, BirthDate, RelCode, QualCode, Category, Flag,
                                  EntryDate, LeavingDate, Children, DisabledChildren, Leave);
}

// Leave is taken by value, so the caller's entitlement stays unchanged by the proration.
std::int16_t ProRataAnnualLeave(TEdition& ed, std::string_view EmployeeId, std::string_view RelCode,
                                std::string_view QualCode, std::string_view EntryDate, std::string_view LeavingDate,
                                TLeaveEntitlementRec Leave) {
  return Payroll::ProRataAnnualLeave(LeaveYear, ed.Files.AbsenceFile, ed.Files.AbsenceIndex, EmployeeId, RelCode,
                                     QualCode, EntryDate, LeavingDate, Leave);
}

bool AnnualLeaveBalance(TEdition& ed, const TEmployeeRec& rec, TLeaveBalanceRec& result) {
  // The traits are a template argument, so the shared balance is compiled for the 2024 edition and
  // record types.
  return Payroll::AnnualLeaveBalance<TPeriodTraits>(ed, rec, result);
}

}  // namespace Year2024
