// The employee master (dt.dat) and the employment-period file (idok.dat) of a
// firm from the 2024 layout into the 2025 layout.
//
// Who enters the new year:
//   master   a live record is dropped when its leaving date is set and lies
//            before 2025; kept when its entry date is set; otherwise kept
//            only when the employee has pay cards in last year's karton.idx
//            or an occasional period (type "04") starting 1 January 2025 or
//            later in last year's idok.idx;
//   period   kept when its employee is in the new master, its leaving date is
//            not set or lies in 2025 or later, and its type is 1..4.
// Each drop is counted under its rule in the file's result.
//
// Last year's files are opened read-only and never written. A missing old
// dt.dat writes "Törzs nincs!" and converts nothing (the firm goes on); a
// missing karton.idx or idok.idx beside a data file that holds records fails
// the firm, since the tests they answer would drop employees. The new files
// are written into NewDir, which must be the current folder (the indexes are
// rebuilt there from their specifications).
#pragma once

#include "payroll/year2025/agelimits.h"
#include <string_view>

#include "newyear/progress.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

// Builds the 2025 record `rec` (2100 bytes) from the 2024 record `old` by the
// map of employeemap.h and the year-rollover rules. The earnings pay items of
// "2512" (E.PayItemTable) and the 2025 wage parameters (E.WageParams) must be
// loaded, and E.LeaveBaseDays read with the firm's data sheet.
void ConvertEmployeeRecord(const Year2025::TEdition& E, const unsigned char* old, unsigned char* rec);

// Whether the employee is under 25 in the month of `period` ("YYMM"): the
// 2025 edition's age limit.
using Year2025::IsUnder25;

// ConvertEmployeeFile and ConvertPeriodFile (yearcrossing.h) walk the files;
// for the period file the new year's employee files are open (E's handles):
// its period files are closed for the conversion, the new idok.dat is made
// and its two indexes rebuilt, and they are opened again; a reopen that fails
// fails the file.

}  // namespace NewYear
