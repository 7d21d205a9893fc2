// The 2024 edition's pay items: the table, record layouts and file readers
// both editions share (payroll/shared/payitems.h), filled with this
// edition's built-in items in this edition's order.
//
// A code is earnings when its first digit is 0, 1, 6, 7 or 8 (an 80-byte
// TPayItemRec from jarkod.dat or built in), a deduction otherwise (a 40-byte
// item from levkod.dat or built in). Each entry keeps its own size, so
// copying out never reads past what was stored; codes that are not three
// digits are never present.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/shared/payitems.h"

namespace Year2024 {

struct TEdition;

using Payroll::IsEarningsCode;
using Payroll::IsPayItemCategory8Or12;
using Payroll::IsTaxAllowanceItemCode;
using Payroll::TDeductionItemRec;
using Payroll::TPayItemRec;
using Payroll::TPayItemTable;

// Loads the earnings items of jarkod.dat, the built-in items (those marked
// "full only" when `full`), the wage parameters of the period (prefix "mrv")
// and from them the items 601..606, then the items 651..656.
void LoadEarningsItems(TEdition& ed, std::string_view period, bool full);
// Adds the built-in deductions (when '9' is among the first digits), then the
// items of levkod.dat whose code begins with one of the digits.
void LoadDeductionItems(TEdition& ed, std::string_view firstDigits, bool full);
// Empties every slot and the pick-list lines.
void FreePayItemTable(TEdition& ed);

bool GetPayItem(const TEdition& ed, std::string_view code, TPayItemRec& item);
bool GetEarningsItem(const TEdition& ed, std::string_view code, TPayItemRec& item);
bool GetDeductionItem(const TEdition& ed, std::string_view code, TDeductionItemRec& item);
bool IsNetBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item);      // type 70
bool IsTaxableBenefitItem(const TEdition& ed, std::string_view code, TPayItemRec& item);  // type 71
// Whether a code is offered in the pick list of the current pick mode.
bool PayItemPickFilter(const TEdition& ed, int code);

// Item properties read by the rules.
bool IsOvertimeItem(const TPayItemRec& item);        // type 2, 3, 4, 29 or 30
bool IsServiceChargeItem(const TPayItemRec& item);   // type 7
char PayItemFlag12(const TPayItemRec& item);
bool IsGroup11CategoryItem(const TPayItemRec& item);  // group 11, category 1 or 2

// The fixed lists of types and groups (as stored, code page 852).
extern const std::vector<std::string_view> PayItemTypeList;
extern const std::vector<std::string_view> PayItemGroupList;

}  // namespace Year2024
