#include "core/datetext.h"

#include <array>

#include "core/numtext.h"

namespace {

constexpr std::array<int, 12> kMonthLength = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The characters of D from 1-based position From, Count of them (fewer at the
// end of the text), as Pascal's Copy gives them.
std::string_view Part(std::string_view d, std::size_t from, std::size_t count) {
  if (from > d.size()) return {};
  return d.substr(from - 1, count);
}

int MonthLength(int year, int month) {
  if (month == 2 && IsLeapYear(static_cast<std::int16_t>(year))) return 29;
  return kMonthLength[static_cast<std::size_t>(month - 1)];
}

// Days since 1600-01-01 of a year, month and day, the month carried into the
// year when it lies outside 1..12; Year >= 1600.
std::int32_t DayNumberOf(int y, int m, int d) {
  if (m > 12) {
    y += (m - 1) / 12;
    m = (m - 1) % 12 + 1;
  }
  std::int32_t n = (y - 1600) * 365 + (y > 1600 ? 1 : 0);
  const int b = y - 1601;
  n += b / 4 - b / 100 + b / 400;
  for (int i = 1; i < m; ++i) n += kMonthLength[static_cast<std::size_t>(i - 1)];
  if (m > 2 && IsLeapYear(static_cast<std::int16_t>(y))) n += 1;
  return n + d - 1;
}

// The inverse of DayNumberOf for T >= 0: a civil date through the 400-year
// cycle, counted in a year that starts on 1 March so that the leap day falls
// at its end.
void DateOfDayNumber(std::int32_t t, int& y, int& m, int& d) {
  // 1600-03-01 is day 60; shift so that day 0 is 1600-03-01 (the start of a
  // 400-year cycle of 146097 days in this counting). Days before it belong to
  // the cycle year 1599.
  std::int64_t z = static_cast<std::int64_t>(t) - 60;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;                                  // 0 .. 146096
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 .. 399
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);          // 0 .. 365
  const std::int64_t mp = (5 * doy + 2) / 153;                               // 0 = March
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + 1600 + (m <= 2 ? 1 : 0));
}

std::string Digits(int value, int width) { return IntToStrZero(value, static_cast<std::int16_t>(width)); }

}  // namespace

std::int16_t DateKind(std::string_view d) {
  if (d.size() != 4 && d.size() != 6 && d.size() != 8) return 0;
  for (char c : d)
    if (c < '0' || c > '9') return 0;
  return static_cast<std::int16_t>(d.size());
}

std::string CenturyPrefix(std::string_view d) {
  return TextToInt16(Part(d, 1, 2)) > CenturyPivot ? "19" : "20";
}

std::int16_t YearOf(std::string_view d) {
  if (d.size() == 8) return TextToInt16(Part(d, 1, 4));
  if (d.size() == 4 || d.size() == 6) return TextToInt16(CenturyPrefix(d) + std::string(Part(d, 1, 2)));
  return 0;
}

std::int16_t MonthOf(std::string_view d) {
  if (d.size() == 8) return TextToInt16(Part(d, 5, 2));
  if (d.size() == 4 || d.size() == 6) return TextToInt16(Part(d, 3, 2));
  return 0;
}

std::int16_t DayOf(std::string_view d) {
  if (d.size() == 8) return TextToInt16(Part(d, 7, 2));
  if (d.size() == 6) return TextToInt16(Part(d, 5, 2));
  return 1;
}

bool IsLeapYear(std::int16_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::int32_t DayNumber(std::string_view d) {
  const int y = YearOf(d);
  if (y < 1600) return 0;
  return DayNumberOf(y, MonthOf(d), DayOf(d));
}

std::int32_t DaysBetween(std::string_view a, std::string_view b) {
  auto ok = [](std::string_view s) { return s.size() == 6 || s.size() == 8; };
  if (!ok(a) || !ok(b)) return 0;
  // YearOf gives a 6-digit text its century by CenturyPrefix.
  return DayNumber(a) - DayNumber(b);
}

bool IsValidDate(std::string_view d) {
  if (DateKind(d) == 0) return false;
  const int y = YearOf(d), m = MonthOf(d), day = DayOf(d);
  return y >= 1600 && m >= 1 && m <= 12 && day >= 1 && day <= MonthLength(y, m);
}

std::int16_t DaysInMonth(std::string_view d) {
  if (DateKind(d) == 0) return 0;
  const int m = MonthOf(d);
  if (m < 1 || m > 12) return 0;
  return static_cast<std::int16_t>(MonthLength(YearOf(d), m));
}

std::int16_t DaysInYear(std::string_view d) {
  return DateKind(d) != 0 && IsLeapYear(YearOf(d)) ? 366 : 365;
}

TDateStr AddDays(std::string_view d, std::int16_t n) {
  const std::int16_t kind = DateKind(d);
  if (kind == 0) return TDateStr(d);
  const std::int32_t t = DayNumber(d) + n;
  if (t < 0) return TDateStr(d);
  int y = 0, m = 0, day = 0;
  DateOfDayNumber(t, y, m, day);
  if (y > 9999) return TDateStr(d);
  const std::string full = Digits(y, 4) + Digits(m, 2) + Digits(day, 2);
  if (kind == 8) return full;
  return full.substr(2, kind == 6 ? 6 : 4);
}

TDateStr AddMonths(std::string_view d, std::int16_t n) {
  int yearsToAdd = n / 12;
  int months = n % 12;
  const int y = TextToInt16(Part(d, 1, 4));
  months += TextToInt16(Part(d, 5, 2));
  if (months > 12) {
    ++yearsToAdd;
    months -= 12;
  } else if (months <= 0) {
    --yearsToAdd;
    months += 12;
  }
  return FormatPicture("@@@@", y + yearsToAdd) + FormatPicture("@@", months) + std::string(Part(d, 7, 2));
}

TDateStr AddYears(std::string_view d, std::int16_t n) {
  int y = TextToInt16(Part(d, 1, 4)) + n;
  if (y < 0) y = 0;
  return FormatPicture("@@@@", y) + std::string(Part(d, 5, 4));
}

std::uint8_t WeekdayOf(std::string_view d) {
  if (!IsValidDate(d)) return 7;
  const int r = DayNumber(d) % 7;
  return static_cast<std::uint8_t>(r == 0 ? 6 : r - 1);
}

std::int16_t CountWeekdayInYear(std::string_view year, std::int16_t weekday) {
  const std::string y(year);
  const int days = DaysBetween(y + "1231", y + "0101") + 1;
  int first = WeekdayOf(y + "0101");
  if (first == 0) first = 7;
  const int target = weekday == 0 ? 7 : weekday;
  const int offset = target >= first ? target - first : target - first + 7;
  const int rest = days - offset;
  return static_cast<std::int16_t>(rest / 7 + (rest % 7 > 0 ? 1 : 0));
}
