// The record-file converters of a firm folder: work schedules, dependants,
// absences, garnishments, remarks, external postings, funds, benefits and the
// two registration forms, from last year's folder (OldDir) into the new
// year's (NewDir).
//
//   file (record)          caption              kept                                    new index
//   mrend24 -> mrend25 300 "Munkarend.."        all live, 2025 calendar                 rebuilt (digit)
//   eltart.dat 350         "Eltartottak..."     employee present                        rebuilt (id, number)
//   kinap.dat 100          "Kieső......"        relationship present, ended 2023-01-01  kinap.idx 19 dup
//                                               or later or open-ended, code kept
//   leto.dat 300           "Letiltás..."        employee present, still running         leto.idx 14
//   megj.dat 160           "Megjegyzések..."    employee present                        megj.idx 21 dup
//   kulfelad.dat 50        "Külső feladások..." ends "2501" or later                    rebuilt
//   <name>.dat 250         "Pénztárak..."       all live                                <name>.idx 4
//   tapind.dat 1200        "Ellátások..."       not closed, relationship present        the open benefit files
//   t1041.dat 100          "T1041..."           relationship present                    the open form files
//   t1042e.dat 120         "T1042E..."          date in 2025 or later                   the open form files
//
// "Present" is looked up in the new year's employee files (E's handles, open
// by the driver): the id alone, or the id and the relationship number.
// Every byte the rules do not name is 0 in the new record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "newyear/progress.h"
#include "payroll/year2025/edition.h"
#include "recfile/rebuild.h"

namespace NewYear {

TFileResult ConvertWorkScheduleFile(std::string_view oldDir, std::string_view newDir);
TFileResult ConvertDependantFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertAbsenceFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertGarnishmentFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertNoteFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertExternalPostingFile(std::string_view oldDir, std::string_view newDir);
TFileResult ConvertFundFile(std::string_view oldDir, std::string_view newDir, std::string_view name);
TFileResult ConvertBenefitFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertForm1041File(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertForm1042eFile(std::string_view oldDir, std::string_view newDir);

// The calendar a work-schedule file is made for: its year and the "MMDD" day
// lists (working Saturdays, transferred rest days, public holidays on
// weekdays).
struct TScheduleYear {
  int Year;
  std::span<const std::string_view> WorkingSaturdays, RestDays, Holidays;
};
extern const TScheduleYear kSchedule2025;
// The following year's, for the upgrade step of an older data version.
extern const TScheduleYear kSchedule2026;

// Mondays to Fridays of month m (1..12) of the year, plus the working
// Saturdays of the month, less its transferred rest days.
int ScheduleWorkdays(const TScheduleYear& y, int month);
int ScheduleWorkdays2025(int month);

// Every live schedule of oldFile into newFile by the calendar y (monthly
// norm 174.0, the day lists, each month's workdays and hours); the new file's
// index rebuilt by rebuildSpec.
TFileResult ConvertWorkScheduleFileFor(const TScheduleYear& y, const std::string& oldFile, const std::string& newFile,
                                       const TRebuildSpec& rebuildSpec);

// Whether the absence stays in the new year by its dates and code (the
// relationship test aside): its to date is 1 January 2023 or later, or open
// (blank or "00000000", still running); its code is not 1, 4..8 and is in
// the 2025 absence-code table.
bool AbsenceKeptByRule(std::string_view toDate, std::string_view code, std::string& rule);

}  // namespace NewYear
