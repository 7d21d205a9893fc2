// Small calculations on payroll months, dates, ages and working hours.
//
// Periods are "YYMM" texts, dates "YYYYMMDD". Hours.minutes means a number
// whose fraction holds minutes (7.30 is seven and a half hours); decimal
// hours are plain hours (7.5). What reads nothing of the edition is shared
// (payroll/shared/periodmath.h) and named here; what reads the firm sheet or
// the work schedules takes the edition object.
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/shared/periodmath.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// --- Month and date texts, retirement ---------------------------------------------
using Payroll::AddMonthsYYMM;
using Payroll::IsPastRetirementAge;
using Payroll::LimitPeriodEnd;
using Payroll::RetirementAgeTable0;
using Payroll::RetirementAgeTable1;
using Payroll::RetirementDate;
using Payroll::SundaysInMonth;
using Payroll::WeekdaysInMonth;

// --- Hours, numbers and texts ------------------------------------------------------
using Payroll::DecimalToHoursMinutes;
using Payroll::DecimalToHoursMinutesRounded;
using Payroll::HoursMinutesToDecimal;
using Payroll::MaxDouble;
using Payroll::MinDouble;
using Payroll::PadWithDots;
using Payroll::ReductionPercent;
using Payroll::WholeWeeklyHours;
using Payroll::WholeWeeklyHoursText;
using Payroll::WorkTimeRatio;

// --- Flat-rate sole traders ------------------------------------------------------

// The period is a flat-rate ("ATAL") month of the firm, the relationship a
// sole trader's, and the period lies between the months of the entry date
// and the leaving date (an unset leaving date is open).
bool IsAtalSoleTraderMonth(const TEdition& E, const TEmployeeRec& rec, std::string_view period);

// --- Hours by the work schedules -----------------------------------------------------

// Weekly hours (hours.minutes) above 0: their decimal value / 5; else the
// daily hours of the work schedule of the digit; else 8.
double DailyHours(const TEdition& E, double weeklyHours, char scheduleDigit);
// The hours norm of the period's month (decimal hours): by the work schedule
// when there is one, else the weekdays of the month times the daily hours.
double MonthlyHoursNorm(const TEdition& E, double weeklyHours, char scheduleDigit, std::string_view period);
// Kind 1: hours := the quantity (hours.minutes) in decimal hours; kind 2:
// days := quantity and hours := days x daily hours (of the schedule, else 8,
// or weekly / 5 with weekly hours); kind 3: days := quantity.
void AbsenceHoursAndDays(const TEdition& E, double quantity, double weeklyHours, std::int16_t kind,
                         char scheduleDigit, double& hours, double& days);

}  // namespace Year2025
