// The 2024 edition's sub-relationships: the shared span lists
// (payroll/shared/subrel.h) and builders (payroll/shared/subrel_build.h) over
// the 2024 records and ed.RelationshipSpanTable. Two things differ from 2025:
// the allowance periods are also searched for the code "10" (applied last),
// and the first span of a relationship of quality "46 " carries the record's
// weekly hours (a history span made by SubRelationshipFromRecord does not).
#pragma once

#include <string_view>

#include "browse/rectable.h"
#include "payroll/shared/subrel.h"
#include "payroll/shared/subrel_pick.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

using Payroll::FormatSubRelationshipRow;
using Payroll::InsertByStartDate;
using Payroll::MergeOrInsertSpan;
using Payroll::ShiftDateUnlessOpen;
using Payroll::TSubRelationshipRec;

inline void ReleaseSubRelationshipTable(TEdition& ed) { ReleaseRecordTable(ed.RelationshipSpanTable); }
inline void ApplyPensionerSpan(TEdition& ed, std::string_view a, std::string_view b) {
  Payroll::ApplyPensionerSpan(ed.RelationshipSpanTable, a, b);
}
inline bool SubRelationshipChangesInMonth(const TEdition& ed, int kind, std::string_view period,
                                          const TSubRelationshipRec& entry) {
  return Payroll::SubRelationshipChangesInMonth(ed.RelationshipSpanTable, kind, period, entry);
}
bool FindMatchingSubRelationship(const TEdition& ed, TSubRelationshipRec& entry);
// The pick list "Részjogviszonyok" over the span table: Enter gives the
// highlighted span in entry and true, Esc false.
inline bool PickSubRelationship(TEdition& ed, TSubRelationshipRec& entry) {
  return Payroll::PickSubRelationship(ed.RelationshipSpanTable, entry);
}

// One span from a master or relationship record (no hours for "46 " unless
// the relationship carries them).
void SubRelationshipFromRecord(const TEmployeeRec& rec, TSubRelationshipRec& entry);
void ApplyAllowancePeriods(TEdition& ed, const TEmployeeRec& rec, const TSubRelationshipRec& tmpl,
                           std::string_view from, std::string_view to);
// Rebuilds ed.RelationshipSpanTable for the relationship key (id 11 +
// relationship number 4); empty from / to take its entry / leaving date.
// False (as for BuildSubRelationships) when a read stopped on an engine fault.
bool BuildRelationshipSpans(TEdition& ed, std::string_view key, std::string_view code, std::string_view from,
                            std::string_view to);
// The caller's list for an employee (11-character key) or one relationship;
// the caller frees it with ReleaseRecordTable. False when a read stopped on
// a fault the record engine reported (and showed): the list is not whole.
bool BuildSubRelationships(TEdition& ed, std::string_view key, TRecordTable& list);

}  // namespace Year2024
