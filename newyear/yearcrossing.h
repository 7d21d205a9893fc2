// The year-crossing steps the firm driver calls: the employee master and
// period file into the 2025 layout, the remaining-leave carry-over, and the
// version-gated upgrade of a converted firm.
//
// This edition converts a firm whose last-year employee master and period
// file hold no live record (nothing to carry over); a firm with employees is
// failed with a message that names the step, so no employee, period or leave
// is ever lost silently. The full conversion replaces these bodies.
#pragma once

#include <string_view>

#include "newyear/progress.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

TFileResult ConvertEmployeeFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult ConvertPeriodFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);
TFileResult CarryOverRemainingLeave(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);

// The upgrade of the current (new) firm folder: the replacement template of
// the installation's "csere" folder merged into adlap.lpar, the data version
// read, the period indexes rebuilt when the version is before
// "V2025.01(2025.01.14)", the employee-master step before
// "V2025.01(2025.01.23)", and the final data version written (a write
// failure throws TUnhandledIoError).
TFileResult UpgradeCompanyDataQuietly(Year2025::TEdition& E);

// Whether the first 20 characters of version compare below gate.
bool VersionBefore(std::string_view version, std::string_view gate);

}  // namespace NewYear
