// Small tests and sums over pay-item codes and over the 40 item slots of a
// payroll card (paycard.h) that the payroll lists and calculations share.
// Codes are three-character texts compared as texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// The built-in technical earnings items.
inline constexpr std::string_view TechnicalItemCodes =
    "800,801,805,806,807,810,822,825,829,831,832,802,814,815,818,827,840,842,860,826,841,846,847,848,849";

// Above "000"; first character '0', '1', '7' or '8', or strictly between
// "650" and "700"; not in TechnicalItemCodes and not in the marked codes
// (E.MarkedPayItemCodes). "In" is a plain substring search.
bool IsPlainEarningsCode(const TEdition& E, std::string_view code);
// Above "000" and plain, or marked.
bool IsListedEarningsCode(const TEdition& E, std::string_view code);
// The first earnings item of the type among the codes 1..99, then 700..799;
// false when none (item then holds the last item read).
bool FindEarningsItemOfType(const TEdition& E, std::int16_t itemType, TPayItemRec& item);
// Over items 1..count (at most 40): the Trunc(days) of items of type 34 and
// unit kind 2. Not signed.
std::int16_t CardLeaveCompensationDays(const TEdition& E, const TPayCardRec& card);
// Over items 1..count: the signed hours of items of type 5 or 34, rounded to
// 2 decimals.
double CardLeaveHours(const TEdition& E, const TPayCardRec& card);
// The amounts of all 40 slots whose code equals code (beyond the item count
// too). Not signed, not rounded.
double CardItemAmountSum(std::string_view code, const TPayCardRec& card);
// qualityCode is "23 " (public works); the relationship code is not used.
bool IsPublicWorksQuality(std::string_view relationshipCode, std::string_view qualityCode);
// At the highest tax rate r of the year (parameter 4 of January, in
// percent): tax x RoundDecimals(1 / r, 2), whole forints; 0 for no tax or
// no rate.
double TaxBaseFromTax(const TEdition& E, double tax);
// r x base, whole forints; 0 for no rate.
double TaxFromBase(const TEdition& E, double base);
// par_tbjsza of the period / 100.
double ContributionRateFraction(const TEdition& E, std::string_view period);
// The digits, ASCII letters and the Hungarian letters of code page 852
// (á é í ó ö ő ú ü ű, their capitals, ô ľ Ć) of the text, in order.
std::string KeepLettersAndDigits(std::string_view text);

}  // namespace Year2025
