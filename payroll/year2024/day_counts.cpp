/*
 * Builds a twelve-month table of day counts from an employee's period and absence records. The
 * month lengths are filled first, then the shared walk reports stretches of days to a callback
 * object, which adds period days to the rows they qualify for and takes absence days off again.
 * One row is finished only after the walk, when covered days are turned into uncovered ones. The
 * remaining functions sum a row, derive missing days or merge tables, and expect a table already
 * finished this way.
 */
#include "payroll/year2024/day_counts.h"

#include <string>

#include "core/datetext.h"
#include "payroll/shared/daycounts.h"
#include "payroll/year2024/code_rules.h"

namespace Year2024 {
namespace {

// The two sets share no code and together cover 10..99; set B also takes 2, 3, 4, 6 and 7. An
// absence therefore lowers at most one of the two contract rows: code 30 only the first, code 23
// only the second.
bool InSetA(int c) { return (c >= 10 && c <= 20) || (c >= 26 && c <= 75) || (c >= 78 && c <= 99); }
bool InSetB(int c) { return c == 2 || c == 3 || c == 4 || c == 6 || c == 7 || (c >= 21 && c <= 25) || c == 76 || c == 77; }

class TRows2024 : public Payroll::TDayCountRows {
 public:
  TRows2024(const TEdition& ed, TMonthDayCounts& c, bool hasEntry, std::string_view masterRel,
            std::string_view masterQual)
      : ed_(ed), c_(c), hasEntry_(hasEntry), masterRel_(masterRel), masterQual_(masterQual) {}
  // The tests are independent, so one stretch of days can count in several rows.
  void PeriodDays(int m, int d, std::string_view rel, std::string_view qual, std::string_view period) override {
    // For now this row gathers covered days; CountMonthlyDays turns them round after the walk.
    if (hasEntry_) c_.Row[DaysOutsideRow][m] += d;
    c_.Row[CoveredDaysRow][m] += d;
    if (IsPre2007RelOutsideGroupA(rel, qual, period)) {
      c_.Row[GroupADaysRow][m] += d;
      c_.Row[GroupAGrossDaysRow][m] += d;
    }
    if (IsPre2007RelOutsideGroupB(rel, qual, period)) c_.Row[GroupBDaysRow][m] += d;
    // One condition joined by "or", so a period meeting both tests is counted once.
    if (IsPre2007RelOutsideGroupF(rel, qual, period) || IsTbjLiableRelation(rel, qual, period))
      c_.Row[InsuredDaysRow][m] += d;
    if (IsNonKataOwnerMainRelation(ed_, rel)) c_.Row[OwnerDaysRow][m] += d;
    if (IsNonKataCoopMemberRelation(ed_, rel, period)) c_.Row[CoopMemberDaysRow][m] += d;
    if (IsEmploymentContract11Or12(rel, qual)) {
      c_.Row[ContractDaysRow][m] += d;
      c_.Row[ContractDaysBesideChildcareRow][m] += d;
    }
  }
  void AbsenceDays(int m, int d, int c, std::string_view rel, std::string_view qual, std::string_view period,
                   bool ownerExempt) override {
    const bool ranged = c >= 10 && c <= 99;
    if (ranged && IsPre2007RelOutsideGroupA(rel, qual, period)) c_.Row[GroupADaysRow][m] -= d;
    if (ranged && (IsTbjLiableRelation(rel, qual, period) || IsPre2007RelOutsideGroupF(rel, qual, period)))
      c_.Row[InsuredDaysRow][m] -= d;
    // Wider than the 10..99 test above: code 9 counts as absence here but lowers none of the rows
    // that require that range.
    if (c < 1 || c > 8) c_.Row[AbsenceDaysRow][m] += d;
    // Each of these rows loses the days only within periods it counted.
    if (ranged && !ownerExempt && IsNonKataOwnerMainRelation(ed_, rel)) c_.Row[OwnerDaysRow][m] -= d;
    if (ranged && IsNonKataCoopMemberRelation(ed_, rel, period)) c_.Row[CoopMemberDaysRow][m] -= d;
    // The absence code is not tested here, and nothing is added to this row elsewhere, which keeps
    // it at 0 or below.
    if (IsPre2007RelOutsideGroupB(masterRel_, masterQual_, period) && !IsPre2007RelOutsideGroupB(rel, qual, period))
      c_.Row[GroupBAbsenceDaysRow][m] -= d;
    if (IsEmploymentContract11Or12(rel, qual)) {
      if (InSetA(c)) c_.Row[ContractDaysRow][m] -= d;
      if (InSetB(c)) c_.Row[ContractDaysBesideChildcareRow][m] -= d;
    }
  }

 private:
  // Edition and counts are held by reference and must outlive this object; the master's codes are
  // copied.
  const TEdition& ed_;
  TMonthDayCounts& c_;
  bool hasEntry_;
  std::string masterRel_, masterQual_;
};

bool ValidRow(int row) { return row >= 0 && row < DayCountRows; }

}  // namespace

void CountMonthlyDays(TEdition& ed, std::string_view yy, const TEmployeeRec& rec, TMonthDayCounts& counts) {
  counts = TMonthDayCounts{};
  const std::string year = CenturyPrefix(std::string(yy) + "01") + std::string(yy);
  for (int m = 1; m <= 12; ++m) counts.Row[DaysOfMonthRow][m] = Payroll::DaysOfMonthInYear(year, m);
  // Compared as text, so a blank date sorts below the zeros and counts as no entry date.
  const bool hasEntry = rec.Raw(Emp::EntryDate) > "00000000";
  TRows2024 rows(ed, counts, hasEntry, rec.Raw(Emp::RelationCode), rec.Raw(Emp::QualityCode));
  const Payroll::TDayCountFiles files{ed.Files.PeriodFile, ed.Files.PeriodIndex, ed.Files.AbsenceFile,
                                      ed.Files.AbsenceIndex};
  Payroll::WalkEmploymentPeriods(files, rows, rec.data(), IsSoleTraderRelation(rec.Raw(Emp::RelationCode)), yy);
  // With 20 covered days in a 31-day month the row becomes 11. Without an entry date it stays 0.
  if (hasEntry)
    for (int m = 1; m <= 12; ++m)
      counts.Row[DaysOutsideRow][m] =
          static_cast<std::int16_t>(counts.Row[DaysOfMonthRow][m] - counts.Row[DaysOutsideRow][m]);
}

std::int16_t SumCountRow(const TMonthDayCounts& counts, int row, int months) {
  if (!ValidRow(row) || months < 0) return 0;
  std::int16_t sum = 0;
  for (int m = 1; m <= months && m <= 12; ++m) sum = static_cast<std::int16_t>(sum + counts.Row[row][m]);
  return sum;
}

// For n = 11, a 30-day month with 20 days in the row gives 10, while December gives its outside
// days whatever the row holds. A negative n gives 0.
std::int16_t MissingDaysOfYear(const TMonthDayCounts& counts, int row, int n) {
  if (!ValidRow(row) || n < 0) return 0;
  std::int16_t sum = 0;
  for (int m = 1; m <= 12; ++m)
    sum = static_cast<std::int16_t>(sum + (m <= n ? counts.Row[DaysOfMonthRow][m] - counts.Row[row][m]
                                                  : counts.Row[DaysOutsideRow][m]));
  return sum;
}

// Month lengths are added too, so two tables give 62 for January and differences against that row
// still hold. The total is not cleared first.
void AddMonthDayCounts(const TMonthDayCounts& counts, TMonthDayCounts& total) {
  for (int r = 0; r < DayCountRows; ++r)
    for (int m = 1; m <= 12; ++m) total.Row[r][m] = static_cast<std::int16_t>(total.Row[r][m] + counts.Row[r][m]);
}

}  // namespace Year2024
