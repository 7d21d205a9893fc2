// Small rate rules of the 2024 edition: the firm's tax regime of a month
// ("KIVA", "ATAL"), rounded percentages, the difference of two
// social-contribution-tax rates, an employee's cards of a period summed into
// one, the vocational-training contribution by training category, the
// previous year's firm folder and two text filters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/shared/periodmath.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/wage_params.h"

namespace Year2024 {

// Wage parameters of the training contribution in the 2024 list.
inline constexpr std::int16_t par_szkalapnorma = 84;
inline constexpr std::int16_t par_szkonktg = 85;
static_assert(WageParamNames[par_szkalapnorma] == "par_szkalapnorma" && WageParamNames[par_szkonktg] == "par_szkonktg");

// The regime of the period's month is "KIVA": eadoforma when adoformtol is
// above "00" and the month (characters 3-4) is before it, else adoforma.
bool IsKivaPeriod(const TEdition& ed, std::string_view period);
// The months of 2024 ("24MM") under the "ATAL" regime: adoforma "ATAL" gives
// max(1, adoformtol) .. 12, eadoforma "ATAL" 1 .. adoformtol - 1. False
// (first "9999", last "0000" or an empty range) when there is none.
bool AtalMonthRange(const TEdition& ed, std::string& first, std::string& last);
bool IsAtalPeriod(const TEdition& ed, std::string_view period);
// False for a member or sole trader of a "KATA" firm and in a KIVA month;
// else true unless the code is in RelGroupD or the quality in "120 113 46",
// and false again from "2007" on for a pensioner's code.
bool IsSzochoLiableRelation(const TEdition& ed, std::string_view rel, std::string_view qual,
                            std::string_view period);

// 0 when either is 0; else RoundDecimals(amount * (percent / 100), 0).
using Payroll::PercentOf;  // the same rounding in both years
// PercentOf at par_szochosza less PercentOf at parameter `number`.
double SzochoRateDifference(const TEdition& ed, std::int16_t number, double amount, std::string_view period);

// Accumulates into `card` every live card of the employee's relationship
// (id, relationship number, first character of the relationship code,
// quality code) whose period of the kind (0 PeriodC, 1 PeriodB, 2 PeriodA)
// equals `period`: the first copied, the rest added. True when one counted.
// The card files must be open.
bool SumEmployeeCardsOfPeriod(TEdition& ed, const TEmployeeRec& rec, int kind, std::string_view period,
                              TPayCardRec& card);
// The money amounts (third double) of the card's 40 slots holding `code`.
double SumCardItemsOfCode(std::string_view code, const TPayCardRec& card);

// The current firm's folder in the previous year's installation: the
// installation folder's name with its last two characters replaced by "23",
// then the firm folder's name ("/" separated, as the current folder).
std::string PreviousYearFirmFolder();

// --- Vocational-training contribution (categories '1' .. '5') --------------------

bool UsesPlainTrainingFactor(const TEdition& ed, char category, char flag, std::string_view schedule,
                             std::string_view period);
// 1 for '5'; else the szakszor factor of category + code + code2 (the
// September one from September when it is above 0); 0 without a record.
double TrainingFactor(TEdition& ed, char category, std::string_view code, std::string_view code2,
                      std::string_view period);
double TrainingCategoryFactor(char category, char flag, std::int16_t courseYears, std::int16_t courseYear,
                              std::string_view period);
// "0000" whatever the category.
std::string TrainingLookupCode(char category, std::string_view code);
double MonthlyTrainingAmount(TEdition& ed, char category, char flag, std::string_view code, std::string_view code2,
                             std::int16_t courseYears, std::int16_t courseYear, std::string_view period);
// Monthly / ed.YearWorkingDays rounded; 0 when there are no working days.
double DailyTrainingAmount(TEdition& ed, char category, char flag, std::string_view code, std::string_view code2,
                           std::int16_t courseYears, std::int16_t courseYear, std::string_view period);
double TrainingAmountForTime(TEdition& ed, std::int16_t days8, std::int16_t days7, double hours8, double hours7,
                             double weeklyHours, char category, char flag, std::string_view code,
                             std::string_view code2, std::int16_t courseYears, std::int16_t courseYear,
                             std::string_view period);

// septemberValue when it is above 0 and the period's month is 9 or later.
std::int16_t ValueFromSeptember(std::string_view period, std::int16_t value, std::int16_t septemberValue);
// Keeps digits, ASCII letters and the Hungarian letters of code page 852.
std::string KeepNameCharacters(std::string_view text);

}  // namespace Year2024
