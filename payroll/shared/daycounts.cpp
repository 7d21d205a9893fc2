/*
 * Walks one employee's periods and absences for a year and reports day counts by month through the
 * TDayCountRows callbacks. WalkEmploymentPeriods picks the periods and hands them to
 * CountPeriodDays, which reports a period's own days and then reads the absences to report those
 * within it. Dates are eight-digit text, so text comparison orders them. The record loops rest on
 * the shared OpOk and RecordLive, and on index order, since suspension runs and history periods
 * are worked out from what came before.
 */
#include "payroll/shared/daycounts.h"

#include <array>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/shared/monthcalc.h"

namespace Payroll {
namespace {

constexpr std::size_t kRecLen = 2100;
constexpr std::size_t kAbsenceLen = 100;
constexpr TField kId{0, 11}, kRel{49, 2}, kQual{51, 3}, kEntry{257, 8}, kLeaving{265, 8};
constexpr TField kAbsCode{41, 2}, kAbsFrom{43, 8}, kAbsTo{51, 8};

std::string MonthStart(std::string_view year, int m) { return std::string(year) + FormatPicture("@@", m) + "01"; }
std::string MonthEnd(std::string_view year, int m) {
  return std::string(year) + FormatPicture("@@", m) + FormatPicture("@@", DaysOfMonthInYear(year, m));
}

// Days of from..to (open end allowed) within the month and within start..end.
int DaysInMonthWithin(std::string_view year, int m, std::string_view from, std::string_view to,
                      std::string_view start, std::string_view end) {
  // Cuts the absence to the period first and to the month second. An absence from 20240125 to
  // 20240210 in a period starting 20240201 gives 0 days for January and 10 for February.
  std::string f, t;
  if (!IntersectDateRanges(from, to, start, end, f, t)) return 0;
  const std::string ms = MonthStart(year, m), me = MonthEnd(year, m);
  std::string f2, t2;
  if (!IntersectDateRanges(ms, me, f, t, f2, t2)) return 0;
  return OverlapDays(ms, me, f2, t2);
}

// Calls f(absence) for each live absence of the id, in key order.
template <class F>
void ForEachAbsence(const TDayCountFiles& files, std::string_view id, F&& f) {
  std::string key(id);
  std::int32_t recNo = 0;
  std::array<unsigned char, kAbsenceLen> a{};
  FindKeyOrNext(files.AbsenceIndex, recNo, key);
  // FindKeyOrNext may land on a later key when the id has no absences, so the prefix test both
  // guards the first record and ends the walk.
  while (OpOk && key.compare(0, id.size(), id) == 0) {
    ReadRecord(files.AbsenceFile, recNo, a.data());
    if (RecordLive) f(a.data());
    MoveToNextKey(files.AbsenceIndex, recNo, key);
  }
}

template <class F>
void ForEachPeriodOfKind(const TDayCountFiles& files, std::string_view kind, std::string_view id, F&& f) {
  const std::string prefix = std::string(kind) + std::string(id);
  std::string key = prefix;
  std::int32_t recNo = 0;
  std::array<unsigned char, kRecLen> p{};
  FindKeyOrNext(files.PeriodIndex, recNo, key);
  while (OpOk && key.compare(0, prefix.size(), prefix) == 0) {
    ReadRecord(files.PeriodFile, recNo, p.data());
    if (RecordLive) f(p.data());
    // The callback may walk the absences and so change OpOk; this move must come after it, to set
    // the flag again before the loop tests it.
    MoveToNextKey(files.PeriodIndex, recNo, key);
  }
}

}  // namespace

std::int16_t DaysOfMonthInYear(std::string_view year, int m) { return DaysInMonth(MonthStart(year, m)); }

void CountPeriodDays(const TDayCountFiles& files, TDayCountRows& rows, std::string_view masterId, bool isSoleTrader,
                     std::string_view year, std::string_view rel, std::string_view qual, std::string_view start,
                     std::string_view end) {
  // An end that is "00000000", blank or empty counts as open and is passed on in the one form
  // "00000000".
  const bool endSet = end > "00000000";
  if (endSet && start > end) return;
  if (start.substr(0, 4) > year) return;
  if (endSet && end.substr(0, 4) < year) return;
  const std::string openEnd = endSet ? std::string(end) : std::string("00000000");
  for (int m = 1; m <= 12; ++m) {
    const std::string ms = MonthStart(year, m), me = MonthEnd(year, m);
    std::string f, t;
    if (!IntersectDateRanges(ms, me, start, openEnd, f, t)) continue;
    const int d = OverlapDays(ms, me, f, t);
    if (d > 0) rows.PeriodDays(m, d, rel, qual, ms.substr(2, 4));
  }
  // A sole trader's suspension days per month, whatever the period.
  std::array<int, 13> suspended{};
  if (isSoleTrader)
    ForEachAbsence(files, masterId, [&](const unsigned char* a) {
      const std::int16_t c = TextToInt16(RawText(a, kAbsCode)) & 0xFF;
      if (c != 51 && c != 52) return;
      for (int m = 1; m <= 12; ++m)
        suspended[m] += DaysInMonthWithin(year, m, RawText(a, kAbsFrom), RawText(a, kAbsTo), "00000000", "00000000");
    });
  // This pass has to follow the one above, because exempt compares the month's total over all
  // suspensions, and a later absence could still add to it.
  std::string runStart, runEnd;
  ForEachAbsence(files, masterId, [&](const unsigned char* a) {
    const int c = TextToInt16(RawText(a, kAbsCode)) & 0xFF;
    const std::string_view from = RawText(a, kAbsFrom), to = RawText(a, kAbsTo);
    const bool suspension = c == 51 || c == 52;
    // Suspensions that follow without a gap form one run, whose first day decides on exemption:
    // code 51 from 20231220 to 20231231, then 52 from 20240101, keeps runStart at 20231220, so
    // neither is exempt. Other absences leave the run as it is.
    const bool chained = !runEnd.empty() && from == AddDays(runEnd, 1);
    if (suspension && (runStart.empty() || !chained)) {
      runStart = from;
      runEnd = to;
    }
    for (int m = 1; m <= 12; ++m) {
      const int d = DaysInMonthWithin(year, m, from, to, start, openEnd);
      if (d == 0) continue;
      const bool exempt = suspension && isSoleTrader && runStart > "20231231" &&
                          suspended[m] != DaysOfMonthInYear(year, m);
      rows.AbsenceDays(m, d, c, rel, qual, MonthStart(year, m).substr(2, 4), exempt);
    }
    if (suspension && chained) runEnd = to;
  });
}

bool WalkEmploymentPeriods(const TDayCountFiles& files, TDayCountRows& rows, const unsigned char* master,
                           bool isSoleTrader, std::string_view yy) {
  const std::string year = CenturyPrefix(std::string(yy) + "01") + std::string(yy);
  const std::string yearStart = year + "0101", yearEnd = year + "1231";
  const std::string_view id = RawText(master, kId);
  const std::string_view entry = RawText(master, kEntry), leaving = RawText(master, kLeaving);
  auto count = [&](std::string_view rel, std::string_view qual, std::string_view s, std::string_view e) {
    CountPeriodDays(files, rows, id, isSoleTrader, year, rel, qual, s, e);
  };
  if (entry > "00000000") {
    std::string f, t;
    if (!IntersectDateRanges(yearStart, yearEnd, entry, leaving, f, t)) return true;
    bool any = false;
    std::string from(entry);
    ForEachPeriodOfKind(files, "02", id, [&](const unsigned char* p) {
      any = true;
      std::string s, e;
      // A history period is cut to what earlier ones left, then from moves past it, so overlapping
      // days count once. Periods wholly before the year also move from, and CountPeriodDays drops
      // them.
      if (!IntersectDateRanges(from, t, RawText(p, kEntry), RawText(p, kLeaving), s, e)) return;
      count(RawText(p, kRel), RawText(p, kQual), s, e);
      from = AddDays(e, 1);
    });
    // The master's own codes get the rest: history up to 20240331 leaves them 20240401 onward. If
    // history reaches the leaving date or the year's end, from lies beyond it and CountPeriodDays
    // counts nothing.
    if (any) count(RawText(master, kRel), RawText(master, kQual), from, leaving);
    else count(RawText(master, kRel), RawText(master, kQual), entry, leaving);
    return true;
  }
  // Without an entry date the master's own codes are not counted at all.
  ForEachPeriodOfKind(files, "04", id, [&](const unsigned char* p) {
    std::string s, e;
    if (IntersectDateRanges(yearStart, yearEnd, RawText(p, kEntry), RawText(p, kLeaving), s, e))
      count(RawText(p, kRel), RawText(p, kQual), s, e);
  });
  return false;
}

}  // namespace Payroll
