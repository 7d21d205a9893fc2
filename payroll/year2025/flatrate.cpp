/*
 * Keeps the flat-rate records and works out in which months a quarterly report falls due.
 * OpenFlatRateData opens the data file and, when either regime field is "ATAL", fills two owner
 * lists from the employee and period files, which must be open by then. The period functions
 * gather an employee's relationship dates, join those that follow without a gap and test a month
 * against the result. Engine calls answer through the shared OpOk and RecordLive, so these are
 * read right after the call they belong to.
 */
#include "payroll/year2025/flatrate.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/datetext.h"
#include "core/numtext.h"
#include "payroll/shared/fileset.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/firmcodes.h"
#include "payroll/year2025/yearfiles.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Year2025 {

namespace {

constexpr TField kId = EmployeeLayout.Field("id");
constexpr TField kRel = EmployeeLayout.Field("relCode");
constexpr TField kRelNo = EmployeeLayout.Field("relNo");
constexpr TField kEntry = EmployeeLayout.Field("entryDate");
constexpr TField kLeaving = EmployeeLayout.Field("leavingDate");
constexpr TField kType = EmployeeLayout.Field("periodType");
// Dates are year-month-day text, so comparing strings compares dates. A blank date sorts below
// this value too, so the tests against kNoDate treat blanks and zeros alike as no date.
constexpr std::string_view kNoDate = "00000000";

std::string Dat() { return YearFilePath("atal" + std::string(kYearText) + ".dat"); }
std::string Idx() { return YearFilePath("atal" + std::string(kYearText) + ".idx"); }

bool IsAtal(std::string_view regime) { return regime == "ATAL"; }

// --- Owner lists --------------------------------------------------------------------

std::string ListLine(const TEmployeeRec& r) {
  // The layout is fixed: 11 characters of id, 4 of relNo and a semicolon put the entry date at
  // offset 16, where InsertByEntryDate reads it.
  return std::string(r.Raw(kId)) + std::string(r.Raw(kRelNo)) + ";" + std::string(r.Raw(kEntry)) + ";" +
         std::string(r.Raw(kLeaving));
}

// Before the first line whose entry date is greater, else at the end.
void InsertByEntryDate(TStringList& list, const std::string& line) {
  const std::string date = line.substr(16, 8);
  for (int i = 0; i < list.Count(); ++i) {
    // The strict comparison puts a line after those with the same date, so equal dates keep the
    // order in which they were added.
    if (list.Get(i).substr(16, 8) > date) {
      std::vector<std::string> lines = list.Lines();
      lines.insert(lines.begin() + i, line);
      list.Clear();
      for (const std::string& l : lines) list.Add(l);
      return;
    }
  }
  list.Add(line);
}

// Adds the first live master record that passes the test, then every live period record of type
// "01" that passes. Slot 0 is not read in either file; the last slot read is the count less one.
void FillOwnerList(TEdition& E, TStringList& list, bool (*test)(const TEdition&, std::string_view)) {
  TEmployeeRec rec;
  const std::int32_t masters = CountRecordSlots(E.EmployeeFile);
  for (std::int32_t r = 1; r < masters; ++r) {
    ReadRecord(E.EmployeeFile, r, rec.data());
    if (RecordLive && test(E, rec.Raw(kRel))) {
      InsertByEntryDate(list, ListLine(rec));
      break;
    }
  }
  const std::int32_t periods = CountRecordSlots(E.PeriodFile);
  for (std::int32_t r = 1; r < periods; ++r) {
    ReadRecord(E.PeriodFile, r, rec.data());
    if (RecordLive && rec.Raw(kType) == "01" && test(E, rec.Raw(kRel))) InsertByEntryDate(list, ListLine(rec));
  }
}

// --- Continuous relationships ------------------------------------------------------------

using TRelTest = std::function<bool(std::string_view rel)>;

// The master record of Id (first match in Dt.idx) when live.
bool FindMaster(TEdition& E, std::string_view Id, TEmployeeRec& rec) {
  std::string key(Id.substr(0, 11));
  std::int32_t recNo = 0;
  FindExactKey(E.EmployeeIndex, recNo, key);
  if (!OpOk) return false;
  ReadRecord(E.EmployeeFile, recNo, rec.data());
  return RecordLive;
}

// Sixteen characters, entry date first, so the set that holds them sorts by entry and then by
// leaving date, and identical periods from master and period records merge into one.
std::string Candidate(const TEmployeeRec& r) { return std::string(r.Raw(kEntry)) + std::string(r.Raw(kLeaving)); }

// Every live period record of type "01" of the employee that passes test.
void AddPeriodCandidates(TEdition& E, std::string_view Id, const TRelTest& test, std::set<std::string>& out) {
  // The period index key starts with the type and the id, so all "01" records of one employee lie
  // side by side. The search lands on the first such key, and the loop ends at the first key with
  // another prefix.
  const std::string prefix = "01" + std::string(Id.substr(0, 11));
  std::string key = prefix;
  std::int32_t recNo = 0;
  FindKeyOrNext(E.PeriodIndex, recNo, key);
  TEmployeeRec rec;
  while (OpOk && key.compare(0, prefix.size(), prefix) == 0) {
    ReadRecord(E.PeriodFile, recNo, rec.data());
    if (RecordLive && test(rec.Raw(kRel))) out.insert(Candidate(rec));
    MoveToNextKey(E.PeriodIndex, recNo, key);
  }
}

// Walks the candidates in order; Month is set only for ContinuousPeriodOf,
// where a later candidate that does not continue the chain but starts at or
// before Month begins a new chain.
bool WalkChain(const std::set<std::string>& candidates, std::string_view Month, std::string& From,
               std::string& To) {
  From.clear();
  To.clear();
  bool first = true;
  // Example: 20250101-20250331 followed by 20250401 with no leaving date. The day after 20250331
  // is 20250401, so the chain goes on and becomes 20250101 with an open end.
  for (const std::string& c : candidates) {
    const std::string entry = c.substr(0, 8), leaving = c.substr(8, 8);
    if (first) {
      From = entry;
      To = leaving;
      first = false;
      continue;
    }
    if (entry <= kNoDate) continue;
    // A chain with an open end cannot be continued, because there is no day after it to compare
    // with.
    if (To > kNoDate && entry == AddDays(To, 1)) {
      // Month is year and month in four digits, like characters 3 to 6 of the date: an entry of
      // 20250601 is compared as "2506".
      To = leaving;
    } else if (!Month.empty() && entry.substr(2, 4) <= Month) {
      From = entry;
      To = leaving;
    }
  }
  // With no candidates From is still empty, which sorts below kNoDate and gives false; so does an
  // end that lies before the start.
  return From > kNoDate && (To <= kNoDate || To >= From);
}

bool ChainById(TEdition& E, std::string_view Id, const TRelTest& test, std::string& From, std::string& To) {
  std::set<std::string> candidates;
  TEmployeeRec master;
  if (FindMaster(E, Id, master) && test(master.Raw(kRel))) candidates.insert(Candidate(master));
  AddPeriodCandidates(E, Id, test, candidates);
  // The empty Month keeps WalkChain from starting a new chain after a gap, so From stays the entry
  // date of the earliest candidate.
  return WalkChain(candidates, {}, From, To);
}

std::string MonthEnd(int month) {
  // DaysInMonth takes a whole date, so the first of the month is built for it: in 2025 month 2
  // gives "20250201" and the result "20250228".
  const std::string first = std::string(kYearText) + IntToStrZero(month, 2) + "01";
  return std::string(kYearText) + IntToStrZero(month, 2) + IntToStrZero(DaysInMonth(first), 2);
}
std::string MonthStart(int month) { return std::string(kYearText) + IntToStrZero(month, 2) + "01"; }

std::int16_t PeriodMonth(std::string_view period) {
  // The month is characters 3 and 4, so "2504" gives 4. A text that is too short gives 0, which
  // the report tests reject as out of range.
  return period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : std::int16_t{0};
}

// True in the last month of a quarter or in the month where the cut relationship ends. With every
// month flat-rate, a record and chain of 20250210 to 20250815 give true for March, June and
// August; September fails because it lies past the end.
bool ReportMonthByChain(TEdition& E, const TEmployeeRec& Rec, std::string_view Period, bool found,
                        const std::string& From, const std::string& To) {
  if (!found) return false;
  const std::int16_t m = PeriodMonth(Period);
  bool months[13];
  FlatRateMonths(E.FirmData, months);
  if (m < 1 || m > 12 || !months[m]) return false;
  // months[m] is known to be true here, so both searches stop at a month from 1 to 12.
  int firstFlat = 1, lastFlat = 12;
  while (firstFlat <= 12 && !months[firstFlat]) ++firstFlat;
  while (lastFlat >= 1 && !months[lastFlat]) --lastFlat;
  // The relationship cut to the year and to the flat-rate months.
  std::string cutFrom = std::max({From, std::string(kYearText) + "0101", MonthStart(firstFlat)});
  // An open end counts as the last day of the year; left as zeros it would win the minimum below
  // and empty the range.
  const std::string to = To <= kNoDate ? std::string(kYearText) + "1231" : To;
  std::string cutTo = std::min({to, std::string(kYearText) + "1231", MonthEnd(lastFlat)});
  if (cutTo < cutFrom) return false;
  // The record's own dates overlap the quarter up to the period's month.
  std::int16_t qFirst = 0, qLast = 0;
  QuarterStartMonth(E, Period, qFirst, qLast);
  qFirst = std::max<std::int16_t>(qFirst, static_cast<std::int16_t>(firstFlat));
  const std::string spanFrom = MonthStart(qFirst), spanTo = MonthEnd(m);
  // This checks the record itself, as the chain may span several records: one that ended before
  // the quarter's first counted month, or begins after the period's month, gives false.
  const std::string_view entry = Rec.Raw(kEntry), leaving = Rec.Raw(kLeaving);
  if (entry > spanTo) return false;
  if (leaving > kNoDate && leaving < spanFrom) return false;
  // The period lies within the cut relationship.
  const std::string month = std::string(kYearText) + IntToStrZero(m, 2);
  if (month < cutFrom.substr(0, 6) || month > cutTo.substr(0, 6)) return false;
  return m % 3 == 0 || month == cutTo.substr(0, 6);
}

}  // namespace

// --- The data file ------------------------------------------------------------------------

bool PassesFlatRateListA(const TEdition& E, std::string_view Rel) {
  // Lists A and B split the sole traders between them: a pensioner owner or a code that passes
  // IsKataOwnerOrRelGroupC belongs to B, the rest to A, and no code is in both.
  return IsSoleTraderRelation(Rel) && !IsOwnerPensionerRelation(Rel) && !IsKataOwnerOrRelGroupC(E, Rel);
}

bool PassesFlatRateListB(const TEdition& E, std::string_view Rel) {
  return IsSoleTraderRelation(Rel) && (IsOwnerPensionerRelation(Rel) || IsKataOwnerOrRelGroupC(E, Rel));
}

void OpenFlatRateData(TEdition& E) {
  Payroll::OpenFileSet(E.FlatRateFile, Dat(), static_cast<std::int16_t>(TFlatRateRec::Size),
                       {{&E.FlatRateIndex, Idx(), static_cast<std::int16_t>(kFlatRateKeyLen), 0, "1 15"}});
  if (!E.FlatRateListA) CreateStringList(E.FlatRateListA, false);
  if (!E.FlatRateListB) CreateStringList(E.FlatRateListB, false);
  // The list objects are reused at each opening, so old lines are removed first. This happens
  // before the regime test, which leaves both lists empty for a firm without "ATAL".
  E.FlatRateListA->Clear();
  E.FlatRateListB->Clear();
  if (!IsAtal(E.FirmData.Get("adoforma")) && !IsAtal(E.FirmData.Get("eadoforma"))) return;
  const TEngineStateGuard keep;
  FillOwnerList(E, *E.FlatRateListA, PassesFlatRateListA);
  FillOwnerList(E, *E.FlatRateListB, PassesFlatRateListB);
}

void CloseFlatRateFile(TEdition& E) {
  CloseDataFile(E.FlatRateFile);
  CloseIndexFile(E.FlatRateIndex);
}

void ReadFlatRateRec(TEdition& E, std::string_view Key, TFlatRateRec& Rec) {
  // The record is prepared before the search. If none is found, or the stored one is not live, the
  // caller gets zeros with the id and relNo filled in, which WriteFlatRateRec can store under the
  // right key.
  Rec.Fill(0);
  Rec.SetText(FlatRateLayout.Field("id"), Key.substr(0, 11));
  Rec.SetText(FlatRateLayout.Field("relNo"), Key.size() > 11 ? Key.substr(11, 4) : std::string_view{});
  // The key is taken from the first bytes of the record, so id and relNo must stay at the front of
  // the layout.
  std::string key(reinterpret_cast<const char*>(Rec.data()), kFlatRateKeyLen);
  std::int32_t recNo = 0;
  FindExactKey(E.FlatRateIndex, recNo, key);
  if (!OpOk) return;
  // Read into a separate record, so that one that is not live does not overwrite the prepared Rec.
  TFlatRateRec stored;
  ReadRecord(E.FlatRateFile, recNo, stored.data());
  if (RecordLive) Rec = stored;
}

void ReadFlatRateRecOf(TEdition& E, const TEmployeeRec& Emp, TFlatRateRec& Rec) {
  ReadFlatRateRec(E, std::string(Emp.Raw(kId)) + std::string(Emp.Raw(kRelNo)), Rec);
}

void WriteFlatRateRec(TEdition& E, const TFlatRateRec& Rec) {
  std::string key(reinterpret_cast<const char*>(Rec.data()), kFlatRateKeyLen);
  std::int32_t recNo = 0;
  FindExactKey(E.FlatRateIndex, recNo, key);
  if (OpOk) {
    TFlatRateRec old;
    // The old content is not used; the locked read comes before the overwrite.
    ReadRecordLocked(E.FlatRateFile, recNo, old.data());
    WriteRecord(E.FlatRateFile, recNo, Rec.data());
    return;
  }
  // The record is stored before its key, because the index entry needs the record number.
  StoreNewRecord(E.FlatRateFile, recNo, Rec.data());
  InsertKey(E.FlatRateIndex, recNo, key);
}

// --- Periods ------------------------------------------------------------------------------

void FlatRateMonths(const TFirmRec& Firm, bool (&Months)[13]) {
  std::fill(std::begin(Months), std::end(Months), false);
  const std::int16_t m0 = TextToInt16(Firm.Stored("adoformtol"));
  if (IsAtal(Firm.Get("adoforma")))
    for (int m = std::max<int>(m0, 1); m <= 12; ++m) Months[m] = true;
  if (IsAtal(Firm.Get("eadoforma")))
    for (int m = 1; m < m0 && m <= 12; ++m) Months[m] = true;
}

void QuarterStartMonth(const TEdition& E, std::string_view Period, std::int16_t& First, std::int16_t& Last) {
  // For a period in May the search steps back from 5 to 4, the first month of its quarter. If
  // adoforma is "ATAL" from month 5, First is raised to 5 again.
  Last = PeriodMonth(Period);
  First = Last;
  while (First > 1 && First % 3 != 1) --First;
  const std::int16_t m0 = std::max<std::int16_t>(TextToInt16(E.FirmData.Stored("adoformtol")), 1);
  if (IsAtal(E.FirmData.Get("adoforma")) && First < m0) First = m0;
}

bool FlatRateDateRange(const TEdition& E, std::string& From, std::string& To) {
  From.clear();
  To.clear();
  const std::int16_t m0 = TextToInt16(E.FirmData.Stored("adoformtol"));
  if (IsAtal(E.FirmData.Get("adoforma"))) {
    To = std::string(kYearText) + "1231";
    From = m0 < 2 ? std::string(kYearText) + "0101" : MonthStart(m0);
  } else if (IsAtal(E.FirmData.Get("eadoforma"))) {
    From = std::string(kYearText) + "0101";
    // If the earlier regime has no month in this year, To stays empty and the final comparison
    // gives false. With adoformtol "04" the range ends on March 31.
    if (m0 >= 2) To = MonthEnd(std::min<int>(m0 - 1, 12));
  } else {
    return false;
  }
  const std::string start(E.FirmData.Stored("tevkezd"));
  if (start > From) From = start;
  return To > From;
}

// Month chooses between chains separated by a gap. With January to March and then June onwards,
// "2505" keeps the first chain and "2507" moves on to the second.
bool ContinuousPeriodOf(TEdition& E, const TEmployeeRec& Rec, std::string_view Month, std::string& From,
                        std::string& To) {
  const TRelTest test = [&E](std::string_view rel) { return PassesFlatRateListA(E, rel); };
  std::set<std::string> candidates;
  // A record of type "00" stands for the master itself, so its dates are taken from Rec as passed
  // in; for other types the master is read from the file.
  if (Rec.Raw(kType) == "00") {
    if (test(Rec.Raw(kRel))) candidates.insert(Candidate(Rec));
  } else {
    TEmployeeRec master;
    if (FindMaster(E, Rec.Raw(kId), master) && test(master.Raw(kRel))) candidates.insert(Candidate(master));
  }
  AddPeriodCandidates(E, Rec.Raw(kId), test, candidates);
  return WalkChain(candidates, Month, From, To);
}

bool ContinuousListBPeriodById(TEdition& E, std::string_view Id, std::string& From, std::string& To) {
  return ChainById(E, Id, [&E](std::string_view rel) { return PassesFlatRateListB(E, rel); }, From, To);
}

bool ContinuousSoleTraderPeriodById(TEdition& E, std::string_view Id, std::string& From, std::string& To) {
  return ChainById(E, Id, [](std::string_view rel) { return IsSoleTraderRelation(rel); }, From, To);
}

// With tevbef 20250815, March, June and August give true and September false, as long as tevkezd
// is not later than these months.
bool IsQuarterlyReportMonth(const TEdition& E, std::int16_t M) {
  if (M < 1 || M > 12) return false;
  const std::string_view start = E.FirmData.Stored("tevkezd"), end = E.FirmData.Stored("tevbef");
  if (start.substr(0, 4) > kYearText) return false;
  if (end > kNoDate && end.substr(0, 4) < kYearText) return false;
  bool result = M % 3 == 0;
  if (start.substr(0, 4) == kYearText && M < TextToInt16(start.substr(4, 2))) result = false;
  if (end.substr(0, 4) == kYearText) {
    const std::int16_t endMonth = TextToInt16(end.substr(4, 2));
    // The closing month is set last, so it counts as a report month even if it does not end a
    // quarter.
    if (M == endMonth) result = true;
    if (M > endMonth) result = false;
  }
  return result;
}

bool IsQuarterlyReportPeriod(const TEdition& E, std::string_view Period) {
  return IsQuarterlyReportMonth(E, PeriodMonth(Period));
}

// M itself may be the answer, and values below 1 start from January. When no report month is left,
// the result is 12.
std::int16_t NextReportMonth(const TEdition& E, std::int16_t M) {
  for (std::int16_t m = std::max<std::int16_t>(M, 1); m <= 12; ++m)
    if (IsQuarterlyReportMonth(E, m)) return m;
  return 12;
}

std::int16_t NextReportMonthOfPeriod(const TEdition& E, std::string_view Period) {
  return NextReportMonth(E, PeriodMonth(Period));
}

// Builds the chain from list A codes and lets the period's month choose a later chain, while
// IsAtalReportMonthById takes all sole trader codes and no month.
bool IsAtalReportMonth(TEdition& E, const TEmployeeRec& Rec, std::string_view Period) {
  std::string from, to;
  const bool found = ContinuousPeriodOf(E, Rec, Period.substr(0, 4), from, to);
  return ReportMonthByChain(E, Rec, Period, found, from, to);
}

bool IsAtalReportMonthById(TEdition& E, const TEmployeeRec& Rec, std::string_view Period) {
  std::string from, to;
  const bool found = ContinuousSoleTraderPeriodById(E, Rec.Raw(kId), from, to);
  return ReportMonthByChain(E, Rec, Period, found, from, to);
}

}  // namespace Year2025
