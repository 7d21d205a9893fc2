#include "payroll/year2025/subrel.h"

#include "payroll/year2025/codematch.h"

namespace Year2025 {

bool FindMatchingSubRelationship(const TEdition& E, TSubRelationshipRec& entry) {
  return Payroll::FindMatchingSubRelationship(E.RelationshipSpanTable, entry,
                                              [](std::string_view rel) { return IsEmploymentRelation(rel); });
}

}  // namespace Year2025
