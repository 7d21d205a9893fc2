// Pick lists and choosers of the 2024 edition: counted code lists built from
// the code tables or held as constants, pop-up menus over them, browsing
// lists over employees, other relationships, benefits and code-table
// entries, the work-schedule and payroll-group choosers, a name prompt that
// leads into the employee list, a one-row progress bar and a hot-key line.
//
// The browsing lists run with record locking suspended and write no record;
// their windows reach down to row + 11, or to row 25 when row is above 14.
// The files are the caller's, open.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/side_layouts.h"
#include "screen/stringlist.h"

namespace Year2024 {

// Width 10: benefit kinds by letter, relationship kinds and insurance statuses.
extern const TCodeList BenefitKindList;
extern const TCodeList RelKindList;
extern const TCodeList InsuranceStatusList;

// --- Code lists -----------------------------------------------------------------

std::int16_t CodeListIndex(std::string_view code, const TCodeList& list);
void CodeListText(std::string& result, std::string_view code, const TCodeList& list);
void CodeListTextOrBlank(std::string& result, std::string_view code, const TCodeList& list);
// The first 25 entries of a code-table letter, code cut to the definition's
// code length (and 4), text to its text length.
void BuildCodeList(TEdition& ed, char letter, TCodeList& list);
// Every entry of the letter as code=text.
void AddCodeKindToStrings(TEdition& ed, char letter, TStringList& list);
// Keeps the first 10 letters and builds each one's list into
// ed.CodeListCache, replacing what an earlier load held.
void LoadCodeLists(TEdition& ed, std::string_view letters);
// letterAndCode's text cut or padded to width: from the cached list of its
// letter, else from the code table; width blanks when absent.
void CodeTextByLetter(TEdition& ed, std::string& result, std::string_view letterAndCode, int width);
// The menu of code + " " + text rows; the chosen entry's number, 0 for Esc
// or an empty list.
std::int16_t PickFromCodeList(std::string_view startCode, const TCodeList& list, int column, int row,
                              std::string_view title);

// --- Browsing lists ---------------------------------------------------------------

bool PickCodeRec(TEdition& ed, std::string_view letterAndPrefix, int column, int row, std::string_view title,
                 TCodeRec& rec);
// Source 1: Dt.dat by Dtn.idx; 2: idok.dat by idokn.idx; any other: false.
bool PickEmployee(TEdition& ed, std::string_view start, int column, int row, int source, std::int32_t& recNo,
                  TEmployeeRec& rec);
// filter: name beginning, "/", period ("YYMM" taken as "20YYMM", or "YYYYMM").
bool PickOtherRelationship(TEdition& ed, std::string_view filter, int column, int row, std::string_view employeeId,
                           std::int32_t& recNo, TEmployeeRec& rec);
bool PickBenefit(TEdition& ed, std::string_view start, int column, int row, std::int32_t& recNo,
                 std::array<unsigned char, BenefitRecLen>& rec);
// Whether a relationship's dates cover the month "YYYYMM" ('' covers all).
bool PeriodCoversPickMonth(std::string_view entryDate, std::string_view leavingDate, std::string_view month);
// The row texts of the employee and benefit lists.
std::string EmployeePickRow(const TEmployeeRec& rec, bool withQuality);
std::string BenefitPickRow(const std::array<unsigned char, BenefitRecLen>& rec);

// --- Menus ------------------------------------------------------------------------

// The filled schedules 1 .. 9 in number order ("Munkarend"); the chosen one
// copied. False for Esc or when none is filled.
bool PickWorkSchedule(TEdition& ed, std::string_view start, int column, int row, TWorkScheduleRec& schedule);
// The first 20 payroll groups, "Mindenki  " and "Egyenként ": the group's
// code as a number, -1, -2, or 999 for Esc.
std::int16_t PickPayrollGroup(TEdition& ed, int column, int row);
std::int16_t PickPayrollGroupFromList(TEdition& ed, int column, int row);
// The name prompt, then PickEmployee from the typed beginning; true when a
// live master was chosen.
bool AskEmployeeByName(TEdition& ed, TEmployeeRec& rec, std::int32_t& recNo);

// --- Screen helpers ----------------------------------------------------------------

// From column to column 80 of the row: '&' skipped, ':' not shown but
// switching to the inverse attribute; unless the text ends with '&', the
// rest of the row blanked in the starting attribute.
void WriteHotKeyLine(int column, int row, std::string_view text);
void ShowProgressBar(std::string_view caption, int total, int done, int row);
// Trailing blanks become '.', then '.' up to the width.
void DotFill(std::string& result, std::string_view text, int width);

}  // namespace Year2024
