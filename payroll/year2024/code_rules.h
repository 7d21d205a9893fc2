// The 2024 edition's code classification: tests on relationship codes (kind
// digit + insurance status digit), employment-quality codes and periods
// ("YYMM"), the firm-regime tests over ed.FirmData, the date, hour and
// retirement helpers, and the identifier checks.
//
// The pattern lists and most tests are those both years state alike
// (payroll/shared/relcodes.h, periodmath.h), named here as this edition
// names them. What the 2024
// rules state differently is below: RelGroupE and RelGroupF and the tests of
// periods before 2007, quality "46 " (a pre-2007 relationship with leave),
// and the pensioner tests that look at the period.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/codepattern.h"
#include "payroll/shared/idcheck.h"
#include "payroll/shared/periodmath.h"
#include "payroll/shared/relcodes.h"

namespace Year2024 {

struct TEdition;

using Payroll::MatchCodePattern;

using Payroll::RelGroupA;
using Payroll::RelGroupB;
using Payroll::RelGroupC;
using Payroll::RelGroupD;
inline constexpr std::string_view RelGroupE = "*4 *7 *8 6* 8* 13 73 23 26 33 36 29";
inline constexpr std::string_view RelGroupF = "*4 *7 *8 6* 8* 13 73 *3 *6 5* 4* 29 *8";

// --- By relationship code, quality code or both (as both years) ----------
using Payroll::IsEfoEkhoOrForeignRelation;  // 6* 8* 7*
using Payroll::IsEfoRelation;               // 6*
using Payroll::IsEkhoRelation;              // 8*
using Payroll::IsEmploymentRelation;        // 1* 7*
using Payroll::IsForeignServiceRelation;    // 7*
using Payroll::IsMemberRelation;            // 2*
using Payroll::IsOwnerPensionerRelation;    // 23 26 33 36
using Payroll::IsPensionerRelation;         // *3 *6
using Payroll::IsSoleTraderRelation;        // 3*
inline bool IsIndependentActivityRelation(std::string_view rel) { return Payroll::IsIndependentWorkRelation(rel); }
inline bool IsKind1Or2OrCode29(std::string_view rel) { return Payroll::IsKind12Or29Relation(rel); }
inline bool IsEmploymentOrListedRelation(std::string_view rel) { return Payroll::IsRelGroupG(rel); }
inline bool IsEmploymentOrMainOwnerRelation(std::string_view rel) { return Payroll::IsRelGroupH(rel); }
// Not 5* 6* 4* 8*; the second argument is not looked at.
inline bool IsOutsideKinds4568(std::string_view rel, std::string_view unused = {}) {
  return Payroll::IsKindOutside4568(rel, unused);
}
// The insurance status is '7'.
inline bool IsStatus7Relation(std::string_view rel) { return Payroll::IsIncomeReplacementRelation(rel); }
// The text occurs in "1101 1102 1103 1104 1105 1109 1112 1131 1140 1142 1150".
inline bool IsInT1041CodeList(std::string_view code) { return Payroll::IsListedFeorCode(code); }

using Payroll::DefaultQualCode;
using Payroll::IsBasicHeadcountRelation;
using Payroll::IsCardContributionWaived;
using Payroll::IsEfoCasualWork;
using Payroll::IsEfoFilmExtraWork;
using Payroll::IsEfoSeasonalWork;
using Payroll::IsEfoWork;
using Payroll::IsEfoWorkRelation;
using Payroll::IsEkhoEmployment;
using Payroll::IsEkhoQualityCode;
using Payroll::IsEmploymentContract11Or12;
using Payroll::IsExtendedHeadcountRelation;
using Payroll::IsHeadcountRelation;
inline bool IsPeriod2206To2312(std::string_view period) { return Payroll::IsPeriodFrom2206To2312(period); }

// --- What 2024 states differently ---------------------------------------------

// Employment, EKHO employment or EFO work, or the quality code "46 ".
bool IsLeaveEligibleRelation(std::string_view rel, std::string_view qual);
// False for quality "46 " and for a period below "2007"; else the code is
// outside RelGroupB and the quality not in "17 91".
bool IsTbjLiableRelation(std::string_view rel, std::string_view qual, std::string_view period);
// False for quality "46 " and for a period below "2007"; else not a
// pensioner's code and the quality in "17 91".
bool IsQual17Or91NonPensioner(std::string_view rel, std::string_view qual, std::string_view period);
// Quality "46 ": true; period from "2007" on: false; a pensioner's code:
// false; else the code is outside RelGroupB.
bool IsPre2007RelOutsideGroupB(std::string_view rel, std::string_view qual, std::string_view period);
// Quality "46 ": true; period from "2007" on: false; else outside RelGroupE.
bool IsPre2007RelOutsideGroupE(std::string_view rel, std::string_view qual, std::string_view period);
// Quality "46 ": true; period from "2007" on: false; else outside RelGroupA.
bool IsPre2007RelOutsideGroupA(std::string_view rel, std::string_view qual, std::string_view period);
// False from "2007" on, for a code in RelGroupF, for a quality in
// "15 35 36 37 17 03 05 06 07", and for a member's or sole trader's code of
// status '2'; else true.
bool IsPre2007RelOutsideGroupF(std::string_view rel, std::string_view qual, std::string_view period);

// --- By the firm's tax regime (ed.FirmData) ------------------------------------

// adoforma "KATA" and adoformtol <= the period's month, or eadoforma "KATA"
// and adoformtol > it (text comparisons).
bool IsKataPeriod(const TEdition& ed, std::string_view period);
// adoforma "KATA" and a member's or sole trader's code.
bool IsKataOwner(const TEdition& ed, std::string_view rel);
// False for a KATA firm; else the code is "21" or "31".
bool IsNonKataOwnerMainRelation(const TEdition& ed, std::string_view rel);
bool IsKataOwnerOrRelGroupC(const TEdition& ed, std::string_view rel);
// IsKataOwnerOrRelGroupC, or a pensioner's code in a period from "2007" on.
bool IsKataOwnerOrRelGroupCOrPensioner(const TEdition& ed, std::string_view rel, std::string_view period);
// Not a KATA owner and in "23 33 29"; but false from "2007" on for a
// pensioner's code of a member or sole trader.
bool IsNonKataCoopMemberRelation(const TEdition& ed, std::string_view rel, std::string_view period);
// None of: a non-EKHO KATA owner or RelGroupC code, an EKHO code of status
// '4', a pensioner's code.
bool IsInsuredNonPensionerRelation(const TEdition& ed, std::string_view rel);

// --- Periods, numbers, hours and retirement (as both years) --------------

// The period n months later (earlier for n < 0); the year kept within 0..99.
inline std::string AddMonthsToPeriod(std::string_view period, std::int16_t n) {
  return Payroll::AddMonthsYYMM(period, n);
}
// c, or a when c is not above "0000"; never later than b.
inline std::string PeriodOrDefaultNotAfter(std::string_view a, std::string_view b, std::string_view c) {
  return Payroll::LimitPeriodEnd(a, b, c);
}
using Payroll::DecimalToHoursMinutes;
using Payroll::DecimalToHoursMinutesRounded;
using Payroll::HoursMinutesToDecimal;
using Payroll::IsPastRetirementAge;
using Payroll::MaxDouble;
using Payroll::MinDouble;
using Payroll::RetirementDate;
using Payroll::SundaysInMonth;
using Payroll::WeekdaysInMonth;
using Payroll::WholeWeeklyHours;
// 100 when a or b is not above 0; 0 when a < b; else the decrease in percent
// to 2 decimals.
inline double PercentDecrease(double a, double b) { return Payroll::ReductionPercent(a, b); }
inline std::string WeeklyHoursText(double a, double b) { return Payroll::WholeWeeklyHoursText(a, b); }
// 1 when a is 0; hours of a / 40 when b is 0; else hours of a / hours of b.
inline double WeeklyHoursRatio(double a, double b) { return Payroll::WorkTimeRatio(a, b); }
inline std::int16_t RetirementAgeVariant0(std::string_view birth, std::int16_t& extraDays) {
  return Payroll::RetirementAgeTable0(birth, extraDays);
}
inline std::int16_t RetirementAgeVariant1(std::string_view birth, std::int16_t& extraDays) {
  return Payroll::RetirementAgeTable1(birth, extraDays);
}

// By the weekly hours (hours.minutes) and the work schedule of the digit
// (GetWorkSchedule): the shared rules of payroll/shared/workhours.h.
double DailyWorkHours(const TEdition& ed, double weeklyHours, char scheduleDigit);
double MonthWorkHours(const TEdition& ed, double weeklyHours, char scheduleDigit, std::string_view period);
// Unit 1 hours, 2 days (and their hours), 3 days; the daily hours of weekly
// hours are their decimal value / 5.
void QuantityToHoursAndDays(const TEdition& ed, double amount, double weeklyHours, std::int16_t unit,
                            char scheduleDigit, double& hours, double& days);

// --- Identifier checks (payroll/shared/idcheck.h) -------------------------------
using Payroll::IsValidBankAccount;
using Payroll::IsValidPersonalNumber;
using Payroll::IsValidSocialSecurityNumber;
using Payroll::IsValidTaxId;
using Payroll::IsValidTaxNumber;
using Payroll::TaxIdMatchesBirthDate;

}  // namespace Year2024
