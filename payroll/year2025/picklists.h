// Pick lists of the 2025 edition: an employee, another relationship of an
// employee, a benefit record or a code of a code table chosen from an
// indexed record file (PickRecord); a work schedule, a code-list entry or a
// pay group chosen from a choice menu or a string list; and two screen
// routines used with them, a progress bar and a line with marked parts.
//
// Every record list runs with record locking suspended and is 11 rows high,
// or 25 - Row when Row is above 14. The files are the caller's, open.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/year2025/edition.h"
#include "payroll/year2025/employee_rec.h"
#include "payroll/year2025/side_recs.h"

namespace Year2025 {

// The benefit kinds of tapind by their letter, each 10 characters wide.
struct TBenefitKind {
  char Code;
  std::string_view Text;
};
extern const std::array<TBenefitKind, 7> BenefitKindList;

// Kind 1: Dt.dat by Dtn.idx; kind 2: idok.dat by idokn.idx; any other kind
// gives false at once. Start is the name to start on; typed letters search
// by name. True with the record read when a row was chosen.
bool PickEmployee(TEdition& E, std::string_view Start, int Column, int Row, int Kind, std::int32_t& RecNo,
                  TEmployeeRec& Rec);
// tapind.dat by tapind.idx.
bool PickBenefit(TEdition& E, std::string_view Start, int Column, int Row, std::int32_t& RecNo, TBenefitRec& Rec);
// The relationships in idok.dat of EmployeeId; Start is a name prefix, '/'
// and a month YYMM (or YYYYMM) the relationship must cover. The chosen one is
// completed from the master (FindRelationshipRecord).
bool PickOtherRelationship(TEdition& E, std::string_view Start, int Column, int Row, std::string_view EmployeeId,
                           std::int32_t& RecNo, TEmployeeRec& Rec);
// The entries of the kind (KindAndStart's first letter) from the prefix
// after it; kind 'C' opens at columns 5 .. 75.
// Asks for the beginning of a name on the console (a 30-character field
// under a ruled heading) and offers the employees of Dt.dat from it; a
// choice puts the name into the field and ends the dialog, no choice asks
// again. True when a live record was chosen (read again from Dt.dat); false
// for Esc.
bool PickEmployeeByName(TEdition& E, TEmployeeRec& Rec, std::int32_t& RecNo);
bool PickCodeRec(TEdition& E, std::string_view KindAndStart, int Column, int Row, std::string_view Title,
                 TCodeRec& Rec);

// Whether a relationship's entry and leaving dates cover the month "YYYYMM"
// ('' covers everything).
bool PeriodMatchesPickFilter(std::string_view EntryDate, std::string_view LeavingDate, std::string_view Month);
// 0 when Name begins with Prefix, -1 when it sorts before it, 1 after.
int ComparePrefix(std::string_view Name, std::string_view Prefix);

// The loaded schedules 1 .. 9 as a menu ("Munkarend"); false for Esc or
// when none is loaded.
bool PickWorkSchedule(TEdition& E, std::string_view StartDigit, int Column, int Row, TWorkScheduleRec& Rec);
// The chosen entry's 1-based index; 0 for Esc or an empty list.
std::int16_t PickFromCodeList(std::string_view StartCode, const TCodeList& List, int Column, int Row,
                              std::string_view Title);
// The pay groups (code kind 'G', at most 20) and "Mindenki" / "Egyenként":
// the group's code as a number, -1, -2, or 999 for Esc.
std::int16_t PickPayGroup(TEdition& E, int Column, int Row);
std::int16_t PickPayGroupFromList(TEdition& E, int Column, int Row);

// Total 0: Message at column 1 of Row. Otherwise Message, a bar of '>'
// between two '│' with its done part inverse, and the percentage; when Done
// reaches Total the count + " db" over the start of the bar.
void ShowProgressBar(std::string_view Message, int Total, int Done, int Row);
// Text from Column to column 80 of screen row Row: ':' switches between the
// attribute and its inverse, '&' is not shown; unless Text ends with '&' the
// rest of the row is blanked.
void WriteMarkedText(int Column, int Row, std::string_view Text);

}  // namespace Year2025
