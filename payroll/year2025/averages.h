// The averages that pay for absence is based on, from an employee
// relationship's yearly earnings summaries of 2024 and 2025 (earnings.h):
// hourly supplement averages over the last six months, each only when the
// relationship worked enough in that category; the hourly performance and
// time wage of the same months; the hourly and daily average of the earnings
// counted in the average over the last completed quarter and the last four
// completed quarters. Also which supplement averages are added when lump-sum
// supplements are paid, and the long absence that covers a date.
//
// Months are numbered on a 24-month scale: 1..12 January..December 2024,
// 13..24 January..December 2025.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// Forints per hour, whole: shift, night, Sunday, standby duty, on call,
// lump sums.
struct TSupplementAverages {
  double Shift = 0;
  double Night = 0;
  double Sunday = 0;
  double Standby = 0;
  double OnCall = 0;
  double LumpSums = 0;
};

// [0] shift lump sum (type 59), [1] night (60), [2] Sunday (61), [3] standby
// duty (62), [4] on call (63), [5] general supplement lump sum (50), [6] none
// of these types among the codes.
using TLumpSumFlags = std::array<bool, 7>;

// Clears every output; then, for an employment or EKHO employment
// relationship and a period1 of 2025: the six-month window ends with the
// month before period3, the quarters are the last four calendar quarters
// completed before period2's month, both cut to the months after the entry.
// Supplement averages (amount / all wage hours of the six months, whole
// forints): shift when the quality is "171" or shift hours reach 30 % of the
// hours; night at 30 %; standby duty and on call at 96 hours a month on
// average; Sunday when the Sunday days reach a third of the Sundays; lump
// sums always. The hourly wages and the quarter figures are rounded to 2
// decimals. A period whose month is not 1..12 gives all outputs 0.
void AverageEarningsFigures(const TEmployeeRec& employee, std::string_view period1, std::string_view period2,
                            std::string_view period3, const TYearEarningsRec& previous,
                            const TYearEarningsRec& current, TSupplementAverages& averages,
                            double& hourlyPerformanceWage, double& hourlyTimeWage, double& quarterHourly,
                            double& quarterDaily, double& yearHourly, double& yearDaily,
                            bool& performanceHasOwnHours);

// Clears both outputs; for an employment or EKHO employment relationship
// reads both summaries (ReadYearEarnings, files open) and computes the
// averages with the firm's payroll period as all three periods.
void EmployeeSupplementAverages(TEdition& E, const TEmployeeRec& employee, TSupplementAverages& averages,
                                double& hourlyPerformanceWage);

// codes: three-digit pay-item codes back to back. Flag [6] set and the
// others clear; each code that is an earnings item of a lump-sum type sets
// its flag and clears [6].
void LumpSumFlagsOfCodes(const TEdition& E, std::string_view codes, TLumpSumFlags& flags);

// The lump-sum average when flag [6] is set (else 0); with flag [5] that is
// all; otherwise plus each of the five supplement averages whose own
// lump-sum flag is clear.
double SupplementAverageToAdd(const TSupplementAverages& averages, const TLumpSumFlags& flags);

// x := the earlier of a and c: false when b is after x; else whether x is
// not after the same day one month after b.
bool IsWithinMonthAfter(std::string_view a, std::string_view b, std::string_view c);
std::string NextDay(std::string_view date);

// The code (as a number) of the absence that covers date and counts: the
// employee's absences other than 01..08 (kinap.idx order), consecutive
// records of one code merged; codes 11 12 14 25 30 41 69 71 74 count in
// the first month of the absence, codes 21 22 23 24 42 76 anywhere in it.
// from and to := its merged start and end; 0 (from and to untouched) when
// none counts. The absence files must be open.
std::int16_t LongAbsenceAtDate(TEdition& E, const TEmployeeRec& employee, std::string_view date, std::string& from,
                               std::string& to);

}  // namespace Year2025
