/*
 * Computes the contribution bases and amounts of one payroll card. Part of the functions wrap the
 * card and pass it with ContributionRules to the shared calculations; the others walk the item
 * slots here, with TCardGroups deciding which groups the card belongs to and item flags and
 * categories deciding which items count. ContributionDifference joins both kinds, setting the
 * card's corrected amounts against what the rates give on its items. Amounts are summed as stored
 * and signed once at the end, and nothing is written back to the card.
 */
#include "payroll/year2024/contribution_sums.h"

#include <string>

#include "core/numtext.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/periods.h"

namespace Year2024 {
namespace {

using Payroll::PayItemCategory;
using Payroll::PayItemFlag;
using Payroll::TCardView;
using Payroll::TPayItemRec;

constexpr std::size_t InKindHealthAt = 248, CashHealthAt = 256, LabourMarketAt = 264;
// The offsets above and the shared card constants must agree with the 2024 layout; a moved field
// stops the build here instead of giving wrong amounts.
static_assert(PayCardLayout.Field("InKindHealthContribution").Ofs == InKindHealthAt &&
              PayCardLayout.Field("CashHealthContribution").Ofs == CashHealthAt &&
              PayCardLayout.Field("LabourMarketAmount").Ofs == LabourMarketAt &&
              PayCardLayout.Field("SocialSecurityContribution").Ofs == Payroll::kCardSocialSecurityContribution &&
              PayCardLayout.Field("PensionContribution").Ofs == Payroll::kCardPensionContribution &&
              PayCardLayout.Field("PensionBases").Ofs == Payroll::kCardPensionBaseFirst);
constexpr TField LabourMarketBaseField = PayCardLayout.Field("LabourMarketBase");
constexpr TField RetirementFlagField = PayCardLayout.Field("flag64");
constexpr TField BirthDateField = PayCardLayout.Field("date65");
static_assert(LabourMarketBaseField.Ofs == 529 && RetirementFlagField.Ofs == 64 && BirthDateField.Ofs == 65);

// The categories counted by PlainSocialSecurityBase and ContributionDifference; GroupItems further
// down uses a narrower set.
bool Category1_2_9_10_11(std::uint8_t c) { return c == 1 || c == 2 || c == 9 || c == 10 || c == 11; }
// True when either flag is set, so an item carrying both still counts once.
bool Flag(const TPayItemRec& item, int a, int b) { return PayItemFlag(item, a) || PayItemFlag(item, b); }

// The card's codes and date-rule period with the group tests over them.
struct TCardGroups {
  // Copies the three texts out of the card, so the tests below do not depend on the view
  // afterwards. A, B and E need a period before "2007" or quality "46 ", while Liable needs the
  // opposite of both; a card can therefore never be in one of those groups and liable at once.
  explicit TCardGroups(const TCardView& card)
      : Rel(card.Text(Payroll::kCardRelCode)), Qual(card.Text(Payroll::kCardQuality)), Period(card.DateRulePeriod()) {}
  bool A() const { return IsPre2007RelOutsideGroupA(Rel, Qual, Period); }
  bool B() const { return IsPre2007RelOutsideGroupB(Rel, Qual, Period); }
  bool E() const { return IsPre2007RelOutsideGroupE(Rel, Qual, Period); }
  bool F() const { return IsPre2007RelOutsideGroupF(Rel, Qual, Period); }
  bool Liable() const { return IsTbjLiableRelation(Rel, Qual, Period); }
  bool LiableOrQual17Or91() const { return Liable() || IsQual17Or91NonPensioner(Rel, Qual, Period); }
  std::string Rel, Qual, Period;
};

// The signed sum of the amounts of the earnings items for which keep(code,
// item) holds.
template <class F>
double SumEarningsItems(const TEdition& ed, const TCardView& card, F&& keep) {
  // A slot counts only if its code is found as an earnings item, and keep is asked only after
  // that, so it can rely on a filled item. With no match the sum is 0.
  double sum = 0;
  TPayItemRec item;
  for (int i = 1; i <= Payroll::kCardSlots; ++i)
    if (Payroll::GetEarningsItem(ed.PayItemTable, card.ItemCode(i), item) && keep(card.ItemCode(i), item))
      sum += card.ItemAmount(i);
  return card.Signed(sum);
}

// The stored amount less the items `minus` plus the items `plus`, signed.
double CorrectedAmount(const TCardView& card, std::size_t at, std::int16_t minus, std::int16_t plus) {
  // Starts from the amount stored on the card. With 4000 stored, 300 on the minus item and 100 on
  // the plus item the result is 3800, then signed. Items are matched by number alone, without the
  // pay-item table.
  double s = card.DoubleAt(at);
  for (int i = 1; i <= Payroll::kCardSlots; ++i) {
    const std::int16_t n = card.ItemNumber(i);
    if (n == minus) s -= card.ItemAmount(i);
    else if (n == plus) s += card.ItemAmount(i);
  }
  return card.Signed(s);
}

// Rates are those of the card's own date-rule period, the same period TCardGroups tests.
double Param(const TEdition& ed, std::int16_t number, const TCardView& card) {
  return GetWageParam(ed, number, card.DateRulePeriod());
}

}  // namespace

// Supplies the shared calculations with this edition's liability tests, rate lookup and parameter
// numbers. The rate lookup holds a reference to ed, so the rules must not outlive it; the callers
// below build them afresh for a single call.
Payroll::TContributionRules ContributionRules(const TEdition& ed) {
  return {ed.PayItemTable,
          [](std::string_view rel, std::string_view qual, std::string_view period) {
            return IsTbjLiableRelation(rel, qual, period);
          },
          [](std::string_view rel, std::string_view qual, std::string_view period) {
            return IsQual17Or91NonPensioner(rel, qual, period);
          },
          [&ed](std::int32_t number, std::string_view period) {
            return GetWageParam(ed, static_cast<std::int16_t>(number), period);
          },
          par_tbjsza,
          par_tbnyjsza,
          par_tpmuhanyad};
}

double SumContributionBase(const TEdition& ed, const TPayCardRec& card, double& base) {
  return Payroll::SumContributionBase(ContributionRules(ed), CardOf(card), base);
}
double SumBaseSupplement(const TEdition& ed, const TPayCardRec& card, double& supplement) {
  return Payroll::SumBaseSupplement(ContributionRules(ed), CardOf(card), supplement);
}
double SocialSecurityBaseOfCard(const TEdition& ed, const TPayCardRec& card, bool itemwise) {
  return Payroll::SocialSecurityBaseOfCard(ContributionRules(ed), CardOf(card), itemwise);
}
double SocialSecurityBaseWithSupplement(const TEdition& ed, const TPayCardRec& card, bool itemwise) {
  return Payroll::SocialSecurityBaseWithSupplement(ContributionRules(ed), CardOf(card), itemwise);
}
void SplitPensionContribution(const TEdition& ed, const TPayCardRec& card, double& first, double& second) {
  Payroll::SplitPensionContribution(ContributionRules(ed), CardOf(card), first, second);
}
double PensionContributionFirstPart(const TEdition& ed, const TPayCardRec& card, double& base) {
  return Payroll::PensionContributionFirstPart(ContributionRules(ed), CardOf(card), base);
}
double PensionContributionSecondPart(const TEdition& ed, const TPayCardRec& card, double& base) {
  return Payroll::PensionContributionSecondPart(ContributionRules(ed), CardOf(card), base);
}
double SickPayEmployerShare(const TEdition& ed, const TPayCardRec& card, double& sum) {
  return Payroll::SickPayEmployerShare(ContributionRules(ed), CardOf(card), sum);
}

// An item counts once even if several conditions hold, because they are joined by "or". Cards
// before "2007" or of quality "46 " pass through the group A, E and B conditions, later ones
// through the liable one, which here includes qualities 17 and 91. Without supplements the items
// 814 to 817 are left out.
double SocialSecurityBase(const TEdition& ed, const TPayCardRec& c, bool withSupplements) {
  const TCardView card = CardOf(c);
  const TCardGroups g(card);
  const bool a = g.A(), e = g.E(), b = g.B(), liable = g.LiableOrQual17Or91();
  return SumEarningsItems(ed, card, [&](std::string_view code, const TPayItemRec& item) {
    if (!withSupplements && (code == "814" || code == "815" || code == "816" || code == "817")) return false;
    return (a && Flag(item, 3, 2)) || ((e || b) && Flag(item, 4, 2)) || (liable && Flag(item, 2, 3));
  });
}

// Narrower than SocialSecurityBase: items 814 to 817 and 842 never count, and an item must also be
// of a listed category. The exception is 838, which counts on a liable card whatever its flags and
// category.
double PlainSocialSecurityBase(const TEdition& ed, const TPayCardRec& c) {
  const TCardView card = CardOf(c);
  const TCardGroups g(card);
  const bool a = g.A(), e = g.E(), b = g.B(), liable = g.LiableOrQual17Or91();
  return SumEarningsItems(ed, card, [&](std::string_view code, const TPayItemRec& item) {
    if (code == "814" || code == "815" || code == "816" || code == "817" || code == "842") return false;
    const bool category = Category1_2_9_10_11(PayItemCategory(item));
    if (a && category && Flag(item, 3, 2)) return true;
    if (e && category && Flag(item, 4, 2)) return true;
    if (b && category && Flag(item, 4, 2)) return true;
    return liable && (code == "838" || (category && Flag(item, 2, 3)));
  });
}

// Returns the card's corrected contributions less the amounts due on its items, so 0 means the two
// agree. The items are first sorted into sums by rate, then the rates are applied and the result
// is subtracted. Liability is tested here without qualities 17 and 91; such a card from "2007" on
// leaves the sums empty and has nothing due.
double ContributionDifference(const TEdition& ed, const TPayCardRec& c) {
  const TCardView card = CardOf(c);
  const TCardGroups g(card);
  const bool groupA = g.A(), groupB = g.B(), groupE = g.E(), liable = g.Liable();
  // The bases are summed as stored (unsigned): the due part is signed as a
  // whole below, so a reversal card cancels its original exactly.
  double a = 0, e = 0, b = 0, s = 0, f = 0;
  TPayItemRec item;
  for (int i = 1; i <= Payroll::kCardSlots; ++i) {
    const std::string_view code = card.ItemCode(i);
    const double amount = card.ItemAmount(i);
    if (code == "816") {
      if (groupA) a += amount;
    } else if (code == "817") {
      // One 817 item can go into both e and b, as they are charged at different rates.
      if (groupE) e += amount;
      if (groupB) b += amount;
    } else if (code == "815" || code == "842") {
      if (liable) s += amount;
    } else if (code == "814") {
    } else if (code == "838") {
      // Item 838 is kept out of s: its contribution is added to the card's side of the comparison,
      // not to the amount due.
      if (liable) f += amount;
    } else if (liable && Payroll::GetEarningsItem(ed.PayItemTable, code, item) && PayItemFlag(item, 2) &&
               Category1_2_9_10_11(PayItemCategory(item))) {
      s += amount;
    }
  }
  // Stays 0 unless at least one sum is above zero. Each sum is rounded by itself before adding: at
  // a par_tbjsza of 10, s = 350000 alone gives 35000 due, and f = 20000 adds 2000 on the other
  // side.
  double due = 0;
  if (a > 0 || e > 0 || b > 0 || s > 0)
    due = Payroll::PercentRounded(Param(ed, par_tbnyjsza, card), a) +
          Payroll::PercentRounded(Param(ed, par_egjsza, card), b) +
          Payroll::PercentRounded(Param(ed, par_tegjsza, card), e) +
          Payroll::PercentRounded(Param(ed, par_tbjsza, card), s);
  // These receive the bases the calls report, which are not needed here; only the returned amounts
  // are added.
  double b1 = 0, b2 = 0, inKind = 0, cash = 0, base = 0;
  return PensionContributionFirstPart(ed, c, b1) + PensionContributionSecondPart(ed, c, b2) +
         InKindHealthContributionBase(ed, c, inKind) + CashHealthContributionBase(ed, c, cash) +
         card.Signed(Payroll::PercentRounded(Param(ed, par_tbjsza, card), f)) + SumContributionBase(ed, c, base) -
         card.Signed(due);
}

// Gives 0 and a base of 0 for a card outside group F, which includes periods from "2007" on, or
// for a person past retirement age. Otherwise it returns two stored amounts corrected by items,
// and the base summed from the items.
double SumLabourMarketBase(const TEdition& ed, const TPayCardRec& c, double& base) {
  base = 0;
  const TCardView card = CardOf(c);
  // An 'I' in the flag selects variant 1 of the retirement-age rule.
  const std::uint8_t variant = card.Bytes()[RetirementFlagField.Ofs] == 'I' ? 1 : 0;
  if (!TCardGroups(card).F() ||
      IsPastRetirementAge(card.Text(Payroll::kCardPeriodA), variant, card.Text(BirthDateField)))
    return 0;
  double result = card.DoubleAt(LabourMarketAt) + card.DoubleAt(Payroll::kCardSocialSecurityContribution);
  double b = 0;
  TPayItemRec item;
  for (int i = 1; i <= Payroll::kCardSlots; ++i) {
    const std::int16_t n = card.ItemNumber(i);
    // Items 819 and 919 correct the amount and so never reach the base. Stored amounts of 500 and
    // 1000 with 200 on 819 and 50 on 919 give 1350.
    if (n == 819) result -= card.ItemAmount(i);
    else if (n == 919) result += card.ItemAmount(i);
    else if (Payroll::GetEarningsItem(ed.PayItemTable, card.ItemCode(i), item) && Flag(item, 4, 2))
      b += card.ItemAmount(i);
  }
  base = card.Signed(b);
  return card.Signed(result);
}

// Applies the rate to the base stored on the card, not to the one SumLabourMarketBase adds up, and
// tests neither group nor age.
double LabourMarketContribution(const TEdition& ed, const TPayCardRec& c) {
  const TCardView card = CardOf(c);
  return Payroll::PercentRounded(Param(ed, par_mpjsza, card), card.Signed(card.DoubleAt(LabourMarketBaseField.Ofs)));
}

// Returns the contribution amount, despite its name; the base goes out through the parameter.
// Outside group E the base is 0, but the stored amount, less items 837 and plus items 937, is
// still returned.
double InKindHealthContributionBase(const TEdition& ed, const TPayCardRec& c, double& base) {
  const TCardView card = CardOf(c);
  const bool e = TCardGroups(card).E();
  base = SumEarningsItems(ed, card, [&](std::string_view, const TPayItemRec& item) { return e && Flag(item, 4, 2); });
  return CorrectedAmount(card, InKindHealthAt, 837, 937);
}

// Works like InKindHealthContributionBase, with group B for the base and items 808 and 908 as
// corrections.
double CashHealthContributionBase(const TEdition& ed, const TPayCardRec& c, double& base) {
  const TCardView card = CardOf(c);
  const bool b = TCardGroups(card).B();
  base = SumEarningsItems(ed, card, [&](std::string_view, const TPayItemRec& item) { return b && Flag(item, 4, 2); });
  return CorrectedAmount(card, CashHealthAt, 808, 908);
}

namespace {
// Signed earnings items of the group whose code is not excluded, with flag 2
// and category 1, 2 or 10.
template <class Excluded>
double GroupItems(const TEdition& ed, const TCardView& card, bool group, Excluded&& excluded) {
  // If the card is not in the group no item is kept and the sum is 0.
  return SumEarningsItems(ed, card, [&](std::string_view code, const TPayItemRec& item) {
    const std::uint8_t cat = PayItemCategory(item);
    return group && !excluded(code) && PayItemFlag(item, 2) && (cat == 1 || cat == 2 || cat == 10);
  });
}
}  // namespace

// The stored bases are returned without a group test. The itemwise sum is 0 outside group A and
// leaves out 816, 857 and 861, so the two ways need not agree.
double PensionBaseOfCard(const TEdition& ed, const TPayCardRec& c, bool itemwise) {
  if (!itemwise) return CardPensionBases(c);
  const TCardView card = CardOf(c);
  return GroupItems(ed, card, TCardGroups(card).A(),
                    [](std::string_view code) { return code == "816" || code == "857" || code == "861"; });
}

double InKindHealthBaseOfCard(const TEdition& ed, const TPayCardRec& c, bool itemwise) {
  // Both ways add up items of a group E card, by different rules. This one takes flag 4 or 2 in
  // whatever category, 817 included; the itemwise one needs flag 2 and category 1, 2 or 10, and
  // leaves 817 out.
  if (!itemwise) {
    double base = 0;
    // Called for the base alone; the contribution it returns is dropped.
    InKindHealthContributionBase(ed, c, base);
    return base;
  }
  const TCardView card = CardOf(c);
  return GroupItems(ed, card, TCardGroups(card).E(), [](std::string_view code) { return code == "817"; });
}

}  // namespace Year2024
