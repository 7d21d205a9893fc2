/*
 * Finds date overlaps, rounds cash amounts and works on twelve-month arrays, up to filling such
 * arrays from a file of postings. OverlapDays and MonthsInOverlap both measure the interval that
 * IntersectDateRanges leaves, and both cash roundings start from SplitLastDigit.
 * LoadExternalPostings passes the records it selects to AddPostingToMonthsWithin, which picks the
 * months. It depends on the record engine's shared OpOk and RecordLive, so each must be tested
 * before another engine call.
 */
#include "payroll/shared/monthcalc.h"

#include <algorithm>
#include <cmath>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "recfile/datafile.h"
#include "recfile/engine_status.h"

namespace Payroll {

// Dates compare as text, which for YYYYMMDD is calendar order. The result starts as the second
// interval and the first can only narrow it: 20240110..20240220 with 20240201..00000000 gives
// 20240201..20240220.
bool IntersectDateRanges(std::string_view from1, std::string_view to1, std::string_view from2,
                         std::string_view to2, std::string& from, std::string& to) {
  from = from2;
  to = to2;
  if (IsDateSet(to2) && from1 > to2) return false;
  if (IsDateSet(to1) && to1 < from2) return false;
  if (IsDateSet(from1) && (!IsDateSet(from) || from < from1)) from = from1;
  if (IsDateSet(to1) && (!IsDateSet(to) || to > to1)) to = to1;
  return from <= to || !IsDateSet(to);
}

std::int16_t OverlapDays(std::string_view from1, std::string_view to1, std::string_view from2,
                         std::string_view to2) {
  std::string from, to;
  if (!IntersectDateRanges(from1, to1, from2, to2, from, to)) return 0;
  // The 1 added makes both ends count, so a one-day intersection gives 1 and not 0.
  return static_cast<std::int16_t>(DaysBetween(to, from) + 1);
}

std::int16_t MonthsInOverlap(std::string_view from1, std::string_view to1, std::string_view from2,
                             std::string_view to2) {
  std::string from, to;
  if (!IntersectDateRanges(from1, to1, from2, to2, from, to)) return 0;
  // 20231130 to 20240201 gives 12 + 2 - 11 + 1 = 4: November, December, January and February.
  const int months = (YearOf(to) - YearOf(from)) * 12 + MonthOf(to) - MonthOf(from) + 1;
  // An open end passes the intersection test with year 0000, which makes the difference negative;
  // it is cut to 0.
  return static_cast<std::int16_t>(std::max(months, 0));
}

namespace {

// x = 10 * q + r with q cut toward zero: the amount without its last digit
// (and decimals), and that digit with the decimals, both carrying x's sign.
struct TLastDigit {
  double Base;
  double Digit;
};

TLastDigit SplitLastDigit(double x) {
  // Cutting toward zero keeps both parts on x's side: -17.5 gives q = -1, Base -10 and Digit -7.5.
  const double q = std::trunc(x / 10);
  return {q * 10, x - q * 10};
}

}  // namespace

// The size of the digit picks the step and the sign is put back after: 1232 gives 1230, 1233 and
// 1237 give 1235, -1238 gives -1240.
double CashRound5(double x) {
  const auto [base, r] = SplitLastDigit(x);
  const double d = std::fabs(r);
  const double sign = x < 0 ? -1 : 1;
  if (d == 0) return std::trunc(x);
  if (d < 2.49) return base;
  if (d < 7.49) return base + sign * 5;
  return base + sign * 10;
}

double CashRoundUp5(double x) {
  const auto [base, r] = SplitLastDigit(x);
  const double d = std::fabs(r);
  const double sign = x < 0 ? -1 : 1;
  // Only an exact 0 or 5 stays: 1235 is kept, while 1235.2 goes on to 1240.
  if (d == 0 || d == 5) return std::trunc(x);
  if (d < 5) return base + sign * 5;
  return base + sign * 10;
}

void CumulateMonths(TMonthAmounts& result, const TMonthAmounts& months) {
  double sum = 0;
  // Each month is read before its place is written, so result may be the same array as months.
  for (std::size_t i = 0; i < 12; ++i) result[i] = sum += months[i];
}

void DecumulateMonths(TMonthAmounts& result, const TMonthAmounts& totals) {
  // With 5, 8, 12 worked in place, the third month would become 12 - 3 = 9 instead of 4.
  const TMonthAmounts t = totals;  // result may be totals itself
  result[0] = t[0];
  for (std::size_t i = 1; i < 12; ++i) result[i] = t[i] - t[i - 1];
}

void AddMonthAmounts(const TMonthAmounts& source, TMonthAmounts& target) {
  for (std::size_t i = 0; i < 12; ++i) target[i] += source[i];
}

void AddMonthCounts(const TMonthCounts& source, TMonthCounts& target) {
  for (std::size_t i = 0; i < 12; ++i) target[i] = static_cast<std::int16_t>(target[i] + source[i]);
}

void RoundMonthsToThousands(TMonthAmounts& result, const TMonthAmounts& months) {
  TMonthAmounts totals;
  // Rounding the totals keeps small months from vanishing: 400, 400, 400 has totals 400, 800,
  // 1200, rounded 0, 1, 1, so the months become 0, 1, 0.
  CumulateMonths(totals, months);
  for (double& t : totals) t = RoundDecimals(t / 1000, 0);
  DecumulateMonths(result, totals);
}

void AddPostingToMonthsWithin(std::string_view yy, const TExternalPostingRec& posting, TMonthAmounts& months,
                              int lowest, int highest) {
  const unsigned char* rec = posting.data();
  const std::string_view first = RawText(rec, kPostingFrom), last = RawText(rec, kPostingTo);
  if (first.substr(0, 2) > yy || last.substr(0, 2) < yy) return;
  // A posting that began in an earlier year starts at month 1, and one that ends in a later year
  // runs to 12: 2311 to 2402 covers 11..12 for yy 23 and 1..2 for yy 24.
  int start = 1, end = 12;
  if (first.substr(0, 2) == yy) start = TextToInt16(first.substr(2, 2));
  if (last.substr(0, 2) == yy) end = TextToInt16(last.substr(2, 2));
  // Must come before the limits below, which would turn month 0 or 13 into a real one.
  if (start < 1 || start > 12 || end < 1 || end > 12) return;  // no month of the year
  start = std::max({start, lowest, 1});
  end = std::min({end, highest, 12});
  const double amount = GetDouble(rec, kPostingAmount.Ofs);
  for (int m = start; m <= end; ++m) months[static_cast<std::size_t>(m - 1)] += amount;
}

void LoadExternalPostings(std::string_view yy, std::span<const std::int16_t> kinds,
                          std::span<TMonthAmounts> arrays) {
  for (TMonthAmounts& a : arrays) a.fill(0);
  TDataFile file;
  // A name with a folder: the current folder's file, never one along the search path.
  OpenDataFile(file, "./kulfelad.dat", static_cast<std::int16_t>(kExternalPostingLen));
  if (!OpOk) return;
  const std::int32_t slots = CountRecordSlots(file);
  TExternalPostingRec rec;
  for (std::int32_t n = 1; n < slots; ++n) {
    ReadRecord(file, n, rec.data());
    if (!RecordLive) continue;
    const std::int16_t kind = TextToInt16(RawText(rec.data(), kPostingKind));
    const auto at = std::find(kinds.begin(), kinds.end(), kind);
    // The first place in kinds gets the posting if a kind is listed twice, and kind 0 is left out
    // even when listed. The arrays must be at least as many as the kinds, as the place is used as
    // the index.
    if (at == kinds.end() || kind == 0) continue;
    AddPostingToMonthsWithin(yy, rec, arrays[static_cast<std::size_t>(at - kinds.begin())], 1, 12);
  }
  CloseDataFile(file);
}

}  // namespace Payroll
