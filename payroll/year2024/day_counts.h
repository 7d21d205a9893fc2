// Monthly day counts of an employee's employments and absences, 2024 rows
// (payroll/shared/daycounts.h holds the walk both editions share). The 2024
// table has fifteen rows: besides the rows of 2025 (at other numbers) it
// keeps the days of periods under the pre-2007 relationship groups A and B
// (rows 1-3) and the absences of periods outside group B under a group-B
// master (row 7).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

// Rows 0..14, months 1..12 (element 0 unused).
struct TMonthDayCounts {
  std::array<std::array<std::int16_t, 13>, 15> Row{};
};
enum : int {
  DaysOfMonthRow = 0,
  GroupADaysRow = 1,            // group A periods less their absences coded 10..99
  GroupBDaysRow = 2,            // group B periods
  GroupAGrossDaysRow = 3,       // group A periods, absences not subtracted
  AbsenceDaysRow = 4,           // absences in counted periods, codes other than 01..08
  DaysOutsideRow = 5,           // with an entry date: days outside the counted periods
  OwnerDaysRow = 8,
  CoopMemberDaysRow = 9,
  InsuredDaysRow = 10,          // contribution-liable or group F periods less their absences 10..99
  ContractDaysRow = 11,
  CoveredDaysRow = 12,
  ContractDaysBesideChildcareRow = 13,
  GroupBAbsenceDaysRow = 7,     // 0 or below: absences of periods outside group B under a group-B master
  DayCountRows = 15,
};

// Fills counts for the year of the two digits yy from the master and its
// period and absence records (ed's employee, period and absence files open;
// a read-only edition will do). The owner, member and contract rows lose an
// absence's days only where the period holding the absence counted in that
// row, so they do not go below 0.
void CountMonthlyDays(TEdition& ed, std::string_view yy, const TEmployeeRec& rec, TMonthDayCounts& counts);
// The row's months 1..n; a row outside 0..14 or n below 0 gives 0 (n above
// 12 counts 12).
std::int16_t SumCountRow(const TMonthDayCounts& counts, int row, int months);
// Months 1..n of (DaysOfMonth - row) plus months n+1..12 of DaysOutside; a
// row outside 0..14 gives 0.
std::int16_t MissingDaysOfYear(const TMonthDayCounts& counts, int row, int n);
void AddMonthDayCounts(const TMonthDayCounts& counts, TMonthDayCounts& total);

}  // namespace Year2024
