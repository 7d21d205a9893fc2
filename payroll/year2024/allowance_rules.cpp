/*
 * Lets the shared allowance and pension rules work on the 2024 master record, which is a block of
 * bytes with fields at fixed offsets. The period functions first turn the record into a
 * TAllowanceEmployee and then call the shared function of the same name with the 2024
 * AllowanceRules. PensionKindCode passes its fields directly and takes no rules.
 */
#include "payroll/year2024/allowance_rules.h"

namespace Year2024 {
namespace {

// Copies exactly len bytes, padding included, so codes keep their full width for comparisons such
// as "46 ". The range ofs to ofs + len must lie inside the record.
std::string TextAt(const TEmployeeRec& rec, std::size_t ofs, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(rec.data()) + ofs, len);
}

// Looked up by name at compile time, so the search costs nothing when a record is read.
constexpr TField PensionFlagField = EmployeeLayout.Field("PensionFlag");
constexpr TField PensionDateField = EmployeeLayout.Field("PensionDate");
// The build stops if a layout change moves these fields away from the offsets of the stored
// record.
static_assert(PensionFlagField.Ofs == 160 && PensionDateField.Ofs == 161);
static_assert(EmployeeLayout.Field("AllowancePeriod1").Ofs == 386 && Emp::RelationCode.Ofs == 49);

}  // namespace

Payroll::TAllowanceEmployee AllowanceEmployeeOf(const TEmployeeRec& rec) {
  Payroll::TAllowanceEmployee emp;
  const std::size_t first = EmployeeLayout.Field("AllowancePeriod1").Ofs;
  for (std::size_t i = 0; i < emp.Slots.size(); ++i) {
    // Only the first slot is looked up by name; the others are reached by stepping 19 bytes, to
    // 405 and 424, so the three must stay adjacent. Within a slot the code starts at 0, the from
    // date at 3 and the to date at 11.
    const std::size_t ofs = first + i * Emp::AllowancePeriodLen;
    emp.Slots[i] = {TextAt(rec, ofs, 3), TextAt(rec, ofs + 3, 8), TextAt(rec, ofs + 11, 8)};
  }
  emp.RelationCode = TextAt(rec, Emp::RelationCode.Ofs, Emp::RelationCode.Len);
  emp.EntryDate = TextAt(rec, Emp::EntryDate.Ofs, Emp::EntryDate.Len);
  emp.LeavingDate = TextAt(rec, Emp::LeavingDate.Ofs, Emp::LeavingDate.Len);
  return emp;
}

bool CollectAllowancePeriods(std::string_view code, const TEmployeeRec& rec, std::int16_t& count,
                             std::string& fromList, std::string& toList) {
  // The employee is rebuilt from the record on every call, so a changed record takes effect at
  // once and no copy has to be refreshed.
  return Payroll::CollectAllowancePeriods(AllowanceRules, code, AllowanceEmployeeOf(rec), count, fromList, toList);
}
bool SingleAllowancePeriod(std::string_view code, const TEmployeeRec& rec, std::string& from, std::string& to) {
  return Payroll::SingleAllowancePeriod(AllowanceRules, code, AllowanceEmployeeOf(rec), from, to);
}
bool AllowancePeriodInMonth(std::string_view code, std::string_view period, const TEmployeeRec& rec,
                            std::string& from, std::string& to) {
  return Payroll::AllowancePeriodInMonth(AllowanceRules, code, period, AllowanceEmployeeOf(rec), from, to);
}
bool IsAllowanceMonth(std::string_view code, std::string_view period, const TEmployeeRec& rec) {
  return Payroll::IsAllowanceMonth(AllowanceRules, code, period, AllowanceEmployeeOf(rec));
}
bool AllowanceReachesMonthEnd(std::string_view kind, std::string_view period, const TEmployeeRec& rec) {
  return Payroll::AllowanceReachesMonthEnd(AllowanceRules, kind, period, AllowanceEmployeeOf(rec));
}
std::string AllowanceCodeOfMonth(const TEmployeeRec& rec, std::string_view period) {
  return Payroll::AllowanceCodeOfMonth(AllowanceRules, AllowanceEmployeeOf(rec), period);
}
std::string PensionKindCode(const TEmployeeRec& rec) {
  return Payroll::PensionKindCode(TextAt(rec, Emp::PensionKind.Ofs, Emp::PensionKind.Len),
                                  TextAt(rec, Emp::RelationCode.Ofs, Emp::RelationCode.Len),
                                  TextAt(rec, Emp::EntryDate.Ofs, Emp::EntryDate.Len),
                                  TextAt(rec, PensionDateField.Ofs, PensionDateField.Len),
                                  static_cast<char>(rec.data()[PensionFlagField.Ofs]));
}

}  // namespace Year2024
