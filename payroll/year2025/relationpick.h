// The pick list "Jogviszonyok": one employment relationship of the firm,
// the main relationship of every employee (Dt.dat by Dtn.idx) and the
// further relationships (idok.dat by idokn.idx, period types other than
// "02"), each with an entry date, sorted by name, relationship code and
// entry date. A line shows the name (30), the code as "#/#" and the entry
// date as "####.##.##".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/reclist.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// Name (30) + relationship code (2) + entry date (8), as stored.
std::string RelationshipSortKey(const TEmployeeRec& Rec);
// The two sort keys compared byte by byte: negative, 0 or positive.
int CompareRelationships(const TEmployeeRec& A, const TEmployeeRec& B);
void FormatRelationshipLine(std::string& Line, const TEmployeeRec& Rec);

// The sorted list of 2100-byte records (the files open, as below).
void BuildRelationshipList(TEdition& E, TRECLIST& List);
// The first record whose name begins with Start without its trailing
// blanks; 0 when none does.
std::int32_t RelationshipStartLine(const TRECLIST& List, std::string_view Start);
// Needs EmployeeFile, EmployeeNameIndex, PeriodFile and PeriodNameIndex
// open. True with Rec := the chosen record; false on Esc.
bool PickRelationship(TEdition& E, std::string_view Start, int X, int Y, TEmployeeRec& Rec);

}  // namespace Year2025
