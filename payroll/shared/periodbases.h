// Daily hours and minimum pay of an employment, social-contribution-tax
// allowance bases, minimum contribution bases prorated by days, the
// cooperative members' health-service contribution, service days reduced by
// low earnings, and the monthly headcount: one implementation for both
// editions over the edition's base traits (TBaseTraits in
// payroll/year2025/period_bases.h and payroll/year2024/period_bases.h).
//
// The traits give the year literals, the parameter numbers, the rows of the
// edition's TMonthDayCounts, the record offsets that differ, and the
// edition's services (wage parameters, minimum wage, relationship tests,
// allowance months, the work schedule). Nothing here writes a record.
//
// Months passed by callers outside 1..12 and periods whose month is not
// 01..12 give 0: no routine indexes a twelve-month array outside it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/shared/codepattern.h"
#include "payroll/shared/daymaps.h"
#include "payroll/shared/firmrec.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/shared/cardsums.h"
#include "payroll/shared/subrel.h"
#include "payroll/shared/subrel_build.h"
#include <vector>
#include <algorithm>
#include <cstdio>
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Payroll {

// --- Plain rules -----------------------------------------------------------------

// Hours a day of a weekly figure (hours.minutes): 8 for 0 or less, else its
// decimal value / 5, at most 8.
double DailyHoursOfWeekly(double weeklyHours);
// The hourly minimum wage: W / 174 rounded, raised by one when it falls short.
double HourlyMinimumWage(double monthly);
// A + the ceiling of B x Y / X, where B x Y / X is first rounded to 9
// decimals so that an exact product does not gain a day from floating-point
// noise. Y / X of 0 or 1 and above (or X of 0): A + B.
std::int16_t ReducedServiceDays(std::int16_t a, std::int16_t b, double x, double y);
// 0 < hours < 40.
bool IsPartTimeHours(double hours);
// Adds the days of from..to month by month (months of the dates only, the
// month lengths of `year`); nothing when to < from. days[1..12].
void AddDaysPerMonth(std::string_view year, std::string_view from, std::string_view to,
                     std::array<std::int16_t, 13>& days);
// The same day number one month later ("20251231" -> "20260131"); the day is
// not checked against the month's length.
std::string NextMonthSameDay(std::string_view date);
// total += R2(count / days); nothing for days 0.
void AddMonthFraction(int days, int count, double& total);
// The month (1..12) of a "YYMM" period, 0 when it is not one.
int MonthOfPeriod(std::string_view period);

// The daily rate of the cooperative health-service contribution: the monthly
// amount over 30 days, rounded to tens.
inline double CoopDailyRate(double monthly) { return RoundDecimals(monthly / 30 / 10, 0) * 10; }

// The share of the cooperative health-service contribution still due under
// the allowances 801..804.
inline constexpr std::array<double, 4> CoopAllowanceFactors = {0, 0.25, 0.5, 0.75};

// --- Record walks --------------------------------------------------------------------

// Calls f(record bytes) for every live record of the index from `key` on
// while the index key begins with `prefix`.
template <class F>
void WalkIndex(TDataFile& file, TIndexFile& index, std::string key, std::string_view prefix, std::size_t recLen,
               F&& f) {
  std::string buf(recLen, '\0');
  std::int32_t recNo = 0;
  FindKeyOrNext(index, recNo, key);
  while (OpOk && key.compare(0, prefix.size(), prefix) == 0) {
    ReadRecord(file, recNo, buf.data());
    if (RecordLive) f(reinterpret_cast<const unsigned char*>(buf.data()));
    MoveToNextKey(index, recNo, key);
  }
}

inline constexpr TField kRecRelCode{49, 2};
inline constexpr TField kRecQualCode{51, 3};
inline constexpr TField kRecWageType{54, 1};
inline constexpr std::size_t kRecWeeklyHours = 71;
inline constexpr std::size_t kRecScheduleDigit = 79;
inline constexpr TField kRecBirthDate{132, 8};
inline constexpr TField kRecPensionDate{161, 8};
inline constexpr TField kRecEntry{257, 8};
inline constexpr TField kRecLeaving{265, 8};
inline constexpr TField kAbsenceId{0, 11};
inline constexpr TField kAbsenceCode{41, 2};
inline constexpr TField kAbsenceFrom{43, 8};
inline constexpr TField kAbsenceTo{51, 8};
inline constexpr std::size_t kAbsenceLen = 100;

inline bool HasLeavingDate(std::string_view d) { return d > "00000000"; }

}  // namespace Payroll

#include "payroll/shared/periodbases_impl.h"
