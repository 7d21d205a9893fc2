// The vocational training allowance: the amount a firm training students
// under a vocational training contract may deduct, by training category
// ('1'..'5'), the training-factor record of szakszor.dat, the length of the
// course and the year of study, and the yearly parameters par_szkalapnorma
// (78) and par_szkonktg (79). The yearly amount becomes a daily one by the
// working days of the year, and a monthly one from the month's days and
// hours under an 8-hour and a 7-hour daily norm. The rules changed with
// July/August 2023; the training factor has a value of its own from
// September. Periods are "YYMM".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// False before "2308" and for categories other than '2' and '4'; true for
// '4'; for '2' when flag is 'I' or the work schedule of the digit exists
// with its flag at offset 27 'I'.
bool TrainingRateExempt(const TEdition& E, char category, char flag, char scheduleDigit, std::string_view period);
// Category '5': 1. Otherwise the training-factor record of key category ('4'
// looked up as '2') + code + code2: its January..August factor, or from
// September its September factor when that is above 0. No record: 0. The
// training-factor file must be open.
double TrainingFactor(TEdition& E, char category, std::string_view code, std::string_view code2,
                      std::string_view period);
// Base 1 (0.5 for '4' before "2308"); '1', '3': 1; '5': 0.7; '2', '4': the
// base from "2307" for '4' and for '2' with flag 'I', else the base times the
// factor of the course year (1 year: 1; 2: 1.2 0.8; 3: 1.2 1 0.8; 4: 1.2 1 1
// 0.8; others 0); other categories 0.
double TrainingMultiplier(char category, char flag, std::int16_t years, std::int16_t year, std::string_view period);
// "0000"; neither argument is used.
std::string TrainingCode(char category, std::string_view text);
// '2', '4': factor x multiplier x par_szkonktg; '3': factor x
// par_szkalapnorma; others 0.
double YearlyTrainingAllowance(TEdition& E, char category, char flag, std::string_view text,
                               std::string_view code2, std::int16_t years, std::int16_t year,
                               std::string_view period);
// The yearly amount over the working days of the year, whole forints.
double DailyTrainingAllowance(TEdition& E, char category, char flag, std::string_view text,
                              std::string_view code2, std::int16_t years, std::int16_t year,
                              std::string_view period);
// The month's allowance from the days and hours under the 8-hour and 7-hour
// norms; daily hours weeklyHours / 5 for category '2' without flag 'I'.
double MonthlyTrainingAllowance(TEdition& E, std::int16_t days8, std::int16_t days7, double hours8, double hours7,
                                double weeklyHours, char category, char flag, std::string_view text,
                                std::string_view code2, std::int16_t years, std::int16_t year,
                                std::string_view period);
// fromSeptember when it is above 0 and the period's month is 9 or later,
// else before.
std::int16_t ValueFromSeptember(std::string_view period, std::int16_t before, std::int16_t fromSeptember);

}  // namespace Year2025
