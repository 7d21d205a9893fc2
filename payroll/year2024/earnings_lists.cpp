/*
 * Classifies pay items by the type, unit, group and flag words of their records, and uses this to
 * pick amounts off a payroll card. The card functions walk the filled slots, look up the item for
 * the slot's code and add the amount when the type fits. The list builder goes through the code
 * table instead and sorts codes into text lists. Nothing is kept between calls; the edition
 * supplies the item definitions.
 */
#include "payroll/year2024/earnings_lists.h"

#include <cmath>

#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2024/pay_items.h"

namespace Year2024 {

namespace {

using Payroll::kPayFurther;
using Payroll::kPayGroup;
using Payroll::kPayType;
using Payroll::kPayUnit;

int Word(const TPayItemRec& item, TField f) { return GetInt16(item.data(), f.Ofs); }

// Slots count from 1. A slot starts with its three-character code, followed by 8-byte amounts
// numbered from 0, so amount 1 begins 11 bytes into the slot.
std::string CodeOfSlot(const TPayCardRec& card, int slot) {
  return std::string(reinterpret_cast<const char*>(card.data()) + Card::Items.Ofs +
                         Card::ItemLen * static_cast<std::size_t>(slot - 1),
                     3);
}
double AmountOfSlot(const TPayCardRec& card, int slot, int k) {
  return GetDouble(card.data(), Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(slot - 1) + 3 +
                                    8 * static_cast<std::size_t>(k));
}

}  // namespace

int CardItemCount(const TPayCardRec& card) {
  const int n = GetInt16(card.data(), Card::ItemCount.Ofs);
  return n < 0 ? 0 : (n > Card::ItemSlots ? Card::ItemSlots : n);
}

// 3.5 passes and 3.7 does not; -1.7 leaves -0.7 and passes.
bool FractionBelowSixTenths(double x) { return x - std::trunc(x) < 0.6; }

// The caller's item is written only on a match, so it keeps its old content when the result is
// false.
bool FindEarningsItemOfType(const TEdition& ed, std::int16_t type, TPayItemRec& item) {
  auto tryCode = [&](int code) {
    TPayItemRec it;
    if (!GetEarningsItem(ed, IntToStrZero(code, 3), it) || Word(it, kPayType) != type) return false;
    item = it;
    return true;
  };
  for (int c = 1; c <= 99; ++c)
    if (tryCode(c)) return true;
  for (int c = 700; c <= 799; ++c)
    if (tryCode(c)) return true;
  return false;
}

std::int16_t CardDaysInLieuOfLeave(const TEdition& ed, const TPayCardRec& card) {
  int days = 0;
  for (int i = 1; i <= CardItemCount(card); ++i) {
    TPayItemRec it;
    // The lookup has to come first, because the words tested after it are read from the record it
    // fills. Each amount is cut before adding: 1.5 and 1.5 give 2, not 3.
    if (GetEarningsItem(ed, CodeOfSlot(card, i), it) && Word(it, kPayType) == 34 && Word(it, kPayUnit) == 2)
      days += static_cast<int>(std::trunc(AmountOfSlot(card, i, 0)));
  }
  return static_cast<std::int16_t>(days);
}

double CardLeaveQuantity(const TEdition& ed, const TPayCardRec& card) {
  const bool reversal = card.data()[Card::ReversalFlag.Ofs] == 'I';
  double sum = 0;
  for (int i = 1; i <= CardItemCount(card); ++i) {
    TPayItemRec it;
    // A slot whose code has no earnings item is skipped and does not end the sum.
    if (!GetEarningsItem(ed, CodeOfSlot(card, i), it)) continue;
    const int type = Word(it, kPayType);
    if (type != 5 && type != 34) continue;
    const double q = AmountOfSlot(card, i, 1);
    // The zero test keeps a reversal from producing a negative zero.
    sum += reversal && q != 0 ? -q : q;
  }
  return RoundDecimals(sum, 2);
}

bool IsBenefitItem(const TPayItemRec& item) {
  const int type = Word(item, kPayType);
  return Word(item, kPayGroup) == 9 || type == 70 || type == 71;
}

// Old list contents are dropped first. The rising loop gives the ascending order, and the blank
// after each code keeps neighbours apart, as in "005 012 ".
void BuildEarningsCodeLists(const TEdition& ed, TEarningsCodeLists& lists) {
  for (std::string& l : lists) l.clear();
  for (int code = 1; code <= 999; ++code) {
    if (!ed.PayItemTable.Has(code)) continue;
    const std::string text = IntToStrZero(code, 3);
    TPayItemRec it;
    if (!GetEarningsItem(ed, text, it)) continue;
    auto add = [&](int list) { lists[static_cast<std::size_t>(list)] += text + " "; };
    // The flag and unit tests stand apart from the type switch, so one code can enter several
    // lists; unit 2 alone puts it in both 3 and 4.
    if (it.data()[Payroll::PayFlagOfs(5)] != 0) add(0);
    const int unit = Word(it, kPayUnit);
    if (unit == 1 || unit == 2) add(3);
    if (unit == 2) add(4);
    switch (Word(it, kPayType)) {
      case 1: add(1); break;
      case 49: add(2); break;
      case 4: add(5); break;
      case 29: add(6); break;
      case 2: add(7); break;
      case 30: add(8); break;
      case 42: add(9); break;
      case 41: case 58: add(10); break;
      case 46: add(11); break;
      case 45: add(12); break;
      case 43: add(13); break;
      case 50: case 59: case 60: case 61: case 62: case 63: add(14); break;
      default:
        // Group 1 is looked at only for types without a case of their own: a type 4 item of group
        // 1 goes to list 5 and to neither 1 nor 2.
        if (Word(it, kPayGroup) == 1) add(Word(it, kPayFurther) != 0 ? 1 : 2);
        break;
    }
  }
}

}  // namespace Year2024
