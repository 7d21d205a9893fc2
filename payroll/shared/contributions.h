// Social security and pension contribution sums of one payroll card, shared
// by both editions over the edition's rules (TContributionRules).
//
// A card stores the withheld social security contribution (272) and pension
// contribution (240) with two pension bases (497, 505); corrections are pay
// items 807/907 (social security) and 801/901 (pension). "Liable" is the
// edition's IsTbjLiableRelation for the card's relationship code, quality
// code and date-rule period. Percentages are RoundDecimals(p / 100 x base, 0).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "payroll/shared/cardsums.h"

namespace Payroll {

struct TContributionRules {
  const TPayItemTable& Items;
  // (relationship code, quality code, period)
  std::function<bool(std::string_view, std::string_view, std::string_view)> Liable;
  std::function<bool(std::string_view, std::string_view, std::string_view)> Qual17Or91NonPensioner;
  // (parameter number, period) -> value
  std::function<double(std::int32_t, std::string_view)> Param;
  std::int32_t ParTbjsza;      // social security rate
  std::int32_t ParTbnyjsza;    // pension rate of the second base
  std::int32_t ParTpmuhanyad;  // divisor of the employer's share of sick pay
};

// p % of base, rounded to whole units.
double PercentRounded(double percent, double base);

// Result: the withheld social security contribution less items 807 plus
// items 907; base: earnings items other than "814" with flag 2 on a liable
// card. Both signed.
double SumContributionBase(const TContributionRules& r, const TCardView& card, double& base);
// Result: items 826; supplement: items 814. Both signed.
double SumBaseSupplement(const TContributionRules& r, const TCardView& card, double& supplement);
double SocialSecurityBase(const TContributionRules& r, const TCardView& card, bool withSupplements);
double PlainSocialSecurityBase(const TContributionRules& r, const TCardView& card);
double SocialSecurityBaseOfCard(const TContributionRules& r, const TCardView& card, bool itemwise);
double SocialSecurityBaseWithSupplement(const TContributionRules& r, const TCardView& card, bool itemwise);
// Splits the corrected pension contribution (240 less 801 plus 901) by the
// two pension bases; the parts add up to it. Both signed.
void SplitPensionContribution(const TContributionRules& r, const TCardView& card, double& first, double& second);
double PensionContributionFirstPart(const TContributionRules& r, const TCardView& card, double& base);
double PensionContributionSecondPart(const TContributionRules& r, const TCardView& card, double& base);
// Withheld contributions minus the contribution due. The due part is worked
// out on the card's unsigned bases and then signed, so that a card and its
// reversal card add up to 0.
double ContributionDifference(const TContributionRules& r, const TCardView& card);
// Sum (signed items 851); result sum / par_tpmuhanyad rounded, 0 when the
// parameter is 0.
double SickPayEmployerShare(const TContributionRules& r, const TCardView& card, double& sum);

// Helpers for an edition's own variants.
bool IsEarningsItemOf(const TContributionRules& r, const TCardView& card, int slot, TPayItemRec& item);
bool PayItemFlag(const TPayItemRec& item, int n);
std::uint8_t PayItemCategory(const TPayItemRec& item);
bool IsCardLiable(const TContributionRules& r, const TCardView& card);

}  // namespace Payroll
