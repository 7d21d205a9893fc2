#include "payroll/year2025/subrel.h"

#include "payroll/year2025/codematch.h"
#include "payroll/year2025/period_traits.h"

namespace Year2025 {

bool FindMatchingSubRelationship(const TEdition& E, TSubRelationshipRec& entry) {
  return Payroll::FindMatchingSubRelationship(E.RelationshipSpanTable, entry,
                                              [](std::string_view rel) { return IsEmploymentRelation(rel); });
}

Payroll::TAllowanceEmployee AllowanceEmployeeOf(const TEmployeeRec& rec) {
  Payroll::TAllowanceEmployee emp;
  const TField slots = EmployeeLayout.Field("allowancePeriods");
  for (std::size_t i = 0; i < emp.Slots.size(); ++i) {
    const auto field = [&](std::string_view name) {
      return rec.Raw(ElementField(slots, AllowancePeriodLayout.RecLen, i, AllowancePeriodLayout.Field(name)));
    };
    emp.Slots[i] = {std::string(field("code")), std::string(field("from")), std::string(field("to"))};
  }
  emp.RelationCode = rec.Raw(EmployeeLayout.Field("relCode"));
  emp.EntryDate = rec.Raw(EmployeeLayout.Field("entryDate"));
  emp.LeavingDate = rec.Raw(EmployeeLayout.Field("leavingDate"));
  return emp;
}

std::string PensionKindCodeOf(const TEmployeeRec& rec) {
  return Payroll::PensionKindCode(rec.Raw(EmployeeLayout.Field("pensionKind")), rec.Raw(EmployeeLayout.Field("relCode")),
                                  rec.Raw(EmployeeLayout.Field("entryDate")),
                                  rec.Raw(EmployeeLayout.Field("pensionDate")),
                                  static_cast<char>(rec.data()[EmployeeLayout.Field("pensionFlag").Ofs]));
}

void SubRelationshipFromRecord(const TEmployeeRec& rec, TSubRelationshipRec& entry) {
  Payroll::SubRelationshipFromRecord<TPeriodTraits>(rec, entry);
}

void ApplyAllowancePeriods(TEdition& E, const TEmployeeRec& rec, const TSubRelationshipRec& tmpl,
                           std::string_view from, std::string_view to) {
  Payroll::ApplyAllowancePeriods<TPeriodTraits>(E.RelationshipSpanTable, rec, tmpl, from, to);
}

void BuildRelationshipSpans(TEdition& E, std::string_view key, std::string_view code, std::string_view from,
                            std::string_view to) {
  Payroll::BuildRelationshipSpans<TPeriodTraits>(E, key, code, from, to);
}

void BuildSubRelationships(TEdition& E, std::string_view key, TRecordTable& list) {
  Payroll::BuildSubRelationships<TPeriodTraits>(E, key, list);
}

}  // namespace Year2025
