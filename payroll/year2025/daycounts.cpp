/*
 * Builds a table of days per month for one employee and adds such tables up. The shared walk over
 * the period and absence records calls back into a row object, which adds the days of each period
 * to the rows whose test it meets and takes absences off again under the same tests. The days
 * outside employment are worked out last, because they need the finished count of covered days.
 */
#include "payroll/year2025/daycounts.h"

#include "core/datetext.h"
#include "payroll/shared/daycounts.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/firmcodes.h"

namespace Year2025 {
namespace {

// The two sets share no code, so an absence lowers at most one of the two contract rows: code 30
// lowers kContractDaysRow, code 22 kContractDaysBesideChildcareRow, code 5 neither.
bool InSetA(int c) { return (c >= 10 && c <= 20) || (c >= 26 && c <= 75) || (c >= 78 && c <= 99); }
bool InSetB(int c) { return c == 2 || c == 3 || c == 4 || c == 6 || c == 7 || (c >= 21 && c <= 25) || c == 76 || c == 77; }

class TRows2025 : public Payroll::TDayCountRows {
 public:
  TRows2025(const TEdition& E, TMonthDayCounts& c, bool hasEntry) : E_(E), c_(c), hasEntry_(hasEntry) {}
  void PeriodDays(int m, int d, std::string_view rel, std::string_view qual, std::string_view period) override {
    // For now this row gathers the covered days; CountMonthlyDays turns it into its complement
    // after the walk.
    if (hasEntry_) c_.Row[kDaysOutsideRow][m] += d;
    c_.Row[kCoveredDaysRow][m] += d;
    if (IsTbjLiableRelation(rel, qual, period)) c_.Row[kInsuredDaysRow][m] += d;
    if (IsNonKataOwnerMainRelation(E_, rel)) c_.Row[kOwnerDaysRow][m] += d;
    if (IsNonKataCoopMemberRelation(E_, rel, period)) c_.Row[kCoopMemberDaysRow][m] += d;
    if (IsEmploymentContract11Or12(rel, qual)) {
      c_.Row[kContractDaysRow][m] += d;
      c_.Row[kContractDaysBesideChildcareRow][m] += d;
    }
  }
  void AbsenceDays(int m, int d, int c, std::string_view rel, std::string_view qual, std::string_view period,
                   bool ownerExempt) override {
    // Codes below 10 leave the insured, owner and member rows alone. Code 9 therefore counts as
    // absence but lowers no row.
    const bool ranged = c >= 10 && c <= 99;
    if (ranged && IsTbjLiableRelation(rel, qual, period)) c_.Row[kInsuredDaysRow][m] -= d;
    if (c < 1 || c > 8) c_.Row[kAbsenceDaysRow][m] += d;
    // Each row loses the days only within periods it counted.
    if (ranged && !ownerExempt && IsNonKataOwnerMainRelation(E_, rel)) c_.Row[kOwnerDaysRow][m] -= d;
    if (ranged && IsNonKataCoopMemberRelation(E_, rel, period)) c_.Row[kCoopMemberDaysRow][m] -= d;
    if (IsEmploymentContract11Or12(rel, qual)) {
      if (InSetA(c)) c_.Row[kContractDaysRow][m] -= d;
      if (InSetB(c)) c_.Row[kContractDaysBesideChildcareRow][m] -= d;
    }
  }

 private:
  const TEdition& E_;
  TMonthDayCounts& c_;
  bool hasEntry_;
};

}  // namespace

void CountMonthlyDays(TEdition& E, std::string_view yy, const TEmployeeRec& rec, TMonthDayCounts& counts) {
  counts = TMonthDayCounts{};
  const std::string year = CenturyPrefix(std::string(yy) + "01") + std::string(yy);
  for (int m = 1; m <= 12; ++m) counts.Row[kDaysOfMonthRow][m] = Payroll::DaysOfMonthInYear(year, m);
  // Compared as text, so a blank field, like one of zeros, means no entry date.
  const bool hasEntry = rec.Raw(TField{257, 8}) > "00000000";
  TRows2025 rows(E, counts, hasEntry);
  const Payroll::TDayCountFiles files{E.PeriodFile, E.PeriodIndex, E.AbsenceFile, E.AbsenceIndex};
  Payroll::WalkEmploymentPeriods(files, rows, rec.data(), IsSoleTraderRelation(rec.Raw(TField{49, 2})), yy);
  if (hasEntry)
    for (int m = 1; m <= 12; ++m)
      counts.Row[kDaysOutsideRow][m] =
          static_cast<std::int16_t>(counts.Row[kDaysOfMonthRow][m] - counts.Row[kDaysOutsideRow][m]);
}

std::int16_t SumCountRow(const TMonthDayCounts& counts, int row, int months) {
  if (row < 0 || row > 11 || months < 0) return 0;
  std::int16_t sum = 0;
  for (int m = 1; m <= months && m <= 12; ++m) sum = static_cast<std::int16_t>(sum + counts.Row[row][m]);
  return sum;
}

// With n = 1, 20 counted days in January and 28 days outside in February, these two months give 11
// + 28 = 39. Without an entry date the months after n add 0.
std::int16_t MissingDaysOfYear(const TMonthDayCounts& counts, int row, int n) {
  if (row < 0 || row > 11 || n < 0) return 0;
  std::int16_t sum = 0;
  for (int m = 1; m <= 12; ++m)
    sum = static_cast<std::int16_t>(sum + (m <= n ? counts.Row[kDaysOfMonthRow][m] - counts.Row[row][m]
                                                  : counts.Row[kDaysOutsideRow][m]));
  return sum;
}

// The days of the month are added up too, so MissingDaysOfYear also works on a total of several
// employees.
void AddMonthDayCounts(const TMonthDayCounts& counts, TMonthDayCounts& total) {
  for (int r = 0; r < 12; ++r)
    for (int m = 1; m <= 12; ++m) total.Row[r][m] = static_cast<std::int16_t>(total.Row[r][m] + counts.Row[r][m]);
}

}  // namespace Year2025
