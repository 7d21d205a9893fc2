// Summing several payroll cards of one employee into one working card.
//
// A card whose ReversalFlag is 'I' cancels an earlier card: its amounts and
// counters count negatively. The pay items of the cards are merged by code
// into the target's 40 slots, which are packed from slot 1 without gaps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/cardsums.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

struct TEdition;

// -amount when reversal is set and the amount is not 0 (0 stays +0): the one
// rule both editions share.
using Payroll::ApplyReversalSign;
std::int16_t ApplyReversalSignWord(bool reversal, std::int16_t n);
void AddOrSubtract(bool subtract, double amount, double& total);

// The codes of the card's used item slots, each followed by '/'.
std::string BuildItemCodeList(const TPayCardRec& card);
// The slot (1..40) of a code in the list, appending it when absent; 0 (with
// "Tömb betelt!") when a 41st code would be needed: the list is then left
// without it, so that later codes already listed still find their slots.
std::int16_t ItemSlotOfCode(TEdition& ed, std::string_view code, std::string& list);

// Copies (copyMode) or adds `source` into `target`: every accumulated amount
// and counter sign-adjusted for reversal cards, the pay items merged by code.
void AccumulatePayCard(TEdition& ed, bool copyMode, const TPayCardRec& source, TPayCardRec& target);

}  // namespace Year2024
