// The yearly earnings summary of the 2024 edition and the average earnings
// computed from it.
//
// For each employee relationship ker2024.dat keeps one TYearEarningsRec
// (side_layouts.h) with a slot per month rebuilt from the month's payroll
// cards; ker2023.dat holds last year's. From the two the averages are taken
// over fixed windows of months, indexed 1..12 for 2023 and 13..24 for 2024:
// six months before the payroll month (hourly premiums and the piece-work
// base), the last complete quarter and the four quarters ending there (daily
// and hourly averages).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2024/earnings_lists.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/side_layouts.h"

namespace Year2024 {

// Results of ComputeAverageEarnings.
struct TAverageEarnings {
  // Hourly averages of premium classes: [0] list 10 (shift), [1] list 9
  // (night), [2] list 13 (Sunday), [3] list 12 (on-call), [4] list 11
  // (standby), [5] list 14.
  std::array<double, 6> Components{};
  double HourlyBase = 0;
  bool HourlyBaseKnown = false;
  double OtherHourlyRate = 0, QuarterHourly = 0, QuarterDaily = 0, YearHourly = 0, YearDaily = 0;
};

// Rebuilds the relationship's 2024 summary from its cards of periods up to
// `period` and stores it (overwrite, new record and key, or removal when no
// card counts any more). The card, absence and summary files must be open.
// Read-only mode: OpOk 0, I/O result 5, nothing written.
void RebuildYearEarnings(TEdition& ed, const TEmployeeRec& rec, std::string_view period,
                         const TEarningsCodeLists& lists);
// The summary as RebuildYearEarnings makes it, without storing it; false when
// no card counted.
bool BuildYearEarnings(TEdition& ed, const TEmployeeRec& rec, std::string_view period,
                       const TEarningsCodeLists& lists, TYearEarningsRec& out);
// Absence days (codes other than 1..8) within from..to, both ends counted.
std::int16_t AbsenceDaysInRange(TEdition& ed, const TEmployeeRec& rec, std::string_view from, std::string_view to);
// Reads the two summaries and computes with the firm's payroll period as p1,
// p2 and p3; only for employment and EKHO employment relationships.
void AverageEarningsOfEmployee(TEdition& ed, const TEmployeeRec& rec, std::array<double, 6>& components,
                               double& hourlyBase);
void ComputeAverageEarnings(const TEmployeeRec& rec, std::string_view p1, std::string_view p2, std::string_view p3,
                            const TYearEarningsRec& previous, const TYearEarningsRec& current,
                            TAverageEarnings& out);
// Flags 0..5 for lump-sum premium items (types 59, 60, 61, 62, 63, 50) among
// the codes (steps of three); flag 6 when none was found.
void LumpSumComponentFlags(const TEdition& ed, std::string_view codes, std::array<bool, 7>& flags);
double SumIncludedComponents(const std::array<double, 6>& components, const std::array<bool, 7>& flags);
// The earlier of a and c is at least one calendar month after b (the day
// digits kept, December followed by January).
bool IsMonthAfter(std::string_view a, std::string_view b, std::string_view c);
std::string NextDay(std::string_view date);
// The code of an absence (consecutive records of one code joined) that covers
// the date: codes 11 12 14 25 30 41 69 71 74 once it has lasted a month,
// 21 22 23 24 42 76 at once; 0 when none.
std::int16_t FindAbsenceAround(TEdition& ed, const TEmployeeRec& rec, std::string_view date, std::string& from,
                               std::string& to);

}  // namespace Year2024
