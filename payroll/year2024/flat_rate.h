// Flat-rate ("ATAL") data of the 2024 edition: the year's monthly flat-rate
// amounts per relationship in atal2024.dat, the firm's sole-trader
// relationships, the ATAL months of a quarter and the ATAL dates of the
// year, a sole trader's employment spans merged into unbroken periods, and
// the months that close a reporting period.
//
// atal2024.dat holds TFlatRateRec (side_layouts.h), atal2024.idx the key id
// (11) + relationship number (4), unique. The employee and period files must
// be open for the opening and the period routines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/side_layouts.h"

namespace Year2024 {

// Opens the pair, creating both only when the data file is absent (never
// over a file that exists but does not open; never in read-only mode, where
// a missing file fails with OpOk 0 and I/O result 5). Then refills
// ed.SoleTraderPeriods and ed.PensionerOwnerPeriods for an ATAL firm.
void OpenFlatRateFiles(TEdition& ed);
void CloseFlatRateFiles(TEdition& ed);
// The key's id and relationship number with twelve zeros, or the stored record.
void ReadFlatRateRecord(TEdition& ed, std::string_view key, TFlatRateRec& rec);
void ReadFlatRateOfEmployee(TEdition& ed, const TEmployeeRec& emp, TFlatRateRec& rec);
// Overwrites the stored record of the key (record lock first) or stores a
// new one with its key. Read-only mode: OpOk 0, I/O result 5, nothing written.
void WriteFlatRateRecord(TEdition& ed, const TFlatRateRec& rec);

// first := the quarter's first month lowered to 1, 4, 7, 10; last := the
// period's month; then cut by the regime change. first > last: none.
void AtalQuarterMonths(const TEdition& ed, std::string_view period, std::int16_t& first, std::int16_t& last);
bool AtalDateRange(const TEdition& ed, std::string& from, std::string& to);

// Sole-trader relationships: first group without owner-pensioner or KATA
// owner / group C codes, second group with one of them.
bool IsFirstSoleTraderGroup(const TEdition& ed, std::string_view rel);
bool IsSecondSoleTraderGroup(const TEdition& ed, std::string_view rel);

bool SoleTraderPeriodOfMonth(TEdition& ed, const TEmployeeRec& emp, std::string_view period, std::string& from,
                             std::string& to);
bool FirstPensionerOwnerPeriod(TEdition& ed, std::string_view id, std::string& from, std::string& to);
bool FirstSoleTraderPeriod(TEdition& ed, std::string_view id, std::string& from, std::string& to);

bool IsQuarterClosingMonth(const TEdition& ed, int month);
bool IsQuarterClosingPeriod(const TEdition& ed, std::string_view period);
std::int16_t NextClosingMonth(const TEdition& ed, int month);
std::int16_t NextClosingMonthOfPeriod(const TEdition& ed, std::string_view period);

// The code tests over these: an ATAL month of a sole trader employed in it,
// and the month that closes the ATAL quarter of a sole trader's (or
// pensioner owner's) unbroken span.
bool IsAtalSoleTraderMonth(const TEdition& ed, const TEmployeeRec& emp, std::string_view period);
bool IsAtalQuarterEndForSoleTrader(TEdition& ed, const TEmployeeRec& emp, std::string_view period);
bool IsAtalQuarterEndForPensionerOwner(TEdition& ed, const TEmployeeRec& emp, std::string_view period);

}  // namespace Year2024
