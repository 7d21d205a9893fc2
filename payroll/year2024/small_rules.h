// Small routines of the 2024 edition: the data version file, the print date,
// cash rounding and the external postings of kulfelad.dat.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "payroll/shared/monthcalc.h"

namespace Year2024 {

struct TEdition;

// The first line of program.ver of the current folder into ed.DataVersion;
// unchanged when the file cannot be read or is empty.
void ReadDataVersion(TEdition& ed);
// program.ver := "V2024.01(2024.12.06)" (whole-file replacement). False when
// it cannot be written (or in read-only mode).
bool WriteDataVersion(TEdition& ed);
// TodayDate as "YYYY.MM.DD.".
std::string PrintDateText();

// Cash rounding to 5 (the rounding both editions share): ...0-2.49 down to
// the ten, 2.49-7.49 to the five, above up to the next ten (away from zero
// for negative amounts).
inline double RoundCash5(double amount) { return Payroll::CashRound5(amount); }
// Away from zero to a multiple of 5.
inline double RoundUpToFive(double amount) { return Payroll::CashRoundUp5(amount); }

using Payroll::TMonthAmounts;  // months 1..12 in elements 0..11

// ed.ExternalPostingTotals from kulfelad.dat of the current folder (kinds 3..16,
// 18 and 20, the months of 2024 each posting covers).
void LoadExternalPostings(TEdition& ed);
// Adds the posting (a kulfelad.dat record) to the months of 2024 it covers,
// limited to firstMonth..lastMonth. Month digits outside 01..12 in the
// posting's periods ("2400", "2413") are clipped into the year.
void AddPostingToMonthRange(const unsigned char* posting, TMonthAmounts& months, std::int16_t firstMonth,
                            std::int16_t lastMonth);

}  // namespace Year2024
