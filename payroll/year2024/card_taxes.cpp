/*
 * Works out levy, EKHO and benefit sums of 2024 payroll cards by reading card fields and item
 * slots through TCardTaxes. The two allowance-base functions only pass on to the shared template.
 * Benefit totals are collected card by card and then added up over the relationship, while the
 * yearly caps come from the wage parameters and the days employed. Results go back by return value
 * and reference parameter; the card is not changed.
 */
#include "payroll/year2024/card_taxes.h"

#include <cstring>

#include "core/datetext.h"
#include "core/numtext.h"

namespace Year2024 {

using T = TCardTaxTraits;

std::optional<double> SumAllowanceBaseOfCards(TEdition& ed, std::string_view code, const TEmployeeRec& rec,
                                              const TPayCardRec& card) {
  return Payroll::SumAllowanceBaseOfCards<T>(ed, code, rec.data(), card.data());
}
std::optional<bool> HasAllowanceBaseOnCards(TEdition& ed, const TPayCardRec& card) {
  return Payroll::HasAllowanceBaseOnCards<T>(ed, card.data());
}

// Periods are "YYMM" texts, so "1912" sorts below "2007" and gets the levy, while "2007" and later
// return 0 with a base of 0. A levy of 0 also clears the base, so a caller never sees a base
// without a levy.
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

// Takes the health part out of combined EKHO amounts in proportion to the rates. With income tax
// 10, health 5 and pension 5, d1 is 15 and d2 is 20: an amount a of 2000 gives 5 * 2000 / 20 =
// 500, and b of 1500 gives 5 * 1500 / 15 = 500. The two parts are rounded separately, and a zero
// rate sum gives 0 instead of a division by zero.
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

void CollectCategory12Benefits(const TEdition& ed, const TPayCardRec& card, TBenefitTotalsRec& t) {
  t = {};
  const TCardTaxes c(ed, card.data());
  Payroll::TPayItemRec item;
  for (int i = 1; i <= c.Card.UsedSlots(); ++i) {
    if (!c.Earnings(i, item) || TCardTaxes::Group(item) != 9) continue;
    const int type = TCardTaxes::Type(item);
    const double a = c.Signed(c.Card.ItemAmount(i));
    if (type == 56) t.SzepCard += a;
    else if (type == 13 || type == 57) t.Other += a;
  }
  t.Total = t.SzepCard + t.Other;
}

void AddBenefitTotals(const TBenefitTotalsRec& t, TBenefitTotalsRec& target) {
  target.SzepCard += t.SzepCard;
  target.Other += t.Other;
  target.Total += t.Total;
}

bool SumEmployeeCategory12Benefits(TEdition& ed, const TEmployeeRec& rec, TBenefitTotalsRec& totals) {
  totals = {};
  const Payroll::TCardWalk w{CardTraits, ed.Files.PayCardFile, ed.Files.PayCardIndex, rec.data()};
  return Payroll::ForEachCardOfRelationship(w, [&](const Payroll::TCardView& v) {
    // The view only gives raw bytes, so they are copied into a card record of the type the
    // collector takes.
    TPayCardRec c;
    std::memcpy(c.data(), v.Bytes(), c.size());
    TBenefitTotalsRec t;
    CollectCategory12Benefits(ed, c, t);
    if (t.Total != 0) AddBenefitTotals(t, totals);
  });
}

void BenefitYearLimits(const TEdition& ed, const TEmployeeRec& rec, int, TBenefitTotalsRec& caps) {
  caps = {};
  std::string from = "20240101", to = "20241231";
  const std::string entry(RawText(rec.data(), Payroll::kRecEntry)), leaving(RawText(rec.data(), Payroll::kRecLeaving));
  // Employed on no day of 2024: the caps stay 0.
  if (entry > to || (Payroll::IsDateSet(leaving) && leaving < from)) return;
  // Must be taken before from and to are narrowed below, as it is the full-year divisor (366).
  const double yearDays = DaysBetween(to, from) + 1;
  if (entry.substr(0, 4) == "2024") from = entry;
  if (leaving.substr(0, 4) == "2024") to = leaving;
  const double r = (DaysBetween(to, from) + 1) / yearDays;
  const double szep = GetWageParamOfMonth(ed, 28, 1);
  // With parameter 28 at 366000, parameter 27 at 500000 and entry on 1 July, 184 of 366 days give
  // a SzepCard cap of 184000. Total is then 500000 + 184000 - 366000 = 318000, and Other 134000,
  // the same as for a full year.
  caps.SzepCard = RoundDecimals(szep * r, 0);
  caps.Total = GetWageParamOfMonth(ed, 27, 1) + caps.SzepCard - szep;
  caps.Other = caps.Total - caps.SzepCard;
}

}  // namespace Year2024
