// The 2025 edition's names of the shared identifier checks
// (payroll/shared/idcheck.h).
#pragma once

#include "payroll/shared/idcheck.h"

namespace Year2025 {
using Payroll::IsValidBankAccount;
using Payroll::IsValidPersonalNumber;
using Payroll::IsValidSocialSecurityNumber;
using Payroll::IsValidTaxId;
using Payroll::IsValidTaxNumber;
using Payroll::TaxIdMatchesBirthDate;
}  // namespace Year2025
