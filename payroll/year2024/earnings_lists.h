// Pay items by their properties in the 2024 edition: the earnings item of a
// type, the leave-related sums of a payroll card, benefit items, and the
// fifteen lists of earnings codes by property that the yearly earnings
// summary (year_earnings.h) takes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "payroll/shared/payitems.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

// Lists 0 .. 14: three-digit codes, each followed by a blank, ascending.
//   0 flag 5 set                      8 type 30
//   1 type 1, or group 1 with a       9 type 42
//     further word (an unnamed type) 10 type 41 or 58
//   2 type 49, or group 1 without    11 type 46
//     one (an unnamed type)          12 type 45
//   3 unit 1 or 2                    13 type 43
//   4 unit 2                         14 type 50, 59 .. 63
//   5 type 4   6 type 29   7 type 2
using TEarningsCodeLists = std::array<std::string, 15>;

// x - Trunc(x) < 0.6 (true for every negative x with a fraction).
bool FractionBelowSixTenths(double x);
// The first earnings item of the type among codes 1 .. 99, then 700 .. 799.
bool FindEarningsItemOfType(const TEdition& ed, std::int16_t type, TPayItemRec& item);
// Whole parts of the first amounts of the card's type-34 items in unit 2.
std::int16_t CardDaysInLieuOfLeave(const TEdition& ed, const TPayCardRec& card);
// Second amounts of the card's type 5 and 34 items, negated on a reversal
// card, rounded to 2 decimals.
double CardLeaveQuantity(const TEdition& ed, const TPayCardRec& card);
// Group 9, or type 70 or 71.
bool IsBenefitItem(const TPayItemRec& item);
void BuildEarningsCodeLists(const TEdition& ed, TEarningsCodeLists& lists);

// The card's item count limited to the 40 slots (a damaged count reads no
// further than the card).
int CardItemCount(const TPayCardRec& card);

}  // namespace Year2024
