/*
 * Condenses an employee relationship's payroll cards into one yearly record of twelve month slots.
 * BuildEarningsCodeLists first sorts the pay-item codes into lists; RebuildYearEarnings then walks
 * the cards, and AddCard files each item into the slots of the lists that hold its code. When the
 * cards are done, the days of employment and absence are filled in and the hours converted, and
 * the record replaces the stored one. The record engine reports through the shared flags OpOk and
 * RecordLive, so they must be read before another file call changes them.
 */
#include "payroll/year2025/earnings.h"

#include <cmath>
#include <cstdio>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/monthcalc.h"
#include "payroll/year2025/paycard.h"
#include "payroll/year2025/periodcalc.h"
#include "payroll/year2025/wagerules.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"

namespace Year2025 {
namespace {

// The list chosen by the item's type, or by group and further kind for the
// types the table does not name; -1 for none.
int ListOfType(int type, int group, int further) {
  // A type named here wins over the group: type 4 in group 1 goes to list 5, not 1. Lists 0, 3 and
  // 4 do not come from here but from the item's flag and unit.
  switch (type) {
    case 1: return 1;
    case 49: return 2;
    case 4: return 5;
    case 29: return 6;
    case 2: return 7;
    case 30: return 8;
    case 42: return 9;
    case 41: case 58: return 10;
    case 46: return 11;
    case 45: return 12;
    case 43: return 13;
    case 50: case 59: case 60: case 61: case 62: case 63: return 14;
    default: break;
  }
  // An unnamed type 7 in group 1 goes to list 1 with further kind 3 and to list 2 with further
  // kind 0.
  if (group == 1) return further != 0 ? 1 : 2;
  return -1;
}

// The month of characters 3-4 of a "YYMM" text: 1..12, or 0 when they are
// not two digits of a month.
int MonthOfPeriodText(std::string_view p) {
  if (p.size() < 4 || p[2] < '0' || p[2] > '9' || p[3] < '0' || p[3] > '9') return 0;
  const int m = (p[2] - '0') * 10 + (p[3] - '0');
  return m >= 1 && m <= 12 ? m : 0;
}

// The leading zero matters, since the dates built from it are compared as text.
std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

void AddDoubleAt(unsigned char* rec, std::size_t ofs, double v) { PutDouble(rec, ofs, GetDouble(rec, ofs) + v); }
// A negative count works through unsigned wrap-around: 5 plus -2 is 5 + 65534 = 65539, which is 3
// in 16 bits.
void AddCountAt(unsigned char* rec, std::size_t ofs, std::int32_t v) {
  PutUInt16(rec, ofs, static_cast<std::uint16_t>(GetUInt16(rec, ofs) + static_cast<std::uint16_t>(v)));
}

// The Sunday hours are left out because the record keeps them decimal.
constexpr const char* kHoursMinutesFields[] = {"hours",      "timeWageHours", "perfHours",
                                               "overtimeHours", "restDayHours", "nightHours",
                                               "shiftHours", "onCallHours",   "standbyHours"};

// Files one used card into its month's slot.
void AddCard(const TPayCardRec& card, int m, const TEarningsCodeLists& lists, unsigned char* rec) {
  const unsigned char* c = card.data();
  const bool reversal = IsReversalCard(card);
  const char wageType = static_cast<char>(c[kCardWageTypeAt]);
  const bool performanceCard = wageType == '2' || wageType == '4';
  auto at = [m](std::string_view f) { return EarningsMonthOfs(m, f); };

  AddDoubleAt(rec, at("hours"), ApplyReversalSign(reversal, GetDouble(c, kCardHoursAt)));
  // Totals of this one card for the Sunday-day estimate at the end: Sunday hours, wage hours and
  // Sunday days already counted.
  double s13 = 0, s3 = 0;
  std::int32_t d = 0;
  const int used = CardItemsInUse(card);
  for (int i = 1; i <= used; ++i) {
    const std::size_t item = CardItemOfs(i);
    const std::string_view code(reinterpret_cast<const char*>(c + item), 3);
    // Days stay unsigned here, as they are later compared with the hours as stored.
    const double days = GetDouble(c, item + 3);
    const double hours = ApplyReversalSign(reversal, GetDouble(c, item + 11));
    const double amount = ApplyReversalSign(reversal, GetDouble(c, item + 19));
    auto in = [&](int list) { return IsInCodeList(lists[list], code); };
    const bool hoursCount = in(3);

    // The list tests are independent of each other, so one item can add to several fields, such as
    // earnings and overtime.
    if (in(0)) AddDoubleAt(rec, at("earnings"), amount);
    if (in(1) || in(2)) {
      // On a performance card the amount follows the item's list, but the hours of both lists go
      // to perfHours. On other cards both lists count as time wage.
      if (performanceCard) {
        AddDoubleAt(rec, at(in(2) ? "perfWage" : "timeWage"), amount);
        if (hoursCount) {
          AddDoubleAt(rec, at("perfHours"), hours);
          s3 += hours;
        }
      } else {
        AddDoubleAt(rec, at("timeWage"), amount);
        if (hoursCount) {
          AddDoubleAt(rec, at("timeWageHours"), hours);
          s3 += hours;
        }
      }
    }
    if (in(7)) {
      AddDoubleAt(rec, at("overtime"), amount);
      if (hoursCount) AddDoubleAt(rec, at("overtimeHours"), hours);
    }
    // Unlike list 7, this list adds its amount without hours; list 6 stands in the same way beside
    // list 8.
    if (in(5)) AddDoubleAt(rec, at("overtime"), amount);
    if (in(6)) AddDoubleAt(rec, at("restDay"), amount);
    if (in(8)) {
      AddDoubleAt(rec, at("restDay"), amount);
      if (hoursCount) AddDoubleAt(rec, at("restDayHours"), hours);
    }
    const struct {
      int list;
      const char* amountField;
      const char* hoursField;
    } supplements[] = {{9, "night", "nightHours"},
                       {10, "shift", "shiftHours"},
                       {11, "onCall", "onCallHours"},
                       {12, "standby", "standbyHours"}};
    for (const auto& s : supplements)
      if (in(s.list)) {
        AddDoubleAt(rec, at(s.amountField), amount);
        if (hoursCount) AddDoubleAt(rec, at(s.hoursField), hours);
      }
    if (in(13)) {
      AddDoubleAt(rec, at("sunday"), amount);
      if (hoursCount) {
        AddDoubleAt(rec, at("sundayHours"), hours);
        s13 += hours;
      }
      // Days count as stored; a reversal card takes back the days of the
      // card it cancels.
      if (in(4) && days != GetDouble(c, item + 11)) {
        // The test above takes the stored hours, since on a reversal card the signed ones would be
        // -8 beside 8 days and never match. A value of 2.5 days counts as 2.
        const std::int32_t whole = static_cast<std::int32_t>(std::trunc(days));
        const std::int32_t signedDays = reversal ? -whole : whole;
        AddCountAt(rec, at("sundayDays"), signedDays);
        d += signedDays;
      }
    }
    if (in(14)) AddDoubleAt(rec, at("lumpSums"), amount);
  }
  const std::int16_t dayCount = GetInt16(c, kCardDayCountAt);
  // Estimates the Sunday days when no item gave them. With 12 Sunday hours, 160 wage hours and 20
  // days, a day has 8 hours and 12 / 8 = 1.5 becomes 2 days. Without wage hours nothing is added.
  if (s13 != 0 && d == 0 && dayCount > 0) {
    const double h = s3 / dayCount;
    if (h != 0) {
      const double q = std::fabs(s13) / std::fabs(h);
      std::int32_t days = static_cast<std::int32_t>(std::trunc(q));
      if (q - days > 0) ++days;
      AddCountAt(rec, at("sundayDays"), reversal ? -days : days);
    }
  }
}

}  // namespace

bool IsInCodeList(std::string_view list, std::string_view code) {
  if (code.size() != 3) return false;
  // Steps from entry to entry, three characters and a blank, so a match cannot straddle two codes
  // as it could in a plain text search.
  for (std::size_t at = 0; at + 3 <= list.size(); at += 4)
    if (list.substr(at, 3) == code) return true;
  return false;
}

void BuildEarningsCodeLists(const TEdition& E, TEarningsCodeLists& lists) {
  for (std::string& l : lists) l.clear();
  for (int code = 1; code <= 999; ++code) {
    if (!E.PayItemTable.Has(code)) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%03d", code);
    TPayItemRec item;
    if (!GetEarningsItem(E, text, item)) continue;
    const std::string entry = std::string(text) + " ";
    const unsigned char* p = item.data();
    const int unit = GetInt16(p, Payroll::kPayUnit.Ofs);
    if (p[Payroll::PayFlagOfs(5)] == 1) lists[0] += entry;
    // An item of unit 2 enters both lists, one of unit 1 just list 3.
    if (unit == 1 || unit == 2) lists[3] += entry;
    if (unit == 2) lists[4] += entry;
    const int list = ListOfType(GetInt16(p, Payroll::kPayType.Ofs), GetInt16(p, Payroll::kPayGroup.Ofs),
                                GetInt16(p, Payroll::kPayFurther.Ofs));
    if (list >= 0) lists[static_cast<std::size_t>(list)] += entry;
  }
}

std::int16_t AbsenceDaysInInterval(TEdition& E, const TEmployeeRec& employee, std::string_view from,
                                   std::string_view to) {
  const std::string id(employee.Raw(EmployeeLayout.Field("id")));
  std::int32_t total = 0;
  TAbsenceRec rec;
  std::string key = id;
  std::int32_t recNo = 0;
  // Starts at the first key not below the id; the walk ends when a key no longer begins with it.
  FindKeyOrNext(E.AbsenceIndex, recNo, key);
  while (OpOk && key.compare(0, id.size(), id) == 0) {
    ReadRecord(E.AbsenceFile, recNo, rec.data());
    if (RecordLive && rec.Raw(AbsenceLayout.Field("id")) == id) {
      const std::string_view start = rec.Raw(AbsenceLayout.Field("from"));
      const std::string_view end = rec.Raw(AbsenceLayout.Field("to"));
      const std::int16_t code = TextToInt16(rec.Raw(AbsenceLayout.Field("code")));
      if (start <= to && end >= from && !(code >= 1 && code <= 8)) {
        std::string a, b;
        // Both ends count: an absence from 28 January to 3 February gives January 31 - 28 + 1 = 4
        // days. Records that overlap each add their days.
        if (IntersectDateRanges(start, end, from, to, a, b)) total += DaysBetween(b, a) + 1;
      }
    }
    MoveToNextKey(E.AbsenceIndex, recNo, key);
  }
  return static_cast<std::int16_t>(total);
}

void RebuildYearEarnings(TEdition& E, const TEmployeeRec& employee, std::string_view period,
                         const TEarningsCodeLists& lists) {
  const int periodMonth = period.size() == 4 ? MonthOfPeriodText(period) : 0;
  // Leaves before any file is touched, so a bad period cannot delete a stored summary.
  if (periodMonth == 0) return;

  TYearEarningsRec out;
  unsigned char* rec = out.data();
  const std::string id(employee.Raw(EmployeeLayout.Field("id")));
  const std::string_view relNo = employee.Raw(EmployeeLayout.Field("relNo"));
  PutText(rec, YearEarningsLayout.Field("id"), id);
  PutText(rec, YearEarningsLayout.Field("name"), employee.Raw(EmployeeLayout.Field("name")));
  PutText(rec, YearEarningsLayout.Field("relNo"), relNo);
  PutText(rec, YearEarningsLayout.Field("year"), kYearText);
  bool found = false;

  TPayCardRec card;
  std::string key = id;
  std::int32_t recNo = 0;
  FindKeyOrNext(E.PayCardIndex, recNo, key);
  // AbsenceDaysInInterval runs its own walk and changes OpOk, so it is called after this loop and
  // not inside it.
  while (OpOk && key.compare(0, id.size(), id) == 0) {
    ReadRecord(E.PayCardFile, recNo, card.data());
    const std::string_view month = card.Raw(kCardMonthField);
    const std::string_view rel = card.Raw(kCardRelCodeField);
    const int m = MonthOfPeriodText(month);
    if (RecordLive && card.Raw(kCardRelNoField) == relNo &&
        (IsEmploymentRelation(rel) || IsEkhoEmployment(rel, card.Raw(kCardQualField))) &&
        month.substr(0, 2) == period.substr(0, 2) && month <= period && m != 0) {
      // Set even for a card without items, so such a card still keeps the record in being.
      found = true;
      AddCard(card, m, lists, rec);
    }
    MoveToNextKey(E.PayCardIndex, recNo, key);
  }

  if (found) {
    const std::string_view entry = employee.Raw(EmployeeLayout.Field("entryDate"));
    const std::string_view leaving = employee.Raw(EmployeeLayout.Field("leavingDate"));
    // Months without a card get their days too; those after the period stay as they were.
    for (int m = 1; m <= periodMonth; ++m) {
      const std::string first = std::string(kYearText) + TwoDigits(m) + "01";
      const std::string last = std::string(kYearText) + TwoDigits(m) + TwoDigits(DaysInMonth(first));
      std::string a, b;
      std::int32_t employed = 0;
      if (IntersectDateRanges(first, last, entry, leaving, a, b)) employed = DaysBetween(b, a) + 1;
      PutInt16(rec, EarningsMonthOfs(m, "daysEmployed"), static_cast<std::int16_t>(employed));
      PutInt16(rec, EarningsMonthOfs(m, "daysAbsent"), AbsenceDaysInInterval(E, employee, first, last));
      for (const char* f : kHoursMinutesFields) {
        const std::size_t ofs = EarningsMonthOfs(m, f);
        // Converted once the sums are complete, because hours.minutes do not add up: 7.5 + 7.5
        // gives 15, but 7.30 + 7.30 would give 14.60.
        PutDouble(rec, ofs, RoundDecimals(DecimalToHoursMinutes(GetDouble(rec, ofs)), 2));
      }
    }
  }

  // Store by id + relationship number.
  std::string ekey = id + std::string(relNo);
  std::int32_t at = 0;
  FindExactKey(E.YearEarningsIndex, at, ekey);
  if (OpOk) {
    if (found) {
      SetRecordLock(E.YearEarningsFile, at, 0);
      WriteRecord(E.YearEarningsFile, at, rec);
    } else {
      DeleteRecord(E.YearEarningsFile, at);
      RemoveKey(E.YearEarningsIndex, at, ekey);
    }
  } else if (found) {
    // Stored before the key is inserted, since the key needs the record number this call puts into
    // at.
    StoreNewRecord(E.YearEarningsFile, at, rec);
    // Built afresh so that the new key does not depend on what the failed lookup left in ekey.
    ekey = id + std::string(relNo);
    InsertKey(E.YearEarningsIndex, at, ekey);
  }
  FlushDataFile(E.YearEarningsFile);
  FlushIndexFile(E.YearEarningsIndex);
}

}  // namespace Year2025
