// The version-gated upgrade steps of a firm folder (the current folder).
//
// A firm folder carries its data version in program.ver. Each step runs only
// for data older than the version that brought it: the first 20 characters
// of the version read are compared, as bytes, with the step's gate.
//
//   step                     gate
//   ReindexPeriods           "V2025.01(2025.01.14)"  idok.idx and idokn.idx rebuilt
//   UpgradeEmployeeMaster    "V2025.01(2025.01.23)"  marriage dates from last year,
//                                                    family allowances recalculated
//   UpgradeWorkScheduleFile  "V2024.01(2024.10.04)"  mrend25 -> mrend26 (not run by
//                                                    the opener)
//
// UpgradeCompanyData first merges the installation's replacement data-sheet
// template (csere/adlap.lpar) into adlap.lpar when both exist, reads the data
// version, runs the steps, and writes the final version
// "V2025.01(2025.01.23)". Last year's firm folder is the run's (never derived
// from the program's folder); a step that cannot reach it fails the firm, and
// a failed firm gets no final version.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "newyear/progress.h"
#include "newyear/previousyear.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

inline constexpr std::string_view kReindexGate = "V2025.01(2025.01.14)";
inline constexpr std::string_view kEmployeeGate = "V2025.01(2025.01.23)";
inline constexpr std::string_view kScheduleGate = "V2024.01(2024.10.04)";

// showWindow: the steps' lines go into a framed progress window (columns
// 10-70, rows 15-20), closed with "Konvertálás vége" and the version.
TFileResult UpgradeCompanyData(Year2025::TEdition& E, std::string_view oldFirmDir, bool showWindow);
TFileResult UpgradeCompanyDataInWindow(Year2025::TEdition& E, std::string_view oldFirmDir);

// The period indexes rebuilt from their specifications (caption
// "Jogviszony időszakok..."); false when a rebuild failed.
bool ReindexPeriods();

// For every live 2025 master whose first date entry's number (1246) is above
// 0 and whose marriage date (1226) is empty: last year's marriage date
// (2024 offset 1250) of the same employee; then the family allowances
// recalculated; each changed record written back under its lock. Opens and
// closes this year's employee and dependant files and last year's employee
// files; loads the wage parameters from the firm's installation folder.
void UpgradeEmployeeMaster(Year2025::TEdition& E, TPreviousYear& previous, TFileResult& r);

// The dependants' status per month of 2025 counted into five arrays
// (months 1..12 at 0..11):
//   A  status 1 (plus the dependant's count at 83 less one when 2 or more)
//      and status 4;  B status 2;  C status 3 and 5;  D status 4;  E status 5.
struct TFamilyCounts {
  std::array<std::int16_t, 12> A{}, B{}, C{}, D{}, E{};
  bool AnyStatus = false;  // some dependant had a status slot that applies
};
// Adds one dependant record (350 bytes). A status slot whose month is not
// 1..12 is skipped and named in `skipped` (when given).
void CountDependantStatus(const unsigned char* dependant, TFamilyCounts& counts, int* skipped = nullptr);

// The five family-allowance slots of a 2025 master (rec, 2100 bytes) by the
// counts: true when an amount changed. E's monthly wage parameters 14-17
// give the amounts. A slot month above 12 is skipped and counted in
// `skipped`.
bool ApplyFamilyAllowance(const Year2025::TEdition& E, const TFamilyCounts& counts, unsigned char* rec,
                          int* skipped = nullptr);

// Loads the employee's dependants (E.DependantFile / DependantIndex, open)
// and applies them; false without a first slot month or dependants.
bool RecalcFamilyAllowance(Year2025::TEdition& E, unsigned char* rec, int* skipped = nullptr);

// The schedule file of the working year (mrend25.dat) into the next year's
// (mrend26.dat, the 2026 calendar), in the current folder, when E.DataVersion
// (ReadDataVersion) is before its gate; as the schedule converter does.
TFileResult UpgradeWorkScheduleFile(Year2025::TEdition& E);

}  // namespace NewYear
