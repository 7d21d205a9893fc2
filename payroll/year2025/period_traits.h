// The 2025 edition's traits of the shared period code (span builders,
// payroll/shared/subrel_build.h; leave balance, payroll/shared/leavebalance.h):
// the record fields, the edition object's files and tables, and the
// edition's services the shared templates call.
#pragma once

#include <string>
#include <string_view>

#include "payroll/shared/allowance.h"
#include "payroll/shared/leavebalance.h"
#include "payroll/shared/subrel_build.h"
#include "payroll/year2025/allowancerules.h"
#include "payroll/year2025/annualleave.h"
#include "payroll/year2025/cardsums.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/edition.h"
#include "payroll/year2025/employee.h"
#include "payroll/year2025/employee_rec.h"

namespace Year2025 {

// The allowance slots and dates of a 2025 master record as the shared
// allowance rules take them.
Payroll::TAllowanceEmployee AllowanceEmployeeOf(const TEmployeeRec& rec);
// The pension kind of a 2025 master or period record (Payroll::PensionKindCode).
std::string PensionKindCodeOf(const TEmployeeRec& rec);

// Gives the shared templates one type through which they reach this edition: its record type,
// field positions, files, tables and rules. It has no data of its own; the functions are static
// and either return a reference into the edition object passed in or forward to a function of this
// edition. The same record type serves master and period records, so one set of field positions
// fits both.
struct TPeriodTraits {
  using Edition = TEdition;
  using Rec = TEmployeeRec;
  static constexpr TField PeriodType = EmployeeLayout.Field("periodType");
  static constexpr TField RelNumber = EmployeeLayout.Field("relNo");
  static constexpr TField PensionKind = EmployeeLayout.Field("pensionKind");
  static constexpr auto AllowancePairs = Payroll::kAllowancePairs;
  static constexpr bool Quality46FirstSpanHours = false;
  // The accessors return references, so whatever the shared code does to a table or file happens
  // to the edition object itself, which must outlive the reference.
  static TRecordTable& SpanTable(Edition& e) { return e.RelationshipSpanTable; }
  static TDataFile& PeriodFile(Edition& e) { return e.PeriodFile; }
  static TIndexFile& PeriodIndex(Edition& e) { return e.PeriodIndex; }
  static bool FindRelationshipRecord(Edition& e, bool periods, std::string_view key, std::int32_t& recNo, Rec& rec,
                                     std::int16_t& kind) {
    // The namespace prefix is needed: without it the name would find this member again and the
    // call would recurse without end. The same holds for the relation tests below.
    return Year2025::FindRelationshipRecord(e, periods, std::string(key), recNo, rec, kind);
  }
  // Only the period record is written; the master record is taken as const.
  static void CopyPersonDataToPeriod(const Rec& master, Rec& period) {
    Year2025::CopyPersonDataToPeriod(master, period);
  }
  static std::string PensionKindCode(const Rec& rec) { return PensionKindCodeOf(rec); }
  static bool CollectAllowancePeriods(std::string_view code, const Rec& rec, std::int16_t& count,
                                      std::string& fromList, std::string& toList) {
    // Converts the record to the neutral employee form first, so the shared rules need no
    // knowledge of this edition's layout; the edition's own AllowanceRules go in with it.
    return Payroll::CollectAllowancePeriods(AllowanceRules, code, AllowanceEmployeeOf(rec), count, fromList, toList);
  }
  static bool IsEmploymentRelation(std::string_view rel) { return Year2025::IsEmploymentRelation(rel); }
  static bool IsMemberRelation(std::string_view rel) { return Year2025::IsMemberRelation(rel); }
  static bool IsEkhoRelation(std::string_view rel) { return Year2025::IsEkhoRelation(rel); }
  static bool IsPensionerRelation(std::string_view rel) { return Year2025::IsPensionerRelation(rel); }

  // The offsets are given by position, so their order must follow the members of TLeaveFields. The
  // assertions below tie each of them to a named field of the employee layout; swapping two
  // numbers stops the build.
  static constexpr Payroll::TLeaveFields LeaveFields = {424, 426, 438, 440, 442, 1217, 1963};
  static const Payroll::TLeaveYear& LeaveYear() { return Year2025::LeaveYear; }
  static const Payroll::TCardTraits& Cards() { return CardTraits; }
  static TDataFile& AbsenceFile(Edition& e) { return e.AbsenceFile; }
  static TIndexFile& AbsenceIndex(Edition& e) { return e.AbsenceIndex; }
  static TDataFile& PayCardFile(Edition& e) { return e.PayCardFile; }
  static TIndexFile& PayCardIndex(Edition& e) { return e.PayCardIndex; }
  // Takes a const edition and returns a const table, so the shared code can look up pay items
  // through it but not change them.
  static const Payroll::TPayItemTable& PayItems(const Edition& e) { return e.PayItemTable; }
};

// Pins the three positions to fixed numbers. A change to the employee layout that moves one of
// these fields fails here at compile time instead of making the program read other bytes of
// existing records.
static_assert(TPeriodTraits::PeriodType.Ofs == 856 && TPeriodTraits::RelNumber.Ofs == 858 &&
              TPeriodTraits::PensionKind.Ofs == 1214);
static_assert(TPeriodTraits::LeaveFields.CarriedDaysAt == EmployeeLayout.Field("carriedLeaveDays").Ofs &&
              TPeriodTraits::LeaveFields.EntitlementAt == EmployeeLayout.Field("leaveBaseDays").Ofs &&
              TPeriodTraits::LeaveFields.UsedLeaveAt == EmployeeLayout.Field("usedLeaveDays").Ofs &&
              TPeriodTraits::LeaveFields.SickDaysAt == EmployeeLayout.Field("sickLeaveDays").Ofs &&
              TPeriodTraits::LeaveFields.UsedSickAt == EmployeeLayout.Field("usedSickLeaveDays").Ofs &&
              TPeriodTraits::LeaveFields.CarriedHoursAt == EmployeeLayout.Field("carriedLeaveHours").Ofs &&
              TPeriodTraits::LeaveFields.AdditionalDaysAt == EmployeeLayout.Field("additionalLeaveDays").Ofs);
// The shared code has its own constants for these two positions, so this edition's layout must
// agree with them.
static_assert(EmployeeLayout.Field("weeklyHours").Ofs == Payroll::kRecWeeklyHoursAt &&
              EmployeeLayout.Field("entryDate").Ofs == Payroll::kRecEntryDate.Ofs);

}  // namespace Year2025
