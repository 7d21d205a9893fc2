// The 2024 edition's social contribution tax by allowance category, its
// bases and KIVA bases, service-charge contributions, and the EKHO,
// flat-rate, training and casual-work sums of a payroll card: the shared
// rules of payroll/shared/cardtaxes.h on the 2024 card, with the allowance
// code "10" (101 and 102) and the rules of periods before 2007.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "payroll/shared/cardtaxes.h"
#include "payroll/year2024/rate_rules.h"
#include "payroll/year2024/period_bases.h"
#include "payroll/year2024/code_rules.h"

namespace Year2024 {

struct TCardTaxTraits : TBaseTraits {
  static constexpr std::array<std::size_t, 13> CategoryBaseAt = {1762, 1770, 1778, 1786, 1794, 1802, 1810,
                                                                 1818, 1826, 1834, 1874, 1882, 1940};
  static constexpr std::size_t AllowanceCodeAt = PayCardLayout.Field("AllowanceCode").Ofs;
  static constexpr std::size_t StoredSocialTaxAt = PayCardLayout.Field("StoredSocialTax").Ofs;
  static constexpr std::size_t MinimumBaseModeAt = PayCardLayout.Field("MinimumBaseMode").Ofs;
  static constexpr std::size_t Ekho15BaseAt = PayCardLayout.Field("EkhoBases").Ofs;
  static constexpr std::size_t EkhoPensionerBaseAt = Ekho15BaseAt + 8;
  static constexpr std::size_t EkhoUninsuredBaseAt = Ekho15BaseAt + 16;
  static constexpr std::size_t EkhoExemptFlagAt = PayCardLayout.Field("EkhoExemptFlag").Ofs;
  static constexpr std::size_t TrainingFlagAt = PayCardLayout.Field("TrainingFlag").Ofs;
  static constexpr int ParTbjsza = 66;
  static constexpr int ParEkhoBurden = 68;          // par_ekhotehersza
  static constexpr int ParEkhoIncomeTax = 69;       // par_ekhoszjakulcs
  static constexpr int ParEkhoPension = 70;         // par_ekhotbnyjsza
  static constexpr int ParEkhoHealth = 71;          // par_ekhotegjsza
  static constexpr int ParEkhoSocialSecurity = 72;  // par_ekhotbjsza
  static constexpr int ParServiceChargeLevy = 25;   // par_felszdijszaz
  static constexpr bool Pre2007Rules = true;
  static constexpr bool HasAllowanceCode10 = true;
  // Pay-item types of the housing sums: SZÉP card, SZÉP card+.
  static constexpr std::array<int, 2> HousingTypes = {56, 57};

  // The 2024 liability test (quality "46 " never liable, pensioners excluded
  // only from period "2007" on).
  static bool IsSzochoLiableRelation(const Edition& E, std::string_view r, std::string_view q, std::string_view p) {
    return Year2024::IsSzochoLiableRelation(E, r, q, p);
  }
  static bool IsCardContributionWaived(std::string_view p, std::string_view r, unsigned f) {
    return Year2024::IsCardContributionWaived(p, r, f);
  }
  // Full rate % of the amount less the parameter's % of it.
  static double SzochoRateDifference(const Edition& E, int par, double amount, std::string_view p) {
    return Year2024::SzochoRateDifference(E, static_cast<std::int16_t>(par), amount, p);
  }
  static bool IsKataOwnerOrRelGroupC(const Edition& E, std::string_view r) {
    return Year2024::IsKataOwnerOrRelGroupC(E, r);
  }
  static bool IsKataOwnerOrRelGroupCOrPensioner(const Edition& E, std::string_view r, std::string_view p) {
    return Year2024::IsKataOwnerOrRelGroupCOrPensioner(E, r, p);
  }
  static bool IsTbjLiableRelation(std::string_view r, std::string_view q, std::string_view p) {
    return Year2024::IsTbjLiableRelation(r, q, p);
  }
  static bool IsEfoEkhoOrForeignRelation(std::string_view r) { return Year2024::IsEfoEkhoOrForeignRelation(r); }
  static bool IsForeignServiceRelation(std::string_view r) { return Year2024::IsForeignServiceRelation(r); }
  static bool IsOwnerPensionerRelation(std::string_view r) { return Year2024::IsOwnerPensionerRelation(r); }
  static bool IsEkhoRelation(std::string_view r) { return Year2024::IsEkhoRelation(r); }
  static bool IsEfoWork(std::string_view r, std::string_view q) { return Year2024::IsEfoWork(r, q); }
  static bool IsEfoSeasonalWork(std::string_view r, std::string_view q) { return Year2024::IsEfoSeasonalWork(r, q); }
  static bool IsEfoFilmExtraWork(std::string_view r, std::string_view q) { return Year2024::IsEfoFilmExtraWork(r, q); }
};
static_assert(TCardTaxTraits::AllowanceCodeAt == 1752 && TCardTaxTraits::StoredSocialTaxAt == 1754 &&
              TCardTaxTraits::MinimumBaseModeAt == 1980 && TCardTaxTraits::Ekho15BaseAt == 1691 &&
              TCardTaxTraits::EkhoExemptFlagAt == 1923 && TCardTaxTraits::TrainingFlagAt == 1979);
static_assert(TCardTaxTraits::CategoryBaseAt[0] == PayCardLayout.Field("AllowanceBases1to10").Ofs &&
              TCardTaxTraits::CategoryBaseAt[10] == PayCardLayout.Field("AllowanceBases11and12").Ofs &&
              TCardTaxTraits::CategoryBaseAt[12] == PayCardLayout.Field("AllowanceBase13").Ofs);

static_assert(WageParamNames[28] == "par_szepmax" && WageParamNames[27] == "par_bkivkorlat" &&
              WageParamNames[TCardTaxTraits::ParServiceChargeLevy] == "par_felszdijszaz" &&
              WageParamNames[TCardTaxTraits::ParTbjsza] == "par_tbjsza" &&
              WageParamNames[TCardTaxTraits::ParEkhoBurden] == "par_ekhotehersza" &&
              WageParamNames[TCardTaxTraits::ParEkhoHealth] == "par_ekhotegjsza" &&
              WageParamNames[TCardTaxTraits::ParEkhoSocialSecurity] == "par_ekhotbjsza");

// The routines of one 2024 card: TCardTaxes(ed, card.data()).SocialTaxOfCard(), ...
using TCardTaxes = Payroll::TCardTaxes<TCardTaxTraits>;

// As in 2025: nullopt when the walk stopped on a fault the engine reported.
std::optional<double> SumAllowanceBaseOfCards(TEdition& ed, std::string_view code, const TEmployeeRec& rec,
                                              const TPayCardRec& card);
std::optional<bool> HasAllowanceBaseOnCards(TEdition& ed, const TPayCardRec& card);

// Before 2007 only: the service-charge levy (par_felszdijszaz) on the
// service-charge items, and the health share of the EKHO amounts.
double ServiceChargeLevyBefore2007(const TEdition& ed, const TPayCardRec& card, double& base);
double ServiceChargeLevyOfCard(const TEdition& ed, const TPayCardRec& card);
double EkhoSocialSecurityPartBefore2007(const TEdition& ed, const TPayCardRec& card, double& base);

// Benefit totals of 2024: SZÉP card (type 56), other limited benefits
// (types 57 and 13), total.
struct TBenefitTotalsRec {
  double SzepCard = 0, Other = 0, Total = 0;
};
// Group-9 earnings items of every category over the used slots, signed.
void CollectCategory12Benefits(const TEdition& ed, const TPayCardRec& card, TBenefitTotalsRec& totals);
void AddBenefitTotals(const TBenefitTotalsRec& totals, TBenefitTotalsRec& target);
// The totals of every card of the record's relationship; false when the walk
// stopped on a fault the engine reported (the totals are then not whole).
bool SumEmployeeCategory12Benefits(TEdition& ed, const TEmployeeRec& rec, TBenefitTotalsRec& totals);
// The SZÉP-card cap prorated by the days employed in 2024; the other cap is
// par_bkivkorlat - par_szepmax, not prorated.
void BenefitYearLimits(const TEdition& ed, const TEmployeeRec& rec, int unused, TBenefitTotalsRec& caps);

}  // namespace Year2024
