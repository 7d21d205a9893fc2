// The 2024 edition's periods: day maps and the work calendar of 2024, and
// the payroll-card sums over the 2024 card layout (payroll/shared/daymaps.h,
// payroll/shared/cardsums.h). Same names and rules as the 2025 edition; the
// year literals, the calendar tables and the card offsets are 2024's.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "payroll/shared/cardsums.h"
#include "payroll/shared/daymaps.h"
#include "payroll/year2024/calendar.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

using Payroll::FirstDayOfPeriod;
using Payroll::LastDayOfPeriod;
using Payroll::TMonthBytes;
using Payroll::TMonthValues;
using Payroll::TWorkCalendarRec;
using Payroll::YearDayMap;
using Payroll::YearDayValues;

// --- Day maps of 2024 -------------------------------------------------------------

// The routines that take no calendar: the same in both years.
using Payroll::AddMonthByteCounts;
using Payroll::EndDayIndexInYear;
using Payroll::IntersectDayMaps;
using Payroll::MarkDayRange;
using Payroll::StartDayIndexInYear;
using Payroll::SumDayMap;
using Payroll::SumDayMapRange;
using Payroll::SumDayValuesRange;

inline std::int16_t StartDayIndex(std::string_view date) { return Payroll::StartDayIndex(Calendar, date); }
inline std::int16_t EndDayIndex(std::string_view date) { return Payroll::EndDayIndex(Calendar, date); }
inline std::int16_t FirstDayIndexOfMonth(int m) { return Payroll::FirstDayIndexOfMonth(Calendar, m); }
inline std::int16_t LastDayIndexOfMonth(int m) { return Payroll::LastDayIndexOfMonth(Calendar, m); }
inline void MarkDateRange(std::string_view from, std::string_view to, YearDayMap& map, std::uint8_t mark) {
  Payroll::MarkDateRange(Calendar, from, to, map, mark);
}
inline std::uint16_t SumDayMapOfMonth(const YearDayMap& map, int m) {
  return Payroll::SumDayMapOfMonth(Calendar, map, m);
}
inline std::uint16_t CountDayMapValue(const YearDayMap& map, int m, std::uint8_t v) {
  return Payroll::CountDayMapValue(Calendar, map, m, v);
}
inline double SumDayValuesOfMonth(const YearDayValues& values, int m) {
  return Payroll::SumDayValuesOfMonth(Calendar, values, m);
}
inline double SumDayValuesOfKind(const YearDayMap& map, const YearDayValues& values, int m, std::uint8_t v) {
  return Payroll::SumDayValuesOfKind(Calendar, map, values, m, v);
}
inline void MonthlyDayCounts(const YearDayMap& map, TMonthBytes& counts) {
  Payroll::MonthlyDayCounts(Calendar, map, counts);
}
inline void MonthlyDayValueSums(const YearDayValues& values, TMonthValues& sums) {
  Payroll::MonthlyDayValueSums(Calendar, values, sums);
}
inline void DaysPerMonth(TMonthBytes& days) { Payroll::DaysPerMonth(Calendar, days); }

// The periods module's start-up: fills ed.WorkCalendar from the 2024 tables.
// It runs after InitYear2024Rules.
inline void BuildWorkCalendar(TEdition& ed) { Payroll::BuildWorkCalendar(Calendar, ed.WorkCalendar); }

// --- Payroll cards of 2024 ---------------------------------------------------------

// ItemCount 570, slot i at 545 + 27 i, payment date 1723, reversal flag 1731,
// extra allowance base 1940, extra bases first 545, second 537, third 553,
// fourth 561; relationship number of a master / period record at 882.
inline constexpr Payroll::TCardTraits CardTraits = {570, 572, 1723, 1731, 1940, 545, 537, 553, 561, 882};
static_assert(CardTraits.ItemsAt == Card::Items.Ofs && CardTraits.ItemCountAt == Card::ItemCount.Ofs &&
              CardTraits.ReversalAt == Card::ReversalFlag.Ofs && CardTraits.PaymentDateAt == Card::PaymentDate.Ofs &&
              CardTraits.RecordRelNoAt == Emp::RelationshipNo.Ofs);

inline Payroll::TCardView CardOf(const TPayCardRec& card) { return {CardTraits, card.data()}; }

inline double SumCardItemsByCode(std::string_view code, const TPayCardRec& c) {
  return Payroll::SumCardItemsByCode(CardOf(c), code);
}
inline double CardExtraAllowanceBase(const TPayCardRec& c) { return Payroll::CardExtraAllowanceBase(CardOf(c)); }
inline double CardPensionBases(const TPayCardRec& c) { return Payroll::CardPensionBases(CardOf(c)); }
inline double CardExtraBaseFirst(const TPayCardRec& c) { return Payroll::CardExtraBaseFirst(CardOf(c)); }
inline double CardExtraBaseSecond(const TPayCardRec& c) { return Payroll::CardExtraBaseSecond(CardOf(c)); }
inline double CardExtraBaseThird(const TPayCardRec& c) { return Payroll::CardExtraBaseThird(CardOf(c)); }
inline double CardExtraBaseFourth(const TPayCardRec& c) { return Payroll::CardExtraBaseFourth(CardOf(c)); }
// The four extra bases (2025: two).
inline double CardExtraBaseTotal(const TPayCardRec& c) { return Payroll::CardExtraBaseTotal(CardOf(c)); }
inline double SumLifeInsuranceItems(const TEdition& ed, const TPayCardRec& c) {
  return Payroll::SumLifeInsuranceItems(ed.PayItemTable, CardOf(c));
}
inline double SumFixedHealthServiceItems(const TPayCardRec& c) { return Payroll::SumCardItemsByNumber(CardOf(c), 841); }
inline double SumRoundingItems(const TPayCardRec& c) { return Payroll::SumRoundingItems(CardOf(c)); }

// Walks over ed.Files.PayCardFile / PayCardIndex (open), as in 2025: nullopt
// when the walk stopped on a fault the engine reported.
std::optional<double> SumMonthFixedHealthService(TEdition& ed, const TEmployeeRec& rec, int month);
std::optional<double> SumMonthFixedHealthServiceNfa(TEdition& ed, const TEmployeeRec& rec, int month);
std::optional<double> SumCardTotalsOfPeriod(TEdition& ed, const TEmployeeRec& rec, std::string_view period, int kind);
std::optional<double> SumCardValuesOfPeriod(TEdition& ed, const TEmployeeRec& rec, std::string_view period,
                                            int index, int kind);

// Signed (earnings paid out with flag 1, less the contributions at 280, 240,
// 248, 256, 264 and the contribution items 800 801 803 804 808 819 837, plus
// their counter-items 900 901 903 904 908 919 937).
double NetPayOfCard(const TEdition& ed, const TPayCardRec& card);
// No period is waived in 2024.
inline bool IsPeriodWaived(std::string_view) { return false; }

}  // namespace Year2024
