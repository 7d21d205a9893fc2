/*
 * Totals the group-9 earnings items of 2025 payroll cards by benefit type, for one card or for an
 * employee's whole relationship, and works out the employee's caps for the year. The one-card
 * totals of categories 8 and 12 go through CollectGroup9, and the employee totals call it for each
 * card the walk delivers. Totals and caps share TBenefitTotalsRec: the routines that fill one
 * clear it first, while AddBenefitTotals adds to what is there. The allowance-base functions hand
 * the raw record bytes to the shared templates.
 */
#include "payroll/year2025/card_taxes.h"

#include <cstdio>
#include <cstring>

#include "core/datetext.h"
#include "core/numtext.h"

namespace Year2025 {

std::optional<double> SumAllowanceBaseOfCards(TEdition& E, std::string_view code, const TEmployeeRec& rec,
                                              const TPayCardRec& card) {
  return Payroll::SumAllowanceBaseOfCards<TCardTaxTraits>(E, code, rec.data(), card.data());
}
std::optional<bool> HasAllowanceBaseOnCards(TEdition& E, const TPayCardRec& card) {
  return Payroll::HasAllowanceBaseOnCards<TCardTaxTraits>(E, card.data());
}

namespace {

void CollectGroup9(const TEdition& E, const TPayCardRec& card, int category, TBenefitTotalsRec& t) {
  t = {};
  const TCardTaxes c(E, card.data());
  Payroll::TPayItemRec item;
  for (int i = 1; i <= c.Card.UsedSlots(); ++i) {
    if (!c.Earnings(i, item) || TCardTaxes::Group(item) != 9 || TCardTaxes::Category(item) != category) continue;
    const double a = c.Signed(c.Card.ItemAmount(i));
    switch (TCardTaxes::Type(item)) {
      case 56: t.SzepCard += a; break;
      case 55: t.SzepActive += a; break;
      case 57: t.Housing += a; break;
      case 13: t.Limited += a; break;
      default: break;
    }
  }
  // Built from the four sums, so an item of another type in the same category does not reach
  // Total.
  t.Total = t.SzepCard + t.SzepActive + t.Housing + t.Limited;
}

bool SumEmployee(TEdition& E, const TEmployeeRec& rec, int category, TBenefitTotalsRec& totals) {
  totals = {};
  const Payroll::TCardWalk w{CardTraits, E.PayCardFile, E.PayCardIndex, rec.data()};
  // The walk gives a view of the card's bytes while CollectGroup9 takes a record, hence the copy.
  // When the walk fails, totals still holds what was added before it stopped.
  return Payroll::ForEachCardOfRelationship(w, [&](const Payroll::TCardView& v) {
    TPayCardRec c;
    std::memcpy(c.data(), v.Bytes(), c.size());
    TBenefitTotalsRec t;
    CollectGroup9(E, c, category, t);
    if (t.Total != 0) AddBenefitTotals(t, totals);
  });
}

}  // namespace

void CollectCategory12Benefits(const TEdition& E, const TPayCardRec& card, TBenefitTotalsRec& totals) {
  CollectGroup9(E, card, 12, totals);
}
void CollectCategory8Benefits(const TEdition& E, const TPayCardRec& card, TBenefitTotalsRec& totals) {
  CollectGroup9(E, card, 8, totals);
}
void AddBenefitTotals(const TBenefitTotalsRec& t, TBenefitTotalsRec& target) {
  target.SzepCard += t.SzepCard;
  target.SzepActive += t.SzepActive;
  target.Housing += t.Housing;
  target.Limited += t.Limited;
  target.Total += t.Total;
}
bool SumEmployeeCategory12Benefits(TEdition& E, const TEmployeeRec& rec, TBenefitTotalsRec& totals) {
  return SumEmployee(E, rec, 12, totals);
}
bool SumEmployeeCategory8Benefits(TEdition& E, const TEmployeeRec& rec, TBenefitTotalsRec& totals) {
  return SumEmployee(E, rec, 8, totals);
}

bool CollectSzepAndHousingItems(const TEdition& E, const TPayCardRec& card, TBenefitTotalsRec& category8,
                                TBenefitTotalsRec& category12) {
  category8 = {};
  category12 = {};
  bool found = false;
  const TCardTaxes c(E, card.data());
  Payroll::TPayItemRec item;
  for (int i = 1; i <= c.Card.UsedSlots(); ++i) {
    if (!c.Earnings(i, item) || TCardTaxes::Group(item) != 9) continue;
    const int type = TCardTaxes::Type(item), cat = TCardTaxes::Category(item);
    // Set before the category is looked at: a type 55 item of category 5 makes the result true
    // although both totals stay 0.
    if (type == 55 || type == 56 || type == 57) found = true;
    TBenefitTotalsRec* t = cat == 8 ? &category8 : (cat == 12 ? &category12 : nullptr);
    if (!t) continue;
    const double a = c.Signed(c.Card.ItemAmount(i));
    if (type == 56) t->SzepCard += a;
    else if (type == 55) t->SzepActive += a;
    else if (type == 57) t->Housing += a;
  }
  return found;
}

void BenefitYearLimits(const TEdition& E, const TEmployeeRec& rec, TBenefitTotalsRec& caps) {
  caps = {};
  std::string from = "20250101", to = "20251231";
  const std::string entry(RawText(rec.data(), Payroll::kRecEntry)), leaving(RawText(rec.data(), Payroll::kRecLeaving));
  // Dates are YYYYMMDD text, so string order is date order. Someone not employed in 2025 keeps
  // caps of 0.
  if (entry > to || (Payroll::IsDateSet(leaving) && leaving < from)) return;
  const double yearDays = DaysBetween(to, from) + 1;
  const bool code02 = RawText(rec.data(), TField{273, 2}) == "02";
  if (!code02) {
    if (entry.substr(0, 4) == "2025") from = entry;
    if (leaving.substr(0, 4) == "2025") to = leaving;
  }
  // Must come before to is moved to the birthday below. Entry on 20250701 without a leaving date
  // gives 184 / 365, about 0.504.
  const double r = (DaysBetween(to, from) + 1) / yearDays;
  const std::string birth(RawText(rec.data(), Payroll::kRecBirthDate));
  char d35[16];
  std::snprintf(d35, sizeof d35, "%04d%.4s", YearOf(birth) + 35, birth.size() >= 8 ? birth.c_str() + 4 : "0101");
  double h = 0;
  if (std::string(d35) < "20250101") {
    h = 0;
  } else if (code02 || std::string(d35) >= "20251231") {
    h = r;
  } else {
    // The birthday month still counts: born 19900915 and employed all year gives (9 - 1 + 1) / 12
    // = 0.75. An entry in November 2025 would give -1 / 12, which becomes 0.
    if (to > d35) to = d35;
    h = (MonthOf(to) - MonthOf(from) + 1) / 12.0;
    if (h < 0) h = 0;
  }
  caps.SzepCard = RoundDecimals(GetWageParamOfMonth(E, 26, 1) * r, 0);
  caps.SzepActive = RoundDecimals(GetWageParamOfMonth(E, 27, 1) * r, 0);
  caps.Housing = RoundDecimals(GetWageParamOfMonth(E, 28, 1) * h, 0);
}

}  // namespace Year2025
