/*
 * Keeps a list of dated relationship records in a TRecordTable whose entries are numbered from 1.
 * New spans are merged or inserted by start date, while the Apply functions change fields for part
 * of the time through SplitSpans, which cuts an entry into up to three. The pieces cut off go to
 * the end of the list, so a split can break the start order that InsertByStartDate and
 * MarkPartTimeRuns rely on. Entries are read as copies, and a change takes effect once it is
 * written back.
 */
#include "payroll/shared/subrel.h"

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/shared/monthcalc.h"
#include "platform/cp852.h"

namespace Payroll {
namespace {

// Blanks sort below '0', so an empty, blank or all-zero date counts as open. End dates need this
// test before they are compared, since an open end would otherwise sort as the earliest.
bool IsOpen(std::string_view date) { return date <= "00000000"; }

// Stored when its end is open or its start is not after its end.
void AppendPart(TRecordTable& list, const TSubRelationshipRec& part) {
  if (IsOpen(part.ToDate.View()) || part.FromDate.View() <= part.ToDate.View()) AppendSpan(list, part);
}

}  // namespace

void InitSpanList(TRecordTable& list) { InitRecordTable(list, kSpanListCapacity, kSubRelationshipSize); }

// A number outside 1..Count, or a table set up with another record size, gives a
// default-constructed record, so the copy cannot read beyond an entry.
TSubRelationshipRec GetSpan(const TRecordTable& list, std::int16_t n) {
  TSubRelationshipRec span;
  if (n >= 1 && n <= list.Count && list.ItemSize == kSubRelationshipSize) std::memcpy(&span, list.Item(n), sizeof span);
  return span;
}

void PutSpan(TRecordTable& list, std::int16_t n, const TSubRelationshipRec& span) {
  if (n >= 1 && n <= list.Count) PutTableRecord(list, n, &span);
}

void AppendSpan(TRecordTable& list, const TSubRelationshipRec& span) {
  PutTableRecord(list, static_cast<std::int16_t>(list.Count + 1), &span);
}

std::string ShiftDateUnlessOpen(std::string_view date, std::int16_t days) {
  return IsOpen(date) ? std::string(date) : AddDays(date, days);
}

void InsertByStartDate(TRecordTable& list, const TSubRelationshipRec& span) {
  std::int16_t at = static_cast<std::int16_t>(list.Count + 1);
  // The search stops at the first strictly later start, so a span goes behind those that start on
  // the same day.
  for (std::int16_t i = 1; i <= list.Count; ++i)
    if (GetSpan(list, i).FromDate.View() > span.FromDate.View()) {
      at = i;
      break;
    }
  InsertTableRecord(list, at, &span);
}

void MergeOrInsertSpan(TRecordTable& list, const TSubRelationshipRec& p) {
  // Both ranges are widened by a day at each end so that spans that merely touch overlap too: an
  // end on the 10th becomes the 11th, and a start on the 11th becomes the 10th.
  const std::string pFrom = ShiftDateUnlessOpen(p.FromDate.View(), -1);
  const std::string pTo = ShiftDateUnlessOpen(p.ToDate.View(), 1);
  for (std::int16_t i = 1; i <= list.Count; ++i) {
    TSubRelationshipRec e = GetSpan(list, i);
    if (e.RelNumber.View() != p.RelNumber.View() || e.RelStartDate.View() != p.RelStartDate.View() ||
        e.QualityCode.View() != p.QualityCode.View() || e.WeeklyHours != p.WeeklyHours ||
        e.PensionCode.View() != p.PensionCode.View())
      continue;
    std::string f, t;
    if (!IntersectDateRanges(ShiftDateUnlessOpen(e.FromDate.View(), -1), ShiftDateUnlessOpen(e.ToDate.View(), 1), pFrom,
                             pTo, f, t))
      continue;
    if (p.FromDate.View() < e.FromDate.View()) e.FromDate = p.FromDate;
    // An open end on either side wins; of two set ends the later one stays.
    if (IsOpen(p.ToDate.View())) e.ToDate.Set("        ");
    else if (!IsOpen(e.ToDate.View()) && p.ToDate.View() > e.ToDate.View()) e.ToDate = p.ToDate;
    // The start may have moved back, so the entry is taken out and filed again in start order. The
    // loop must not go on after this, because entry numbers have shifted.
    DeleteTableRecord(list, i);
    InsertByStartDate(list, e);
    return;
  }
  InsertByStartDate(list, p);
}

void SplitSpans(TRecordTable& list, const TSubRelationshipRec& s,
                const std::function<bool(const TSubRelationshipRec&)>& condition,
                const std::function<void(TSubRelationshipRec&)>& carry) {
  // Fixed before the loop, so the pieces appended below, which lie outside s, are not visited
  // again.
  const std::int16_t count = list.Count;
  for (std::int16_t i = 1; i <= count; ++i) {
    const TSubRelationshipRec e = GetSpan(list, i);
    std::string f, t;
    if (!IntersectDateRanges(s.FromDate.View(), s.ToDate.View(), e.FromDate.View(), e.ToDate.View(), f, t)) continue;
    if (!condition(e)) continue;
    TSubRelationshipRec inside = e;
    inside.FromDate.Set(f);
    inside.ToDate.Set(t);
    carry(inside);
    // The copy e still holds the old values for the pieces on either side. An entry
    // 20240101-20241231 cut by 20240301-20240430 keeps March and April in this slot, and
    // 20240101-20240229 and 20240501-20241231 are appended.
    PutSpan(list, i, inside);
    if (e.FromDate.View() < f) {
      TSubRelationshipRec before = e;
      before.ToDate.Set(AddDays(f, -1));
      AppendPart(list, before);
    }
    if (!IsOpen(t) && (IsOpen(e.ToDate.View()) || e.ToDate.View() > t)) {
      TSubRelationshipRec after = e;
      after.FromDate.Set(AddDays(t, 1));
      AppendPart(list, after);
    }
  }
}

void ApplyHistorySpan(TRecordTable& list, const TSubRelationshipRec& s) {
  SplitSpans(
      list, s,
      [&](const TSubRelationshipRec& e) {
        const std::string_view er = e.RelationCode.View(), sr = s.RelationCode.View();
        // True for "11" against "13": same kind, other insurance status. A different kind does not
        // by itself make the span apply; different hours or another pension code do.
        const bool statusOnly = er.size() == 2 && sr.size() == 2 && er[0] == sr[0] && er[1] != sr[1];
        return e.QualityCode.View() == s.QualityCode.View() &&
               (statusOnly || e.WeeklyHours != s.WeeklyHours || e.PensionCode.View() != s.PensionCode.View());
      },
      [&](TSubRelationshipRec& e) {
        e.RelationCode = s.RelationCode;
        e.WeeklyHours = s.WeeklyHours;
        e.PensionCode = s.PensionCode;
      });
}

void ApplyAllowanceSpan(TRecordTable& list, const TSubRelationshipRec& span, std::string_view rangeFrom,
                        std::string_view rangeTo) {
  TSubRelationshipRec s = span;
  if (s.FromDate.View() < rangeFrom) s.FromDate.Set(rangeFrom);
  if (!IsOpen(rangeTo) && (IsOpen(s.ToDate.View()) || s.ToDate.View() > rangeTo)) s.ToDate.Set(rangeTo);
  // A span wholly outside the range ends up reversed by the clipping: one that ended on 20231231
  // gets the start 20240101 of a range beginning there, and is dropped.
  if (!IsOpen(s.ToDate.View()) && s.ToDate.View() < s.FromDate.View()) return;
  SplitSpans(
      list, s, [&](const TSubRelationshipRec& e) { return e.AllowanceCode.View() != s.AllowanceCode.View(); },
      [&](TSubRelationshipRec& e) { e.AllowanceCode = s.AllowanceCode; });
}

void ApplyPensionerSpan(TRecordTable& list, std::string_view a, std::string_view b) {
  TSubRelationshipRec s;
  s.FromDate.Set(a);
  s.ToDate.Set(b);
  // Entries with a blank or "00" pension code stay as they are, and those already at "08" are not
  // split needlessly.
  SplitSpans(
      list, s,
      [](const TSubRelationshipRec& e) { return e.PensionCode.View() > "00" && e.PensionCode.View() != "08"; },
      [](TSubRelationshipRec& e) { e.PensionCode.Set("08"); });
}

void MarkPartTimeRuns(TRecordTable& list, std::string_view lastRelNumber, std::string_view lastLeavingDate) {
  std::string carried;
  bool prevPart = false;
  // The whole list gets one number, the last one plus 1, and 999 wraps to 0.
  const std::int16_t seq = static_cast<std::int16_t>((TextToInt16(lastRelNumber) + 1) % 1000);
  for (std::int16_t i = 1; i <= list.Count; ++i) {
    TSubRelationshipRec e = GetSpan(list, i);
    const bool part = IsPartTimeSpan(e);
    if (part && carried.empty()) carried = e.FromDate.View();
    if (i == 1) prevPart = part;
    e.SequenceNo = seq;
    // A run of part-time entries shows its end at the first full-time entry after it, so the entry
    // before is read back and given the run's start and its own end. With February and March
    // part-time and April not, March gets from 1 February to 31 March, while February has just the
    // start.
    if (i > 1 && prevPart && !part) {
      TSubRelationshipRec prev = GetSpan(list, static_cast<std::int16_t>(i - 1));
      prev.PartTimeFrom.Set(carried);
      prev.PartTimeTo = prev.ToDate;
      PutSpan(list, static_cast<std::int16_t>(i - 1), prev);
      carried.clear();
    } else if (i == list.Count && part && lastLeavingDate > "00000000") {
      e.PartTimeFrom.Set(carried.empty() ? std::string(e.FromDate.View()) : carried);
      e.PartTimeTo = e.ToDate;
      carried.clear();
    } else if (part) {
      e.PartTimeFrom.Set(carried.empty() ? std::string(e.FromDate.View()) : carried);
    }
    PutSpan(list, i, e);
    prevPart = part;
  }
}

bool SubRelationshipChangesInMonth(const TRecordTable& list, int kind, std::string_view period,
                                   const TSubRelationshipRec& entry) {
  if (list.Count <= 1) return false;
  const std::string first = CenturyPrefix(period) + std::string(period) + "01";
  const std::string last = first.substr(0, 6) + FormatPicture("@@", DaysInMonth(first));
  for (std::int16_t i = 1; i <= list.Count; ++i) {
    const TSubRelationshipRec e = GetSpan(list, i);
    const auto inside = [&](std::string_view d) { return d > first && d < last; };
    // Both bounds are exclusive: a span that starts on the first day or ends on the last day of
    // the month is no change within it.
    if (!inside(e.FromDate.View()) && !inside(e.ToDate.View())) continue;
    if (kind == 1 && e.WeeklyHours != entry.WeeklyHours) return true;
    if (kind == 2 && e.AllowanceCode.View() != entry.AllowanceCode.View()) return true;
  }
  return false;
}

// The entry is both the search key and the result: the first match overwrites it, and on false it
// is untouched. Hours count just for codes that isEmployment accepts, and an empty allowance or
// pension code in the key matches whatever the list holds.
bool FindMatchingSubRelationship(const TRecordTable& list, TSubRelationshipRec& entry,
                                 const std::function<bool(std::string_view)>& isEmployment) {
  for (std::int16_t i = 1; i <= list.Count; ++i) {
    const TSubRelationshipRec e = GetSpan(list, i);
    if (e.RelationCode.View() != entry.RelationCode.View() || e.QualityCode.View() != entry.QualityCode.View()) continue;
    if (isEmployment(e.RelationCode.View()) && e.WeeklyHours != entry.WeeklyHours) continue;
    if (!entry.AllowanceCode.View().empty() && e.AllowanceCode.View() != entry.AllowanceCode.View()) continue;
    if (!entry.PensionCode.View().empty() && e.PensionCode.View() != entry.PensionCode.View()) continue;
    entry = e;
    return true;
  }
  return false;
}

std::string FormatSubRelationshipRow(int row, const TSubRelationshipRec& span) {
  if (row == 1) return std::string("Tól        Ig         Jv/Am   Ó/hét Kedv Nyugjel"_852);
  // The two dates are joined into sixteen digits for the mask: 20240101 and 20241231 show as
  // 2024.01.01-2024.12.31.
  std::string dates(span.FromDate.View());
  dates += span.ToDate.View();
  return FillMask("####.##.##-####.##.##", dates) + " " + std::string(span.RelationCode.View()) + "/" +
         std::string(span.QualityCode.View()) + " " + FormatPicture("###:##", span.WeeklyHours) + "  " +
         std::string(span.AllowanceCode.View()) + "    " + std::string(span.PensionCode.View());
}

}  // namespace Payroll
