// The 2024 edition's contribution sums of one payroll card: the social
// security and pension sums both editions share (payroll/shared/
// contributions.h) over the 2024 rules and parameter numbers, and what the
// 2024 card has besides: the health contributions in kind and in cash, the
// labour-market contribution, and bases that depend on the pre-2007
// relationship groups A, B, E and F (each tested with the card's
// relationship code, quality code and date-rule period).
//
// Card amounts of 2024: pension contribution 240, health in kind 248, in
// cash 256, labour market 264, social security 272, pension bases 497 and
// 505, labour-market base 529; the flag at 64 and the birth date at 65 pick
// the retirement-age table. "Signed" as in payroll/shared/cardsums.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/shared/contributions.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/wage_params.h"

namespace Year2024 {

inline constexpr std::int16_t par_tpmuhanyad = 26;
inline constexpr std::int16_t par_tbnyjsza = 62;
inline constexpr std::int16_t par_egjsza = 63;
inline constexpr std::int16_t par_mpjsza = 65;
inline constexpr std::int16_t par_tbjsza = 66;
static_assert(WageParamNames[par_tpmuhanyad] == "par_tpmuhanyad" && WageParamNames[par_tbnyjsza] == "par_tbnyjsza" &&
              WageParamNames[par_egjsza] == "par_egjsza" && WageParamNames[par_mpjsza] == "par_mpjsza" &&
              WageParamNames[par_tbjsza] == "par_tbjsza");

// The rules of 2024 over ed (kept by reference: ed outlives the rules).
Payroll::TContributionRules ContributionRules(const TEdition& ed);

// As in 2025 (the shared routines) with the 2024 parameters and tests.
double SumContributionBase(const TEdition& ed, const TPayCardRec& card, double& base);
double SumBaseSupplement(const TEdition& ed, const TPayCardRec& card, double& supplement);
double SocialSecurityBaseOfCard(const TEdition& ed, const TPayCardRec& card, bool itemwise);
double SocialSecurityBaseWithSupplement(const TEdition& ed, const TPayCardRec& card, bool itemwise);
void SplitPensionContribution(const TEdition& ed, const TPayCardRec& card, double& first, double& second);
double PensionContributionFirstPart(const TEdition& ed, const TPayCardRec& card, double& base);
double PensionContributionSecondPart(const TEdition& ed, const TPayCardRec& card, double& base);
double SickPayEmployerShare(const TEdition& ed, const TPayCardRec& card, double& sum);

// Earnings items (814 .. 817 only with supplements) that count by the first
// of: group A with flag 3 or 2; group E with flag 4 or 2; group B with flag
// 4 or 2; liable or quality 17/91 without pension, with flag 2 or 3. Signed.
double SocialSecurityBase(const TEdition& ed, const TPayCardRec& card, bool withSupplements);
// Earnings items other than 814 .. 817 and 842 by the first of: group A,
// category 1 2 9 10 11 and flag 3 or 2; group E or B with that category and
// flag 4 or 2; liable or quality 17/91 without pension, and then code 838
// or that category with flag 2 or 3. Signed.
double PlainSocialSecurityBase(const TEdition& ed, const TPayCardRec& card);
// Withheld contributions less the contributions due (pension on the 816
// supplements of group A, health in cash on the 817 of group B, in kind on
// the 817 of group E, social security on the base due). The due part is
// worked out on the card's unsigned bases and then signed, so that a card
// and its reversal card add up to 0.
double ContributionDifference(const TEdition& ed, const TPayCardRec& card);

// Group F and not past retirement age: result := labour-market amount +
// social security contribution - items 819 + items 919, base := earnings
// items with flag 4 or 2; else both 0. Both signed.
double SumLabourMarketBase(const TEdition& ed, const TPayCardRec& card, double& base);
// par_mpjsza % of the signed labour-market base.
double LabourMarketContribution(const TEdition& ed, const TPayCardRec& card);
// Signed (health in kind - items 837 + items 937); base := earnings items of
// group E with flag 4 or 2, signed.
double InKindHealthContributionBase(const TEdition& ed, const TPayCardRec& card, double& base);
// Signed (health in cash - items 808 + items 908); base := earnings items of
// group B with flag 4 or 2, signed.
double CashHealthContributionBase(const TEdition& ed, const TPayCardRec& card, double& base);
// Not itemwise: CardPensionBases. Itemwise: signed earnings items of group
// A other than 816, 857, 861 with flag 2 and category 1, 2 or 10.
double PensionBaseOfCard(const TEdition& ed, const TPayCardRec& card, bool itemwise);
// Not itemwise: the base of InKindHealthContributionBase. Itemwise: as
// PensionBaseOfCard with group E and the code 817 left out.
double InKindHealthBaseOfCard(const TEdition& ed, const TPayCardRec& card, bool itemwise);

}  // namespace Year2024
