// Flat-rate ("ATAL") data of sole traders.
//
// atal2025.dat (TFlatRateRec, 111 bytes) keeps twelve monthly figures per
// relationship, keyed in atal2025.idx (15, unique) by employee id (11) and
// relationship number (4). Opening the data also collects the firm's
// sole-trader relationships into two lists (TEdition::FlatRateListA, B),
// lines of 33 characters
//     id (11) relNo (4) ";" entry date ";" leaving date (as stored)
// in ascending order of the entry date (equal dates in the order added):
//   list A  IsSoleTraderRelation, neither IsOwnerPensionerRelation nor
//           IsKataOwnerOrRelGroupC;
//   list B  IsSoleTraderRelation and one of those two.
// Each list takes the first master record (by record number) that passes its
// test and every employment-period record of type "01" that passes it.
//
// The flat-rate months of the year are those whose regime is "ATAL": from
// adoformtol (at least 1) to December when adoforma is "ATAL", January to
// the month before adoformtol when eadoforma is "ATAL".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// --- The data file and the owner lists --------------------------------------------

// Opens the pair through the year files' open helper (each file created only
// when it is missing, a missing index beside records rebuilt), then rebuilds
// both lists; they stay empty unless adoforma or eadoforma is "ATAL". Needs
// EmployeeFile and PeriodFile open and FirmData read.
void OpenFlatRateData(TEdition& E);
void CloseFlatRateFile(TEdition& E);
bool PassesFlatRateListA(const TEdition& E, std::string_view Rel);
bool PassesFlatRateListB(const TEdition& E, std::string_view Rel);
// Rec := a blank record for Key (id: its first 11 characters, relationship
// number: the characters from position 12 on, at most 4; figures 0); then
// the stored live record of that key read over it.
void ReadFlatRateRec(TEdition& E, std::string_view Key, TFlatRateRec& Rec);
void ReadFlatRateRecOf(TEdition& E, const TEmployeeRec& Emp, TFlatRateRec& Rec);
// In place (the record locked, waiting if need be) when the key exists,
// else a new record with its key.
void WriteFlatRateRec(TEdition& E, const TFlatRateRec& Rec);

// --- Periods and report months ------------------------------------------------------

// Months 1 .. 12 of the flat-rate regime: true in Months[m].
void FlatRateMonths(const TFirmRec& Firm, bool (&Months)[13]);
// First := the first month of the period's quarter, not before adoformtol
// when adoforma is "ATAL"; Last := the period's month.
void QuarterStartMonth(const TEdition& E, std::string_view Period, std::int16_t& First, std::int16_t& Last);
// The dates of 2025 under the flat-rate regime, From raised to tevkezd; true
// when To is after From. An earlier regime "ATAL" ends with the month before
// adoformtol, as the flat-rate months do.
bool FlatRateDateRange(const TEdition& E, std::string& From, std::string& To);
// The continuous list-A relationship of Rec's employee that starts at or
// before Month (YYMM). The employee files must be open.
bool ContinuousPeriodOf(TEdition& E, const TEmployeeRec& Rec, std::string_view Month, std::string& From,
                        std::string& To);
// The first continuous list-B / sole-trader relationship of the employee.
bool ContinuousListBPeriodById(TEdition& E, std::string_view Id, std::string& From, std::string& To);
bool ContinuousSoleTraderPeriodById(TEdition& E, std::string_view Id, std::string& From, std::string& To);
// The firm reports in month M of 2025 (quarter ends, bounded by the
// activity's start and end).
bool IsQuarterlyReportMonth(const TEdition& E, std::int16_t M);
bool IsQuarterlyReportPeriod(const TEdition& E, std::string_view Period);
// The first report month from M to 12; 12 when none or M above 12.
std::int16_t NextReportMonth(const TEdition& E, std::int16_t M);
std::int16_t NextReportMonthOfPeriod(const TEdition& E, std::string_view Period);

// The employee's flat-rate data is reported for Period: the period is a
// flat-rate month; the continuous relationship that holds it (list A from
// the record, or any sole-trader relationship of the id for ...ById), cut
// to 2025 and the flat-rate months, is not empty and holds the period; the
// record's own dates overlap the quarter up to the period's month; and the
// month ends a quarter or the cut relationship.
bool IsAtalReportMonth(TEdition& E, const TEmployeeRec& Rec, std::string_view Period);
bool IsAtalReportMonthById(TEdition& E, const TEmployeeRec& Rec, std::string_view Period);

}  // namespace Year2025
