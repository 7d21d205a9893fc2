// The 2025 edition's social security and pension contribution sums
// (payroll/shared/contributions.h) over the 2025 card layout, pay-item table,
// code tests and wage parameters.
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/shared/contributions.h"
#include "payroll/year2025/cardsums.h"
#include "payroll/year2025/wageparams.h"

namespace Year2025 {

// The number of a parameter by its XML name; -1 for none.
constexpr std::int32_t ParamNumberOf(std::string_view name) {
  for (std::size_t i = 0; i < WageParamNames.size(); ++i)
    if (WageParamNames[i] == name) return static_cast<std::int32_t>(i);
  return -1;
}
inline constexpr std::int32_t kParTbjsza = ParamNumberOf("par_tbjsza");
inline constexpr std::int32_t kParTbnyjsza = ParamNumberOf("par_tbnyjsza");
inline constexpr std::int32_t kParTpmuhanyad = ParamNumberOf("par_tpmuhanyad");
static_assert(kParTbjsza == 63 && kParTbnyjsza == 62 && kParTpmuhanyad == 25);

// The rules of 2025 over E (kept by reference: E outlives the rules).
Payroll::TContributionRules ContributionRules(const TEdition& E);

double SumContributionBase(const TEdition& E, const TPayCardRec& card, double& base);
double SumBaseSupplement(const TEdition& E, const TPayCardRec& card, double& supplement);
double SocialSecurityBase(const TEdition& E, const TPayCardRec& card, bool withSupplements);
double PlainSocialSecurityBase(const TEdition& E, const TPayCardRec& card);
double SocialSecurityBaseOfCard(const TEdition& E, const TPayCardRec& card, bool itemwise);
double SocialSecurityBaseWithSupplement(const TEdition& E, const TPayCardRec& card, bool itemwise);
void SplitPensionContribution(const TEdition& E, const TPayCardRec& card, double& first, double& second);
double PensionContributionFirstPart(const TEdition& E, const TPayCardRec& card, double& base);
double PensionContributionSecondPart(const TEdition& E, const TPayCardRec& card, double& base);
double ContributionDifference(const TEdition& E, const TPayCardRec& card);
double SickPayEmployerShare(const TEdition& E, const TPayCardRec& card, double& sum);

}  // namespace Year2025
