// The year-crossing steps the firm driver calls, each on last year's firm
// folder (oldDir, read-only) and the new firm folder (newDir, the current
// folder):
//   ConvertEmployeeFile      dt.dat into the 2025 layout (employeeconvert.h);
//   ConvertPeriodFile        idok.dat likewise, with the new employee files
//                            open (its own handles closed and reopened);
//   CarryOverRemainingLeave  last year's remaining leave into the new master
//                            (carryover.h);
//   UpgradeCompanyDataQuietly the version-gated upgrade steps and the final
//                            data version (upgrade.h).
// Each returns what it did with its file; a failed result fails the firm.
#pragma once

#include <string_view>

#include "newyear/progress.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

TFileResult ConvertEmployeeFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertPeriodFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult CarryOverRemainingLeave(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);

// The upgrade of the current (new) firm folder, with last year's folder of
// the same firm (see upgrade.h). A failed write of program.ver throws
// TUnhandledIoError.
TFileResult UpgradeCompanyDataQuietly(Year2025::TEdition& E, std::string_view oldFirmDir);

// Whether the first 20 characters of version compare below gate.
bool VersionBefore(std::string_view version, std::string_view gate);

}  // namespace NewYear
