#include "payroll/year2024/calendar.h"

#include "core/datetext.h"
#include "core/numtext.h"
#include "payroll/year2024/edition.h"

namespace Year2024 {

const THolidayTable WeekendHolidays = {"0331", "0519", "0000", "0000", "0000", "0000",
                                       "0000", "0000", "0000", "0000", "0000", "0000"};
const THolidayTable WeekdayHolidays = {"0101", "0315", "0329", "0401", "0501", "0520",
                                       "0820", "1023", "1101", "1225", "1226", "0000"};
const THolidayTable WorkingSaturdays = {"0803", "1207", "1214", "0000", "0000", "0000",
                                        "0000", "0000", "0000", "0000", "0000", "0000"};
const THolidayTable TransferredRestDays = {"0819", "1224", "1227", "0000", "0000", "0000",
                                           "0000", "0000", "0000", "0000", "0000", "0000"};
const THolidayTable NextYearWeekendHolidays = {"0315", "0420", "0608", "1101", "0000", "0000",
                                               "0000", "0000", "0000", "0000", "0000", "0000"};
const THolidayTable NextYearWeekdayHolidays = {"0101", "0418", "0421", "0501", "0609", "0820",
                                               "1023", "1225", "1226", "0000", "0000", "0000"};

namespace {

std::string NextYear() { return FormatPicture("@@@@", TextToInt16(YearText) + 1); }

bool InTable(std::string_view mmdd, const THolidayTable& table) {
  for (std::string_view slot : table)
    if (slot != "0000" && slot == mmdd) return true;
  return false;
}

bool IsHoliday(std::string_view date, const THolidayTable& thisYear, const THolidayTable& nextYear) {
  if (date.size() < 8) return false;
  if (date.substr(0, 4) == NextYear()) return InTable(date.substr(4, 4), nextYear);
  return date.substr(0, 4) == YearText && InTable(date.substr(4, 4), thisYear);
}

int PositionOf(std::string_view mmdd) {
  return DaysBetween(std::string(YearText) + std::string(mmdd), std::string(YearText) + "0101") + 1;
}

}  // namespace

bool IsWeekdayHoliday(std::string_view date) { return IsHoliday(date, WeekdayHolidays, NextYearWeekdayHolidays); }
bool IsWeekendHoliday(std::string_view date) { return IsHoliday(date, WeekendHolidays, NextYearWeekendHolidays); }
bool IsDateInHolidayTable(std::string_view date, const THolidayTable& table) {
  return IsHoliday(date, table, NextYearWeekdayHolidays);
}

std::string BuildYearDayString() {
  std::string days(366, 'X');
  const std::string y(YearText);
  const int count = DaysBetween(y + "1231", y + "0101") + 1;
  int weekday = WeekdayOf(y + "0101");
  for (int i = 0; i < count && i < 366; ++i, weekday = (weekday + 1) % 7)
    days[static_cast<std::size_t>(i)] = weekday == 0 || weekday == 6 ? 'P' : 'M';
  auto mark = [&](const THolidayTable& table, char c) {
    for (std::string_view slot : table) {
      if (slot == "0000") continue;
      const int pos = PositionOf(slot);
      if (pos >= 1 && pos <= 366) days[static_cast<std::size_t>(pos - 1)] = c;
    }
  };
  mark(WeekdayHolidays, 'U');
  mark(WorkingSaturdays, 'M');
  mark(TransferredRestDays, 'P');
  return days;
}

std::int16_t WorkingDaysOfYear() {
  int holidays = 0;
  for (std::string_view slot : WeekdayHolidays) holidays += slot != "0000";
  return static_cast<std::int16_t>(DaysInYear(YearText) - CountWeekdayInYear(YearText, 6) -
                                   CountWeekdayInYear(YearText, 0) - holidays);
}

void CumulateMonths(TMonthValues& result, TMonthValues values) {
  result[1] = values[1];
  for (int m = 2; m <= 12; ++m) result[m] = values[m] + result[m - 1];
}

void DecumulateMonths(TMonthValues& result, TMonthValues totals) {
  result[1] = totals[1];
  for (int m = 2; m <= 12; ++m) result[m] = totals[m] - totals[m - 1];
}

void AddMonthValues(TMonthValues values, TMonthValues& sums) {
  for (int m = 1; m <= 12; ++m) sums[m] += values[m];
}

void AddMonthCounts(TMonthCounts values, TMonthCounts& sums) {
  for (int m = 1; m <= 12; ++m) sums[m] = static_cast<std::int16_t>(sums[m] + values[m]);
}

void RoundMonthsToThousands(TMonthValues& result, TMonthValues values) {
  TMonthValues t{};
  CumulateMonths(t, values);
  for (int m = 1; m <= 12; ++m) t[m] = RoundDecimals(t[m] / 1000, 0);
  DecumulateMonths(result, t);
}

}  // namespace Year2024
