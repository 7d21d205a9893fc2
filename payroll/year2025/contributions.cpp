/*
 * Computes the contribution sums of one payroll card by handing the shared routines the parts that
 * belong to the 2025 edition. Each wrapper builds a rules object from E, turns the card into the
 * shared form with CardOf and passes both on, so the arithmetic itself sits in the shared code.
 * Whatever that code puts into a reference argument reaches the caller directly, and nothing is
 * kept here between calls.
 */
#include "payroll/year2025/contributions.h"

#include "payroll/year2025/codematch.h"
#include "payroll/year2025/wagerules.h"

namespace Year2025 {

// The two code tests share one signature and the three parameter numbers one type, so swapped
// entries would still compile and quietly change the sums. The order here must follow the members
// of TContributionRules.
Payroll::TContributionRules ContributionRules(const TEdition& E) {
  return {E.PayItemTable,
          [](std::string_view rel, std::string_view qual, std::string_view period) {
            return IsTbjLiableRelation(rel, qual, period);
          },
          [](std::string_view rel, std::string_view qual, std::string_view period) {
            return IsQual17Or91NonPensioner(rel, qual, period);
          },
          [&E](std::int32_t number, std::string_view period) { return GetWageParam(E, number, period); },
          kParTbjsza,
          kParTbnyjsza,
          kParTpmuhanyad};
}

// The rules are a temporary here and in the wrappers below. It lasts until the shared call
// returns, so that call can use the reference to E inside it.
double SumContributionBase(const TEdition& E, const TPayCardRec& card, double& base) {
  return Payroll::SumContributionBase(ContributionRules(E), CardOf(card), base);
}
double SumBaseSupplement(const TEdition& E, const TPayCardRec& card, double& supplement) {
  return Payroll::SumBaseSupplement(ContributionRules(E), CardOf(card), supplement);
}
double SocialSecurityBase(const TEdition& E, const TPayCardRec& card, bool withSupplements) {
  return Payroll::SocialSecurityBase(ContributionRules(E), CardOf(card), withSupplements);
}
double PlainSocialSecurityBase(const TEdition& E, const TPayCardRec& card) {
  return Payroll::PlainSocialSecurityBase(ContributionRules(E), CardOf(card));
}
double SocialSecurityBaseOfCard(const TEdition& E, const TPayCardRec& card, bool itemwise) {
  return Payroll::SocialSecurityBaseOfCard(ContributionRules(E), CardOf(card), itemwise);
}
double SocialSecurityBaseWithSupplement(const TEdition& E, const TPayCardRec& card, bool itemwise) {
  return Payroll::SocialSecurityBaseWithSupplement(ContributionRules(E), CardOf(card), itemwise);
}
void SplitPensionContribution(const TEdition& E, const TPayCardRec& card, double& first, double& second) {
  Payroll::SplitPensionContribution(ContributionRules(E), CardOf(card), first, second);
}
double PensionContributionFirstPart(const TEdition& E, const TPayCardRec& card, double& base) {
  return Payroll::PensionContributionFirstPart(ContributionRules(E), CardOf(card), base);
}
double PensionContributionSecondPart(const TEdition& E, const TPayCardRec& card, double& base) {
  return Payroll::PensionContributionSecondPart(ContributionRules(E), CardOf(card), base);
}
double ContributionDifference(const TEdition& E, const TPayCardRec& card) {
  return Payroll::ContributionDifference(ContributionRules(E), CardOf(card));
}
double SickPayEmployerShare(const TEdition& E, const TPayCardRec& card, double& sum) {
  return Payroll::SickPayEmployerShare(ContributionRules(E), CardOf(card), sum);
}

}  // namespace Year2025
