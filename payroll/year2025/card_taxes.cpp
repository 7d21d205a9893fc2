#include "payroll/year2025/card_taxes.h"

namespace Year2025 {

double SumAllowanceBaseOfCards(TEdition& E, std::string_view code, const TEmployeeRec& rec, const TPayCardRec& card) {
  return Payroll::SumAllowanceBaseOfCards<TCardTaxTraits>(E, code, rec.data(), card.data());
}
bool HasAllowanceBaseOnCards(TEdition& E, const TPayCardRec& card) {
  return Payroll::HasAllowanceBaseOnCards<TCardTaxTraits>(E, card.data());
}

}  // namespace Year2025
