#include "payroll/year2024/card_taxes.h"

namespace Year2024 {

using T = TCardTaxTraits;

double SumAllowanceBaseOfCards(TEdition& ed, std::string_view code, const TEmployeeRec& rec, const TPayCardRec& card) {
  return Payroll::SumAllowanceBaseOfCards<T>(ed, code, rec.data(), card.data());
}
bool HasAllowanceBaseOnCards(TEdition& ed, const TPayCardRec& card) {
  return Payroll::HasAllowanceBaseOnCards<T>(ed, card.data());
}

double ServiceChargeLevyBefore2007(const TEdition& ed, const TPayCardRec& card, double& base) {
  base = 0;
  const TCardTaxes c(ed, card.data());
  const std::string p = c.RulePeriod();
  if (p >= "2007") return 0;
  double b = 0;
  Payroll::TPayItemRec item;
  for (int i = 1; i <= Payroll::kCardSlots; ++i)
    if (c.Earnings(i, item) && TCardTaxes::IsServiceChargeItem(item)) b += c.Card.ItemAmount(i);
  base = c.Signed(b);
  const double result = c.Pct(GetWageParam(ed, T::ParServiceChargeLevy, p), base);
  if (result == 0) base = 0;
  return result;
}

double ServiceChargeLevyOfCard(const TEdition& ed, const TPayCardRec& card) {
  const TCardTaxes c(ed, card.data());
  const std::string p = c.RulePeriod();
  if (p >= "2007") return 0;
  double base = 0;
  ServiceChargeLevyBefore2007(ed, card, base);
  return c.Pct(GetWageParam(ed, T::ParServiceChargeLevy, p), base);
}

double EkhoSocialSecurityPartBefore2007(const TEdition& ed, const TPayCardRec& card, double& base) {
  base = 0;
  const TCardTaxes c(ed, card.data());
  const std::string p = c.RulePeriod();
  if (p >= "2007") return 0;
  const double a = c.Card.DoubleAt(Payroll::kCardEkho15Amount) - c.ItemsNumbered(829) + c.ItemsNumbered(929);
  const double b = c.Card.DoubleAt(Payroll::kCardEkhoPensionerAmount) - c.ItemsNumbered(831) + c.ItemsNumbered(931);
  const double health = GetWageParam(ed, T::ParEkhoHealth, p);
  const double d1 = GetWageParam(ed, T::ParEkhoIncomeTax, p) + health;
  const double d2 = d1 + GetWageParam(ed, T::ParEkhoPension, p);
  const double r = (d2 != 0 ? RoundDecimals(health * a / d2, 0) : 0) + (d1 != 0 ? RoundDecimals(health * b / d1, 0) : 0);
  base = c.Signed(c.Card.DoubleAt(T::Ekho15BaseAt) + c.Card.DoubleAt(Payroll::kCardEkhoPensionerAmount));
  return c.Signed(r);
}

}  // namespace Year2024
