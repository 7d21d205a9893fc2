// The small arithmetic the payroll rules share: intersections of date
// intervals, cash rounding to 5 forints, twelve-month arrays, and the external
// postings of kulfelad.dat spread over the months of the year.
//
// Dates are "YYYYMMDD" texts; "00000000", or anything not above it (blanks),
// is an open start or end. Twelve-month arrays hold months 1..12 in elements
// 0..11.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/recbytes.h"
#include "core/reclayout.h"

namespace Payroll {

using TMonthAmounts = std::array<double, 12>;
using TMonthCounts = std::array<std::int16_t, 12>;

// Whether a date is set (above "00000000").
inline bool IsDateSet(std::string_view d) { return d > "00000000"; }

// True when the two intervals overlap; from := the later start and to := the
// earlier end, an open start or end giving way to the other interval's (both
// open: "00000000"). On false, from and to hold from2 and to2.
bool IntersectDateRanges(std::string_view from1, std::string_view to1, std::string_view from2,
                         std::string_view to2, std::string& from, std::string& to);
// The days of the intersection (both ends counted); 0 without one. The caller
// passes intervals whose intersection has both ends set.
std::int16_t OverlapDays(std::string_view from1, std::string_view to1, std::string_view from2,
                         std::string_view to2);
// The calendar months the intersection touches (a one-day intersection is 1);
// 0 without one.
std::int16_t MonthsInOverlap(std::string_view from1, std::string_view to1, std::string_view from2,
                             std::string_view to2);

// To a multiple of 5 by the last digit (with the decimals) r: |r| below 2.49
// down, below 7.49 to the 5, else up to the next 10 (away from zero for
// negative amounts).
double CashRound5(double x);
// Up (away from zero) to a multiple of 5; a last digit of exactly 0 or 5
// keeps the amount (its decimals cut).
double CashRoundUp5(double x);

// result[1] = months[1], result[i] = result[i-1] + months[i].
void CumulateMonths(TMonthAmounts& result, const TMonthAmounts& months);
// result[1] = totals[1], result[i] = totals[i] - totals[i-1].
void DecumulateMonths(TMonthAmounts& result, const TMonthAmounts& totals);
void AddMonthAmounts(const TMonthAmounts& source, TMonthAmounts& target);
void AddMonthCounts(const TMonthCounts& source, TMonthCounts& target);
// Running totals rounded to whole thousands, then differences: the months in
// thousands, adding up to the rounded running total at every month.
void RoundMonthsToThousands(TMonthAmounts& result, const TMonthAmounts& months);

// --- External postings (kulfelad.dat) ---------------------------------------

// TExternalPostingRec, 50 bytes; record 0 of the file is the engine's header.
//   0  2  posting kind, two digits
//   2  4  first month "YYMM"
//   6  4  last month "YYMM"
//  10  8  monthly amount (double)
//  18 31  not used here
//  49  1  lock byte of the record engine
inline constexpr auto ExternalPostingLayout =
    LayoutFromWidths(50, {{"fajta", 2}, {"tol", 4}, {"ig", 4}, {"osszeg", 8}, {"-", 31}, {"lock", 1}});
static_assert(ExternalPostingLayout.Valid());
inline constexpr std::size_t kExternalPostingLen = 50;
inline constexpr TField kPostingKind = ExternalPostingLayout.Field("fajta");
inline constexpr TField kPostingFrom = ExternalPostingLayout.Field("tol");
inline constexpr TField kPostingTo = ExternalPostingLayout.Field("ig");
inline constexpr TField kPostingAmount = ExternalPostingLayout.Field("osszeg");
static_assert(kPostingAmount.Ofs == 10 && kPostingTo.Ofs == 6);

struct TExternalPostingRec : TRecordBytes<kExternalPostingLen> {};

// Adds the posting's amount to the months of the edition's year (two digits
// yy) it covers, limited to lowest..highest (cut to 1..12). Postings whose
// first year is after yy or whose last year is before it add nothing; one
// whose month in the year is not 1..12 ("2500", "2513") is skipped.
void AddPostingToMonthsWithin(std::string_view yy, const TExternalPostingRec& posting, TMonthAmounts& months,
                              int lowest, int highest);

// Clears the arrays, then adds every live record of kulfelad.dat in the
// current folder whose kind is one of `kinds` to the array of the same place.
// A file that does not open leaves them zero.
void LoadExternalPostings(std::string_view yy, std::span<const std::int16_t> kinds,
                          std::span<TMonthAmounts> arrays);

}  // namespace Payroll
