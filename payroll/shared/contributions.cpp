/*
 * Works out contribution bases, withheld amounts and their differences from the slots of one
 * payroll card. The rules object supplies the liability tests, the pay item table and the dated
 * rates, and nothing is kept between calls. SumContributionBase and SplitPensionContribution
 * correct the stored contributions by the correction items; ContributionDifference sets their
 * results against a due amount it sums itself. The base functions differ in the codes, flags and
 * categories they admit, so one can't stand in for another.
 */
#include "payroll/shared/contributions.h"

#include "core/numtext.h"

namespace Payroll {
namespace {

bool Category1_2_9_10_11(std::uint8_t c) { return c == 1 || c == 2 || c == 9 || c == 10 || c == 11; }

}  // namespace

double PercentRounded(double percent, double base) { return RoundDecimals(percent / 100.0 * base, 0); }

// Fills item for the slot's code. PayItemFlag and PayItemCategory read that record, so callers
// test this result before they look at either.
bool IsEarningsItemOf(const TContributionRules& r, const TCardView& card, int slot, TPayItemRec& item) {
  return GetEarningsItem(r.Items, card.ItemCode(slot), item);
}
bool PayItemFlag(const TPayItemRec& item, int n) { return item.data()[PayFlagOfs(n)] != 0; }
std::uint8_t PayItemCategory(const TPayItemRec& item) { return item.data()[kPayCategory.Ofs]; }

bool IsCardLiable(const TContributionRules& r, const TCardView& card) {
  return r.Liable(card.Text(kCardRelCode), card.Text(kCardQuality), card.DateRulePeriod());
}

double SumContributionBase(const TContributionRules& r, const TCardView& card, double& base) {
  double result = card.DoubleAt(kCardSocialSecurityContribution);
  double b = 0;
  const bool liable = IsCardLiable(r, card);
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i) {
    const std::int16_t n = card.ItemNumber(i);
    // The corrections are caught before the earnings test, so they change the withheld amount and
    // stay out of the base. With 1000 stored, an 807 of 100 and a 907 of 30, the result is 930
    // before the sign.
    if (n == 807) result -= card.ItemAmount(i);
    else if (n == 907) result += card.ItemAmount(i);
    else if (card.ItemCode(i) != "814" && IsEarningsItemOf(r, card, i, item) && liable && PayItemFlag(item, 2))
      b += card.ItemAmount(i);
  }
  base = card.Signed(b);
  return card.Signed(result);
}

double SumBaseSupplement(const TContributionRules&, const TCardView& card, double& supplement) {
  double s = 0, result = 0;
  for (int i = 1; i <= kCardSlots; ++i) {
    const std::int16_t n = card.ItemNumber(i);
    if (n == 814) s += card.ItemAmount(i);
    else if (n == 826) result += card.ItemAmount(i);
  }
  supplement = card.Signed(s);
  return card.Signed(result);
}

double SocialSecurityBase(const TContributionRules& r, const TCardView& card, bool withSupplements) {
  // Liability is wider here than in SumContributionBase: a card that fails IsCardLiable still
  // counts when Qual17Or91NonPensioner accepts its codes.
  const bool liable = IsCardLiable(r, card) ||
                      r.Qual17Or91NonPensioner(card.Text(kCardRelCode), card.Text(kCardQuality), card.DateRulePeriod());
  double sum = 0;
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i) {
    if (!IsEarningsItemOf(r, card, i, item)) continue;
    const std::string_view code = card.ItemCode(i);
    if (!withSupplements && (code == "814" || code == "815")) continue;
    if (liable && (PayItemFlag(item, 2) || PayItemFlag(item, 3)) &&
        (code == "838" || Category1_2_9_10_11(PayItemCategory(item))))
      sum += card.ItemAmount(i);
  }
  return card.Signed(sum);
}

double PlainSocialSecurityBase(const TContributionRules& r, const TCardView& card) {
  const bool liable = IsCardLiable(r, card) ||
                      r.Qual17Or91NonPensioner(card.Text(kCardRelCode), card.Text(kCardQuality), card.DateRulePeriod());
  double sum = 0;
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i) {
    if (!IsEarningsItemOf(r, card, i, item)) continue;
    const std::string_view code = card.ItemCode(i);
    if (code == "814" || code == "815" || code == "842" || !liable) continue;
    // Here 838 counts without any flag, whereas SocialSecurityBase asks flag 2 or 3 of it too and
    // waives just the category.
    if (code == "838" ||
        (Category1_2_9_10_11(PayItemCategory(item)) && (PayItemFlag(item, 2) || PayItemFlag(item, 3))))
      sum += card.ItemAmount(i);
  }
  return card.Signed(sum);
}

// The two modes admit different items. Without itemwise, 814 is left out and flagged items of any
// category count; with it, 815 is left out, 814 is not barred by its code, and just categories 1,
// 2 and 10 count.
double SocialSecurityBaseOfCard(const TContributionRules& r, const TCardView& card, bool itemwise) {
  if (!itemwise) {
    double base = 0;
    SumContributionBase(r, card, base);
    return base;
  }
  const bool liable = IsCardLiable(r, card);
  double sum = 0;
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i) {
    if (!liable || !IsEarningsItemOf(r, card, i, item) || card.ItemCode(i) == "815" || !PayItemFlag(item, 2))
      continue;
    const std::uint8_t c = PayItemCategory(item);
    if (c == 1 || c == 2 || c == 10) sum += card.Signed(card.ItemAmount(i));
  }
  return sum;
}

// Without itemwise, items 814 are added even on a card that is not liable, since SumBaseSupplement
// makes no liability test; with it, they must pass the liability and flag 2 tests like the others.
double SocialSecurityBaseWithSupplement(const TContributionRules& r, const TCardView& card, bool itemwise) {
  if (!itemwise) {
    double base = 0, supplement = 0;
    SumContributionBase(r, card, base);
    SumBaseSupplement(r, card, supplement);
    return base + supplement;
  }
  const bool liable = IsCardLiable(r, card);
  double sum = 0;
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i)
    if (liable && IsEarningsItemOf(r, card, i, item) && PayItemFlag(item, 2)) sum += card.Signed(card.ItemAmount(i));
  return sum;
}

void SplitPensionContribution(const TContributionRules& r, const TCardView& card, double& first, double& second) {
  first = second = 0;
  double s = card.DoubleAt(kCardPensionContribution);
  for (int i = 1; i <= kCardSlots; ++i) {
    const std::int16_t n = card.ItemNumber(i);
    if (n == 801) s -= card.ItemAmount(i);
    else if (n == 901) s += card.ItemAmount(i);
  }
  const double b1 = card.DoubleAt(kCardPensionBaseFirst);
  const double b2 = card.DoubleAt(kCardPensionBaseSecond);
  // With both bases present, the first part takes the remainder, so rounding loses nothing: 150 to
  // split, a rate of 10 and a second base of 504 give 50 for the second and 100 for the first.
  // With no base at all, the first part takes everything.
  if (b2 != 0 && b1 != 0) {
    second = PercentRounded(r.Param(r.ParTbnyjsza, card.DateRulePeriod()), b2);
    first = s - second;
  } else if (b2 != 0) {
    second = s;
  } else {
    first = s;
  }
  first = card.Signed(first);
  second = card.Signed(second);
}

double PensionContributionFirstPart(const TContributionRules& r, const TCardView& card, double& base) {
  double first = 0, second = 0;
  SplitPensionContribution(r, card, first, second);
  base = card.Signed(card.DoubleAt(kCardPensionBaseFirst));
  return first;
}

double PensionContributionSecondPart(const TContributionRules& r, const TCardView& card, double& base) {
  double first = 0, second = 0;
  SplitPensionContribution(r, card, first, second);
  base = card.Signed(card.DoubleAt(kCardPensionBaseSecond));
  return second;
}

double ContributionDifference(const TContributionRules& r, const TCardView& card) {
  // The bases are summed as stored (unsigned): the due part is signed as a
  // whole below, so a reversal card cancels its original exactly.
  double s = 0, e = 0;
  const bool liable = IsCardLiable(r, card);
  TPayItemRec item;
  for (int i = 1; i <= kCardSlots; ++i) {
    const std::string_view code = card.ItemCode(i);
    const double amount = card.ItemAmount(i);
    // These codes are settled before the pay item table is asked: 815 and 842 join the due base
    // without a flag or category test, 814 adds nothing, and 838 is gathered apart in e.
    if (code == "815" || code == "842") {
      if (liable) s += amount;
    } else if (code == "814") {
    } else if (code == "838") {
      if (liable) e += amount;
    } else if (liable && IsEarningsItemOf(r, card, i, item) && PayItemFlag(item, 2) &&
               Category1_2_9_10_11(PayItemCategory(item))) {
      s += amount;
    }
  }
  const std::string period = card.DateRulePeriod();
  const double rate = r.Param(r.ParTbjsza, period);
  const double due = s > 0 ? PercentRounded(rate, s) : 0;
  double b1 = 0, b2 = 0, base = 0;
  // The percentage of e is added on the withheld side. At a rate of 10 with s 1000, e 200, pension
  // 60 and social security 40, the result before the sign is 60 + 20 + 40 - 100 = 20.
  return PensionContributionFirstPart(r, card, b1) + PensionContributionSecondPart(r, card, b2) +
         card.Signed(PercentRounded(rate, e)) + SumContributionBase(r, card, base) - card.Signed(due);
}

double SickPayEmployerShare(const TContributionRules& r, const TCardView& card, double& sum) {
  sum = 0;
  const double d = r.Param(r.ParTpmuhanyad, card.DateRulePeriod());
  // Leaves before the division, with sum still 0 even if the card has items 851.
  if (d == 0) return 0;
  double s = 0;
  for (int i = 1; i <= kCardSlots; ++i)
    if (card.ItemCode(i) == "851") s += card.ItemAmount(i);
  sum = card.Signed(s);
  return RoundDecimals(sum / d, 0);
}

}  // namespace Payroll
