// The defaults of a fresh or reset 2024 employee master record.
#pragma once

#include "payroll/year2024/layouts.h"

namespace Year2024 {

// Writes the defaults into rec, leaving the person's identity, codes, dates
// of birth and pension, the period type and the relationship number as they
// are. The standing items, the two doubles at 473, the character at 472, the
// double at 1230 and the flag at 443 are reset only when the entry date is
// set (above "00000000"); the entry and leaving dates are blanked afterwards.
void ResetMasterDefaults(TEmployeeRec& rec);

}  // namespace Year2024
