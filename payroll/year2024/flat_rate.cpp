/*
 * Stores flat-rate records by employee and relationship, and works out which months and dates fall
 * under ATAL and which month closes a quarter. Opening the files also scans the employee and
 * period files to fill the two period lists in the edition object. The quarter-end tests collect
 * employment spans as sorted date texts, join those that follow each other without a gap, cut the
 * result to the year and the ATAL months, and compare its last month with the period asked for.
 * File calls report through the shared OpOk, RecordLive and LastIoResult, which are tested right
 * after the call they belong to.
 */
#include "payroll/year2024/flat_rate.h"

#include <set>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/year2024/code_rules.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/rate_rules.h"
#include "payroll/year2024/record_walk.h"
#include "platform/files.h"
#include "recfile/engine_status.h"
#include "recfile/locking.h"

namespace Year2024 {

namespace {

constexpr std::int16_t kFlatRateKeyLen = 15;

// Dates are eight-character YYYYMMDD texts, so text order is date order. A blank date sorts below
// the zeros and counts as not set.
bool DateSet(std::string_view d) { return d > "00000000"; }

std::string KeyOfEmployee(const TEmployeeRec& emp) {
  return std::string(RawText(emp.data(), Emp::Id)) + std::string(RawText(emp.data(), Emp::RelationshipNo));
}

// Inserts a period line before the first line whose entry date (second
// ';' field) is greater; at the end when none is.
void InsertByEntryDate(std::vector<std::string>& lines, const std::string& line, std::string_view entry) {
  // The comparison is strict, so a line with an equal entry date goes after those already there. A
  // line without ';' yields an empty date, which is never greater, and is passed over.
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    const std::size_t a = it->find(';');
    const std::size_t b = a == std::string::npos ? a : it->find(';', a + 1);
    const std::string_view date =
        a == std::string::npos ? std::string_view{} : std::string_view(*it).substr(a + 1, b - a - 1);
    if (date > entry) {
      lines.insert(it, line);
      return;
    }
  }
  lines.push_back(line);
}

std::string PeriodLine(const TEmployeeRec& r) {
  return KeyOfEmployee(r) + ";" + std::string(RawText(r.data(), Emp::EntryDate)) + ";" +
         std::string(RawText(r.data(), Emp::LeavingDate));
}

template <class Pred>
void FillPeriodList(TEdition& ed, std::vector<std::string>& lines, Pred&& inGroup) {
  TEmployeeRec r;
  TFileHandles& f = ed.Files;
  if (f.EmployeeFile.IsOpen()) {
    const std::int32_t slots = CountRecordSlots(f.EmployeeFile);
    for (std::int32_t n = 1; n < slots; ++n) {
      ReadRecord(f.EmployeeFile, n, r.data());
      if (RecordLive && inGroup(RawText(r.data(), Emp::RelationCode))) {
        InsertByEntryDate(lines, PeriodLine(r), RawText(r.data(), Emp::EntryDate));
        // The employee file contributes at most one line, from its first live record in the group;
        // the loop over the period file has no such stop and adds each match.
        break;
      }
    }
  }
  if (f.PeriodFile.IsOpen()) {
    const std::int32_t slots = CountRecordSlots(f.PeriodFile);
    for (std::int32_t n = 1; n < slots; ++n) {
      ReadRecord(f.PeriodFile, n, r.data());
      if (RecordLive && RawText(r.data(), Emp::PeriodType) == "01" && inGroup(RawText(r.data(), Emp::RelationCode)))
        InsertByEntryDate(lines, PeriodLine(r), RawText(r.data(), Emp::EntryDate));
    }
  }
}

// The master record of an id through the master index.
bool FindMaster(TEdition& ed, std::string_view id, TEmployeeRec& master) {
  // The callback ends the walk at the first record under the id, so the result tells whether that
  // record is live. The caller's buffer may have been filled even when the result is false.
  bool found = false;
  WalkKeyPrefix(ed.Files.EmployeeIndex, ed.Files.EmployeeFile, id, master.data(), [&](std::int32_t, bool live) {
    found = live;
    return false;
  });
  return found;
}

// Spans "entry + leaving" (16 characters) of the master and of the id's
// period records of type "01" whose relationship passes `inGroup`.
template <class Pred>
std::set<std::string> CollectSpans(TEdition& ed, const TEmployeeRec* masterIn, std::string_view id, Pred&& inGroup) {
  // The set sorts the 16-character texts by entry date, then leaving date, and drops duplicates.
  // The joining of spans in FirstChain and SoleTraderPeriodOfMonth relies on this order.
  std::set<std::string> spans;
  auto span = [](const TEmployeeRec& r) {
    return std::string(RawText(r.data(), Emp::EntryDate)) + std::string(RawText(r.data(), Emp::LeavingDate));
  };
  TEmployeeRec master;
  bool have = false;
  // The caller's record serves as master only if its period type is "00". For a null pointer or a
  // period record the master is looked up by id instead.
  if (masterIn && RawText(masterIn->data(), Emp::PeriodType) == "00") {
    master = *masterIn;
    have = true;
  } else {
    have = FindMaster(ed, id, master);
  }
  if (have && inGroup(RawText(master.data(), Emp::RelationCode))) spans.insert(span(master));
  TEmployeeRec r;
  WalkKeyPrefix(ed.Files.PeriodIndex, ed.Files.PeriodFile, "01" + std::string(id), r.data(),
                [&](std::int32_t, bool live) {
                  if (live && inGroup(RawText(r.data(), Emp::RelationCode))) spans.insert(span(r));
                  return true;
                });
  return spans;
}

// A span is usable when it has a start and its end is either open or not before the start.
bool ChainResult(const std::string& from, const std::string& to) {
  return DateSet(from) && (!DateSet(to) || to >= from);
}

// The earliest span and the spans that continue it day after day.
bool FirstChain(const std::set<std::string>& spans, std::string& from, std::string& to) {
  // Example: 20240101-20240331 followed by 20240401-20240630 gives 20240101-20240630, because the
  // day before the second entry equals the end so far. A span from 20240801 would then leave the
  // result unchanged, as 20240731 is not that end.
  from.clear();
  to.clear();
  bool first = true;
  for (const std::string& s : spans) {
    const std::string entry = s.substr(0, 8), leaving = s.substr(8, 8);
    if (first) {
      from = entry;
      to = leaving;
      first = false;
    } else if (DateSet(entry) && AddDays(entry, -1) == to) {
      to = leaving;
    }
  }
  return ChainResult(from, to);
}

bool AtalFirm(const TEdition& ed) {
  return ed.FirmData.Get("adoforma") == "ATAL" || ed.FirmData.Get("eadoforma") == "ATAL";
}

}  // namespace

// The two groups exclude each other and together cover every relation that IsSoleTraderRelation
// accepts, which is why FirstSoleTraderPeriod can test that function alone.
bool IsFirstSoleTraderGroup(const TEdition& ed, std::string_view rel) {
  return IsSoleTraderRelation(rel) && !IsOwnerPensionerRelation(rel) && !IsKataOwnerOrRelGroupC(ed, rel);
}
bool IsSecondSoleTraderGroup(const TEdition& ed, std::string_view rel) {
  return IsSoleTraderRelation(rel) && (IsOwnerPensionerRelation(rel) || IsKataOwnerOrRelGroupC(ed, rel));
}

void OpenFlatRateFiles(TEdition& ed) {
  if (ed.ReadOnly && !platform::FileExists("atal2024.dat")) {
    // Last year's folder is never written: no file is made there.
    OpOk = false;
    LastIoResult = 5;
  } else {
    OpenFileSet(ed, "atal2024.dat", 111, ed.FlatRateFile, {{&ed.FlatRateIndex, {"atal2024.idx", kFlatRateKeyLen, false, "1 15"}}});
  }
  // Cleared before the firm test, so a firm without ATAL ends with empty lists and a repeated
  // opening does not add the same lines twice.
  ed.SoleTraderPeriods.clear();
  ed.PensionerOwnerPeriods.clear();
  if (!AtalFirm(ed)) return;
  FillPeriodList(ed, ed.SoleTraderPeriods, [&](std::string_view rel) { return IsFirstSoleTraderGroup(ed, rel); });
  FillPeriodList(ed, ed.PensionerOwnerPeriods, [&](std::string_view rel) { return IsSecondSoleTraderGroup(ed, rel); });
}

void CloseFlatRateFiles(TEdition& ed) {
  CloseIfOpen(ed.FlatRateIndex);
  CloseIfOpen(ed.FlatRateFile);
}

void ReadFlatRateRecord(TEdition& ed, std::string_view key, TFlatRateRec& rec) {
  rec.Bytes.fill(0);
  // The key is brought to exactly 15 characters, padded with blanks or cut, so that the two substr
  // calls and the index search get the full 11 + 4 layout.
  std::string k(key);
  k.resize(kFlatRateKeyLen, ' ');
  PutText(rec.data(), FlatRateLayout.Field("EmployeeId"), std::string_view(k).substr(0, 11));
  PutText(rec.data(), FlatRateLayout.Field("RelationshipNo"), std::string_view(k).substr(11, 4));
  if (!ed.FlatRateIndex.DataFile.IsOpen()) return;
  std::int32_t rn = 0;
  FindExactKey(ed.FlatRateIndex, rn, k);
  if (!OpOk) return;
  TFlatRateRec stored;
  ReadRecord(ed.FlatRateFile, rn, stored.data());
  // A missing key or a record that is not live leaves the prepared one in place, with id and
  // relationship number set and zeros elsewhere.
  if (RecordLive) rec = stored;
}

void ReadFlatRateOfEmployee(TEdition& ed, const TEmployeeRec& emp, TFlatRateRec& rec) {
  ReadFlatRateRecord(ed, KeyOfEmployee(emp), rec);
}

void WriteFlatRateRecord(TEdition& ed, const TFlatRateRec& rec) {
  if (ed.ReadOnly || !ed.FlatRateFile.IsOpen()) {
    OpOk = false;
    LastIoResult = 5;
    return;
  }
  // The key is taken from the first 15 bytes of the record itself, so the caller must have filled
  // in id and relationship number before writing.
  std::string key(reinterpret_cast<const char*>(rec.data()), kFlatRateKeyLen);
  std::int32_t rn = 0;
  FindExactKey(ed.FlatRateIndex, rn, key);
  if (OpOk) {
    SetRecordLock(ed.FlatRateFile, rn, 0);
    WriteRecord(ed.FlatRateFile, rn, rec.data());
    return;
  }
  rn = 0;
  StoreNewRecord(ed.FlatRateFile, rn, rec.data());
  // Without a record number no key is inserted, so the index gets no entry for a record that was
  // not stored.
  if (rn <= 0) return;  // refused
  key.assign(reinterpret_cast<const char*>(rec.data()), kFlatRateKeyLen);
  InsertKey(ed.FlatRateIndex, rn, key);
}

// For period "2408", last is 8 and first drops to 7. If "adoforma" is ATAL with change month 8,
// first rises to 8. If instead "eadoforma" is ATAL with change month 7, last is cut to 6, and 7 >
// 6 means no month.
void AtalQuarterMonths(const TEdition& ed, std::string_view period, std::int16_t& first, std::int16_t& last) {
  last = period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : 0;
  first = last;
  while (first > 1 && first != 4 && first != 7 && first != 10) --first;
  // A change month of 0 is raised to 1: ATAL as the current form then covers the whole year, while
  // as the earlier form it covers no month, since last is cut to 0.
  const std::int16_t change = std::max<std::int16_t>(1, TextToInt16(ed.FirmData.Stored("adoformtol")));
  if (ed.FirmData.Get("adoforma") == "ATAL") {
    if (first < change) first = change;
  } else if (ed.FirmData.Get("eadoforma") == "ATAL") {
    if (last > change - 1) last = static_cast<std::int16_t>(change - 1);
  }
}

// With change month "05", ATAL in "adoforma" gives 20240501 to 20241231, and ATAL in "eadoforma"
// gives 20240101 to 20240430, the last day of the month before the change. In the second case a
// change month of 1 or less leaves the end empty, and the result is false.
bool AtalDateRange(const TEdition& ed, std::string& from, std::string& to) {
  from.clear();
  to.clear();
  const std::int16_t change = TextToInt16(ed.FirmData.Stored("adoformtol"));
  if (ed.FirmData.Get("adoforma") == "ATAL") {
    to = "20241231";
    from = change <= 1 ? "20240101" : "2024" + std::string(ed.FirmData.Stored("adoformtol")) + "01";
  } else if (ed.FirmData.Get("eadoforma") == "ATAL") {
    from = "20240101";
    if (change > 1) {
      const std::string month = "2024" + IntToStrZero(change - 1, 2);
      to = month + IntToStrZero(DaysInMonth(month + "01"), 2);
    }
  } else {
    return false;
  }
  const std::string start(ed.FirmData.Stored("tevkezd"));
  // A later start of activity moves the beginning forward; if it reaches or passes the end, the
  // comparison below gives false.
  if (start > from) from = start;
  return to > from;
}

bool SoleTraderPeriodOfMonth(TEdition& ed, const TEmployeeRec& emp, std::string_view period, std::string& from,
                             std::string& to) {
  from.clear();
  to.clear();
  const std::string id(RawText(emp.data(), Emp::Id));
  const auto spans = CollectSpans(ed, &emp, id, [&](std::string_view rel) { return IsFirstSoleTraderGroup(ed, rel); });
  // Works like FirstChain, except that an unconnected span replaces the current one when the YYMM
  // part of its entry date is not above the period. With January-March and June-August spans,
  // "2407" selects the second and "2404" keeps the first. The span returned may therefore end
  // before the period; QuarterEnd checks for that.
  bool first = true;
  for (const std::string& s : spans) {
    const std::string entry = s.substr(0, 8), leaving = s.substr(8, 8);
    if (first) {
      from = entry;
      to = leaving;
      first = false;
    } else if (DateSet(entry) && AddDays(entry, -1) == to) {
      to = leaving;
    } else if (entry.substr(2, 4) <= period) {
      from = entry;
      to = leaving;
    }
  }
  return ChainResult(from, to);
}

bool FirstPensionerOwnerPeriod(TEdition& ed, std::string_view id, std::string& from, std::string& to) {
  return FirstChain(CollectSpans(ed, nullptr, id, [&](std::string_view rel) { return IsSecondSoleTraderGroup(ed, rel); }),
                    from, to);
}

bool FirstSoleTraderPeriod(TEdition& ed, std::string_view id, std::string& from, std::string& to) {
  return FirstChain(CollectSpans(ed, nullptr, id, [](std::string_view rel) { return IsSoleTraderRelation(rel); }),
                    from, to);
}

// A closing month is 3, 6, 9 or 12 within the firm's activity, or the month in which the activity
// ends. With an end date of 20240815, months 3, 6 and 8 close a period, while 9 and 12 do not.
bool IsQuarterClosingMonth(const TEdition& ed, int month) {
  if (month < 1 || month > 12) return false;
  const std::string_view start = ed.FirmData.Stored("tevkezd"), end = ed.FirmData.Stored("tevbef");
  if (start.substr(0, 4) > "2024") return false;
  const bool endSet = DateSet(end);
  if (endSet && end.substr(0, 4) < "2024") return false;
  if (start.substr(0, 4) == "2024" && month < TextToInt16(start.substr(4, 2))) return false;
  if (endSet && end.substr(0, 4) == "2024") {
    const int endMonth = TextToInt16(end.substr(4, 2));
    // Tested before the remainder rule, so the final month closes its quarter even when it is not
    // a multiple of three.
    if (month == endMonth) return true;
    if (month > endMonth) return false;
  }
  return month % 3 == 0;
}

bool IsQuarterClosingPeriod(const TEdition& ed, std::string_view period) {
  return period.size() >= 4 && IsQuarterClosingMonth(ed, TextToInt16(period.substr(2, 2)));
}

// Months below 1 start the search at January. When no closing month remains, the result is 12,
// even if IsQuarterClosingMonth rejects 12.
std::int16_t NextClosingMonth(const TEdition& ed, int month) {
  for (int m = std::max(month, 1); m <= 12; ++m)
    if (IsQuarterClosingMonth(ed, m)) return static_cast<std::int16_t>(m);
  return 12;
}

std::int16_t NextClosingMonthOfPeriod(const TEdition& ed, std::string_view period) {
  return NextClosingMonth(ed, period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : 0);
}

bool IsAtalSoleTraderMonth(const TEdition& ed, const TEmployeeRec& emp, std::string_view period) {
  const unsigned char* r = emp.data();
  if (!IsAtalPeriod(ed, period) || !IsSoleTraderRelation(RawText(r, Emp::RelationCode))) return false;
  // Comparing year and month alone makes a single day of employment in the month enough.
  const std::string month = "20" + std::string(period);
  const std::string_view entry = RawText(r, Emp::EntryDate), leaving = RawText(r, Emp::LeavingDate);
  if (entry.substr(0, 6) > month) return false;
  return !DateSet(leaving) || leaving.substr(0, 6) >= month;
}

namespace {

// Takes from and to by value because it narrows them, first to the year and then to the ATAL
// months. Example: with ATAL all year and a span and employee record of 20240210-20240820, "2406"
// passes as a multiple of three, "2408" passes as the span's last month, and "2407" fails.
bool QuarterEnd(TEdition& ed, const TEmployeeRec& emp, std::string_view period, bool found, std::string from,
                std::string to) {
  std::string first, last;
  if (!AtalMonthRange(ed, first, last) || period < first || period > last) return false;
  if (!found) return false;
  std::string f, t;
  if (!Payroll::IntersectDateRanges(from, to, "20240101", "20241231", f, t)) return false;
  const std::string regimeFrom = "20" + first + "01";
  const std::string regimeTo = "20" + last + IntToStrZero(DaysInMonth("20" + last + "01"), 2);
  if (!Payroll::IntersectDateRanges(f, t, regimeFrom, regimeTo, from, to)) return false;
  std::int16_t q = 0, l = 0;
  AtalQuarterMonths(ed, period, q, l);
  const std::string monthOfP = "20" + std::string(period);
  const std::string qFrom = "2024" + IntToStrZero(q, 2) + "01";
  const std::string qTo = monthOfP + IntToStrZero(DaysInMonth(monthOfP + "01"), 2);
  std::string a, b;
  // The employee's own record can be shorter than the joined span. One that ended on 20240630 has
  // no day in the quarter starting 20240701, so "2408" fails here.
  if (!Payroll::IntersectDateRanges(qFrom, qTo, RawText(emp.data(), Emp::EntryDate),
                                    RawText(emp.data(), Emp::LeavingDate), a, b))
    return false;
  // Both ends now lie within 2024, so comparing them with the period as YYMM text follows calendar
  // order.
  if (period < std::string_view(from).substr(2, 4) || period > std::string_view(to).substr(2, 4)) return false;
  const int m = TextToInt16(period.substr(2, 2));
  return m % 3 == 0 || std::string_view(to).substr(2, 4) == period;
}

}  // namespace

bool IsAtalQuarterEndForSoleTrader(TEdition& ed, const TEmployeeRec& emp, std::string_view period) {
  std::string first, last;
  // The cheap month test comes first, so the index walk for the spans is skipped for periods
  // outside the ATAL months.
  if (!AtalMonthRange(ed, first, last) || period < first || period > last) return false;
  std::string from, to;
  const bool found = SoleTraderPeriodOfMonth(ed, emp, period, from, to);
  return QuarterEnd(ed, emp, period, found, from, to);
}

bool IsAtalQuarterEndForPensionerOwner(TEdition& ed, const TEmployeeRec& emp, std::string_view period) {
  std::string first, last;
  if (!AtalMonthRange(ed, first, last) || period < first || period > last) return false;
  std::string from, to;
  // Unlike the sole-trader test, the span is found from the id alone: the master is looked up
  // again and the first chain is used whatever the period.
  const bool found = FirstPensionerOwnerPeriod(ed, RawText(emp.data(), Emp::Id), from, to);
  return QuarterEnd(ed, emp, period, found, from, to);
}

}  // namespace Year2024
