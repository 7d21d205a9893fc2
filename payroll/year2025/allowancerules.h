// What the 2025 rules state for the allowance periods both editions share
// (payroll/shared/allowance.h): kinds "20" and "21" end with their month, a
// month's allowance code is one of 17 .. 26, and the rule period of a card
// follows only the date.
#pragma once

#include "payroll/shared/allowance.h"

namespace Year2025 {

inline constexpr Payroll::TAllowanceRules AllowanceRules = {"20 21", "17 18 19 20 21 22 23 26", false};

}  // namespace Year2025
