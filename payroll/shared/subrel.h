// Sub-relationships: the spans of one employment relationship within which
// the relationship code, quality code, weekly hours, allowance code and
// pension kind stay the same, kept in TRecordTable span lists. Shared by both
// editions; each edition object owns its RelationshipSpanTable.
//
// Span lists hold TSubRelationshipRec items (a plain fixed record, copied
// whole into and out of the table) and start with room for 99 items
// (InitSpanList); the table grows by its own step. Positions are 1-based.
//
// Dates are "YYYYMMDD" texts compared as texts; a to date of "00000000" or
// blanks is open. D+1 / D-1 are AddDays by one day.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "browse/rectable.h"

namespace Payroll {

// A short text of at most N characters, stored with its length.
template <std::size_t N>
struct TShortText {
  std::uint8_t Len = 0;
  char Ch[N] = {};
  std::string_view View() const { return {Ch, Len}; }
  void Set(std::string_view s) {
    Len = static_cast<std::uint8_t>(std::min(s.size(), N));
    std::memset(Ch, 0, N);
    std::memcpy(Ch, s.data(), Len);
  }
};

// One span, in field order.
struct TSubRelationshipRec {
  TShortText<8> RelStartDate;  // entry date of the relationship (with RelNumber: which relationship)
  TShortText<4> RelNumber;
  TShortText<2> PensionCode;   // "00" none
  TShortText<8> FromDate;
  TShortText<8> ToDate;        // "00000000" or blanks: open
  TShortText<2> RelationCode;
  TShortText<3> QualityCode;
  TShortText<2> AllowanceCode; // "00" none, "30" EKHO / allowance 300, else the code's first two digits
  double WeeklyHours = 0;      // hours.minutes; 0 for relationships without hours
  std::int16_t Reserved = 0;
  std::int16_t SequenceNo = 0;    // set by BuildSubRelationships
  TShortText<8> PartTimeFrom;     // set by BuildSubRelationships: first day of the part-time run
  TShortText<8> PartTimeTo;       // its last day, on the run's last span
};
static_assert(std::is_trivially_copyable_v<TSubRelationshipRec>);
inline constexpr std::int16_t kSubRelationshipSize = sizeof(TSubRelationshipRec);
inline constexpr std::int16_t kSpanListCapacity = 99;

// 0 < WeeklyHours < 40.
inline bool IsPartTimeSpan(const TSubRelationshipRec& s) { return s.WeeklyHours > 0 && s.WeeklyHours < 40; }

// --- The span list ------------------------------------------------------------

void InitSpanList(TRecordTable& list);
// Item n (1..Count); a cleared span for any other n.
TSubRelationshipRec GetSpan(const TRecordTable& list, std::int16_t n);
// Writes item n (1..Count); other positions are left alone.
void PutSpan(TRecordTable& list, std::int16_t n, const TSubRelationshipRec& span);
void AppendSpan(TRecordTable& list, const TSubRelationshipRec& span);

// --- Steps of the builders -------------------------------------------------------

// An open date (not above "00000000") unchanged, else AddDays(date, days).
std::string ShiftDateUnlessOpen(std::string_view date, std::int16_t days);
// Before the first item whose FromDate is later than the span's (after items
// with the same start), else at the end.
void InsertByStartDate(TRecordTable& list, const TSubRelationshipRec& span);
// Merges the span into the first item of the same relationship (RelNumber,
// RelStartDate), quality code, weekly hours and pension code whose dates
// overlap or touch it (the merged item keeps the earlier start; an open end
// is stored as 8 blanks; it is re-inserted by start date); else inserts it.
// Relationship and allowance codes are not compared.
void MergeOrInsertSpan(TRecordTable& list, const TSubRelationshipRec& span);

// The common split of the list by a new span S: every item present at the
// start whose dates overlap S's and for which `condition(item)` holds gets
// `carry(item)` over the overlap, in place; the parts of the item before and
// after the overlap are appended as copies (an appended part with a set end
// before its start is dropped). Appended parts are not examined again.
void SplitSpans(TRecordTable& list, const TSubRelationshipRec& s,
                const std::function<bool(const TSubRelationshipRec&)>& condition,
                const std::function<void(TSubRelationshipRec&)>& carry);
// History span: items of the same quality code whose kind digit is equal but
// insurance status differs, or whose weekly hours or pension code differ,
// take S's relationship code, weekly hours and pension code.
void ApplyHistorySpan(TRecordTable& list, const TSubRelationshipRec& s);
// Allowance span, first clipped to rangeFrom..rangeTo (an open range end
// keeps S's own end; a span whose set end is before its start is ignored):
// items with another allowance code take S's.
void ApplyAllowanceSpan(TRecordTable& list, const TSubRelationshipRec& s, std::string_view rangeFrom,
                        std::string_view rangeTo);
// Items with a pension code above "00" other than "08" that overlap a..b get
// "08" over the overlap.
void ApplyPensionerSpan(TRecordTable& list, std::string_view a, std::string_view b);
// The part-time runs and sequence numbers of BuildSubRelationships' last
// pass: lastRelNumber and lastLeavingDate are those of the last record read.
void MarkPartTimeRuns(TRecordTable& list, std::string_view lastRelNumber, std::string_view lastLeavingDate);

// --- Queries ---------------------------------------------------------------------

// False with at most one item. True when an item starts or ends strictly
// inside the period's month ("YYMM") and, for kind 1, its weekly hours
// differ from the entry's, for kind 2 its allowance code.
bool SubRelationshipChangesInMonth(const TRecordTable& list, int kind, std::string_view period,
                                   const TSubRelationshipRec& entry);
// The first item with the entry's relationship and quality codes, equal hours
// where isEmployment(item's relationship code), and the entry's allowance and
// pension codes (an empty one matches any): entry := it, true.
bool FindMatchingSubRelationship(const TRecordTable& list, TSubRelationshipRec& entry,
                                 const std::function<bool(std::string_view)>& isEmployment);

// Row 1: the header "Tól        Ig         Jv/Am   Ó/hét Kedv Nyugjel"; any
// other row: "YYYY.MM.DD-YYYY.MM.DD RR/QQQ HHH:MM  AA    PP" of the span.
// Code page 852.
std::string FormatSubRelationshipRow(int row, const TSubRelationshipRec& span);

}  // namespace Payroll
