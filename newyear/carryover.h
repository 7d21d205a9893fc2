// The remaining leave of last year carried into the new employee master.
//
// CarryOverRemainingLeave (yearcrossing.h) works in last year's firm folder
// with the 2024 edition, read-only: for every live 2024 master of an
// employment (or EKHO employment) relationship whose employee is in the new
// master, it takes the 2024 leave balance of the relationship (the year's
// leave days by the 2024 rules plus the days carried into 2024, the used
// days; the leave in hours over the runs of equal weekly hours, and the leave
// hours booked on the 2024 pay cards, reversal cards negated) and writes what
// is left into the new master record:
//   424  carried days := max(0, carried + due - used); 0 when the record
//        keeps leave in hours (flag 443 'I') and no hours are left;
//   1217 carried hours (hours.minutes) := max(0, hours - hours taken), in
//        hours mode only (flag 443 'I', or the record's work schedule keeps
//        leave in hours);
//   436  total := 424 + the entitlement words 426..434 + 1963.
// The caption is "Maradék szabadság..."; without last year's dt.dat nothing
// is done and nothing is written. Last year's files that cannot be read (a
// missing index that cannot be rebuilt, a fault the record engine reports
// while they are opened) fail the step, naming the file and why, before
// anything is written. A return from last year's folder that fails
// is an unhandled I/O error (exit 217).
#pragma once

#include <cstdint>

namespace NewYear {

struct TRemainingLeave {
  std::int16_t Days = 0;
  double HoursHm = 0;  // hours.minutes, 2 decimals
};

// Steps of the carry-over after the balance: carriedDays and usedDays of the
// 2024 record, dueDays the leave due for 2024 by its rules, leaveHours and
// hoursTaken of the balance (decimal hours); hoursMode as above, hoursFlag
// the record's own flag (443).
TRemainingLeave RemainingLeave(std::int16_t carriedDays, std::int16_t dueDays, std::int16_t usedDays,
                               double leaveHours, double hoursTaken, bool hoursMode, bool hoursFlag);

}  // namespace NewYear
