// The pay-title pick list "JOGCÍMEK" and the small tests that classify a pay
// item by its group, type and flags.
//
// TEdition::PayItemList holds one line per offered item, "code=title" (the
// title without trailing blanks), for the PayItemPickMode it was filled for
// (PayItemListMode). The list is refilled only when it is empty or the mode
// changed: loading more items under the same mode does not refresh it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

using Payroll::TDeductionItemRec;
using Payroll::TPayItemRec;

void FillPayItemList(TEdition& E);
// The 0-based line whose name part equals Start (letter case of A-Z aside);
// -1 when none does.
std::int32_t PayItemStartLine(const TEdition& E, std::string_view Start);
// The list at (X, Y). A chosen line copies its table entry into Item: an
// earnings item 80 bytes, a deduction item 40, never more than the entry
// holds nor than Item can take (the rest of Item zeroed). Esc: false, Item
// unchanged.
bool PickPayItemFromList(TEdition& E, std::string_view Start, int X, int Y, std::span<unsigned char> Item);
bool PickPayItem(TEdition& E, std::string_view Start, int Column, int Row, std::span<unsigned char> Item);
// Mode 1 (earnings) or 2 (deductions) for the call, 0 afterwards.
bool PickEarningsItem(TEdition& E, std::string_view Start, int Column, int Row, TPayItemRec& Item);
bool PickDeductionItem(TEdition& E, std::string_view Start, int Column, int Row, TDeductionItemRec& Item);

// The low byte of the type word is 2, 3, 4, 29 or 30.
bool IsOvertimeItem(const TPayItemRec& Item);
// The type word is 7.
bool IsServiceChargeItem(const TPayItemRec& Item);
// Flag 12's byte is not 0.
bool PayItemFlag12(const TPayItemRec& Item);
// Group word 11 and the low byte of the category word 1 or 2.
bool IsGroup11Category1Or2(const TPayItemRec& Item);
// Group word 9, or the low byte of the type word 70 or 71.
bool IsGroup9OrNetItem(const TPayItemRec& Item);

}  // namespace Year2025
