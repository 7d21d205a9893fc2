/*
 * Computes leave in two stages, run in this order: AnnualLeaveEntitlement fills the day-count
 * words, then ProRataAnnualLeave scales them by the share of the year covered, less deducted
 * absences. The second stage only reads the words. It walks the absence file through an index and
 * depends on the file engine's shared OpOk and RecordLive. ProRataFifteenDays stands apart: it
 * takes no words and no absences, and prorates by the entry date.
 */
#include "payroll/shared/annualleave.h"

#include <cstdio>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/shared/monthcalc.h"
#include "payroll/shared/relcodes.h"
#include "recfile/engine_status.h"

namespace Payroll {

namespace {

constexpr std::string_view kNoDate = "00000000";
constexpr std::string_view kQuality46 = "46 ";

struct TAgeStep {
  std::int16_t Age;
  std::int16_t Extra;
};
// The age reached in the leave year at least -> extra days.
constexpr std::array<TAgeStep, 10> LeaveYearAgeSteps = {
    {{25, 1}, {28, 2}, {31, 3}, {33, 4}, {35, 5}, {37, 6}, {39, 7}, {41, 8}, {43, 9}, {45, 10}}};

// Text order puts blanks below zeros, so both forms of a missing date fail.
bool HasDate(std::string_view d) { return d > kNoDate; }

// The age reached in the leave year by the year of birth; never negative.
std::int16_t AgeInYear(const TLeaveYear& year, std::string_view birthDate) {
  const std::int16_t born = TextToInt16(birthDate.substr(0, 4));
  return born > year.Year ? 0 : static_cast<std::int16_t>(year.Year - born);
}

bool IsLeaveEligible(const TLeaveYear& year, std::string_view rel, std::string_view qual) {
  return IsLeaveEligibleRelation(rel, qual) || (year.Quality46HasLeave && qual == kQuality46);
}

std::int16_t ChildrenExtra(std::int16_t children, std::int16_t disabled) {
  // Disabled children count in the total and again by themselves: one child and one disabled child
  // give 4 + 2 = 6.
  const int n = children + disabled;
  int extra = n == 0 ? 0 : n == 1 ? 2 : n == 2 ? 4 : 7;
  if (disabled > 0) extra += 2 * disabled;
  return static_cast<std::int16_t>(extra);
}

// The age and children extras are withheld from qualities 23 and 120 in
// category 4 or without the leave flag.
bool ExtrasWithheld(std::string_view qual, char category, char flag) {
  const std::int16_t q = TextToInt16(TrimBoth(qual));
  return (q == 23 || q == 120) && (category == '4' || flag != 'I');
}

// Days of [a1, b1] and [a2, b2] together, both ends counted; 0 when they do
// not meet. An open end takes the other range's end.
std::int32_t CommonDays(std::string_view a1, std::string_view b1, std::string_view a2, std::string_view b2) {
  std::string from, to;
  if (!IntersectDateRanges(a1, b1, a2, b2, from, to)) return 0;
  // A range still open after the intersection has no day count, so it gives 0; 30 January to 2
  // February gives 4.
  if (!HasDate(from) || !HasDate(to) || from > to) return 0;
  return DaysBetween(to, from) + 1;
}

}  // namespace

std::int16_t LeaveAgeExtra(std::int16_t age) {
  std::int16_t extra = 0;
  // The last step reached wins, so the table must ascend: 34 passes 25, 28, 31 and 33 and gets 4.
  for (const TAgeStep& s : LeaveYearAgeSteps)
    if (age >= s.Age) extra = s.Extra;
  return extra;
}

std::string AddMonthsToDate(std::string_view date, std::int16_t months) {
  int year = TextToInt16(date.substr(0, 4));
  // November plus 3 is 14, which becomes February of the next year; one such carry is enough for
  // up to 12 months. The clamped offset keeps substr from throwing on a short text.
  int month = TextToInt16(date.substr(std::min<std::size_t>(4, date.size()), 2)) + months;
  if (month > 12) {
    month -= 12;
    ++year;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d", year % 10000, month % 100);
  return std::string(buf, 6) + std::string(date.substr(std::min<std::size_t>(6, date.size()), 2));
}

void AnnualLeaveEntitlement(const TLeaveYear& year, std::int16_t leaveBaseDays, std::string_view BirthDate,
                            std::string_view RelCode, std::string_view QualCode, char Category, char Flag,
                            std::string_view EntryDate, std::string_view LeavingDate, std::int16_t Children,
                            std::int16_t DisabledChildren, TLeaveEntitlementRec& Leave) {
  for (int i = 0; i < 4; ++i) Leave.Words[i] = 0;
  if (EntryDate <= kNoDate) {
    Leave.Words.fill(0);
    return;
  }
  if (!IsLeaveEligible(year, RelCode, QualCode)) {
    Leave.Words[4] = Leave.Words[5] = 0;
    return;
  }
  const std::int16_t age = AgeInYear(year, BirthDate);
  const bool withheld = ExtrasWithheld(QualCode, Category, Flag);
  const std::int16_t ageExtra = withheld ? 0 : LeaveAgeExtra(age);
  const std::int16_t childExtra = withheld ? 0 : ChildrenExtra(Children, DisabledChildren);
  // Age goes by the year of birth alone, so someone born in 2007 is young through all of 2025.
  const bool young = age <= 18;
  const bool category2 = Category == '2' && Flag != 'I';

  // This quality gets base days only; words 2 to 4 stay 0. The branches split on 1 September 2023:
  // entry from that day on, leaving before it, or a relationship running across it, where both
  // youth and category count.
  if (QualCode == "120") {
    if (EntryDate >= "20230901")
      Leave.Words[0] = category2 ? 45 : 30;
    else if (HasDate(LeavingDate) && LeavingDate < "20230901")
      Leave.Words[0] = young ? 45 : 30;
    else if (category2)
      Leave.Words[0] = young ? 45 : 35;
    else
      Leave.Words[0] = young ? 40 : 30;
  } else if (QualCode == "171") {
    Leave.Words[0] = leaveBaseDays;
    Leave.Words[2] = childExtra;
  } else if (year.Quality46HasLeave && QualCode == kQuality46) {
    // Words 5 and 6 alone, as the caller keeps them.
  } else {
    // At 40 with two children, none disabled and no extras withheld, the words add up to 20 + 7 +
    // 4 = 31.
    Leave.Words[0] = 20;
    Leave.Words[1] = ageExtra;
    Leave.Words[2] = childExtra;
    Leave.Words[3] = (QualCode == "23 " || !young) ? 0 : 5;
  }
}

std::int16_t ProRataAnnualLeave(const TLeaveYear& year, TDataFile& absenceFile, TIndexFile& absenceIndex,
                                std::string_view EmployeeId, std::string_view RelCode, std::string_view QualCode,
                                std::string_view EntryDate, std::string_view LeavingDate,
                                const TLeaveEntitlementRec& Leave) {
  if (EntryDate <= kNoDate) return 0;
  if (!IsEmploymentRelation(RelCode) && !IsEkhoEmployment(RelCode, QualCode) &&
      !IsEfoWork(RelCode, QualCode))
    return 0;
  const std::string from(EntryDate > year.YearStart ? EntryDate : year.YearStart);
  const std::string to(HasDate(LeavingDate) && LeavingDate < year.YearEnd ? LeavingDate : year.YearEnd);
  if (from > to) return 0;

  std::int32_t reserveDays = 0, childCareDays = 0, excludedDays = 0;
  bool chainOpen = false;
  std::string chainStart, chainEnd;
  auto closeChain = [&] {
    if (!chainOpen) return;
    // An open end runs the chain to the end of the window.
    const std::string end = HasDate(chainEnd) ? chainEnd : to;
    // The first six months are not deducted: a chain from "20250110" is deducted from "20250710"
    // on, and one that ended earlier not at all.
    if (chainStart <= end) childCareDays += CommonDays(from, to, AddMonthsToDate(chainStart, 6), end);
    chainOpen = false;
  };

  std::string id(EmployeeId.substr(0, 11));
  // Padding to the full id width keeps a shorter id from matching a longer one that begins with
  // it.
  id.resize(11, ' ');
  // The walk can end by OpOk turning false, so the caller's value is kept here and put back after
  // the loop.
  const bool savedOpOk = OpOk;
  std::string key = id;
  std::int32_t recNo = 0;
  // Keys are id plus from date, so the absences come in date order, which the chain test below
  // relies on.
  FindKeyOrNext(absenceIndex, recNo, key);
  std::array<unsigned char, AbsenceLeaveLayout.RecLen> absence{};
  const TField fCode = AbsenceLeaveLayout.Field("code"), fFrom = AbsenceLeaveLayout.Field("from"),
               fTo = AbsenceLeaveLayout.Field("to");
  auto text = [&](TField f) { return std::string(reinterpret_cast<const char*>(absence.data()) + f.Ofs, f.Len); };
  while (OpOk && key.compare(0, 11, id) == 0) {
    ReadRecord(absenceFile, recNo, absence.data());
    if (RecordLive) {
      const std::int16_t n = TextToInt16(text(fCode));
      const std::string aFrom = text(fFrom), aTo = text(fTo);
      const bool worked = (n >= 1 && n <= 9) || n == 11 || n == 12 || n == 14 || n == 21 || n == 72 || n == 84;
      if (worked) {
        // counts as time worked for leave
      } else if (n == 30) {
        reserveDays += CommonDays(from, to, AddMonthsToDate(aFrom, 3), aTo);
      } else if (n == 22 || n == 23 || n == 76) {
        // Code 22 ending "20250331" and code 23 starting "20250401" form one chain, with the six
        // months counted from the first start; a gap or an open end before the next record starts
        // a new chain.
        if (chainOpen && HasDate(chainEnd) && aFrom == AddDays(chainEnd, 1)) {
          chainEnd = aTo;
        } else {
          closeChain();
          chainOpen = true;
          chainStart = aFrom;
          chainEnd = aTo;
        }
      } else {
        excludedDays += CommonDays(from, to, aFrom, aTo);
      }
    }
    MoveToNextKey(absenceIndex, recNo, key);
  }
  // The last chain is still open when the records run out; its days would be missing without this
  // call.
  closeChain();
  OpOk = savedOpOk;

  const std::int32_t excluded = reserveDays + childCareDays + excludedDays;
  const std::int32_t windowDays = DaysBetween(to, from) + 1;
  const int sum = Leave.Words[0] + Leave.Words[1] + Leave.Words[2] + Leave.Words[3] + Leave.Words[4];
  // With 30 days in words 1 to 5 and 73 of 365 days excluded, the share is 0.8 and the result 24,
  // before word 6.
  const double share = static_cast<double>(windowDays - excluded) / year.YearDays;
  return static_cast<std::int16_t>(RoundDecimals(sum * share, 0) + Leave.Words[5]);
}

std::int16_t ProRataFifteenDays(const TLeaveYear& year, std::string_view RelCode, std::string_view QualCode,
                                std::string_view EntryDate) {
  if (EntryDate <= kNoDate) return 0;
  int days = 0;
  // Tested before the relationship, so this quality needs no particular one.
  if (year.Quality46HasLeave && QualCode == kQuality46)
    days = 10;
  else if (IsEmploymentRelation(RelCode) || IsEkhoEmployment(RelCode, QualCode))
    days = 15;
  else
    return 0;
  const std::string from(EntryDate > year.YearStart ? EntryDate : year.YearStart);
  if (from > year.YearEnd) return 0;
  // Entry on "20250701" leaves 184 days: 15 * 184 / 365 = 7.56, rounded to 8.
  const std::int32_t n = DaysBetween(year.YearEnd, from) + 1;
  return static_cast<std::int16_t>(RoundDecimals(static_cast<double>(days) * n / year.YearDays, 0));
}

}  // namespace Payroll
