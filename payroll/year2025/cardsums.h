// The 2025 edition's payroll-card sums (payroll/shared/cardsums.h) over the
// 2025 card layout, the edition's pay-item table and its card files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "payroll/shared/cardsums.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// 2025 card: ItemCount 530, slot i at 505 + 27 i, payment date 1675,
// reversal flag 1683, extra allowance base 1828, extra bases 513 and 521;
// relationship number of a master / period record at 858.
inline constexpr Payroll::TCardTraits CardTraits = {530, 532, 1675, 1683, 1828, 513, 521, 0, 0, 858};
static_assert(CardTraits.ItemsAt + Payroll::kCardSlots * Payroll::kCardItemLen <= 1643);

inline Payroll::TCardView CardOf(const TPayCardRec& card) { return {CardTraits, card.data()}; }

inline double SumCardItemsByCode(std::string_view code, const TPayCardRec& card) {
  return Payroll::SumCardItemsByCode(CardOf(card), code);
}
inline double CardExtraAllowanceBase(const TPayCardRec& c) { return Payroll::CardExtraAllowanceBase(CardOf(c)); }
inline double CardPensionBases(const TPayCardRec& c) { return Payroll::CardPensionBases(CardOf(c)); }
inline double CardExtraBaseFirst(const TPayCardRec& c) { return Payroll::CardExtraBaseFirst(CardOf(c)); }
inline double CardExtraBaseSecond(const TPayCardRec& c) { return Payroll::CardExtraBaseSecond(CardOf(c)); }
inline double CardExtraBaseTotal(const TPayCardRec& c) { return Payroll::CardExtraBaseTotal(CardOf(c)); }
inline double SumLifeInsuranceItems(const TEdition& E, const TPayCardRec& c) {
  return Payroll::SumLifeInsuranceItems(E.PayItemTable, CardOf(c));
}
// Signed items 841.
inline double SumFixedHealthServiceItems(const TPayCardRec& c) { return Payroll::SumCardItemsByNumber(CardOf(c), 841); }
// 0 unless IsNonKataCoopMemberRelation(RelationCode, PeriodB); else signed items 846.
double SumCoopFixedHealthServiceItems(const TEdition& E, const TPayCardRec& c);
inline double SumRoundingItems(const TPayCardRec& c) { return Payroll::SumRoundingItems(CardOf(c)); }

// Walks over E.PayCardFile / E.PayCardIndex (open): the signed items 841
// (846) of the record's cards of the month of the firm's payroll year.
// nullopt when the walk stopped on a fault the engine reported.
std::optional<double> SumMonthFixedHealthService(TEdition& E, const TEmployeeRec& rec, int month);
std::optional<double> SumMonthFixedHealthServiceNfa(TEdition& E, const TEmployeeRec& rec, int month);
std::optional<double> SumCardTotalsOfPeriod(TEdition& E, const TEmployeeRec& rec, std::string_view period, int kind);
std::optional<double> SumCardValuesOfPeriod(TEdition& E, const TEmployeeRec& rec, std::string_view period,
                                            int index, int kind);

// Module start-up: E.StartupProgramDir := ProgramDir. The previous-year
// access derives the previous installation from it.
void PayCardSumsInit(TEdition& E);

}  // namespace Year2025
