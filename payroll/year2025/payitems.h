// The 2025 edition's names of the shared pay-item table, and its built-in items
// (payroll/shared/payitems.h).
#pragma once

#include <array>
#include <string>

#include "payroll/shared/payitems.h"
#include "payroll/year2025/wageparams.h"

namespace Year2025 {

using Payroll::AddBuiltinDeductionItem;
using Payroll::AddBuiltinPayItem;
using Payroll::GetDeductionItem;
using Payroll::GetEarningsItem;
using Payroll::GetPayItem;
using Payroll::IsEarningsCode;
using Payroll::IsNetBenefitItem;
using Payroll::IsPayItemCategory8Or12;
using Payroll::IsTaxAllowanceItemCode;
using Payroll::IsTaxableBenefitItem;
using Payroll::PayItemPickFilter;
using Payroll::ResetPayItemDraft;
using Payroll::TDeductionItemRec;
using Payroll::TPayItemRec;
using Payroll::TPayItemTable;

// The pay-item types: the two-digit type number and its name, padded to 17.
extern const std::array<std::string, 78> PayItemTypeList;

// The built-in items of the 2025 edition (LoadEarningsItems and
// LoadDeductionItems, wagerules.h, add them in their order):
// 800 .. 894 (those marked full only with full);
void AddBuiltinEarningsItems(TPayItemTable& table, bool full);
// 601 .. 606 from the allowance rows whose title is not blank (paid-out 'N');
void AddTaxAllowanceItems(TPayItemTable& table, const TWageParams& params);
// 651 .. 656;
void AddBuiltinLeaveItems(TPayItemTable& table);
// the deductions 900 .. 938 (those marked full only with full).
void AddBuiltinDeductionItems(TPayItemTable& table, bool full);

}  // namespace Year2025
