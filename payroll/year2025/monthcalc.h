// The 2025 edition's names of the shared month arithmetic, and its external-posting kinds
// (payroll/shared/monthcalc.h).
#pragma once

#include <array>
#include <cstdint>

#include "payroll/shared/monthcalc.h"

namespace Year2025 {

using Payroll::AddMonthAmounts;
using Payroll::AddMonthCounts;
using Payroll::CashRound5;
using Payroll::CashRoundUp5;
using Payroll::CumulateMonths;
using Payroll::DecumulateMonths;
using Payroll::IntersectDateRanges;
using Payroll::MonthsInOverlap;
using Payroll::OverlapDays;
using Payroll::RoundMonthsToThousands;
using Payroll::TExternalPostingRec;
using Payroll::TMonthAmounts;
using Payroll::TMonthCounts;

// The posting kinds that have a twelve-month array (none for 17 and 19).
inline constexpr std::array<std::int16_t, 22> ExternalPostingKinds = {3,  4,  5,  6,  7,  8,  9,  10,
                                                                      11, 12, 13, 14, 15, 16, 18, 20,
                                                                      21, 22, 23, 24, 25, 26};

// The external postings of the year by kind, filled by LoadExternalPostings.
struct TExternalPostingMonths {
  std::array<TMonthAmounts, ExternalPostingKinds.size()> Arrays{};
  // The array of a posting kind; nullptr for a kind without one.
  const TMonthAmounts* Of(int kind) const;
};

// Over the months of 2025.
void AddPostingToMonths(const TExternalPostingRec& posting, TMonthAmounts& months);
void AddPostingToMonthsWithin(const TExternalPostingRec& posting, TMonthAmounts& months, int lowest,
                              int highest);
void LoadExternalPostings(TExternalPostingMonths& months);

}  // namespace Year2025
