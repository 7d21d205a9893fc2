// Monthly day counts of an employee's employment periods and absences: the
// walk both editions share. The edition keeps its own table of rows and
// decides, through TDayCountRows, which rows a period's days and an
// absence's days go to.
//
// Records read (same offsets in both editions): master / period record id
// (+0, 11), relationship code (+49, 2), quality code (+51, 3), entry date
// (+257, 8), leaving date (+265, 8); absence (kinap.dat, 100 bytes) id
// (+0, 11), code (+41, 2), from (+43, 8), to (+51, 8). Period records come
// through the period index (kind + id + relationship number + entry date),
// absences through the absence index (id + from date).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Payroll {

// What the walk tells the edition, month by month (m 1..12, period "YYMM").
class TDayCountRows {
 public:
  virtual ~TDayCountRows() = default;
  // d days of a counted period with the period's codes.
  virtual void PeriodDays(int m, int d, std::string_view rel, std::string_view qual, std::string_view period) = 0;
  // d days of an absence coded `code` (TextToInt16 of the code, low byte)
  // within a counted period with its codes. ownerExempt: a sole trader's
  // suspension that began after 31 December 2023 and does not cover the
  // whole month (the owner's days are then kept).
  virtual void AbsenceDays(int m, int d, int code, std::string_view rel, std::string_view qual,
                           std::string_view period, bool ownerExempt) = 0;
};

struct TDayCountFiles {
  TDataFile& PeriodFile;
  TIndexFile& PeriodIndex;
  TDataFile& AbsenceFile;
  TIndexFile& AbsenceIndex;
};

// The period's days in each month of `year` (four digits) and the absences
// within the period, as CountMonthlyDays' inner step: a set end before the
// start, a start after the year or a set end before it count nothing.
// isSoleTrader: the master's relationship code is a sole trader's.
void CountPeriodDays(const TDayCountFiles& files, TDayCountRows& rows, std::string_view masterId, bool isSoleTrader,
                     std::string_view year, std::string_view rel, std::string_view qual, std::string_view start,
                     std::string_view end);

// The walk of CountMonthlyDays for the year of the two digits yy: with an
// entry date on the master, the history periods (kind "02") in key order up
// to the master's own span, else the master alone; without one, the
// occasional periods (kind "04") that overlap the year. Returns whether the
// master has an entry date.
bool WalkEmploymentPeriods(const TDayCountFiles& files, TDayCountRows& rows, const unsigned char* master,
                           bool isSoleTrader, std::string_view yy);

// The days of each month of the year (four digits), months 1..12.
std::int16_t DaysOfMonthInYear(std::string_view year, int m);

}  // namespace Payroll
