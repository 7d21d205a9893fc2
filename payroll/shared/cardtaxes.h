// Social contribution tax of a payroll card by allowance category, its bases
// and KIVA bases, the contributions on service charges and benefits in kind,
// and the EKHO, flat-rate, training and casual-work sums: one implementation
// for both editions over the edition's card-tax traits (TCardTaxTraits in
// payroll/year2025/card_taxes.h and payroll/year2024/card_taxes.h).
//
// Conventions of cardsums.h: "signed" negates an amount of a reversal card;
// percentages are RoundDecimals(p / 100 x base, 0); items are slots 1..40;
// the card's month is KIVA when the firm's regime of its rule period
// (PeriodB) is KIVA. Nothing here writes a card.
//
// Allowance categories 1..13, in the fixed order every routine uses: vedett,
// feor9, feormg, mpiac1, mpiac2, sokgy1, sokgy2, rehab, kozcel, phd, gyutan1,
// gyutan2 and the further allowance base; each has a base on the card (the
// traits' CategoryBaseAt) and a percentage parameter (kCategoryParams).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/shared/cardsums.h"
#include "payroll/shared/codepattern.h"
#include "payroll/shared/contributions.h"
#include "payroll/shared/payitems.h"
#include "recfile/datafile.h"
#include "recfile/engine_faults.h"
#include "recfile/indexfile.h"

namespace Payroll {

// Entry k - 1 is the parameter number of category k: category 4 reads parameter 39, category 13
// parameter 61. The traits' CategoryBaseAt is indexed the same way, so both lists must keep one
// order.
inline constexpr std::array<int, 13> kCategoryParams = {30, 33, 36, 39, 40, 44, 45, 49, 52, 54, 57, 58, 61};
// A relationship code that matches one of these gets neither base nor tax from CategoryTax and
// CategoryTaxOfRate. SocialTaxOfCard does not consult the list.
inline constexpr std::string_view kCategoryExcludedRelations = "6* 8* 13 73 23 26 33 36 29";
// The same eight bytes as kCardSocialTaxBase, given as a field instead of an offset; the two must
// change together.
inline constexpr TField kCardSocialTaxBaseField{473, 8};
inline constexpr std::size_t kCardSocialTaxBase = 473;
inline constexpr std::size_t kCardDeductedSocialTax = 328;
inline constexpr std::size_t kCardMinimumBaseEarnings = 288;
inline constexpr std::size_t kCardEkho15Amount = 304;
inline constexpr std::size_t kCardEkhoPensionerAmount = 312;
inline constexpr std::size_t kCardEkhoUninsuredAmount = 320;

// Category groups where the tax above a base is computed (1-based category
// numbers); the last group takes category 13 only in SocialTaxOfCard.
inline constexpr std::array<std::array<int, 3>, 9> kCategoryGroups = {{
    {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 5, 0}, {6, 7, 0}, {8, 0, 0}, {9, 0, 0}, {10, 0, 0}, {11, 12, 0}}};

std::uint16_t PayItemWord(const TPayItemRec& item, TField f);

// Computes the taxes and bases of one card on request. Nothing is cached: a call reads the card's
// bytes again and asks T for offsets, parameter numbers and relationship rules. The object holds a
// reference to the edition and a pointer to the caller's card bytes, so both must outlive it, and
// new bytes in that buffer change the results.
template <class T>
struct TCardTaxes {
  using Edition = typename T::Edition;
  const Edition& E;
  TCardView Card;

  TCardTaxes(const Edition& e, const unsigned char* card) : E(e), Card(T::Cards(), card) {}

  std::string_view Rel() const { return Card.Text(kCardRelCode); }
  std::string_view Qual() const { return Card.Text(kCardQuality); }
  std::string_view PeriodB() const { return Card.Text(kCardPeriodB); }
  // Can be an earlier month than PeriodB, when the payment date lies before it. The KIVA base,
  // EKHO burden, service charge and 818 supplement routines use this period, whereas Param and
  // Kiva go by PeriodB.
  std::string RulePeriod() const { return Card.DateRulePeriod(); }
  bool Kiva() const { return T::IsKivaPeriod(E, PeriodB()); }
  double Signed(double x) const { return Card.Signed(x); }
  double Param(int n) const { return T::WageParam(E, n, PeriodB()); }
  // Rounds at every call, so adding several results can differ from one call on the summed base. A
  // negative base gives a negative tax, which is why callers that pass a signed base do not sign
  // the result again.
  double Pct(double p, double base) const { return RoundDecimals(p / 100 * base, 0); }
  // k runs 1..13 and is not checked. The value is as stored, without the reversal sign; callers
  // sign it or their total exactly once.
  double RawBase(int k) const { return Card.DoubleAt(T::CategoryBaseAt[static_cast<std::size_t>(k - 1)]); }
  double FullRate() const { return Param(T::ParSzochoRate); }
  // Mode 1 switches on the minimum-base rules; KivaAllowanceBases alone enters its comparison for
  // any value above 0.
  int MinimumBaseMode() const { return GetInt16(Card.Bytes(), T::MinimumBaseModeAt); }
  double SocialTaxBase() const { return Card.DoubleAt(kCardSocialTaxBase); }
  std::string_view AllowanceCode() const { return Card.Text(TField{T::AllowanceCodeAt, 2}); }
  bool Liable() const { return T::IsSzochoLiableRelation(E, Rel(), Qual(), PeriodB()); }
  // False for a slot whose code is no earnings item; item may be used only after true.
  bool Earnings(int slot, TPayItemRec& item) const {
    return GetEarningsItem(T::PayItems(E), Card.ItemCode(slot), item);
  }
  static int Group(const TPayItemRec& i) { return PayItemWord(i, kPayGroup); }
  static int Type(const TPayItemRec& i) { return PayItemWord(i, kPayType); }
  static int Category(const TPayItemRec& i) { return PayItemCategory(i); }
  static bool Flag(const TPayItemRec& i, int n) { return PayItemFlag(i, n); }
  // Neither signed nor rounded, unlike SumCardItemsByCode, which rounds; callers apply the sign.
  double Items(std::string_view code) const {
    double s = 0;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Card.ItemCode(i) == code) s += Card.ItemAmount(i);
    return s;
  }
  double ItemsNumbered(int n) const {
    double s = 0;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Card.ItemNumber(i) == n) s += Card.ItemAmount(i);
    return s;
  }

  // ------------------------------ categories ------------------------------
  double CategoryTax(int k, double& base, bool keep) const {
    // The base can be reported without a tax. In a KIVA month the base stays and the tax is 0,
    // except for category 9, which gives neither. In minimum-base mode 1 the tax is 0 unless keep
    // is set, again with the base left in place. The base is signed before the percentage, so the
    // tax of a reversal card comes out negative by itself.
    base = 0;
    if (MatchCodePattern(Rel(), kCategoryExcludedRelations)) return 0;
    if (k == 9 && Kiva()) return 0;
    base = Signed(RawBase(k));
    if (Kiva()) return 0;
    const double result = Pct(Param(kCategoryParams[static_cast<std::size_t>(k - 1)]), base);
    if (!keep && MinimumBaseMode() == 1) return 0;
    return result;
  }

  // The twelve category routines by name, in the categories' fixed order.
  double CategoryTaxOfVedett(double& base, bool keep) const { return CategoryTax(1, base, keep); }
  double CategoryTaxOfFeor9(double& base, bool keep) const { return CategoryTax(2, base, keep); }
  double CategoryTaxOfFeormg(double& base, bool keep) const { return CategoryTax(3, base, keep); }
  double CategoryTaxOfMpiac1(double& base, bool keep) const { return CategoryTax(4, base, keep); }
  double CategoryTaxOfMpiac2(double& base, bool keep) const { return CategoryTax(5, base, keep); }
  double CategoryTaxOfSokgy1(double& base, bool keep) const { return CategoryTax(6, base, keep); }
  double CategoryTaxOfSokgy2(double& base, bool keep) const { return CategoryTax(7, base, keep); }
  double CategoryTaxOfRehab(double& base, bool keep) const { return CategoryTax(8, base, keep); }
  double CategoryTaxOfKozcel(double& base, bool keep) const { return CategoryTax(9, base, keep); }
  double CategoryTaxOfPhd(double& base, bool keep) const { return CategoryTax(10, base, keep); }
  double CategoryTaxOfGyutan1(double& base, bool keep) const { return CategoryTax(11, base, keep); }
  double CategoryTaxOfGyutan2(double& base, bool keep) const { return CategoryTax(12, base, keep); }

  // Gathers the categories 1..12 whose percentage equals rate exactly, so rate should be the
  // parameter's own value. With rate 6.5 and two such categories of 100000 and 50000, the base is
  // 150000 and the tax 6500 + 3250 = 9750. Bases of 0 or less are skipped, and the sign goes on
  // the totals at the end.
  double CategoryTaxOfRate(double rate, double& base) const {
    double b = 0, sum = 0;
    for (int k = 1; k <= 12; ++k) {
      const double raw = RawBase(k);
      const double p = Param(kCategoryParams[static_cast<std::size_t>(k - 1)]);
      if (MatchCodePattern(Rel(), kCategoryExcludedRelations) || !(raw > 0) || p != rate) continue;
      b += raw;
      // A KIVA month or a waived contribution stops the tax but not the base, which has already
      // been added.
      if (!Kiva() && !T::IsCardContributionWaived(PeriodB(), Rel(), static_cast<unsigned>(MinimumBaseMode())))
        sum += Pct(p, raw);
    }
    base = Signed(b);
    return Signed(sum);
  }

  // The base outside the categories: SocialTaxBase less the bases of every
  // group present, each counted once.
  double BaseOutsideCategories(bool& present) const {
    // Category 13 is in none of the groups, so its base is still inside the result and the caller
    // has to take it off. With a stored base of 500000, category 1 at 100000 and categories 4 and
    // 5 at 50000 each, 300000 remains. A group whose bases add up to 0 counts as absent.
    double s = 0;
    present = false;
    for (const auto& g : kCategoryGroups) {
      double gs = 0;
      for (int k : g)
        if (k != 0) gs += RawBase(k);
      if (gs != 0) {
        s += gs;
        present = true;
      }
    }
    return present ? SocialTaxBase() - s : SocialTaxBase();
  }

  // Full rate on what is left after categories 1..12 and category 13. In mode 1 the tax may be
  // lowered to that of the stored base above the minimum-base earnings. At 13 percent, 300000
  // outside the categories gives 39000; a stored base of 500000 with minimum earnings of 300000
  // gives 26000, which is lower and is taken. The reported base stays 300000.
  double SocialTaxOutsideAllowances(double& base) const {
    base = 0;
    if (Kiva()) return 0;
    bool present = false;
    const double r = BaseOutsideCategories(present);
    const double k13 = RawBase(13);
    const double t = Pct(FullRate(), r - k13);
    double result = Signed(t);
    base = Signed(r - k13);
    if (MinimumBaseMode() == 1) {
      const double w = Pct(FullRate(), SocialTaxBase() - MinimumBaseEarnings());
      // Both taxes are compared before signing, so a reversal card makes the same choice as the
      // card it mirrors.
      if (0 <= w && w < t) result = Signed(w);
    }
    return result;
  }

  // Adds the taxes of categories 1..12 to the tax outside them. Passing keep as false makes the
  // category taxes 0 in mode 1, where the outside part alone carries the result. b only takes the
  // partial bases, which are dropped; the base handed back is the whole stored one.
  double SocialTaxByBase(double& base) const {
    base = 0;
    if (Kiva()) return 0;
    double b = 0;
    double result = SocialTaxOutsideAllowances(b);
    for (int k = 1; k <= 12; ++k) result += CategoryTax(k, b, false);
    base = Signed(SocialTaxBase());
    return result;
  }
  // SocialTaxByBase without its base: 0 in a KIVA month.
  double SocialTaxOfCardByBase() const {
    if (Kiva()) return 0;
    double base = 0;
    return SocialTaxByBase(base);
  }

  // Taxes the categories from their raw bases without looking at excluded relationships or the
  // minimum-base mode, so it can differ from SocialTaxByBase. With a base of 500000, of which
  // 100000 is category 1 at 6.5 percent, and a full rate of 13, the tax is 6500 + 52000 = 58500.
  // Signing happens once, on the total.
  double SocialTaxOfCard() const {
    if (Kiva()) return 0;
    double total = 0, s = 0;
    bool present = false;
    for (std::size_t gi = 0; gi < kCategoryGroups.size(); ++gi) {
      double gs = 0;
      for (int k : kCategoryGroups[gi])
        if (k != 0) {
          total += Pct(Param(kCategoryParams[static_cast<std::size_t>(k - 1)]), RawBase(k));
          gs += RawBase(k);
        }
      // Category 13 joins the last group so that it is taxed by its own parameter and also leaves
      // the full-rate base below.
      if (gi + 1 == kCategoryGroups.size()) {
        total += Pct(Param(kCategoryParams[12]), RawBase(13));
        gs += RawBase(13);
      }
      if (gs != 0) {
        s += gs;
        present = true;
      }
    }
    // The full rate once, on the base outside every group present.
    total = present ? total + Pct(FullRate(), SocialTaxBase() - s) : Pct(FullRate(), SocialTaxBase());
    return Signed(total);
  }

  // Ignores the allowance categories: the whole stored base at the full rate, with the sign
  // carried in by the base.
  double FullRateSocialTax(double& base) const {
    base = 0;
    if (Kiva()) return 0;
    base = Signed(SocialTaxBase());
    return Pct(FullRate(), base);
  }
  // Hands back the tax stored on the card without computing it, and without a KIVA test.
  double StoredSocialTaxOfCard(double& base) const {
    base = Signed(SocialTaxBase());
    return Signed(Card.DoubleAt(T::StoredSocialTaxAt));
  }
  double SocialTaxAllowanceOfCard() const {
    double s = 0;
    // All 13 categories, with 13 ahead of 12. A sum of doubles can depend on the order of its
    // terms in the last bits.
    static constexpr int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12};
    for (int k : order)
      s += T::SzochoRateDifference(E, kCategoryParams[static_cast<std::size_t>(k - 1)], RawBase(k), PeriodB());
    return Signed(s);
  }

  // The signed base of an allowance code ("17" .. "26"; "10" where the
  // edition has it) on this card.
  double AllowanceBaseOfCode(std::string_view code) const {
    // Zeros only fill up the triples and are skipped. Code "20" adds categories 4 and 5, "21" adds
    // 6 and 7, and a code not listed gives 0 unless it is the edition's "10", which adds 11, 12
    // and 13.
    static constexpr std::pair<std::string_view, std::array<int, 3>> map[] = {
        {"17", {1, 0, 0}}, {"18", {2, 0, 0}}, {"19", {3, 0, 0}}, {"20", {4, 5, 0}},
        {"21", {6, 7, 0}}, {"22", {8, 0, 0}}, {"23", {9, 0, 0}}, {"26", {10, 0, 0}}};
    double s = 0;
    for (const auto& [c, ks] : map)
      if (c == code)
        for (int k : ks)
          if (k) s += RawBase(k);
    if (T::HasAllowanceCode10 && code == "10") s = RawBase(11) + RawBase(13) + RawBase(12);
    return Signed(s);
  }

  // Earnings that count toward the minimum base, unsigned, since callers compare or sign the
  // result themselves. Outside KIVA, items 905 are taken off and items 805 added, but only where
  // the code is not an earnings item, and then the stored amount at 288 is deducted. Items of
  // 400000, a 905 of 20000, an 805 of 5000 and a stored 35000 give 350000.
  double MinimumBaseEarnings() const {
    if (MinimumBaseMode() != 1 || !T::IsEmploymentRelation(Rel()) || !(Liable() || Kiva())) return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i) {
      // A text comparison: blank codes and "000" sort at or below "000" and are passed over.
      if (!(Card.ItemCode(i) > "000")) continue;
      if (Earnings(i, item)) {
        const int c = Category(item), g = Group(item);
        if (Flag(item, 6) && (c == 1 || c == 2 || c == 10) && g != 4 && g != 8 && g != 12) s += Card.ItemAmount(i);
      } else if (!Kiva()) {
        if (Card.ItemCode(i) == "905") s -= Card.ItemAmount(i);
        if (Card.ItemCode(i) == "805") s += Card.ItemAmount(i);
      }
    }
    if (!Kiva()) s -= Card.DoubleAt(kCardMinimumBaseEarnings);
    return s;
  }

  // ------------------------------ bases ------------------------------
  static double SzochoItemAmount(double amount, const TPayItemRec& item) {
    // Categories 8 and 12 are left out because BenefitSocialTax and Category12SocialTax tax them
    // separately.
    const int c = Category(item);
    return Flag(item, 6) && c != 8 && c != 12 ? amount : 0;
  }
  double KivaItemAmount(double amount, const TPayItemRec& item, std::string_view code) const {
    // The order of the tests matters: type 18 is refused before its category is looked at, so a
    // type 18 item of category 1 gives 0. Code "818" counts last, and only outside employment
    // relationships.
    const int t = Type(item), c = Category(item);
    if (t == 18) return 0;
    if (c == 1 || c == 2 || c == 9 || c == 10) return amount;
    if (t == 7 || t == 40) return amount;
    if (Group(item) == 12 && Flag(item, 2)) return amount;
    return !T::IsEmploymentRelation(Rel()) && code == "818" ? amount : 0;
  }
  // Unsigned, so that KivaBaseAfterAllowances can sign it once and AllowanceBaseCandidate can
  // compare it with the raw stored base. The relationship exclusions that depend on a period use
  // the rule period, although Kiva itself goes by PeriodB.
  double KivaBaseOfCard() const {
    if (!Kiva()) return 0;
    const std::string p = RulePeriod();
    if (T::IsEfoEkhoOrForeignRelation(Rel()) || T::IsForeignServiceRelation(Rel()) ||
        T::IsKataOwnerOrRelGroupCOrPensioner(E, Rel(), p) || T::IsOwnerPensionerRelation(Rel()))
      return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Earnings(i, item)) s += KivaItemAmount(Card.ItemAmount(i), item, Card.ItemCode(i));
    return s;
  }
  // Category 9 is left out, as CategoryTax also gives it no base in a KIVA month, and category 13
  // is not included either. The result is signed, but shortfall is not.
  double KivaAllowanceBases(double& shortfall) const {
    shortfall = 0;
    if (!Kiva()) return 0;
    double s = 0;
    for (int k = 1; k <= 12; ++k)
      if (k != 9) s += RawBase(k);
    // Raises the allowance bases to the minimum-base earnings: bases of 80000 against earnings of
    // 100000 give a shortfall of 20000 and a result of 100000. MinimumBaseEarnings is 0 in modes
    // other than 1, so nothing positive is raised there.
    if (MinimumBaseMode() > 0) {
      const double t = MinimumBaseEarnings();
      shortfall = std::max(t - s, 0.0);
      s = std::max(s, t);
    }
    return Signed(s);
  }
  // Both terms are signed before the subtraction: 500000 less 100000 gives 400000, and -400000 on
  // a reversal card. There is no floor at 0, so larger allowances turn the result's sign.
  double KivaBaseAfterAllowances(double& shortfall) const {
    shortfall = 0;
    if (!Kiva()) return 0;
    return Signed(KivaBaseOfCard()) - KivaAllowanceBases(shortfall);
  }
  // Corrects the stored deduction by the card's items: 13000 stored, with 2000 on items 825 and
  // 500 on items 925, gives 11500. The base is gathered separately, from earnings items with flag
  // 12.
  double DeductedSocialTaxOfCard(double& base) const {
    double r = Card.DoubleAt(kCardDeductedSocialTax) - ItemsNumbered(825) + ItemsNumbered(925);
    double b = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Earnings(i, item) && Flag(item, 12)) b += Card.ItemAmount(i);
    base = Signed(b);
    return Signed(r);
  }
  // Relationship "29" counts even when the card is neither liable nor KIVA. Item "839" counts
  // whatever its flag and category, provided it is an earnings item.
  double OwnerSocialTaxBase() const {
    if (!T::IsMemberRelation(Rel()) && !T::IsSoleTraderRelation(Rel())) return 0;
    if (!(Liable() || Kiva() || MatchCodePattern(Rel(), "29"))) return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i) {
      if (!Earnings(i, item)) continue;
      const int c = Category(item);
      if (Card.ItemCode(i) == "839" || (Flag(item, 6) && (c == 1 || c == 2 || c == 10))) s += Signed(Card.ItemAmount(i));
    }
    return s;
  }
  // A KIVA card is always summed item by item, even when itemwise is false; otherwise false
  // returns the stored base. Item "818" is left out here because MinimumBaseSupplementTax reports
  // it.
  double SocialTaxBaseOfCard(bool itemwise) const {
    if (!itemwise && !Kiva()) return Signed(SocialTaxBase());
    if (!(Liable() || Kiva())) return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i) {
      if (!Earnings(i, item) || Card.ItemCode(i) == "818") continue;
      const int c = Category(item);
      if (Flag(item, 6) && (c == 1 || c == 2 || c == 10)) s += Signed(SzochoItemAmount(Card.ItemAmount(i), item));
    }
    return s;
  }
  // Answers 0 unless the card carries this allowance code itself. Code "22" takes the whole stored
  // base, or in KIVA the larger of it and the KIVA base. Other codes are summed from the items of
  // employment relationships, and "23" has no base in KIVA. The result is unsigned.
  double AllowanceBaseCandidate(std::string_view code) const {
    if (AllowanceCode() != code) return 0;
    const std::string_view rel = Rel();
    if ((T::IsMemberRelation(rel) || T::IsSoleTraderRelation(rel) || T::IsEmploymentRelation(rel)) && code == "22")
      return Kiva() ? std::max(SocialTaxBase(), KivaBaseOfCard()) : SocialTaxBase();
    if (!T::IsEmploymentRelation(rel) || !(Liable() || Kiva()) || (Kiva() && code == "23")) return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i) {
      if (!(Card.ItemCode(i) > "000") || !Earnings(i, item)) continue;
      const int g = Group(item), c = Category(item);
      if (g == 4 || (g >= 7 && g <= 11)) continue;
      if (Flag(item, 6) && (c == 1 || c == 2)) s += Card.ItemAmount(i);
      else if (Kiva() && Qual() == "120" && Flag(item, 2)) s += Card.ItemAmount(i);
    }
    return s;
  }
  // The gross side of AllowanceBaseCandidate: the whole stored base, unsigned, with no scan of the
  // items. For "22", member and sole trader cards skip the liability test.
  double AllowanceGrossCandidate(std::string_view code) const {
    if (AllowanceCode() != code) return 0;
    if ((T::IsMemberRelation(Rel()) || T::IsSoleTraderRelation(Rel())) && code == "22") return SocialTaxBase();
    return T::IsEmploymentRelation(Rel()) && (Liable() || Kiva()) ? SocialTaxBase() : 0;
  }
  double MinimumBaseSupplementTax(double& base) const {
    // The rate is taken at the rule period, not at PeriodB as Param would do, and there is no KIVA
    // test.
    double b = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Card.ItemCode(i) == "818" && Earnings(i, item)) b += Card.ItemAmount(i);
    base = Signed(b);
    return Pct(T::WageParam(E, T::ParSzochoRate, RulePeriod()), base);
  }

  // ------------------------------ EKHO and others ------------------------------
  double EkhoContribution(std::size_t amountAt, int plus, int minus, std::size_t baseAt, double& base) const {
    // Despite the parameter names, items numbered plus are subtracted from the stored amount and
    // items numbered minus are added. A stored 15000 with 1000 on item 829 and 300 on item 929
    // gives 14300.
    base = Signed(Card.DoubleAt(baseAt));
    return Signed(Card.DoubleAt(amountAt) - ItemsNumbered(plus) + ItemsNumbered(minus));
  }
  double Ekho15Contribution(double& base) const {
    return EkhoContribution(kCardEkho15Amount, 829, 929, T::Ekho15BaseAt, base);
  }
  double EkhoPensionerContribution(double& base) const {
    return EkhoContribution(kCardEkhoPensionerAmount, 831, 931, T::EkhoPensionerBaseAt, base);
  }
  double EkhoUninsuredContribution(double& base) const {
    return EkhoContribution(kCardEkhoUninsuredAmount, 832, 932, T::EkhoUninsuredBaseAt, base);
  }
  // Splits the corrected EKHO amount in proportion to two rates. With a social security rate of 4,
  // an income tax rate of 11 and an amount of 15000, the part is 4 x 15000 / 15 = 4000. When both
  // rates are 0 the result is 0, which avoids a division by zero.
  double EkhoSocialSecurityPart(double& base) const {
    base = 0;
    const std::string p = RulePeriod();
    // The period is YYMM text, so "2007" means July 2020: "2006" stops here and "2007" goes on.
    if (T::Pre2007Rules && p < "2007") return 0;
    const double s = Card.DoubleAt(kCardEkho15Amount) - ItemsNumbered(829) + ItemsNumbered(929);
    const double tbj = T::WageParam(E, T::ParEkhoSocialSecurity, p), szja = T::WageParam(E, T::ParEkhoIncomeTax, p);
    const double d = szja + tbj;
    base = Signed(Card.DoubleAt(T::Ekho15BaseAt));
    return d == 0 ? 0 : Signed(RoundDecimals(tbj * s / d, 0));
  }
  static double EkhoItemAmount(double amount, const TPayItemRec& item) {
    const int c = Category(item);
    return c == 1 || c == 2 || c == 7 || c == 9 || c == 10 ? amount : 0;
  }
  double EkhoBurden(double& base) const {
    base = 0;
    const std::string p = RulePeriod();
    // An edition with the earlier rules excludes pensioners from period "2007" on; an edition
    // without them excludes pensioners in every period.
    const bool pensionerExcluded = !T::Pre2007Rules || p >= "2007";
    if (!T::IsEkhoRelation(Rel()) || T::IsKataOwnerOrRelGroupC(E, Rel()) ||
        (pensionerExcluded && T::IsPensionerRelation(Rel())))
      return 0;
    double b = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Earnings(i, item)) b += EkhoItemAmount(Card.ItemAmount(i), item);
    base = Signed(b);
    // The exemption flag removes the tax but leaves the base reported, so it is tested after base
    // is set.
    if (Card.Bytes()[T::EkhoExemptFlagAt] == '1') return 0;
    return Pct(T::WageParam(E, T::ParEkhoBurden, p), base);
  }
  double SoleTraderFlatRate(int type) const {
    if (!T::IsSoleTraderRelation(Rel())) return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Earnings(i, item) && Type(item) == type) s += Signed(Card.ItemAmount(i));
    return s;
  }
  double SoleTraderExemptFlatRate() const { return SoleTraderFlatRate(79); }
  double SoleTraderTaxableFlatRate() const { return SoleTraderFlatRate(80); }
  // The result already contains examPart: 10000 on item 848 and 4000 on item 849 give 14000 with
  // an exam part of 4000. Adding the two would count the exam twice.
  double TrainingAllowanceSums(double& examPart) const {
    examPart = Signed(Items("849"));
    return Signed(Items("848") + Items("849"));
  }
  // Hours come from the first value of items 848, wages from the second value of the others: item
  // 843 alone, or with allTypes the types 1, 5 and 9. An 848 item does not reach the wage tests,
  // whatever its type. A card whose training flag is not above '0' gives 0 for both.
  void TrainingHoursAndWages(bool allTypes, std::int16_t& hours, double& wages) const {
    hours = 0;
    wages = 0;
    if (!(static_cast<char>(Card.Bytes()[T::TrainingFlagAt]) > '0')) return;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i) {
      if (!Earnings(i, item)) continue;
      if (Card.ItemCode(i) == "848") {
        // The cast drops the fraction slot by slot, so 7.5 and 8.5 hours add up to 15.
        hours = static_cast<std::int16_t>(hours + static_cast<std::int16_t>(Card.ItemValue1(i)));
      } else if (!allTypes) {
        if (Card.ItemCode(i) == "843") wages += Card.ItemValue2(i);
      } else {
        const int t = Type(item);
        if (t == 1 || t == 5 || t == 9) wages += Card.ItemValue2(i);
      }
    }
    // The sign is applied by hand because hours are whole numbers. Wages are rounded to two
    // decimals before the zero test, so a tiny remainder does not become negative zero.
    if (Card.Reversal()) {
      wages = RoundDecimals(wages, 2);
      if (wages != 0) wages = -wages;
      hours = static_cast<std::int16_t>(-hours);
    }
  }
  double CasualWorkBase() const {
    if (!T::IsEfoWork(Rel(), Qual())) return 0;
    double s = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Earnings(i, item)) s += Signed(SzochoItemAmount(Card.ItemAmount(i), item));
    return s;
  }
  // The relationship and quality belong to the whole card, so all its 847 amounts land in the same
  // one of the three outputs and the others stay 0. The film test comes first and wins if the
  // seasonal one would match too.
  double CasualWorkFixedBurden(double& other, double& seasonal, double& filmExtra) const {
    other = seasonal = filmExtra = 0;
    for (int i = 1; i <= kCardSlots; ++i) {
      if (Card.ItemNumber(i) != 847) continue;
      const double a = Signed(Card.ItemAmount(i));
      if (T::IsEfoFilmExtraWork(Rel(), Qual())) filmExtra += a;
      else if (T::IsEfoSeasonalWork(Rel(), Qual())) seasonal += a;
      else other += a;
    }
    return other + seasonal + filmExtra;
  }

  // ------------------------------ service charges ------------------------------
  double ServiceChargeContribution(double& base) const {
    base = 0;
    const std::string p = RulePeriod();
    if (T::Pre2007Rules && p < "2007") return 0;
    // Liability is judged at the rule period; a card that is not liable gives 0 for both base and
    // contribution.
    const bool liable = T::IsTbjLiableRelation(Rel(), Qual(), p);
    double b = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i)
      if (Earnings(i, item) && IsServiceChargeItem(item) && liable) b += Card.ItemAmount(i);
    base = Signed(b);
    return liable ? Pct(T::WageParam(E, T::ParTbjsza, p), base) : 0;
  }
  static bool IsServiceChargeItem(const TPayItemRec& item) { return Type(item) == 7; }

  // ------------------------------ benefits in kind ------------------------------
  bool Marked(std::string_view code) const {
    // Looks for the code anywhere in the edition's list, which is one string.
    return E.MarkedPayItemCodes.find(std::string(code)) != std::string::npos;
  }
  static bool IsHousingType(int t) {
    for (int h : T::HousingTypes)
      if (h == t) return true;
    return false;
  }
  // Unsigned sums of the earnings items of the category, marked or not,
  // with flag 6 where asked; housing: those of the housing types.
  void ScanBenefits(bool marked, int category, bool needFlag6, double& sum, double& housing) const {
    // Housing amounts are in sum as well, so housing is a part of it and must not be added to it.
    sum = housing = 0;
    TPayItemRec item;
    for (int i = 1; i <= kCardSlots; ++i) {
      if (!Earnings(i, item) || Category(item) != category || Marked(Card.ItemCode(i)) != marked) continue;
      if (needFlag6 && !Flag(item, 6)) continue;
      sum += Card.ItemAmount(i);
      if (IsHousingType(Type(item))) housing += Card.ItemAmount(i);
    }
  }
  // Grosses the benefits up by parameter 10 before applying the rate, and reports the grossed-up
  // base. If parameter 10 is 18 and the rate 13, benefits of 100000 give a base of 118000 and a
  // tax of 15340. The housing figures are computed the same way for their part of the sum. A tax
  // of 0 clears its base, so a base is not reported without a tax.
  double BenefitSocialTax(double& base, bool marked, double& housingBase, double& housingTax) const {
    base = housingBase = housingTax = 0;
    if (Kiva()) return 0;
    double sum = 0, housing = 0;
    ScanBenefits(marked, 8, true, sum, housing);
    if (sum == 0) return 0;
    const double gross = Param(10), rate = Param(T::ParSzochoRate);
    if (housing != 0) {
      housingBase = Signed(housing);
      housingBase += Pct(gross, housingBase);
      housingTax = Pct(rate, housingBase);
      if (housingTax == 0) housingBase = 0;
    }
    base = Signed(sum);
    base += Pct(gross, base);
    const double result = Pct(rate, base);
    if (result == 0) base = 0;
    return result;
  }
  double MarkedBenefitSocialTax(double& base) const {
    double hb = 0, ht = 0;
    return BenefitSocialTax(base, true, hb, ht);
  }
  double UnmarkedBenefitSocialTax(double& base, double& housingBase, double& housingTax) const {
    return BenefitSocialTax(base, false, housingBase, housingTax);
  }
  // Unlike category 8, these amounts are taxed without grossing up: 100000 at 13 percent gives
  // 13000.
  double Category12SocialTax(double& base, bool marked) const {
    base = 0;
    if (Kiva()) return 0;
    double sum = 0, housing = 0;
    ScanBenefits(marked, 12, true, sum, housing);
    base = Signed(sum);
    const double result = Pct(Param(T::ParSzochoRate), base);
    if (result == 0) base = 0;
    return result;
  }
  double MarkedCategory12SocialTax(double& base) const { return Category12SocialTax(base, true); }
  double UnmarkedCategory12SocialTax(double& base) const { return Category12SocialTax(base, false); }

  // The income tax of benefits: grossed up (category 8) or not (12).
  double BenefitIncomeTax(double& base, bool marked, int category, int ratePar, double* housingBase,
                          double* housingTax) const {
    // Flag 6 is not required and KIVA is not tested, unlike in BenefitSocialTax. The reported base
    // is the amount before grossing up: with parameter 10 at 18 and a rate of 15, category 8
    // benefits of 100000 are taxed on 118000, giving 17700, while base stays 100000.
    base = 0;
    if (housingBase) *housingBase = 0;
    if (housingTax) *housingTax = 0;
    double sum = 0, housing = 0;
    ScanBenefits(marked, category, false, sum, housing);
    if (sum == 0) return 0;
    const double rate = Param(ratePar);
    auto tax = [&](double b) {
      return Pct(rate, category == 8 ? RoundDecimals((Param(10) / 100 + 1) * b, 0) : b);
    };
    base = Signed(sum);
    const double result = tax(base);
    // Only housingBase is tested before both are written, so callers must pass both pointers or
    // neither.
    if (housingBase && housing != 0) {
      *housingBase = Signed(housing);
      *housingTax = tax(*housingBase);
    }
    if (result == 0) base = 0;
    return result;
  }
  double MarkedBenefitIncomeTax(double& base) const { return BenefitIncomeTax(base, true, 8, 21, nullptr, nullptr); }
  double MarkedCategory12IncomeTax(double& base) const { return BenefitIncomeTax(base, true, 12, 21, nullptr, nullptr); }
  double UnmarkedBenefitIncomeTax(double& base, double& housingBase, double& housingTax) const {
    return BenefitIncomeTax(base, false, 8, 21, &housingBase, &housingTax);
  }
  // Takes its rate from parameter 22; the other three income tax routines use 21.
  double UnmarkedCategory12IncomeTax(double& base) const {
    return BenefitIncomeTax(base, false, 12, 22, nullptr, nullptr);
  }
};

// Calls f for every card of the employee that matches the given one (the
// relationship number, periods B and C, the reversal flag). False when the
// walk stopped on a fault the engine reported: the cards seen are not all.
template <class T, class F>
bool ForEachMatchingCard(typename T::Edition& E, std::string_view id, const unsigned char* card, F&& f) {
  // The walk starts at id but ends at the first key that does not begin with the given card's own
  // employee id, so the two should agree. The given card is visited too if it is on file. f
  // receives a buffer that the next read overwrites, so it must not keep the pointer.
  const TCardView given(T::Cards(), card);
  const std::string employee(given.Text(kCardEmployeeId));
  std::string key(id);
  std::int32_t recNo = 0;
  std::array<unsigned char, kCardLen> buf{};
  const TEngineFaultWatch faults;
  FindKeyOrNext(T::PayCardIndex(E), recNo, key);
  while (OpOk && !faults.Moved() && key.compare(0, employee.size(), employee) == 0) {
    ReadRecord(T::PayCardFile(E), recNo, buf.data());
    // Checked before the buffer is used, so f is not called with bytes from a failed read.
    if (faults.Moved()) break;
    const TCardView c(T::Cards(), buf.data());
    if (RecordLive && c.Text(kCardRelNo) == given.Text(kCardRelNo) && c.Text(kCardPeriodB) == given.Text(kCardPeriodB) &&
        c.Text(kCardPeriodC) == given.Text(kCardPeriodC) && c.Reversal() == given.Reversal())
      f(buf.data());
    MoveToNextKey(T::PayCardIndex(E), recNo, key);
  }
  return !faults.Moved();
}

// nullopt when the walk stopped on an engine fault.
template <class T>
std::optional<double> SumAllowanceBaseOfCards(typename T::Edition& E, std::string_view code, const unsigned char* rec,
                                              const unsigned char* card) {
  // The code is compared with the given card's allowance code only; the matching cards add their
  // base for it whatever code they carry. Codes up to "00" and a different code give 0 without a
  // walk. As matching cards share the reversal flag, their signed bases do not cancel a card
  // against its reversal.
  const TCardTaxes<T> given(E, card);
  if (!(code > "00") || code != given.AllowanceCode()) return 0;
  double s = 0;
  if (!ForEachMatchingCard<T>(E, RawText(rec, TField{0, 11}), card,
                              [&](const unsigned char* c) { s += TCardTaxes<T>(E, c).AllowanceBaseOfCode(code); }))
    return std::nullopt;
  return s;
}

// nullopt when the walk stopped on an engine fault.
template <class T>
std::optional<bool> HasAllowanceBaseOnCards(typename T::Edition& E, const unsigned char* card) {
  // The walk goes on after a base is found, so a later fault still gives nullopt rather than true.
  bool found = false;
  if (!ForEachMatchingCard<T>(E, RawText(card, kCardEmployeeId), card, [&](const unsigned char* c) {
        const TCardTaxes<T> t(E, c);
        for (int k = 1; k <= 13; ++k)
          if (t.RawBase(k) != 0) found = true;
      }))
    return std::nullopt;
  return found;
}

}  // namespace Payroll
