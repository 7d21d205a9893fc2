// Social-contribution-tax allowance periods of an employee: the three
// allowance slots of the master record (an allowance code of three
// characters, "000" for none, and a from and a to date each), clipped to the
// employment, in the union the slots cover (an earlier slot takes the days it
// shares with a later one), adjacent pieces of one code merged; and the small
// period and code selectors the contribution calculations share.
//
// One implementation for both editions: the caller hands in the slots and
// the employee's dates as plain texts (TAllowanceEmployee), and its edition's
// TAllowanceRules say what the years state differently.
//
// Dates are "YYYYMMDD" texts ("00000000" or blanks: none, an open start or
// end), periods "YYMM"; all comparisons are text comparisons. Interval lists
// are dates separated by ";", the from list and the to list in one order;
// without any interval both are eight blanks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Payroll {

struct TAllowanceSlot {
  std::string Code;  // 3 characters
  std::string From;  // "YYYYMMDD"
  std::string To;
};

struct TAllowanceEmployee {
  std::array<TAllowanceSlot, 3> Slots;
  std::string RelationCode;  // 2 characters
  std::string EntryDate;
  std::string LeavingDate;
};

struct TAllowanceRules {
  // Kinds (first two characters) whose set end moves to its month's last
  // day, blank-separated: "10 20 21" in 2024, "20 21" in 2025.
  std::string_view MonthEndKinds;
  // The kinds a month's allowance code is looked for in, in order.
  std::string_view MonthKindOrder;
  // The 2024 rule periods: quality "46 " selects "2006", and an independent
  // activity ("5*") with the other period before "2007" selects that period.
  bool Pre2007RulePeriods;
};

// Kinds "18", "19", "26", "23", "22" and "00" may have no end date.
bool IsOpenEndedAllowanceKind(std::string_view code);
// (Code "001" or a kind above "00") and a from date set and either an end not
// before it or no end for "001" or an open-ended kind.
bool IsValidAllowanceSlot(std::string_view code, std::string_view from, std::string_view to);
// A set end of a month-end kind moved to its month's last day; else `to`.
std::string AllowanceEndOfMonth(const TAllowanceRules& rules, std::string_view code, std::string_view to);

// The intervals of the slots whose code begins with `code` (all slots for a
// blank code) into fromList / toList and count; true when count >= 1. A code
// no slot holds gives false, count 0 and lists of eight blanks.
bool CollectAllowancePeriods(const TAllowanceRules& rules, std::string_view code, const TAllowanceEmployee& emp,
                             std::int16_t& count, std::string& fromList, std::string& toList);
// True when exactly one interval results; from and to are its dates.
bool SingleAllowancePeriod(const TAllowanceRules& rules, std::string_view code, const TAllowanceEmployee& emp,
                           std::string& from, std::string& to);
// The first interval of the code that meets the period's month and, there,
// the employment: from and to := that part (an open end of an open-ended
// kind taken as the month's last day). False when none does.
bool AllowancePeriodInMonth(const TAllowanceRules& rules, std::string_view code, std::string_view period,
                            const TAllowanceEmployee& emp, std::string& from, std::string& to);
// False for a relationship in RelGroupD; a code of kind "22" asks for an
// employment, member or sole-trader relationship, others for an employment;
// then AllowancePeriodInMonth.
bool IsAllowanceMonth(const TAllowanceRules& rules, std::string_view code, std::string_view period,
                      const TAllowanceEmployee& emp);
// The relationship test of IsAllowanceMonth without RelGroupD; then the
// month's part of the kind runs to the month's last day or the leaving date.
bool AllowanceReachesMonthEnd(const TAllowanceRules& rules, std::string_view kind, std::string_view period,
                              const TAllowanceEmployee& emp);
// "30" for an EKHO relationship; else the first kind of the rules' order
// that reaches the month's end; else "00".
std::string AllowanceCodeOfMonth(const TAllowanceRules& rules, const TAllowanceEmployee& emp,
                                 std::string_view period);

// The card's period (the other period is not used).
inline std::string SelectRulePeriod(std::string_view cardPeriod, std::string_view /*otherPeriod*/) {
  return std::string(cardPeriod);
}
// The period whose rules apply: (2024 only: "2006" for quality "46 "; the
// other period for "5*" when it is before "2007"); the date's "YYMM" when the
// date is set and its month before the card's; else the card's period.
std::string SelectRulePeriodByDate(const TAllowanceRules& rules, std::string_view cardPeriod,
                                   std::string_view otherPeriod, std::string_view relationCode,
                                   std::string_view qualityCode, std::string_view date);
// The stored pension kind when above "00"; else "00", but for a pensioner's
// relationship with an entry date "08" when the pension began on or before
// the entry date, else "07" unless the pension flag is 'I'.
std::string PensionKindCode(std::string_view storedKind, std::string_view relationCode, std::string_view entryDate,
                            std::string_view pensionDate, char pensionFlag);

}  // namespace Payroll
