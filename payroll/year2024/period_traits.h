// The 2024 edition's traits of the shared period code (span builders,
// payroll/shared/subrel_build.h; leave balance, payroll/shared/leavebalance.h):
// the 2024 record fields, the edition object's files and tables, and the
// 2024 services the shared templates call.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "payroll/shared/leavebalance.h"
#include "payroll/shared/subrel_build.h"
#include "payroll/year2024/allowance_rules.h"
#include "payroll/year2024/annual_leave.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/periods.h"

namespace Year2024 {

// The allowance pairs of both editions, then ("10", "10"): a period whose
// code begins with "10" overrides the others where they overlap.
inline constexpr auto AllowancePairs = [] {
  // Sized from the shared list, so a pair added there is taken over without a change here. The
  // braces give each element a value before the loop runs.
  std::array<Payroll::TAllowancePair, Payroll::kAllowancePairs.size() + 1> pairs{};
  for (std::size_t i = 0; i < Payroll::kAllowancePairs.size(); ++i) pairs[i] = Payroll::kAllowancePairs[i];
  // The loop leaves just the last slot free for this pair; its place after the shared pairs is
  // what lets it override them.
  pairs.back() = {"10", "10"};
  return pairs;
}();

// Holds no state of its own: its members are types, constants and static functions. The file and
// table accessors hand out references into the edition object they are given, so that object must
// outlive their use.
struct TPeriodTraits {
  using Edition = TEdition;
  using Rec = TEmployeeRec;
  static constexpr TField PeriodType = Emp::PeriodType;
  static constexpr TField RelNumber = Emp::RelationshipNo;
  static constexpr TField PensionKind = Emp::PensionKind;
  // The qualified name is required: inside this declaration the bare name would mean the member
  // being defined.
  static constexpr auto AllowancePairs = Year2024::AllowancePairs;
  // The first span of a "46 " relationship carries the record's hours.
  static constexpr bool Quality46FirstSpanHours = true;
  static TRecordTable& SpanTable(Edition& e) { return e.RelationshipSpanTable; }
  static TDataFile& PeriodFile(Edition& e) { return e.Files.PeriodFile; }
  static TIndexFile& PeriodIndex(Edition& e) { return e.Files.PeriodIndex; }
  static bool FindRelationshipRecord(Edition& e, bool periods, std::string_view key, std::int32_t& recNo, Rec& rec,
                                     std::int16_t& kind) {
    // Without the namespace the bare name would find this member first and the function would call
    // itself without end. The other forwarding functions are qualified for the same reason.
    return Year2024::FindRelationshipRecord(e, periods, key, recNo, rec, kind);
  }
  static void CopyPersonDataToPeriod(const Rec& master, Rec& period) {
    Year2024::CopyPersonDataToPeriod(master, period);
  }
  static std::string PensionKindCode(const Rec& rec) { return Year2024::PensionKindCode(rec); }
  static bool CollectAllowancePeriods(std::string_view code, const Rec& rec, std::int16_t& count,
                                      std::string& fromList, std::string& toList) {
    return Year2024::CollectAllowancePeriods(code, rec, count, fromList, toList);
  }
  static bool IsEmploymentRelation(std::string_view rel) { return Year2024::IsEmploymentRelation(rel); }
  static bool IsMemberRelation(std::string_view rel) { return Year2024::IsMemberRelation(rel); }
  static bool IsEkhoRelation(std::string_view rel) { return Year2024::IsEkhoRelation(rel); }
  static bool IsPensionerRelation(std::string_view rel) { return Year2024::IsPensionerRelation(rel); }

  // Byte offsets in the employee record, assigned by position, so their order must follow the
  // members of TLeaveFields. The asserts below tie three of them to EmployeeLayout.
  static constexpr Payroll::TLeaveFields LeaveFields = {448, 450, 462, 464, 466, 1241, 2004};
  static const Payroll::TLeaveYear& LeaveYear() { return Year2024::LeaveYear; }
  static const Payroll::TCardTraits& Cards() { return CardTraits; }
  static TDataFile& AbsenceFile(Edition& e) { return e.Files.AbsenceFile; }
  static TIndexFile& AbsenceIndex(Edition& e) { return e.Files.AbsenceIndex; }
  static TDataFile& PayCardFile(Edition& e) { return e.Files.PayCardFile; }
  static TIndexFile& PayCardIndex(Edition& e) { return e.Files.PayCardIndex; }
  static const Payroll::TPayItemTable& PayItems(const Edition& e) { return e.PayItemTable; }
};

// Repeats the offsets as numbers, so that moving one of these fields in the layout stops the build
// instead of shifting what the shared code reads.
static_assert(TPeriodTraits::PeriodType.Ofs == 880 && TPeriodTraits::RelNumber.Ofs == 882 &&
              TPeriodTraits::PensionKind.Ofs == 1238);
// The carried days begin 4 bytes into LeaveWords, not at its start. WeeklyHours is compared with a
// constant of the shared code, since that offset is not supplied by these traits.
static_assert(EmployeeLayout.Field("LeaveWords").Ofs + 4 == TPeriodTraits::LeaveFields.CarriedDaysAt &&
              EmployeeLayout.Field("CarriedLeaveHours").Ofs == TPeriodTraits::LeaveFields.CarriedHoursAt &&
              EmployeeLayout.Field("ExtraLeaveDays").Ofs == TPeriodTraits::LeaveFields.AdditionalDaysAt &&
              EmployeeLayout.Field("WeeklyHours").Ofs == Payroll::kRecWeeklyHoursAt);

}  // namespace Year2024
