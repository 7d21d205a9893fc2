/*
 * Turns dates into day numbers of a year and marks, sums and combines per-day arrays by those
 * numbers. Days run from 1 to 366, so slot 0 is not used and day 366 is spare in a common year.
 * The index functions give the bounds of a month, the range functions sum between bounds, and the
 * month functions join the two. BuildWorkCalendar uses them to fill workday and holiday maps with
 * their monthly totals.
 */
#include "payroll/shared/daymaps.h"

#include "core/datetext.h"
#include "core/numtext.h"

namespace Payroll {
namespace {

std::string YearDate(std::string_view year, std::string_view mmdd) {
  std::string d(year);
  d += mmdd;
  return d;
}

std::string TwoDigits(int n) { return FormatPicture("@@", n); }

int ClipIndex(int i) { return i < 1 ? 1 : (i > 366 ? 366 : i); }
bool ValidMonth(int m) { return m >= 1 && m <= 12; }

}  // namespace

// A start before the year gives day 1 and one after it gives 0; 20240301 in 2024 is 31 + 29 + 1 =
// 61.
std::int16_t StartDayIndexInYear(std::string_view year, std::string_view date) {
  if (date.substr(0, 4) == year) return static_cast<std::int16_t>(DaysBetween(date, YearDate(year, "0101")) + 1);
  return date < YearDate(year, "0101") ? 1 : 0;
}

std::int16_t EndDayIndexInYear(std::string_view year, std::string_view date) {
  if (date.substr(0, 4) == year) return static_cast<std::int16_t>(DaysBetween(date, YearDate(year, "0101")) + 1);
  if (date > YearDate(year, "1231") || date <= "00000000") return DaysInYear(date);
  return 0;
}

std::int16_t StartDayIndex(const TYearCalendar& y, std::string_view date) { return StartDayIndexInYear(y.Year, date); }

// A later or open end becomes the last day of the calendar's year, 365 or 366; an end before the
// year gives 0, which lies below any start index within it.
std::int16_t EndDayIndex(const TYearCalendar& y, std::string_view date) {
  const std::string last = YearDate(y.Year, "1231");
  if (date.substr(0, 4) == y.Year) return static_cast<std::int16_t>(DaysBetween(date, YearDate(y.Year, "0101")) + 1);
  if (date > last || date <= "00000000") return DaysInYear(last);
  return 0;
}

std::int16_t FirstDayIndexOfMonth(const TYearCalendar& y, int month) {
  if (!ValidMonth(month)) return 0;
  return StartDayIndex(y, YearDate(y.Year, TwoDigits(month) + "01"));
}

std::int16_t LastDayIndexOfMonth(const TYearCalendar& y, int month) {
  if (!ValidMonth(month)) return 0;
  const std::string mm = TwoDigits(month);
  return EndDayIndex(y, YearDate(y.Year, mm + TwoDigits(DaysInMonth(YearDate(y.Year, mm + "01")))));
}

void MarkDateRange(const TYearCalendar& y, std::string_view from, std::string_view to, YearDayMap& map,
                   std::uint8_t mark) {
  const std::string first = YearDate(y.Year, "0101");
  const std::string last = YearDate(y.Year, "1231");
  std::string f(from), t(to);
  if (f.substr(0, 4) < y.Year) f = first;
  if (t <= "00000000" || t > last) t = last;
  // This also catches ranges that miss the year: a start after it exceeds last, and an end before
  // it falls below first. In 2024, 20231215 to 20240110 passes and marks days 1 to 10.
  if (t < f) return;
  MarkDayRange(DaysBetween(f, first) + 1, DaysBetween(t, first) + 1, map, mark);
}

void MarkDayRange(int first, int last, YearDayMap& map, std::uint8_t mark) {
  for (int i = first < 1 ? 1 : first; i <= last && i <= 366; ++i) map[i] = mark;
}

std::uint16_t SumDayMapRange(const YearDayMap& map, int first, int last) {
  // Ranges wholly outside must leave here, as ClipIndex would pull 400..410 onto day 366 and count
  // it. The marks themselves are added, so the sum is a day count just for maps of 0 and 1.
  if (last < first || last < 1 || first > 366) return 0;
  std::uint16_t sum = 0;
  for (int i = ClipIndex(first); i <= ClipIndex(last); ++i) sum = static_cast<std::uint16_t>(sum + map[i]);
  return sum;
}

std::uint16_t SumDayMap(const YearDayMap& map) { return SumDayMapRange(map, 1, 366); }

std::uint16_t SumDayMapOfMonth(const TYearCalendar& y, const YearDayMap& map, int month) {
  if (!ValidMonth(month)) return 0;
  return SumDayMapRange(map, FirstDayIndexOfMonth(y, month), LastDayIndexOfMonth(y, month));
}

// Compares marks instead of adding them, so it can count days of any mark value, 0 included.
std::uint16_t CountDayMapValue(const TYearCalendar& y, const YearDayMap& map, int month, std::uint8_t value) {
  if (!ValidMonth(month)) return 0;
  std::uint16_t n = 0;
  for (int i = FirstDayIndexOfMonth(y, month); i <= LastDayIndexOfMonth(y, month); ++i)
    if (i >= 1 && map[i] == value) ++n;
  return n;
}

void IntersectDayMaps(const YearDayMap& a, const YearDayMap& b, YearDayMap& result) {
  // A mark other than 1 counts as absent. Each day is read before it is written, so result may be
  // a or b itself.
  for (int i = 1; i <= 366; ++i) result[i] = (a[i] == 1 && b[i] == 1) ? 1 : 0;
}

double SumDayValuesRange(const YearDayValues& values, int first, int last) {
  if (last < first || last < 1 || first > 366) return 0;
  double sum = 0;
  for (int i = ClipIndex(first); i <= ClipIndex(last); ++i) sum += values[i];
  return sum;
}

double SumDayValuesOfMonth(const TYearCalendar& y, const YearDayValues& values, int month) {
  if (!ValidMonth(month)) return 0;
  return SumDayValuesRange(values, FirstDayIndexOfMonth(y, month), LastDayIndexOfMonth(y, month));
}

double SumDayValuesOfKind(const TYearCalendar& y, const YearDayMap& map, const YearDayValues& values, int month,
                          std::uint8_t value) {
  if (!ValidMonth(month)) return 0;
  double sum = 0;
  for (int i = FirstDayIndexOfMonth(y, month); i <= LastDayIndexOfMonth(y, month); ++i)
    if (i >= 1 && map[i] == value) sum += values[i];
  return sum;
}

void MonthlyDayCounts(const TYearCalendar& y, const YearDayMap& map, TMonthBytes& counts) {
  // The sum is cut to a byte: a month of marks 0 and 1 reaches 31 at most, but larger marks could
  // pass 255 and wrap.
  for (int m = 1; m <= 12; ++m) counts[m] = static_cast<std::uint8_t>(SumDayMapOfMonth(y, map, m));
}

void MonthlyDayValueSums(const TYearCalendar& y, const YearDayValues& values, TMonthValues& sums) {
  for (int m = 1; m <= 12; ++m) sums[m] = SumDayValuesOfMonth(y, values, m);
}

void DaysPerMonth(const TYearCalendar& y, TMonthBytes& days) {
  for (int m = 1; m <= 12; ++m)
    days[m] = static_cast<std::uint8_t>(DaysInMonth(YearDate(y.Year, TwoDigits(m) + "01")));
}

void AddMonthByteCounts(const TMonthBytes& src, TMonthBytes& dst) {
  for (int m = 1; m <= 12; ++m) dst[m] = static_cast<std::uint8_t>(dst[m] + src[m]);
}

void AddMonthAmounts(const TMonthValues& src, TMonthValues& dst) {
  for (int m = 1; m <= 12; ++m) dst[m] += src[m];
}

std::string FirstDayOfPeriod(std::string_view period) {
  return CenturyPrefix(period) + std::string(period) + "01";
}

std::string LastDayOfPeriod(std::string_view period) {
  const std::string first = FirstDayOfPeriod(period);
  return first.substr(0, 6) + TwoDigits(DaysInMonth(first));
}

void BuildWorkCalendar(const TYearCalendar& y, TWorkCalendarRec& cal) {
  cal = TWorkCalendarRec{};
  DaysPerMonth(y, cal.DaysOfMonth);
  const std::string first = YearDate(y.Year, "0101");
  const int w = WeekdayOf(first);
  const int n = DaysInYear(first);
  for (int d = 1; d <= n && d <= 366; ++d) {
    // Remainders 0 and 6 are the weekend: if w is 1, day 6 gives (1 + 5) % 7 = 6 and day 7 gives
    // 0, so both stay 0 in the map.
    const int wd = (w + d - 1) % 7;
    if (wd != 0 && wd != 6) cal.WorkdayMap[d] = 1;
  }
  auto index = [&](std::string_view slot) { return StartDayIndex(y, YearDate(y.Year, slot)); };
  // The order of the three lists matters: a date listed as both rest day and working Saturday ends
  // as a workday, and holidays come last because they count just on days that are workdays by
  // then. "0000" is an empty slot.
  for (std::string_view slot : y.BridgeRestDays)
    if (slot > "0000") cal.WorkdayMap[index(slot)] = 0;
  for (std::string_view slot : y.WorkingSaturdays)
    if (slot > "0000") cal.WorkdayMap[index(slot)] = 1;
  for (std::string_view slot : y.WeekdayHolidays)
    if (slot > "0000" && cal.WorkdayMap[index(slot)] == 1) cal.HolidayMap[index(slot)] = 1;
  MonthlyDayCounts(y, cal.WorkdayMap, cal.WorkdaysOfMonth);
  MonthlyDayCounts(y, cal.HolidayMap, cal.HolidaysOfMonth);
  // Holidays stay in WorkdayMap, so their hours are included: 22 workdays of which 1 is a holiday
  // give 176.
  for (int m = 1; m <= 12; ++m) cal.MonthlyHours[m] = cal.WorkdaysOfMonth[m] * 8.0;
}

}  // namespace Payroll
