// Small calculations on payroll months, dates, ages and working hours that
// read no edition's files; each edition names them in its own namespace
// (Year2025: periodcalc.h, Year2024: code_rules.h).
//
// Periods are "YYMM" texts, dates "YYYYMMDD". Hours.minutes means a number
// whose fraction holds minutes (7.30 is seven and a half hours); decimal
// hours are plain hours (7.5).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Payroll {

// --- Month and date texts ------------------------------------------------------

// The period N months later (earlier for N < 0); the year kept within 0..99.
std::string AddMonthsYYMM(std::string_view period, std::int16_t n);
// PeriodEnd (Default when it is not above "0000"), but not after Limit.
std::string LimitPeriodEnd(std::string_view dflt, std::string_view limit, std::string_view periodEnd);
// 5 when the date's month holds five Sundays, else 4.
std::int16_t SundaysInMonth(std::string_view date);
// The days Monday .. Friday of the period's month; 0 for no valid month.
std::int16_t WeekdaysInMonth(std::string_view period);

// --- Retirement ------------------------------------------------------------------

// The retirement age in years by the birth year (the first four characters;
// two characters are taken as "19" + them), and 0 or 183 extra days.
std::int16_t RetirementAgeTable0(std::string_view birthDate, std::int16_t& extraDays);
std::int16_t RetirementAgeTable1(std::string_view birthDate, std::int16_t& extraDays);
// Birth year + age, the birth month and day, then the extra days later.
// Variant 0 uses table 0, any other variant table 1.
std::string RetirementDate(std::uint8_t variant, std::string_view birthDate);
// From the month after the month of the retirement date on.
bool IsPastRetirementAge(std::string_view period, std::uint8_t variant, std::string_view birthDate);

// --- Hours -------------------------------------------------------------------------

double HoursMinutesToDecimal(double x);
double DecimalToHoursMinutes(double x);
// As DecimalToHoursMinutes, but minutes that round to 60 give the next hour.
double DecimalToHoursMinutesRounded(double x);
// Weekly hours, else the fallback, else 40, as whole decimal hours.
double WholeWeeklyHours(double weeklyHours, double fallback);
std::string WholeWeeklyHoursText(double weeklyHours, double fallback);
// 1 for no weekly hours; else weekly / full hours (40 when full is 0).
double WorkTimeRatio(double weeklyHours, double fullHours);

// --- Numbers and texts ---------------------------------------------------------------

double MaxDouble(double a, double b);
double MinDouble(double a, double b);
// 100 when either is <= 0; the reduction in percent (2 decimals) when reduced
// <= base; else 0.
double ReductionPercent(double base, double reduced);
// 0 when either is 0; else amount x percent / 100 rounded to whole forints.
double PercentOf(double amount, double percent);
// Trailing blanks become dots, and dots fill up to width.
std::string PadWithDots(std::string_view text, int width);

}  // namespace Payroll
