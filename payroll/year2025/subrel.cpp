/*
 * Binds the shared sub-relationship code to this edition by supplying its period traits, record
 * layout and employment test. The simpler calls receive only E.RelationshipSpanTable, while the
 * two builders that start from a key receive the whole edition. The span table is therefore the
 * state these calls have in common, and a rebuild changes what a later match sees.
 */
#include "payroll/year2025/subrel.h"

#include "payroll/year2025/allowanceperiods.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/period_traits.h"

namespace Year2025 {

bool FindMatchingSubRelationship(const TEdition& E, TSubRelationshipRec& entry) {
  // The lambda hands the shared search this year's employment test, so the search itself stays
  // independent of the edition.
  return Payroll::FindMatchingSubRelationship(E.RelationshipSpanTable, entry,
                                              [](std::string_view rel) { return IsEmploymentRelation(rel); });
}

std::string PensionKindCodeOf(const TEmployeeRec& rec) {
  // Four fields go over as raw text, but pensionFlag goes as the single character at its offset.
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

bool BuildRelationshipSpans(TEdition& E, std::string_view key, std::string_view code, std::string_view from,
                            std::string_view to) {
  return Payroll::BuildRelationshipSpans<TPeriodTraits>(E, key, code, from, to);
}

bool BuildSubRelationships(TEdition& E, std::string_view key, TRecordTable& list) {
  return Payroll::BuildSubRelationships<TPeriodTraits>(E, key, list);
}

}  // namespace Year2025
