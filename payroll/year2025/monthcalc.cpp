/*
 * Binds the shared external-posting routines to year "25" and to this edition's list of posting
 * kinds, so callers pass only the postings and the monthly arrays.
 */
#include "payroll/year2025/monthcalc.h"

#include <algorithm>
#include <cmath>
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "recfile/datafile.h"
#include "recfile/engine_status.h"

namespace Year2025 {

const TMonthAmounts* TExternalPostingMonths::Of(int kind) const {
  // A kind's position in ExternalPostingKinds is also its index in Arrays, so both must keep the
  // same order. An unlisted kind gives a null pointer, which callers must test.
  for (std::size_t i = 0; i < ExternalPostingKinds.size(); ++i)
    if (ExternalPostingKinds[i] == kind) return &Arrays[i];
  return nullptr;
}

void AddPostingToMonths(const TExternalPostingRec& posting, TMonthAmounts& months) {
  Payroll::AddPostingToMonthsWithin("25", posting, months, 1, 12);
}

void AddPostingToMonthsWithin(const TExternalPostingRec& posting, TMonthAmounts& months, int lowest,
                              int highest) {
  Payroll::AddPostingToMonthsWithin("25", posting, months, lowest, highest);
}

void LoadExternalPostings(TExternalPostingMonths& months) {
  Payroll::LoadExternalPostings("25", ExternalPostingKinds, months.Arrays);
}

}  // namespace Year2025
