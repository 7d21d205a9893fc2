// The 2025 edition's sub-relationships (payroll/shared/subrel.h) over
// E.RelationshipSpanTable.
#pragma once

#include "payroll/shared/subrel.h"
#include "payroll/shared/subrel_pick.h"
#include "payroll/year2025/edition.h"
#include "payroll/year2025/employee_rec.h"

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
// The pick list "Részjogviszonyok" over the span table: Enter gives the
// highlighted span in entry and true, Esc false.
inline bool PickSubRelationship(TEdition& E, TSubRelationshipRec& entry) {
  return Payroll::PickSubRelationship(E.RelationshipSpanTable, entry);
}

// --- The builders (payroll/shared/subrel_build.h over the 2025 records) -------

// One span from a master or relationship record.
void SubRelationshipFromRecord(const TEmployeeRec& rec, TSubRelationshipRec& entry);
// The record's allowance periods applied to E.RelationshipSpanTable as
// allowance spans made from tmpl, within from..to.
void ApplyAllowancePeriods(TEdition& E, const TEmployeeRec& rec, const TSubRelationshipRec& tmpl,
                           std::string_view from, std::string_view to);
// Rebuilds E.RelationshipSpanTable for the relationship key (id 11 +
// relationship number 4); empty from / to take its entry / leaving date;
// code is not used (callers pass "00"). False (as for BuildSubRelationships)
// when a read stopped on an engine fault.
bool BuildRelationshipSpans(TEdition& E, std::string_view key, std::string_view code, std::string_view from,
                            std::string_view to);
// The caller's list for an employee (11-character key) or one relationship;
// the caller frees it with ReleaseRecordTable. E.RelationshipSpanTable is
// empty afterwards. False when a read stopped on a fault the record engine
// reported (and showed): the list is not whole.
bool BuildSubRelationships(TEdition& E, std::string_view key, TRecordTable& list);

}  // namespace Year2025
