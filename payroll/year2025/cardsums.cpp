/*
 * Binds the shared card sums to the 2025 card layout and the edition's open card files. The month
 * and period sums build a fresh walk with Walk and pass the shared routine's result on unchanged,
 * so an empty optional reaches the caller as it is.
 */
#include "payroll/year2025/cardsums.h"

#include "core/progpath.h"
#include "payroll/year2025/firmcodes.h"

namespace Year2025 {
namespace {

Payroll::TCardWalk Walk(TEdition& E, const TEmployeeRec& rec) {
  return {CardTraits, E.PayCardFile, E.PayCardIndex, rec.data()};
}

// The first two characters of the stored payroll period, so "2503" gives "25"; the month sums
// combine it with their month number.
std::string_view FirmYear(const TEdition& E) { return E.FirmData.Stored("berido").substr(0, 2); }

}  // namespace

double SumCoopFixedHealthServiceItems(const TEdition& E, const TPayCardRec& c) {
  const Payroll::TCardView card = CardOf(c);
  // The relationship is tested first, so items 846 on a card of another relationship are left out.
  if (!IsNonKataCoopMemberRelation(E, card.Text(Payroll::kCardRelCode), card.Text(Payroll::kCardPeriodB))) return 0;
  return Payroll::SumCardItemsByNumber(card, 846);
}

std::optional<double> SumMonthFixedHealthService(TEdition& E, const TEmployeeRec& rec, int month) {
  return Payroll::SumMonthItemsOfCode(Walk(E, rec), FirmYear(E), month, "841");
}

std::optional<double> SumMonthFixedHealthServiceNfa(TEdition& E, const TEmployeeRec& rec, int month) {
  return Payroll::SumMonthItemsOfCode(Walk(E, rec), FirmYear(E), month, "846");
}

std::optional<double> SumCardTotalsOfPeriod(TEdition& E, const TEmployeeRec& rec, std::string_view period, int kind) {
  return Payroll::SumCardTotalsOfPeriod(Walk(E, rec), period, kind);
}

std::optional<double> SumCardValuesOfPeriod(TEdition& E, const TEmployeeRec& rec, std::string_view period,
                                            int index, int kind) {
  return Payroll::SumCardValuesOfPeriod(Walk(E, rec), period, index, kind);
}

void PayCardSumsInit(TEdition& E) { E.StartupProgramDir = ProgramDir; }

}  // namespace Year2025
