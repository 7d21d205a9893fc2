// The 2025 payroll card (karton.dat) as the library interprets it, and the
// accumulation of cards: a card copied into a working card or added into it,
// field by field and pay item by pay item, with reversal cards counted
// negatively.
//
// TPayCardRec, 2100 bytes, little-endian, offsets from 0 (PayCardLayout names
// every byte; "-" bytes have no meaning here and are carried unchanged):
//
//     0  11  employee id (the first 11 characters of the karton.idx key)
//    41   4  relationship number
//    45   3  employment-quality code
//    50   4  the card's month "YYMM"
//    54   4  a second month "YYMM" (the rule period)
//    58   4  a third month "YYMM"
//    62   2  relationship code (kind digit + insurance status digit)
//   103   1  wage type; '2' and '4' are performance-wage cards
//   148   8  accumulated double
//   156  20  10 accumulated int16 counts (158: the days the hours are spread over)
//   176 296  37 accumulated doubles (176: hours of the month, decimal hours)
//   472   1  not accumulated
//   473  56  7 accumulated doubles
//   530   2  int16, pay-item slots in use (0..40)
//   532 1080 40 x TCardItemRec; slot n (1..40) at 505 + 27 n
//  1643  24  3 accumulated doubles
//  1675   8  a date "YYYYMMDD"
//  1683   1  reversal flag: 'I' marks a reversal card
//  1706 120  15 accumulated doubles
//  1828   8  accumulated double
//  1851   8  accumulated double
//  1860   2  flag word
//  2099   1  the record engine's lock byte
//
// TCardItemRec, 27 bytes: code char[3] ("000", blanks or a NUL first byte:
// an empty slot), days (double, +3), hours in decimal hours (double, +11),
// amount (double, +19).
//
// A reversal card holds the amounts of the card it cancels with their own
// sign; every sum over cards negates them (ApplyReversalSign).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/recbytes.h"
#include "core/reclayout.h"
#include "payroll/shared/cardsums.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

inline constexpr auto PayCardLayout = LayoutFromOffsets(2100, {
    {"id", 0, 11},
    {"-", 11, 30},
    {"relNo", 41, 4},
    {"qualCode", 45, 3},
    {"-", 48, 2},
    {"month", 50, 4},
    {"periodB", 54, 4},
    {"periodC", 58, 4},
    {"relCode", 62, 2},
    {"-", 64, 39},
    {"wageType", 103, 1},
    {"-", 104, 44},
    {"amount148", 148, 8},
    {"counts", 156, 20},
    {"amounts176", 176, 296},
    {"byte472", 472, 1},
    {"amounts473", 473, 56},
    {"-", 529, 1},
    {"itemCount", 530, 2},
    {"items", 532, 1080},
    {"-", 1612, 31},
    {"amounts1643", 1643, 24},
    {"-", 1667, 8},
    {"date1675", 1675, 8},
    {"reversal", 1683, 1},
    {"-", 1684, 4},
    {"cardWeeklyHours", 1688, 8},   // double, hours.minutes as recorded on the card
    {"-", 1696, 10},
    {"amounts1706", 1706, 120},
    {"-", 1826, 2},
    {"amount1828", 1828, 8},
    {"-", 1836, 15},
    {"amount1851", 1851, 8},
    {"-", 1859, 1},
    {"flagWord", 1860, 2},
    {"-", 1862, 237},
    {"lock", 2099, 1},
});
static_assert(PayCardLayout.Valid());

inline constexpr auto CardItemLayout = LayoutFromWidths(27, {{"code", 3}, {"days", 8}, {"hours", 8}, {"amount", 8}});
static_assert(CardItemLayout.Valid());
struct TCardItemRec : TRecordBytes<CardItemLayout.RecLen> {};

inline constexpr int kCardItemSlots = 40;
inline constexpr TField kCardIdField = PayCardLayout.Field("id");
inline constexpr TField kCardRelNoField = PayCardLayout.Field("relNo");
inline constexpr TField kCardQualField = PayCardLayout.Field("qualCode");
inline constexpr TField kCardMonthField = PayCardLayout.Field("month");
inline constexpr TField kCardRelCodeField = PayCardLayout.Field("relCode");
inline constexpr std::size_t kCardWageTypeAt = PayCardLayout.Field("wageType").Ofs;
inline constexpr std::size_t kCardHoursAt = 176;
inline constexpr std::size_t kCardDayCountAt = 158;
inline constexpr std::size_t kCardItemCountAt = PayCardLayout.Field("itemCount").Ofs;
inline constexpr std::size_t kCardReversalAt = PayCardLayout.Field("reversal").Ofs;
static_assert(PayCardLayout.Field("items").Len == kCardItemSlots * CardItemLayout.RecLen);
// The shared card sums read the same places.
static_assert(Payroll::kCardLen == PayCardLayout.RecLen && Payroll::kCardItemLen == CardItemLayout.RecLen);
static_assert(kCardIdField.Ofs == Payroll::kCardEmployeeId.Ofs && kCardRelNoField.Ofs == Payroll::kCardRelNo.Ofs);
static_assert(kCardMonthField.Ofs == Payroll::kCardPeriodA.Ofs && kCardRelCodeField.Ofs == Payroll::kCardRelCode.Ofs);

// The offset of slot n (1..40).
constexpr std::size_t CardItemOfs(int n) {
  return PayCardLayout.Field("items").Ofs + static_cast<std::size_t>(n - 1) * CardItemLayout.RecLen;
}
static_assert(CardItemOfs(1) == 505 + 27 && CardItemOfs(40) == 505 + 27 * 40);

// The accumulated fields: 65 doubles and 10 counts, each once.
namespace PayCardDetail {
constexpr std::array<std::size_t, 65> AccumulatedDoubles() {
  std::array<std::size_t, 65> a{};
  std::size_t n = 0;
  auto run = [&](std::size_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) a[n++] = first + 8 * i;
  };
  run(148, 1);
  run(176, 37);
  run(473, 7);
  run(1643, 3);
  run(1706, 15);
  run(1828, 1);
  run(1851, 1);
  return a;
}
constexpr std::array<std::size_t, 10> AccumulatedCounts() {
  std::array<std::size_t, 10> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = 156 + 2 * i;
  return a;
}
}  // namespace PayCardDetail
inline constexpr std::array<std::size_t, 65> kCardAccumulatedDoubles = PayCardDetail::AccumulatedDoubles();
inline constexpr std::array<std::size_t, 10> kCardAccumulatedCounts = PayCardDetail::AccumulatedCounts();
static_assert(kCardAccumulatedDoubles[1] == 176 && kCardAccumulatedDoubles[37] == 464);
static_assert(kCardAccumulatedDoubles[38] == 473 && kCardAccumulatedDoubles[44] == 521);
static_assert(kCardAccumulatedDoubles[48] == 1706 && kCardAccumulatedDoubles[62] == 1818);
static_assert(kCardAccumulatedDoubles[64] == 1851 && kCardAccumulatedCounts[9] == 174);

// Whether the card's reversal flag is 'I'.
inline bool IsReversalCard(const TPayCardRec& card) { return card.data()[kCardReversalAt] == 'I'; }
// The item count as stored, limited to 0..40 (a damaged card may hold more).
int CardItemsInUse(const TPayCardRec& card);

// -amount when reversal is true and the amount is not 0 (0 stays +0).
using Payroll::ApplyReversalSign;
// The same for a 16-bit count; -(-32768) stays -32768 (16-bit wrap).
std::int16_t ApplyReversalSignToCount(bool reversal, std::int16_t count);
// total := total - amount when subtract is true, else total + amount.
void AddSignedAmount(bool subtract, double amount, double& total);

// For each slot 1..40 in slot order whose code's first byte is not NUL and
// whose code is not "000": the three code bytes and "/" (101 and 805 give
// "101/805/").
std::string CardItemCodeList(const TPayCardRec& card);

// Copy mode (copy true): target := source, every accumulated field and the
// days, hours and amount of every item negated when the source is a reversal
// card, the target's reversal flag 'N'. Add mode: source added into target,
// subtracted when exactly one of the two is a reversal card; the target's
// flag and every byte outside the accumulated fields and the items stay.
//
// Items are matched by their whole three-byte code. The target's items
// (those CardItemCodeList lists) are first packed into slots 1..n in their
// order, the slots after them cleared. A source item whose code is not above
// "000" (empty, blank, "000") is ignored; one of a code the target holds is
// added into that item; one of a new code takes the next free slot. When the
// target holds 40 codes already, "Tömb betelt!" is shown once for each such
// item and the item is left out. The item count := the items in use.
void AccumulatePayCard(bool copy, const TPayCardRec& source, TPayCardRec& target);

// The sum of the employee relationship's cards of one month: live cards of
// the employee's id, relationship number (858), quality code (51) and
// relationship kind digit (49), whose month field of the mode equals period
// (mode 2 the card's month at 50, 1 the field at 54, 0 the one at 58; other
// modes take no card). The first card is copied into total, the others added.
// False (total untouched) when no card was taken. The pay-card files must be
// open.
bool SumPayCardsOfMonth(TEdition& E, const TEmployeeRec& employee, std::int16_t mode, std::string_view period,
                        TPayCardRec& total);

}  // namespace Year2025
