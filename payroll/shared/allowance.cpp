/*
 * Turns an employee's allowance slots into dated intervals that share no day, and answers month
 * questions from them. CollectAllowancePeriods does the central work in a fixed order: move ends,
 * clip to the employment, cut out days already taken, sort, merge, and only then pick the wanted
 * code. SingleAllowancePeriod and AllowancePeriodInMonth read its lists, and the month checks
 * build on the latter. No state is kept, so each query rebuilds the intervals. The rule-period and
 * pension-kind selectors at the end do not touch the slots.
 */
#include "payroll/shared/allowance.h"

#include <algorithm>
#include <vector>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/shared/codepattern.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/shared/relcodes.h"

namespace Payroll {

namespace {

constexpr std::string_view kBlankDate = "        ";

// An interval of the union the slots cover.
struct TAllowanceInterval {
  std::string Code, From, To;
};
using TIntervalList = std::vector<TAllowanceInterval>;

std::string_view KindOf(std::string_view code) { return code.substr(0, std::min<std::size_t>(2, code.size())); }

// The two-character kind is one of the blank-separated words of the list.
bool IsKindInList(std::string_view kind, std::string_view list) {
  if (kind.size() != 2) return false;
  // The added blanks let the first and last word match, and keep a kind such as "8 " from matching
  // inside "18 19".
  const std::string words = " " + std::string(list) + " ";
  return words.find(" " + std::string(kind) + " ") != std::string::npos;
}

// Adds (code, from, to) to the list, leaving out the days an interval already
// there covers: for each interval present when the call starts that meets the
// new one, the part before it and (when it has an end) the part after it are
// added by recursion; with no such interval the whole is appended. Every call
// goes down to a strictly shorter range, so the recursion ends.
void InsertInterval(TIntervalList& list, const std::string& code, const std::string& from, const std::string& to) {
  const std::size_t present = list.size();
  bool met = false;
  // The count is taken before the loop, so pieces appended by the recursion are not visited here.
  // With 10 to 20 March taken, a new 1 to 31 March adds 1 to 9 and 21 to 31 March.
  for (std::size_t i = 0; i < present; ++i) {
    const TAllowanceInterval cur = list[i];  // the list grows below
    std::string f, t;
    if (!IntersectDateRanges(cur.From, cur.To, from, to, f, t)) continue;
    met = true;
    if (from < cur.From) InsertInterval(list, code, from, AddDays(cur.From, -1));
    // An open end sorts below a real date as text, so it needs its own test.
    if (IsDateSet(cur.To) && (to > cur.To || !IsDateSet(to))) InsertInterval(list, code, AddDays(cur.To, 1), to);
  }
  if (!met) list.push_back({code, from, to});
}

// The first and last day of the period's month; false for a period whose
// month is not 1..12.
bool MonthBounds(std::string_view period, std::string& first, std::string& last) {
  if (period.size() < 4) return false;
  const std::int16_t month = TextToInt16(period.substr(2, 2));
  if (month < 1 || month > 12) return false;
  // Period "2502" with century "20" gives "20250201", and the 28 days of that month then give
  // "20250228".
  first = CenturyPrefix(period) + std::string(period.substr(0, 4)) + "01";
  const std::int16_t days = DaysInMonth(first);
  if (days == 0) return false;
  last = first.substr(0, 6) + IntToStrZero(days, 2);
  return true;
}

bool PassesRelationGate(std::string_view code, std::string_view rel) {
  if (KindOf(code) == "22")
    return IsEmploymentRelation(rel) || IsMemberRelation(rel) ||
           IsSoleTraderRelation(rel);
  return IsEmploymentRelation(rel);
}

}  // namespace

bool IsOpenEndedAllowanceKind(std::string_view code) {
  return IsKindInList(KindOf(code), "18 19 26 23 22 00");
}

bool IsValidAllowanceSlot(std::string_view code, std::string_view from, std::string_view to) {
  // "001" is the one code of kind "00" accepted; "000" and a blank code fail, since a blank sorts
  // below "0".
  if (!(code == "001" || KindOf(code) > "00")) return false;
  if (!IsDateSet(from)) return false;
  if (!IsDateSet(to)) return code == "001" || IsOpenEndedAllowanceKind(code);
  return to >= from;
}

std::string AllowanceEndOfMonth(const TAllowanceRules& rules, std::string_view code, std::string_view to) {
  if (!IsDateSet(to)) return std::string(to);
  const std::string_view kind = KindOf(code);
  if (!IsKindInList(kind, rules.MonthEndKinds)) return std::string(to);
  const std::int16_t days = DaysInMonth(to);
  if (days == 0) return std::string(to);  // not a date: kept as it is
  return std::string(to.substr(0, 6)) + IntToStrZero(days, 2);
}

bool CollectAllowancePeriods(const TAllowanceRules& rules, std::string_view code, const TAllowanceEmployee& emp,
                             std::int16_t& count, std::string& fromList, std::string& toList) {
  count = 0;
  fromList = std::string(kBlankDate);
  toList = fromList;
  // The length of code decides how much of a slot's code counts: asked for "20", slots "201" and
  // "202" both become "20" and can merge; with an empty code all slots count as one.
  const std::size_t L = code.size();
  auto head = [L](std::string_view slotCode) { return std::string(slotCode.substr(0, std::min(L, slotCode.size()))); };
  if (!TrimRight(code).empty()) {
    bool any = false;
    for (const TAllowanceSlot& s : emp.Slots) any = any || (s.Code.size() >= L && head(s.Code) == code);
    if (!any) return false;
  }
  fromList.clear();
  toList.clear();
  TIntervalList list;
  for (const TAllowanceSlot& s : emp.Slots) {
    const std::string to = AllowanceEndOfMonth(rules, s.Code, s.To);
    // Checked before clipping, since the leaving date could otherwise lend an end to a slot whose
    // kind must have its own.
    if (!IsValidAllowanceSlot(s.Code, s.From, to)) continue;
    std::string f, t;
    if (!IntersectDateRanges(s.From, to, emp.EntryDate, emp.LeavingDate, f, t)) continue;
    if (!IsValidAllowanceSlot(s.Code, f, t)) continue;
    // Slots of other codes go in too, because an earlier slot takes days from a later one. With
    // "181" for January to March and "231" for February to April, a query for "23" gets April
    // alone.
    InsertInterval(list, head(s.Code), f, t);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const TAllowanceInterval& a, const TAllowanceInterval& b) { return a.From < b.From; });
  for (std::size_t i = 1; i < list.size();) {
    // Only neighbours are compared, which is why the list is sorted first. After a merge i stays
    // put, so that a third adjoining piece can join the same interval.
    if (list[i].Code == list[i - 1].Code && AddDays(list[i].From, -1) == list[i - 1].To) {
      list[i - 1].To = list[i].To;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (const TAllowanceInterval& iv : list) {
    if (iv.Code != code) continue;
    ++count;
    if (!fromList.empty()) {
      fromList += ';';
      toList += ';';
    }
    fromList += iv.From;
    toList += iv.To;
  }
  if (count == 0) {
    fromList = std::string(kBlankDate);
    toList = fromList;
  }
  return count > 0;
}

bool SingleAllowancePeriod(const TAllowanceRules& rules, std::string_view code, const TAllowanceEmployee& emp,
                           std::string& from, std::string& to) {
  std::int16_t count = 0;
  std::string fromList, toList;
  const bool found = CollectAllowancePeriods(rules, code, emp, count, fromList, toList);
  // from and to get the first interval even when several exist and the result is false.
  from = fromList.substr(0, 8);
  to = toList.substr(0, 8);
  return found && count == 1;
}

bool AllowancePeriodInMonth(const TAllowanceRules& rules, std::string_view code, std::string_view period,
                            const TAllowanceEmployee& emp, std::string& from, std::string& to) {
  from = std::string(kBlankDate);
  to = from;
  std::int16_t count = 0;
  std::string fromList, toList, first, last;
  if (!CollectAllowancePeriods(rules, code, emp, count, fromList, toList)) return false;
  if (!MonthBounds(period, first, last)) return false;
  // The intervals come in order of start date, so the earliest one in the month wins. After a
  // false result from and to can hold the dates of the last interval tried, so they count only on
  // true.
  for (int i = 1; i <= count; ++i) {
    from = NthField(fromList, ';', i);
    to = NthField(toList, ';', i);
    // In period "2502" an interval from "20250110" without end gets the end "20250228", and the
    // clipping below moves its start to "20250201".
    if (!IsDateSet(to) && IsOpenEndedAllowanceKind(code)) to = last;
    std::string f, t;
    if (!IntersectDateRanges(from, to, first, last, f, t)) continue;
    from = f;
    to = t;
    if (!IntersectDateRanges(from, to, emp.EntryDate, emp.LeavingDate, f, t)) continue;
    from = f;
    to = t;
    return true;
  }
  return false;
}

bool IsAllowanceMonth(const TAllowanceRules& rules, std::string_view code, std::string_view period,
                      const TAllowanceEmployee& emp) {
  if (MatchCodePattern(emp.RelationCode, RelGroupD)) return false;
  if (!PassesRelationGate(code, emp.RelationCode)) return false;
  std::string from, to;
  return AllowancePeriodInMonth(rules, code, period, emp, from, to);
}

bool AllowanceReachesMonthEnd(const TAllowanceRules& rules, std::string_view kind, std::string_view period,
                              const TAllowanceEmployee& emp) {
  if (!PassesRelationGate(kind, emp.RelationCode)) return false;
  std::string from, to, first, last;
  if (!AllowancePeriodInMonth(rules, kind, period, emp, from, to)) return false;
  if (!MonthBounds(period, first, last)) return false;
  // Only the month's first part is tested: one ending on the 10th fails even if the kind returns
  // on the 15th. A part ending on "20250214" passes when that is the leaving date.
  return IsDateSet(from) && to >= from && (to == last || to == emp.LeavingDate);
}

std::string AllowanceCodeOfMonth(const TAllowanceRules& rules, const TAllowanceEmployee& emp,
                                 std::string_view period) {
  if (IsEkhoRelation(emp.RelationCode)) return "30";
  // The loop has no bound of its own; the empty word past the last kind ends it.
  for (int i = 1;; ++i) {
    const std::string kind = NthField(rules.MonthKindOrder, ' ', i);
    if (kind.empty()) break;
    if (AllowanceReachesMonthEnd(rules, kind, period, emp)) return kind;
  }
  return "00";
}

std::string SelectRulePeriodByDate(const TAllowanceRules& rules, std::string_view cardPeriod,
                                   std::string_view otherPeriod, std::string_view relationCode,
                                   std::string_view qualityCode, std::string_view date) {
  if (rules.Pre2007RulePeriods) {
    if (qualityCode == "46 ") return "2006";
    if (MatchCodePattern(relationCode, "5*") && otherPeriod < "2007") return std::string(otherPeriod);
  }
  // For card period "2501" a date of "20241215" selects "2412"; a date in the card's month or
  // later leaves the card's period.
  if (IsDateSet(date) && date.size() >= 6 && date.substr(2, 4) < cardPeriod) return std::string(date.substr(2, 4));
  return std::string(cardPeriod);
}

std::string PensionKindCode(std::string_view storedKind, std::string_view relationCode, std::string_view entryDate,
                            std::string_view pensionDate, char pensionFlag) {
  if (storedKind > "00") return std::string(storedKind);
  if (!IsDateSet(entryDate) || !IsPensionerRelation(relationCode)) return "00";
  // An unset pension date sorts below a set entry date, so it also gives "08", whatever the flag.
  if (pensionDate <= entryDate) return "08";
  return pensionFlag == 'I' ? "00" : "07";
}

}  // namespace Payroll
