// The span builders of the sub-relationships (subrel.h): a relationship's
// spans from its current record, its allowance periods and its history
// records, and an employee's spans over all of his relationships. One
// implementation for both editions, a template over the edition's traits
// (TSpanTraits below); each edition instantiates it over its own edition
// object, record layout and services.
//
// The traits type T provides:
//   using Edition, Rec;                       the edition object, the 2100-byte
//                                             master / period record
//   static constexpr TField PeriodType, RelNumber, PensionKind;
//   static constexpr std::array<TAllowancePair, N> AllowancePairs;
//   static constexpr bool Quality46FirstSpanHours;  the first span of a
//                                             "46 " relationship carries hours
//   static TRecordTable& SpanTable(Edition&);
//   static TDataFile& PeriodFile(Edition&); static TIndexFile& PeriodIndex(Edition&);
//   static bool FindRelationshipRecord(Edition&, bool periods, std::string_view key,
//                                      std::int32_t& recNo, Rec&, std::int16_t& kind);
//   static void CopyPersonDataToPeriod(const Rec& master, Rec& period);
//   static std::string PensionKindCode(const Rec&);
//   static bool CollectAllowancePeriods(std::string_view code, const Rec&, std::int16_t& count,
//                                       std::string& fromList, std::string& toList);
//   static bool IsEmploymentRelation(std::string_view rel), IsMemberRelation(...),
//               IsEkhoRelation(...), IsPensionerRelation(...);  the edition's
//                                             relationship tests
//
// Fields at the same offset in both editions' records are named here. The
// builders read idok.dat / dt.dat through the record engine and move the
// period index's position; they write no file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/recfield.h"
#include "core/strutil.h"
#include "payroll/shared/subrel.h"
#include "payroll/shared/codepattern.h"
#include "recfile/datafile.h"
#include "recfile/engine_faults.h"
#include "recfile/indexfile.h"

namespace Payroll {

// Record fields both editions keep at one offset.
inline constexpr TField kRecId{0, 11};
inline constexpr TField kRecRelationCode{49, 2};
inline constexpr TField kRecQualityCode{51, 3};
inline constexpr std::size_t kRecWeeklyHoursAt = 71;  // double, hours.minutes
inline constexpr TField kRecEntryDate{257, 8};
inline constexpr TField kRecLeavingDate{265, 8};

// An allowance code searched among the record's allowance periods and the
// AllowanceCode its spans get.
struct TAllowancePair {
  std::string_view Searched;
  std::string_view Stored;
};
// The pairs in the order they are applied (later ones win where periods
// overlap); the 2024 edition adds ("10", "10") last.
inline constexpr std::array<TAllowancePair, 9> kAllowancePairs = {{{"300", "30"},
                                                                   {"170", "17"},
                                                                   {"180", "18"},
                                                                   {"190", "19"},
                                                                   {"20", "20"},
                                                                   {"21", "21"},
                                                                   {"220", "22"},
                                                                   {"230", "23"},
                                                                   {"260", "26"}}};

// The qualities whose relationships carry weekly hours besides employment
// and member relationships.
inline constexpr std::string_view kHoursQualities = "15 20 23 71 72 73 03 05 06 07 113 120 171";

// One span made from a master or relationship record: the relationship's
// entry date and number, its dates, codes and pension kind; weekly hours for
// employment and member relationships and the qualities above (and, with
// quality46Hours, for quality "46 "), else 0; AllowanceCode "30" for an EKHO
// relationship, else "00".
template <class T>
void SubRelationshipFromRecord(const typename T::Rec& rec, TSubRelationshipRec& entry, bool quality46Hours = false) {
  entry = TSubRelationshipRec{};
  const unsigned char* r = rec.data();
  const std::string_view rel = RawText(r, kRecRelationCode), qual = RawText(r, kRecQualityCode);
  entry.RelStartDate.Set(RawText(r, kRecEntryDate));
  entry.RelNumber.Set(RawText(r, T::RelNumber));
  entry.FromDate.Set(RawText(r, kRecEntryDate));
  entry.ToDate.Set(RawText(r, kRecLeavingDate));
  entry.QualityCode.Set(qual);
  entry.RelationCode.Set(rel);
  entry.WeeklyHours = 0;
  entry.AllowanceCode.Set("00");
  entry.PensionCode.Set(T::PensionKindCode(rec));
  if (T::IsEmploymentRelation(rel) || T::IsMemberRelation(rel) ||
      MatchCodePattern(qual, kHoursQualities) || (quality46Hours && qual == "46 "))
    entry.WeeklyHours = GetDouble(r, kRecWeeklyHoursAt);
  if (T::IsEkhoRelation(rel)) entry.AllowanceCode.Set("30");
}

// Every allowance period of the record, pair by pair, applied to `list` as
// an allowance span (a copy of tmpl with the pair's code and the period's
// dates) within rangeFrom..rangeTo.
template <class T>
void ApplyAllowancePeriods(TRecordTable& list, const typename T::Rec& rec, const TSubRelationshipRec& tmpl,
                           std::string_view rangeFrom, std::string_view rangeTo) {
  for (const TAllowancePair& pair : T::AllowancePairs) {
    std::int16_t count = 0;
    std::string fromList, toList;
    if (!T::CollectAllowancePeriods(pair.Searched, rec, count, fromList, toList)) continue;
    for (int i = 1; i <= count; ++i) {
      TSubRelationshipRec s = tmpl;
      s.AllowanceCode.Set(pair.Stored);
      s.FromDate.Set(NthField(fromList, ';', i));
      s.ToDate.Set(NthField(toList, ';', i));
      ApplyAllowanceSpan(list, s, rangeFrom, rangeTo);
    }
  }
}

namespace detail {
inline bool IsOpenDate(std::string_view d) { return d <= "00000000"; }
}  // namespace detail

// Rebuilds T::SpanTable(ed) for one relationship. key = employee id (11) +
// relationship number (4); an empty from / to date takes the relationship's
// entry / leaving date; code is not used. The table ends up empty for an
// empty key, a relationship not found or without an entry date, or a range
// that misses the relationship. Entries wholly outside the range are
// dropped; the others are not cut to it. False when a read stopped on a
// fault the record engine reported (a damaged index, another workstation's
// exclusive session, an I/O error) rather than at the end of the records:
// the table then is not the relationship's whole.
template <class T>
bool BuildRelationshipSpans(typename T::Edition& ed, std::string_view key, std::string_view /*code*/,
                            std::string_view fromDate, std::string_view toDate) {
  TRecordTable& table = T::SpanTable(ed);
  ReleaseRecordTable(table);
  InitSpanList(table);
  if (key.empty()) return true;
  const TEngineFaultWatch faults;
  typename T::Rec r{};
  std::int32_t recNo = 0;
  std::int16_t kind = 0;
  if (!T::FindRelationshipRecord(ed, true, key, recNo, r, kind)) return !faults.Moved();
  const std::string_view entry = RawText(r.data(), kRecEntryDate), leaving = RawText(r.data(), kRecLeavingDate);
  if (entry <= "00000000") return true;
  const std::string from(fromDate.empty() ? entry : fromDate);
  const std::string to(toDate.empty() ? leaving : toDate);
  if (!detail::IsOpenDate(to) && (entry > to || (!detail::IsOpenDate(leaving) && leaving < from))) return true;

  TSubRelationshipRec first;
  SubRelationshipFromRecord<T>(r, first, T::Quality46FirstSpanHours);
  if (T::IsEkhoRelation(RawText(r.data(), kRecRelationCode))) {
    first.AllowanceCode.Set("30");
    AppendSpan(table, first);
  } else {
    AppendSpan(table, first);
    ApplyAllowancePeriods<T>(table, r, first, from, to);
  }

  // History records "02" + key, in index order.
  const std::string prefix = "02" + std::string(key);
  std::string k = prefix;
  std::int32_t no = 0;
  typename T::Rec h{};
  FindKeyOrNext(T::PeriodIndex(ed), no, k);
  while (OpOk && !faults.Moved() && k.compare(0, prefix.size(), prefix) == 0) {
    ReadRecord(T::PeriodFile(ed), no, h.data());
    if (faults.Moved()) break;
    if (RecordLive) {
      T::CopyPersonDataToPeriod(r, h);
      TSubRelationshipRec s;
      SubRelationshipFromRecord<T>(h, s);
      ApplyHistorySpan(table, s);
    }
    MoveToNextKey(T::PeriodIndex(ed), no, k);
  }
  const bool whole = !faults.Moved();

  for (std::int16_t i = table.Count; i >= 1; --i) {
    const TSubRelationshipRec e = GetSpan(table, i);
    if ((!detail::IsOpenDate(to) && e.FromDate.View() > to) ||
        (!detail::IsOpenDate(e.ToDate.View()) && e.ToDate.View() < from))
      DeleteTableRecord(table, i);
  }
  return whole;
}

// Builds the caller's `list` (set up afresh; the caller releases it). A key
// of exactly 11 characters takes every relationship of the employee (the
// master's, then those of the period types "01", "03", "04"); another key
// (id + relationship number) takes that one relationship. The spans of all
// of them are merged (MergeOrInsertSpan), history records of the kept
// record whose pensioner status or pension kind differs from its own are
// merged in too, and the part-time runs and sequence numbers are marked.
// T::SpanTable(ed) is used as scratch and is empty afterwards. False when a
// read stopped on a fault the record engine reported (it has shown it): the
// list is then not the employee's whole, and the walks stop there.
template <class T>
bool BuildSubRelationships(typename T::Edition& ed, std::string_view key, TRecordTable& list) {
  ReleaseRecordTable(list);
  InitSpanList(list);
  if (key.empty()) return true;
  const TEngineFaultWatch faults;
  TRecordTable& table = T::SpanTable(ed);
  const auto mergeTable = [&] {
    for (std::int16_t i = 1; i <= table.Count; ++i) MergeOrInsertSpan(list, GetSpan(table, i));
    ReleaseRecordTable(table);
  };
  const bool wholeEmployee = key.size() == 11;
  typename T::Rec found{};
  std::int32_t recNo = 0;
  std::int16_t kind = 0;
  if (!T::FindRelationshipRecord(ed, !wholeEmployee, key, recNo, found, kind)) return !faults.Moved();
  // The record read last: its relationship number and leaving date mark the
  // list's part-time runs.
  typename T::Rec last = found;
  const std::string id(RawText(found.data(), kRecId));
  const auto relationshipKey = [&](const typename T::Rec& rec) {
    return id + std::string(RawText(rec.data(), T::RelNumber));
  };
  if (RawText(found.data(), kRecEntryDate) > "00000000") {
    BuildRelationshipSpans<T>(ed, relationshipKey(found), "00", "", "");
    mergeTable();
  }

  const typename T::Rec kept = found;
  TIndexFile& index = T::PeriodIndex(ed);
  typename T::Rec buf{};
  if (wholeEmployee) {
    for (std::string_view type : {"01", "03", "04"}) {
      if (faults.Moved()) break;
      const std::string prefix = std::string(type) + std::string(key);
      std::string k = prefix;
      std::int32_t no = 0;
      FindKeyOrNext(index, no, k);
      while (OpOk && !faults.Moved() && k.compare(0, prefix.size(), prefix) == 0) {
        ReadRecord(T::PeriodFile(ed), no, buf.data());
        if (faults.Moved()) break;
        last = buf;
        if (RecordLive) {
          BuildRelationshipSpans<T>(ed, relationshipKey(buf), "00", "", "");
          mergeTable();
          FindKeyForRecord(index, no, k);
        }
        MoveToNextKey(index, no, k);
      }
    }
  }

  const std::string_view keptType = RawText(kept.data(), T::PeriodType);
  if (!faults.Moved() && (keptType == "00" || keptType == "01")) {
    const std::string prefix = "02" + relationshipKey(kept);
    const bool keptPensioner = T::IsPensionerRelation(RawText(kept.data(), kRecRelationCode));
    std::string k = prefix;
    std::int32_t no = 0;
    FindKeyOrNext(index, no, k);
    while (OpOk && !faults.Moved() && k.compare(0, prefix.size(), prefix) == 0) {
      ReadRecord(T::PeriodFile(ed), no, buf.data());
      if (faults.Moved()) break;
      last = buf;
      if (RecordLive &&
          (T::IsPensionerRelation(RawText(buf.data(), kRecRelationCode)) != keptPensioner ||
           RawText(buf.data(), T::PensionKind) != RawText(kept.data(), T::PensionKind))) {
        TSubRelationshipRec s;
        SubRelationshipFromRecord<T>(buf, s);
        MergeOrInsertSpan(list, s);
      }
      MoveToNextKey(index, no, k);
    }
  }

  MarkPartTimeRuns(list, RawText(last.data(), T::RelNumber), RawText(last.data(), kRecLeavingDate));
  ReleaseRecordTable(table);
  return !faults.Moved();
}

}  // namespace Payroll
