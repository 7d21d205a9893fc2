// Annual leave: the yearly entitlement of one employment relationship, the
// part of it due for the days of the leave year the relationship covers, and
// the fifteen days prorated by the entry date. One implementation serves both
// payroll editions; what differs between their years is a TLeaveYear.
//
// Dates are "YYYYMMDD" texts; "00000000" or blanks mean no date or an open
// end. Codes are the texts of the employee master record: relationship code
// (2 characters), employment-quality code (3, a two-digit code keeps its
// trailing blank: "23 ").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/reclayout.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Payroll {

// Six signed 16-bit day counts: base days, age extra, children extra, youth
// extra, further days (prorated with 1-4), days added whole after the
// proration.
struct TLeaveEntitlementRec {
  std::array<std::int16_t, 6> Words{};
};

// The calendar year of an edition's leave rules.
struct TLeaveYear {
  std::int16_t Year;           // 2025
  std::string_view YearStart;  // "20250101"
  std::string_view YearEnd;    // "20251231"
  std::int16_t YearDays;       // 365
  // The 2024 rules give leave to the quality code "46 " whatever the
  // relationship: it is leave-eligible, its entitlement is left to the
  // caller's words 5 and 6, and it gets 10 of the fifteen days. (Its
  // proration still asks for an employment, EKHO or EFO relationship.)
  bool Quality46HasLeave;
};

// The fields of kinap.dat (100 bytes, key = id + from date) the leave rules
// read; both editions keep the same layout.
inline constexpr auto AbsenceLeaveLayout = LayoutFromWidths(
    100, {{"id", 11}, {"name", 30}, {"code", 2}, {"from", 8}, {"to", 8}, {"-", 40}, {"lock", 1}});
static_assert(AbsenceLeaveLayout.Valid() && AbsenceLeaveLayout.Field("code").Ofs == 41);
static_assert(AbsenceLeaveLayout.Field("from").Ofs == 43 && AbsenceLeaveLayout.Field("to").Ofs == 51);

// The extra days of the age reached in the leave year (25 -> 1 ... 45 -> 10,
// below 25 0).
std::int16_t LeaveAgeExtra(std::int16_t age);

// A date moved on by 0..12 months with its day digits kept: "20240831" + 6
// gives "20250231", a day that does not exist; it is only compared and
// counted (DaysBetween rolls it over into March).
std::string AddMonthsToDate(std::string_view date, std::int16_t months);

// Words 1-4 of Leave (words 5 and 6 are the caller's; no entry date clears
// all six, a relationship without leave clears 5 and 6). Quality "171" takes
// leaveBaseDays (the firm's setting) as its base.
void AnnualLeaveEntitlement(const TLeaveYear& year, std::int16_t leaveBaseDays, std::string_view BirthDate,
                            std::string_view RelCode, std::string_view QualCode, char Category, char Flag,
                            std::string_view EntryDate, std::string_view LeavingDate, std::int16_t Children,
                            std::int16_t DisabledChildren, TLeaveEntitlementRec& Leave);

// The leave days due for the year: words 1-5 prorated by the days of the year
// the relationship covers less the absences that do not count as time worked,
// rounded half away from zero, plus word 6. 0 for no entry date and for a
// relationship that is neither employment, EKHO employment nor EFO work.
//
// Walks the employee's absences through absenceIndex / absenceFile (kinap,
// opened by the caller) by the 11-character id; moves the index's search
// position and leaves OpOk as it found it. Codes 1-9, 11, 12, 14, 21, 72, 84
// count as time worked; code 30 from three months after its start; a
// child-care chain (22, 23, 76, each following the last day by day) from six
// months after its start, a chain with an open end running to the end of
// the window; every other code is deducted whole.
std::int16_t ProRataAnnualLeave(const TLeaveYear& year, TDataFile& absenceFile, TIndexFile& absenceIndex,
                                std::string_view EmployeeId, std::string_view RelCode, std::string_view QualCode,
                                std::string_view EntryDate, std::string_view LeavingDate,
                                const TLeaveEntitlementRec& Leave);

// 15 days prorated by the part of the year from the entry date, for
// employment and EKHO employment relationships (10 days for "46 " where the
// year says so); else 0.
std::int16_t ProRataFifteenDays(const TLeaveYear& year, std::string_view RelCode, std::string_view QualCode,
                                std::string_view EntryDate);

}  // namespace Payroll
