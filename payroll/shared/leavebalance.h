// The annual leave balance of one employment relationship: the year's leave
// and sick leave in days and in hours, what has been used and what is left.
// One implementation for both editions: AnnualLeaveBalance below is a
// template over the edition's traits (those of the span builders,
// subrel_build.h, and the ones listed there), the steps it is made of are
// plain functions.
//
// Days come from the record: the leave due for the year (ProRataAnnualLeave
// over its entitlement words) plus the days carried over, the fifteen days
// prorated by the entry date, and the used days. Hours follow the weekly
// hours of the relationship's sub-relationships within the leave year: the
// year's leave days are shared out over the runs of equal weekly hours by
// their days, and each run's days are worth its hours per day. Weekly hours
// and the carried-over hours are stored as hours.minutes (20.30 is twenty
// and a half hours) and are converted before they are used. Hours taken are
// the leave items booked on the relationship's pay cards, negated on
// reversal cards. The number of runs has no fixed limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/rectable.h"
#include "core/recfield.h"
#include "payroll/shared/annualleave.h"
#include "payroll/shared/cardsums.h"
#include "payroll/shared/payitems.h"
#include "payroll/shared/subrel_build.h"
#include "recfile/engine_faults.h"

namespace Payroll {

struct TLeaveBalanceRec {
  std::int16_t LeaveDays = 0;           // leave days of the year plus the carried-over days
  std::int16_t SickLeaveDays = 0;       // sick-leave days of the year
  std::int16_t LeaveDaysTaken = 0;
  std::int16_t SickLeaveDaysTaken = 0;
  std::int16_t LeaveDaysLeft = 0;       // LeaveDays - LeaveDaysTaken
  std::int16_t SickLeaveDaysLeft = 0;   // SickLeaveDays - SickLeaveDaysTaken
  double LeaveHours = 0;                // leave of the year in hours
  double SickLeaveHours = 0;
  double LeaveHoursTaken = 0;           // leave hours booked on pay cards
  double SickLeaveHoursTaken = 0;
  double LeaveHoursLeft = 0;            // LeaveHours - LeaveHoursTaken
  double SickLeaveHoursLeft = 0;
};

// The leave fields of an edition's employee record: 16-bit words but for
// the carried-over hours (a double).
struct TLeaveFields {
  std::size_t CarriedDaysAt;
  std::size_t EntitlementAt;  // words 1-5, one after the other
  std::size_t UsedLeaveAt;
  std::size_t SickDaysAt;     // sick-leave days of the year
  std::size_t UsedSickAt;
  std::size_t CarriedHoursAt; // hours.minutes
  std::size_t AdditionalDaysAt;  // entitlement word 6
};

// A run of spans of equal weekly hours within the leave year.
struct TLeaveSegment {
  std::string From, To;  // both days included
  double WeeklyHours = 0;  // hours.minutes; a span of 0 hours counts as 40
};

// The segments of a span list in its order: spans cut to the year (an open
// end or an end after it takes the year's end, a start before it the year's
// start), spans then ending before they start skipped; a span starts a new
// segment when its weekly hours differ from the last segment's, else it
// extends that segment to its end.
std::vector<TLeaveSegment> LeaveSegments(const TRecordTable& spans, const TLeaveYear& year);

// Shares `baseDays` and `sickYearDays` out over the segments by their days
// (rounded to 2 decimals, the last segment taking what rounding left) and
// adds their hours (hours per day = decimal weekly hours / 5) to
// LeaveHours and SickLeaveHours. The first segment also gets the carried
// hours (hours.minutes) when above 0, else the carried days at its hours
// per day. No segment adds nothing.
void AddSegmentHours(const std::vector<TLeaveSegment>& segments, double baseDays, double sickYearDays,
                     std::int16_t carriedDays, double carriedHoursHm, TLeaveBalanceRec& result);

// Adds one card's leave items (pay-item types 5, 11, 34) to LeaveHoursTaken
// and its sick-leave items (type 9) to SickLeaveHoursTaken: the second value
// of each of the 40 slots whose code is an earnings item, signed.
void AddCardLeaveHours(const TPayItemTable& items, const TCardView& card, TLeaveBalanceRec& result);

// The four "left" fields.
void SetLeaveLeft(TLeaveBalanceRec& result);

// The balance of the relationship of `rec` (a master or period record of
// the edition): result is cleared first. False when the record engine
// reported a fault meanwhile (a damaged index of the periods, absences or
// pay cards, a failed read): the balance is then not to be used, since a
// walk that stopped on the fault saw only part of the records. The edition's employee, period,
// absence and pay-card files must be open and its earnings items loaded.
// A relationship without spans gets no leave hours; its days and the hours
// taken are still filled. T adds to the span-builder traits:
//   static constexpr TLeaveFields LeaveFields;
//   static const TLeaveYear& LeaveYear();  static const TCardTraits& Cards();
//   static TDataFile& AbsenceFile(Edition&); static TIndexFile& AbsenceIndex(Edition&);
//   static TDataFile& PayCardFile(Edition&); static TIndexFile& PayCardIndex(Edition&);
//   static const TPayItemTable& PayItems(const Edition&);
template <class T>
bool AnnualLeaveBalance(typename T::Edition& ed, const typename T::Rec& rec, TLeaveBalanceRec& result) {
  const TEngineFaultWatch faults;
  result = TLeaveBalanceRec{};
  const unsigned char* r = rec.data();
  const TLeaveFields& f = T::LeaveFields;
  const TLeaveYear& year = T::LeaveYear();
  TLeaveEntitlementRec leave;
  for (std::size_t i = 0; i < 5; ++i) leave.Words[i] = GetInt16(r, f.EntitlementAt + 2 * i);
  leave.Words[5] = GetInt16(r, f.AdditionalDaysAt);
  const std::string_view id = RawText(r, kRecId), rel = RawText(r, kRecRelationCode),
                         qual = RawText(r, kRecQualityCode), entry = RawText(r, kRecEntryDate);
  const std::int16_t base = ProRataAnnualLeave(year, T::AbsenceFile(ed), T::AbsenceIndex(ed), id, rel, qual, entry,
                                               RawText(r, kRecLeavingDate), leave);
  const std::int16_t carriedDays = GetInt16(r, f.CarriedDaysAt);
  result.LeaveDays = static_cast<std::int16_t>(base + carriedDays);
  result.SickLeaveDays = ProRataFifteenDays(year, rel, qual, entry);
  result.LeaveDaysTaken = GetInt16(r, f.UsedLeaveAt);
  result.SickLeaveDaysTaken = GetInt16(r, f.UsedSickAt);

  TRecordTable spans;
  const bool spansWhole = BuildSubRelationships<T>(ed, std::string(id) + std::string(RawText(r, T::RelNumber)), spans);
  AddSegmentHours(LeaveSegments(spans, year), base, GetInt16(r, f.SickDaysAt), carriedDays,
                  GetDouble(r, f.CarriedHoursAt), result);
  ReleaseRecordTable(spans);

  const bool savedOpOk = OpOk;
  const bool cardsWhole =
      ForEachCardOfRelationship(TCardWalk{T::Cards(), T::PayCardFile(ed), T::PayCardIndex(ed), r},
                                [&](const TCardView& card) { AddCardLeaveHours(T::PayItems(ed), card, result); });
  OpOk = savedOpOk;
  SetLeaveLeft(result);
  return spansWhole && cardsWhole && !faults.Moved();
}

}  // namespace Payroll
