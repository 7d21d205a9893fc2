/*
 * Binds the shared span routines to this edition: TPeriodTraits is the template argument that
 * supplies its rules, and ed.RelationshipSpanTable is the table that the search and the allowance
 * periods work on. The functions hold no logic of their own, so a change in the shared code
 * reaches them directly.
 */
#include "payroll/year2024/sub_relationships.h"

#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/period_traits.h"

namespace Year2024 {

bool FindMatchingSubRelationship(const TEdition& ed, TSubRelationshipRec& entry) {
  // The shared search takes the employment test as a callback, which lets this edition apply its
  // own IsEmploymentRelation.
  return Payroll::FindMatchingSubRelationship(ed.RelationshipSpanTable, entry,
                                              [](std::string_view rel) { return IsEmploymentRelation(rel); });
}

void SubRelationshipFromRecord(const TEmployeeRec& rec, TSubRelationshipRec& entry) {
  Payroll::SubRelationshipFromRecord<TPeriodTraits>(rec, entry);
}

void ApplyAllowancePeriods(TEdition& ed, const TEmployeeRec& rec, const TSubRelationshipRec& tmpl,
                           std::string_view from, std::string_view to) {
  Payroll::ApplyAllowancePeriods<TPeriodTraits>(ed.RelationshipSpanTable, rec, tmpl, from, to);
}

bool BuildRelationshipSpans(TEdition& ed, std::string_view key, std::string_view code, std::string_view from,
                            std::string_view to) {
  return Payroll::BuildRelationshipSpans<TPeriodTraits>(ed, key, code, from, to);
}

bool BuildSubRelationships(TEdition& ed, std::string_view key, TRecordTable& list) {
  return Payroll::BuildSubRelationships<TPeriodTraits>(ed, key, list);
}

}  // namespace Year2024
