/*
 * Binds the shared annual-leave rules to 2025: each function adds LeaveYear, the base days or the
 * files of the edition, or the 2025 period traits, and returns what the shared function finds. The
 * calculation itself is not repeated here, so a change of rule in the shared code reaches these
 * functions as well.
 */
#include "payroll/year2025/annualleave.h"

#include "payroll/year2025/period_traits.h"
#include "payroll/year2025/side_recs.h"

namespace Year2025 {

// The absence file of this edition is handed to shared code that has its own absence layout. If
// the code or end-date offset or the record length drifts apart, the build stops here instead of
// wrong bytes being read.
static_assert(AbsenceLayout.Field("code").Ofs == Payroll::AbsenceLeaveLayout.Field("code").Ofs &&
              AbsenceLayout.Field("to").Ofs == Payroll::AbsenceLeaveLayout.Field("to").Ofs &&
              AbsenceLayout.RecLen == Payroll::AbsenceLeaveLayout.RecLen);

std::int16_t LeaveAgeExtra(std::int16_t age) { return Payroll::LeaveAgeExtra(age); }

void AnnualLeaveEntitlement(const TEdition& E, std::string_view BirthDate, std::string_view RelCode,
                            std::string_view QualCode, char Category, char Flag, std::string_view EntryDate,
                            std::string_view LeavingDate, std::int16_t Children, std::int16_t DisabledChildren,
                            TLeaveEntitlementRec& Leave) {
  Payroll::AnnualLeaveEntitlement(LeaveYear, E.LeaveBaseDays, BirthDate, RelCode, QualCode, Category, Flag,
                                  EntryDate, LeavingDate, Children, DisabledChildren, Leave);
}

// The edition is taken as non-const because the shared function gets its absence file and index to
// walk through.
std::int16_t ProRataAnnualLeave(TEdition& E, std::string_view EmployeeId, std::string_view RelCode,
                                std::string_view QualCode, std::string_view EntryDate, std::string_view LeavingDate,
                                const TLeaveEntitlementRec& Leave) {
  return Payroll::ProRataAnnualLeave(LeaveYear, E.AbsenceFile, E.AbsenceIndex, EmployeeId, RelCode, QualCode,
                                     EntryDate, LeavingDate, Leave);
}

std::int16_t ProRataFifteenDays(std::string_view RelCode, std::string_view QualCode, std::string_view EntryDate) {
  return Payroll::ProRataFifteenDays(LeaveYear, RelCode, QualCode, EntryDate);
}

// TPeriodTraits is fixed at compile time and tells the shared template which edition's types it
// works with.
bool AnnualLeaveBalance(TEdition& E, const TEmployeeRec& rec, TLeaveBalanceRec& result) {
  return Payroll::AnnualLeaveBalance<TPeriodTraits>(E, rec, result);
}

}  // namespace Year2025
