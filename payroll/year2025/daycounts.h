// Monthly day counts of an employee's employments and absences, 2025 rows
// (payroll/shared/daycounts.h holds the walk).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// Rows 0..11, months 1..12 (element 0 unused).
struct TMonthDayCounts {
  std::array<std::array<std::int16_t, 13>, 12> Row{};
};
enum : int {
  kDaysOfMonthRow = 0,
  kAbsenceDaysRow = 2,                  // absences in counted periods, codes other than 01..08
  kDaysOutsideRow = 3,                  // with an entry date: days outside the counted periods
  kOwnerDaysRow = 5,
  kCoopMemberDaysRow = 6,
  kInsuredDaysRow = 7,
  kContractDaysRow = 8,
  kCoveredDaysRow = 9,
  kContractDaysBesideChildcareRow = 10,
};

// Fills counts for the year of the two digits yy from the master and its
// period and absence records (E's employee, period and absence files open).
// A row loses an absence's days only where the period holding the absence
// counted in that row, so no row goes below 0.
void CountMonthlyDays(TEdition& E, std::string_view yy, const TEmployeeRec& rec, TMonthDayCounts& counts);
// The row's months 1..n; a row outside 0..11 or n outside 0..12 gives 0
// (n above 12 counts 12).
std::int16_t SumCountRow(const TMonthDayCounts& counts, int row, int months);
// Months 1..n of (DaysOfMonth - row) plus months n+1..12 of DaysOutside.
std::int16_t MissingDaysOfYear(const TMonthDayCounts& counts, int row, int n);
void AddMonthDayCounts(const TMonthDayCounts& counts, TMonthDayCounts& total);

}  // namespace Year2025
