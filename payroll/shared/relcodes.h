// Classification of relationship and employment-quality codes.
//
// A relationship code has two characters: the relationship kind (1 employment
// .. 8 EKHO) and the insurance status. An employment-quality code has two or
// three characters. Every rule that depends on the kind of relationship asks
// one of the predicates below; they all rest on MatchCodePattern and fixed
// pattern lists. These are the tests both years state alike: each edition
// names them in its own namespace (Year2025: codematch.h, Year2024:
// code_rules.h) beside the few it states differently. Predicates that also
// depend on the firm's tax regime are in firmregime.h.
#pragma once

#include <string>
#include <string_view>

#include "payroll/shared/codepattern.h"

namespace Payroll {

inline constexpr std::string_view RelGroupA = "*4 *7 *8 6* 8* 13 73";
inline constexpr std::string_view RelGroupB = "*4 *7 *8 6* 8* 13 73 *3 *6 29";
inline constexpr std::string_view RelGroupC = "*4 *7 *8 6* 29 *3";
inline constexpr std::string_view RelGroupD = "6* 8* 13 73 23 26 33 36 29";
inline constexpr std::string_view RelGroupG = "1* 7* 21 29 25 15 75";
inline constexpr std::string_view RelGroupH = "1* 7* 21 29";

// By relationship code alone.
bool IsMemberRelation(std::string_view rel);             // 2*
bool IsSoleTraderRelation(std::string_view rel);         // 3*
bool IsPensionerRelation(std::string_view rel);          // *3 *6
bool IsEfoRelation(std::string_view rel);                // 6*
bool IsEkhoRelation(std::string_view rel);               // 8*
bool IsForeignServiceRelation(std::string_view rel);     // 7*
bool IsIndependentWorkRelation(std::string_view rel);    // 5*
bool IsEmploymentRelation(std::string_view rel);         // 1* 7*
bool IsOwnerPensionerRelation(std::string_view rel);     // 23 26 33 36
bool IsEfoEkhoOrForeignRelation(std::string_view rel);   // 6* 8* 7*
bool IsKind12Or29Relation(std::string_view rel);         // 1* 2* 29
bool IsRelGroupG(std::string_view rel);
bool IsRelGroupH(std::string_view rel);
// Not 5* 6* 4* 8*; the second argument is not looked at.
bool IsKindOutside4568(std::string_view rel, std::string_view unused = {});
// The insurance status is '7'.
bool IsIncomeReplacementRelation(std::string_view rel);

// By quality code (or another code text).
bool IsEkhoQualityCode(std::string_view qual);
// The text occurs anywhere in the list of FEOR codes 1101 .. 1150.
bool IsListedFeorCode(std::string_view code);

// By relationship and quality code.
bool IsEfoWork(std::string_view rel, std::string_view qual);           // kind '6', quality 03 05 06 07
bool IsEfoWorkRelation(std::string_view rel, std::string_view qual);   // = IsEfoWork
bool IsEfoSeasonalWork(std::string_view rel, std::string_view qual);   // and 03 05
bool IsEfoCasualWork(std::string_view rel, std::string_view qual);     // and 06
bool IsEfoFilmExtraWork(std::string_view rel, std::string_view qual);  // and 07
bool IsEkhoEmployment(std::string_view rel, std::string_view qual);
// Employment, EKHO employment or EFO work (the 2024 edition adds quality "46 ").
bool IsLeaveEligibleRelation(std::string_view rel, std::string_view qual);
bool IsEmploymentContract11Or12(std::string_view rel, std::string_view qual);

// The quality code, replaced by the default of some relationship codes (Rel
// read as a number): 21 "00 " -> "30 "; 23, 26 "30 " or "00 " -> "53 ";
// 31 "00 " -> "21 "; 32 "00 " -> "26 "; 33, 36, 93, 96 always "43 ". Quality
// codes compare as three characters (a two-character code with a blank).
std::string DefaultQualCode(std::string_view rel, std::string_view qual);

// The kind digit followed by the defaulted three-character quality code
// ("1" + "20 " = "120 ", "1" + "171" = "1171") occurs in the headcount list.
bool IsHeadcountRelation(std::string_view rel, std::string_view qual);
bool IsBasicHeadcountRelation(std::string_view rel, std::string_view qual);
bool IsExtendedHeadcountRelation(std::string_view rel, std::string_view qual);

// Kept for their callers; always false.
bool IsCardContributionWaived(std::string_view period, std::string_view rel, unsigned flags);
bool IsSpecialPeriod(std::string_view period);
// "2206" <= period <= "2312".
bool IsPeriodFrom2206To2312(std::string_view period);

}  // namespace Payroll
