// The 2025 edition's sub-relationships (payroll/shared/subrel.h) over
// E.RelationshipSpanTable.
#pragma once

#include "payroll/shared/subrel.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

using Payroll::FormatSubRelationshipRow;
using Payroll::InsertByStartDate;
using Payroll::MergeOrInsertSpan;
using Payroll::ShiftDateUnlessOpen;
using Payroll::TSubRelationshipRec;

// Frees E.RelationshipSpanTable (it is then empty).
inline void ReleaseSubRelationshipTable(TEdition& E) { ReleaseRecordTable(E.RelationshipSpanTable); }
inline void ApplyPensionerSpan(TEdition& E, std::string_view a, std::string_view b) {
  Payroll::ApplyPensionerSpan(E.RelationshipSpanTable, a, b);
}
inline bool SubRelationshipChangesInMonth(const TEdition& E, int kind, std::string_view period,
                                          const TSubRelationshipRec& entry) {
  return Payroll::SubRelationshipChangesInMonth(E.RelationshipSpanTable, kind, period, entry);
}
bool FindMatchingSubRelationship(const TEdition& E, TSubRelationshipRec& entry);

}  // namespace Year2025
