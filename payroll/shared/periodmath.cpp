/*
 * Does calendar, retirement and working-hour arithmetic on short texts and plain numbers, with no
 * state kept between calls. Both retirement age lookups read one constant table; the retirement
 * date adds their years and extra days to the birth date, and the past-age test compares a period
 * with the month of that result. Weekly hours are turned from hours.minutes into decimal hours
 * before they are rounded or divided. Periods and dates compare as texts, which follows time order
 * because they run from year to day at fixed widths.
 */
#include "payroll/shared/periodmath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/datetext.h"
#include "core/numtext.h"

namespace Payroll {
namespace {

struct TAgeRow {
  int Year;
  std::int16_t Age0, Age1, Extra;
};
// By birth year; the years before the first row and after the last take its ages.
constexpr TAgeRow kRetirementAges[] = {
    {1937, 55, 60, 0}, {1938, 55, 61, 0}, {1939, 55, 62, 0}, {1940, 56, 62, 0}, {1941, 57, 62, 0},
    {1942, 57, 62, 0}, {1943, 58, 62, 0}, {1944, 59, 62, 0}, {1945, 60, 62, 0}, {1946, 61, 62, 0},
    {1951, 62, 62, 0}, {1952, 62, 62, 183}, {1953, 63, 63, 0}, {1954, 63, 63, 183}, {1955, 64, 64, 0},
    {1956, 64, 64, 183}, {1957, 65, 65, 0},
};

// The rows ascend by year and the first one not before the birth year wins, so 1947 to 1950, which
// have no row, take the 1951 ages of 62. The table is static, so the returned reference stays
// valid.
const TAgeRow& AgeRowOf(std::string_view birthDate) {
  const std::string year = birthDate.size() == 2 ? "19" + std::string(birthDate) : std::string(birthDate.substr(0, 4));
  const int y = TextToInt16(year);
  for (const TAgeRow& row : kRetirementAges)
    if (y <= row.Year) return row;
  return kRetirementAges[std::size(kRetirementAges) - 1];
}

}  // namespace

std::string AddMonthsYYMM(std::string_view period, std::int16_t n) {
  if (n == 0) return std::string(period);
  int y = TextToInt16(period.substr(0, 2));
  int m = TextToInt16(period.substr(std::min<std::size_t>(2, period.size()), 2)) + n;
  // "2412" + 12 gives m = 24: the year goes up by 2, and the remainder 0 stands for December of
  // the year before, hence "2512".
  if (m > 12) {
    y += m / 12;
    m %= 12;
    if (m == 0) {
      y -= 1;
      m = 12;
    }
  } else if (m <= 0) {
    // Division truncates toward zero, so the extra -1 and +12 bring the month back into 1..12:
    // "2501" - 13 gives m = -12, then year 23 and month 12.
    y += m / 12 - 1;
    m = m % 12 + 12;
  }
  y = std::clamp(y, 0, 99);
  return IntToStrZero(y, 2) + IntToStrZero(m, 2);
}

std::string LimitPeriodEnd(std::string_view dflt, std::string_view limit, std::string_view periodEnd) {
  const std::string_view r = periodEnd > "0000" ? periodEnd : dflt;
  return std::string(std::min(r, limit));
}

std::int16_t SundaysInMonth(std::string_view date) {
  const std::string first = std::string(date.substr(0, 6)) + "01";
  const int w = WeekdayOf(first);
  // Weekday 0 is Sunday. A month that starts on a Saturday (6) has its first Sunday on the 2nd, so
  // a fifth one needs at least 30 days.
  const int firstSunday = w == 0 ? 1 : 8 - w;
  return DaysInMonth(first) >= firstSunday + 28 ? 5 : 4;
}

std::int16_t WeekdaysInMonth(std::string_view period) {
  if (period.size() != 4 || !IsValidDate(period)) return 0;
  const std::string first = CenturyPrefix(period) + std::string(period) + "01";
  const int days = DaysInMonth(first);
  int w = WeekdayOf(first), count = 0;
  for (int d = 0; d < days; ++d, w = (w + 1) % 7)
    if (w != 0 && w != 6) ++count;
  return static_cast<std::int16_t>(count);
}

std::int16_t RetirementAgeTable0(std::string_view birthDate, std::int16_t& extraDays) {
  const TAgeRow& row = AgeRowOf(birthDate);
  extraDays = row.Extra;
  return row.Age0;
}

std::int16_t RetirementAgeTable1(std::string_view birthDate, std::int16_t& extraDays) {
  const TAgeRow& row = AgeRowOf(birthDate);
  extraDays = row.Extra;
  return row.Age1;
}

std::string RetirementDate(std::uint8_t variant, std::string_view birthDate) {
  std::int16_t extra = 0;
  const std::int16_t age =
      variant == 0 ? RetirementAgeTable0(birthDate, extra) : RetirementAgeTable1(birthDate, extra);
  const std::string year = birthDate.size() == 2 ? "19" + std::string(birthDate) : std::string(birthDate.substr(0, 4));
  std::string result = IntToStrZero(TextToInt16(year) + age, 4);
  result += birthDate.size() >= 8 ? birthDate.substr(4, 4) : std::string_view("0101");
  // 19520310 with table 0 gets 62 years and 183 days: first 20140310, then 20140909.
  if (extra > 0) result = AddDays(result, extra);
  return result;
}

bool IsPastRetirementAge(std::string_view period, std::uint8_t variant, std::string_view birthDate) {
  return CenturyPrefix(period) + std::string(period) > RetirementDate(variant, birthDate).substr(0, 6);
}

double HoursMinutesToDecimal(double x) {
  const double whole = std::trunc(x);
  return whole + (x - whole) * 100 / 60;
}

double DecimalToHoursMinutes(double x) {
  const double whole = std::trunc(x);
  return whole + (x - whole) * 60 / 100;
}

double DecimalToHoursMinutesRounded(double x) {
  const double whole = std::trunc(x);
  // 7.995 holds 59.7 minutes, which round to 60, so the result is 8 and not 7.597, which would
  // show as 7.60. The sign test moves negative values away from zero.
  if (std::fabs(RoundDecimals((x - whole) * 60, 0)) >= 60) return whole + (x < 0 ? -1 : 1);
  return DecimalToHoursMinutes(x);
}

double WholeWeeklyHours(double weeklyHours, double fallback) {
  // The chosen value is read as hours.minutes, so 38.45 becomes 38.75 and then 39.
  const double w = weeklyHours > 0 ? weeklyHours : fallback > 0 ? fallback : 40;
  return RoundDecimals(HoursMinutesToDecimal(w), 0);
}

std::string WholeWeeklyHoursText(double weeklyHours, double fallback) {
  return IntToStrZero(static_cast<std::int32_t>(WholeWeeklyHours(weeklyHours, fallback)), 2);
}

double WorkTimeRatio(double weeklyHours, double fullHours) {
  if (weeklyHours == 0) return 1;
  return HoursMinutesToDecimal(weeklyHours) / (fullHours == 0 ? 40 : HoursMinutesToDecimal(fullHours));
}

double MaxDouble(double a, double b) { return b >= a ? b : a; }
double MinDouble(double a, double b) { return b > a ? a : b; }

double ReductionPercent(double base, double reduced) {
  if (base <= 0 || reduced <= 0) return 100;
  if (reduced <= base) return RoundDecimals((base - reduced) / base * 100, 2);
  return 0;
}

double PercentOf(double amount, double percent) {
  if (amount == 0 || percent == 0) return 0;
  return RoundDecimals(amount * (percent / 100), 0);
}

std::string PadWithDots(std::string_view text, int width) {
  std::string s(text);
  // Walks back from the end and stops at the first other character, so inner blanks stay: "Ab cd
  // " at width 10 becomes "Ab cd.....".
  for (std::size_t i = s.size(); i > 0 && s[i - 1] == ' '; --i) s[i - 1] = '.';
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), '.');
  return s;
}

}  // namespace Payroll
