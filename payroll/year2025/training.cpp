/*
 * Turns the yearly wage parameters and a record of the training-factor file into a yearly
 * allowance, then into daily and monthly amounts. YearlyTrainingAllowance multiplies the record's
 * factor by a wage parameter and, for two categories, by the course multiplier; the daily and
 * monthly functions both start from its result. The wage parameters must be loaded, the
 * training-factor file open and E.WorkingDaysCount set beforehand. TrainingRateExempt stands apart
 * and reads the loaded work schedules.
 */
#include "payroll/year2025/training.h"

#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"

namespace Year2025 {
namespace {

constexpr std::int32_t kParTrainingBaseNorm = 78;  // par_szkalapnorma
constexpr std::int32_t kParTrainingCost = 79;      // par_szkonktg
// Stops the build when a change to WageParamNames moves either name away from the number used
// here.
static_assert(WageParamNames[kParTrainingBaseNorm] == "par_szkalapnorma" &&
              WageParamNames[kParTrainingCost] == "par_szkonktg");
constexpr std::size_t kScheduleExemptFlagAt = 27;

// "2509" gives 9. A period shorter than four characters gives 0, which the September tests treat
// as a month before September.
int MonthOfPeriod(std::string_view period) { return period.size() >= 4 ? TextToInt16(period.substr(2, 2)) : 0; }

// The factor of year `year` of a course of `years` years.
double CourseYearFactor(int years, int year) {
  // The factors of a course add up to its length, for example 1.2 + 1.0 + 0.8 = 3, so they shift
  // the allowance towards the first year without changing the total. A year outside the course
  // gives 0.
  switch (years) {
    case 1: return year == 1 ? 1.0 : 0.0;
    case 2: return year == 1 ? 1.2 : (year == 2 ? 0.8 : 0.0);
    case 3: return year == 1 ? 1.2 : (year == 2 ? 1.0 : (year == 3 ? 0.8 : 0.0));
    case 4: return year == 1 ? 1.2 : ((year == 2 || year == 3) ? 1.0 : (year == 4 ? 0.8 : 0.0));
    default: return 0.0;
  }
}

}  // namespace

bool TrainingRateExempt(const TEdition& E, char category, char flag, char scheduleDigit, std::string_view period) {
  // Periods are compared as text, which follows time order because they are four digits with the
  // year first: "2312" < "2401".
  if (period < "2308" || (category != '2' && category != '4')) return false;
  if (category == '4' || flag == 'I') return true;
  TWorkScheduleRec schedule;
  return GetWorkSchedule(E, std::string(1, scheduleDigit), schedule) &&
         schedule.data()[kScheduleExemptFlagAt] == 'I';
}

double TrainingFactor(TEdition& E, char category, std::string_view code, std::string_view code2,
                      std::string_view period) {
  if (category == '5') return 1;
  // Category '4' has no records of its own and shares those of '2'.
  const char keyCategory = category == '4' ? '2' : category;
  const std::string key = std::string(1, keyCategory) + std::string(code) + std::string(code2);
  TTrainingFactorRec rec;
  if (!FindTrainingFactorRec(E, key, rec)) return 0;
  const double fromSeptember = GetDouble(rec.data(), TrainingFactorLayout.Field("factorFromSep").Ofs);
  if (MonthOfPeriod(period) >= 9 && fromSeptember > 0) return fromSeptember;
  return GetDouble(rec.data(), TrainingFactorLayout.Field("factorJanAug").Ofs);
}

double TrainingMultiplier(char category, char flag, std::int16_t years, std::int16_t year, std::string_view period) {
  // For category '4' in the first year of a three-year course, "2306" gives 0.5 x 1.2 = 0.6,
  // "2307" gives 0.5 because the course factor is dropped, and "2308" gives 1.
  const double base = (category == '4' && period < "2308") ? 0.5 : 1.0;
  switch (category) {
    case '1': case '3': return 1;
    case '5': return 0.7;
    case '2': case '4':
      if (period >= "2307" && (category == '4' || flag == 'I')) return base;
      return base * CourseYearFactor(years, year);
    default: return 0;
  }
}

std::string TrainingCode(char /*category*/, std::string_view /*text*/) { return "0000"; }

double YearlyTrainingAllowance(TEdition& E, char category, char flag, std::string_view text,
                               std::string_view code2, std::int16_t years, std::int16_t year,
                               std::string_view period) {
  switch (category) {
    case '2': case '4':
      return TrainingFactor(E, category, TrainingCode(category, text), code2, period) *
             TrainingMultiplier(category, flag, years, year, period) * GetWageParam(E, kParTrainingCost, period);
    case '3':
      return TrainingFactor(E, category, TrainingCode(category, text), code2, period) *
             GetWageParam(E, kParTrainingBaseNorm, period);
    default: return 0;
  }
}

double DailyTrainingAllowance(TEdition& E, char category, char flag, std::string_view text,
                              std::string_view code2, std::int16_t years, std::int16_t year,
                              std::string_view period) {
  const double yearly = YearlyTrainingAllowance(E, category, flag, text, code2, years, year, period);
  return E.WorkingDaysCount > 0 ? RoundDecimals(yearly / E.WorkingDaysCount, 0) : 0;
}

double MonthlyTrainingAllowance(TEdition& E, std::int16_t days8, std::int16_t days7, double hours8, double hours7,
                                double weeklyHours, char category, char flag, std::string_view text,
                                std::string_view code2, std::int16_t years, std::int16_t year,
                                std::string_view period) {
  const double yearly = YearlyTrainingAllowance(E, category, flag, text, code2, years, year, period);
  if (yearly == 0) return 0;
  double h = 8;
  if (category == '2' && flag != 'I' && weeklyHours > 0) h = weeklyHours / 5;
  const double w = E.WorkingDaysCount;
  // The hourly rates are rounded before the daily ones are built from them. A yearly 1260000 over
  // 252 days gives 625 and 714; with 30 weekly hours h is 6, so the days are worth 3750 and 4284.
  const double hourly8 = w > 0 ? RoundDecimals(yearly / w / 8, 0) : 0;
  const double hourly7 = w > 0 ? RoundDecimals(yearly / w / 7, 0) : 0;
  const double daily8 = RoundDecimals(hourly8 * 8 * (h / 8), 0);
  const double daily7 = RoundDecimals(hourly7 * 7 * (h / 7), 0);
  double result = 0;
  // Each norm is rounded on its own before the sum. With the rates above, 10 days and 4 hours
  // under the 8-hour norm add 37500 + 2500 = 40000.
  if (days8 > 0 || hours8 > 0) result += RoundDecimals(days8 * daily8 + hours8 * hourly8, 0);
  if (days7 > 0 || hours7 > 0) result += RoundDecimals(days7 * daily7 + hours7 * hourly7, 0);
  return result;
}

std::int16_t ValueFromSeptember(std::string_view period, std::int16_t before, std::int16_t fromSeptember) {
  return fromSeptember > 0 && MonthOfPeriod(period) >= 9 ? fromSeptember : before;
}

}  // namespace Year2025
