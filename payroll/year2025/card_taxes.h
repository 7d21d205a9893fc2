// The 2025 edition's social contribution tax by allowance category, its
// bases and KIVA bases, service-charge and benefit contributions, and the
// EKHO, flat-rate, training and casual-work sums of a payroll card: the
// shared rules of payroll/shared/cardtaxes.h on the 2025 card.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "payroll/shared/cardtaxes.h"
#include "payroll/year2025/period_bases.h"

namespace Year2025 {

struct TCardTaxTraits : TBaseTraits {
  static constexpr std::array<std::size_t, 13> CategoryBaseAt = {1714, 1722, 1730, 1738, 1746, 1754, 1762,
                                                                 1770, 1778, 1786, 1794, 1802, 1828};
  static constexpr std::size_t AllowanceCodeAt = 1704;
  static constexpr std::size_t StoredSocialTaxAt = 1706;
  static constexpr std::size_t MinimumBaseModeAt = 1860;
  static constexpr std::size_t Ekho15BaseAt = 1643;
  static constexpr std::size_t EkhoPensionerBaseAt = 1651;
  static constexpr std::size_t EkhoUninsuredBaseAt = 1659;
  static constexpr std::size_t EkhoExemptFlagAt = 1827;
  static constexpr std::size_t TrainingFlagAt = 1859;
  static constexpr int ParTbjsza = 63;
  static constexpr int ParEkhoBurden = 65;          // par_ekhotehersza
  static constexpr int ParEkhoIncomeTax = 66;       // par_ekhoszjakulcs
  static constexpr int ParEkhoSocialSecurity = 67;  // par_ekhotbjsza
  static constexpr bool Pre2007Rules = false;
  static constexpr bool HasAllowanceCode10 = false;
  // Pay-item types of the housing sums: SZÉP active, SZÉP card, housing support.
  static constexpr std::array<int, 3> HousingTypes = {55, 56, 57};

  static bool IsSzochoLiableRelation(const Edition& E, std::string_view r, std::string_view q, std::string_view p) {
    return Year2025::IsSzochoLiableRelation(E, r, q, p);
  }
  static bool IsCardContributionWaived(std::string_view p, std::string_view r, unsigned f) {
    return Year2025::IsCardContributionWaived(p, r, f);
  }
  static double SzochoRateDifference(const Edition& E, int par, double amount, std::string_view p) {
    return Year2025::SzochoRateDifference(E, par, amount, p);
  }
  static bool IsKataOwnerOrRelGroupC(const Edition& E, std::string_view r) {
    return Year2025::IsKataOwnerOrRelGroupC(E, r);
  }
  static bool IsKataOwnerOrRelGroupCOrPensioner(const Edition& E, std::string_view r, std::string_view p) {
    return Year2025::IsKataOwnerOrRelGroupCOrPensioner(E, r, p);
  }
  static bool IsTbjLiableRelation(std::string_view r, std::string_view q, std::string_view p) {
    return Year2025::IsTbjLiableRelation(r, q, p);
  }
  static bool IsEfoEkhoOrForeignRelation(std::string_view r) { return Year2025::IsEfoEkhoOrForeignRelation(r); }
  static bool IsForeignServiceRelation(std::string_view r) { return Year2025::IsForeignServiceRelation(r); }
  static bool IsOwnerPensionerRelation(std::string_view r) { return Year2025::IsOwnerPensionerRelation(r); }
  static bool IsEkhoRelation(std::string_view r) { return Year2025::IsEkhoRelation(r); }
  static bool IsEfoWork(std::string_view r, std::string_view q) { return Year2025::IsEfoWork(r, q); }
  static bool IsEfoSeasonalWork(std::string_view r, std::string_view q) { return Year2025::IsEfoSeasonalWork(r, q); }
  static bool IsEfoFilmExtraWork(std::string_view r, std::string_view q) { return Year2025::IsEfoFilmExtraWork(r, q); }
};
static_assert(TCardTaxTraits::MinimumBaseModeAt == PayCardLayout.Field("flagWord").Ofs &&
              TCardTaxTraits::Ekho15BaseAt == PayCardLayout.Field("amounts1643").Ofs &&
              TCardTaxTraits::CategoryBaseAt[0] == PayCardLayout.Field("amounts1706").Ofs + 8 &&
              TCardTaxTraits::CategoryBaseAt[12] == PayCardLayout.Field("amount1828").Ofs);

static_assert(WageParamNames[26] == "par_szepmax" && WageParamNames[27] == "par_szepaktivmax" &&
              WageParamNames[28] == "par_laktammax" && WageParamNames[TCardTaxTraits::ParTbjsza] == "par_tbjsza" &&
              WageParamNames[TCardTaxTraits::ParEkhoBurden] == "par_ekhotehersza" &&
              WageParamNames[TCardTaxTraits::ParEkhoSocialSecurity] == "par_ekhotbjsza");

// The routines of one 2025 card: TCardTaxes(E, card.data()).CategoryTax(1, base, keep), ...
using TCardTaxes = Payroll::TCardTaxes<TCardTaxTraits>;

// The category base of the allowance code summed over the employee's cards
// that match the card's relationship number, periods B and C and reversal
// flag; 0 for a code not above "00" or other than the card's. nullopt (as
// for the next) when the walk stopped on a fault the engine reported.
std::optional<double> SumAllowanceBaseOfCards(TEdition& E, std::string_view code, const TEmployeeRec& rec,
                                              const TPayCardRec& card);
// Whether a matching card has any category base.
std::optional<bool> HasAllowanceBaseOnCards(TEdition& E, const TPayCardRec& card);

// Benefit totals: SZÉP card (type 56), SZÉP active (55), housing support
// (57), limited benefit (13), total; as caps only the first three are set.
struct TBenefitTotalsRec {
  double SzepCard = 0, SzepActive = 0, Housing = 0, Limited = 0, Total = 0;
};
// Group-9 earnings items of category 12 (8) over the used slots, signed.
void CollectCategory12Benefits(const TEdition& E, const TPayCardRec& card, TBenefitTotalsRec& totals);
void CollectCategory8Benefits(const TEdition& E, const TPayCardRec& card, TBenefitTotalsRec& totals);
void AddBenefitTotals(const TBenefitTotalsRec& totals, TBenefitTotalsRec& target);
// The totals of every card of the record's relationship; false when the walk
// stopped on a fault the engine reported (the totals are then not whole).
bool SumEmployeeCategory12Benefits(TEdition& E, const TEmployeeRec& rec, TBenefitTotalsRec& totals);
bool SumEmployeeCategory8Benefits(TEdition& E, const TEmployeeRec& rec, TBenefitTotalsRec& totals);
// SZÉP and housing items of group 9 by category; true when there is one.
bool CollectSzepAndHousingItems(const TEdition& E, const TPayCardRec& card, TBenefitTotalsRec& category8,
                                TBenefitTotalsRec& category12);
// The year's SZÉP and housing-support caps of the employee, prorated by the
// days employed in 2025 and, for housing, by the months before the 35th
// birthday.
void BenefitYearLimits(const TEdition& E, const TEmployeeRec& rec, TBenefitTotalsRec& caps);

}  // namespace Year2025
