/*
 * Builds the day string of a payroll year and answers date questions from the same tables. Slots
 * carry no year, so Date puts the calendar's year in front before they are compared or measured as
 * days from 1 January. Nothing is kept between calls; each result comes from the calendar passed
 * in.
 */
#include "payroll/shared/yearcalendar.h"

#include <string>

#include "core/datetext.h"

namespace Payroll {
namespace {

std::string Date(std::string_view year, std::string_view mmdd) {
  std::string d(year);
  d += mmdd;
  return d;
}

// Compared as text, so an empty slot text also counts as unused, just as "0000" does.
bool Used(std::string_view slot) { return slot > "0000"; }

// Sets the day of every used slot (position = days from 1 January + 1).
void MarkSlots(const TYearCalendar& cal, TYearDayString& days, const TMonthDaySlots& table, char mark) {
  const std::string first = Date(cal.Year, "0101");
  for (std::string_view slot : table) {
    if (!Used(slot)) continue;
    // The distance from 1 January is the array index: "0315" in a common year gives 31 + 28 + 14 =
    // 73.
    const std::int32_t at = DaysBetween(Date(cal.Year, slot), first);
    if (at >= 0 && at < static_cast<std::int32_t>(days.size())) days[static_cast<std::size_t>(at)] = mark;
  }
}

}  // namespace

void BuildYearDayString(const TYearCalendar& cal, TYearDayString& days) {
  days.fill('X');
  const std::string first = Date(cal.Year, "0101");
  const std::int32_t count = DaysBetween(Date(cal.Year, "1231"), first) + 1;
  int w = WeekdayOf(first);
  // A common year stops after 365 days, which leaves the last element at the 'X' filled in above.
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(days.size()); ++i) {
    days[static_cast<std::size_t>(i)] = (w == 0 || w == 6) ? 'P' : 'M';
    w = (w + 1) % 7;
  }
  // The marks overwrite the weekday pattern, so they must follow the loop; a date listed in two
  // tables keeps the later mark.
  MarkSlots(cal, days, cal.WeekdayHolidays, 'U');
  MarkSlots(cal, days, cal.WorkingSaturdays, 'M');
  MarkSlots(cal, days, cal.BridgeRestDays, 'P');
}

bool IsDateInTables(const TYearCalendar& cal, std::string_view date, const TMonthDaySlots& table,
                    const TMonthDaySlots& nextTable) {
  if (date.substr(0, 4) == cal.NextYear) {
    // A date too short to hold a month and day becomes an empty text, which equals no used slot.
    const std::string_view mmdd = date.size() >= 8 ? date.substr(4, 4) : std::string_view{};
    for (std::string_view slot : nextTable)
      if (Used(slot) && slot == mmdd) return true;
    return false;
  }
  for (std::string_view slot : table)
    if (Used(slot) && Date(cal.Year, slot) == date) return true;
  return false;
}

std::int16_t UsedSlots(const TMonthDaySlots& table) {
  std::int16_t n = 0;
  for (std::string_view slot : table)
    if (Used(slot)) ++n;
  return n;
}

std::int16_t WorkingDaysOfYear(const TYearCalendar& cal) {
  const std::int32_t days = DaysBetween(Date(cal.Year, "1231"), Date(cal.Year, "0101")) + 1;
  // For 2025 this is 365 - 52 - 52 = 261, less the used holiday slots.
  return static_cast<std::int16_t>(days - CountWeekdayInYear(cal.Year, 6) - CountWeekdayInYear(cal.Year, 0) -
                                   UsedSlots(cal.WeekdayHolidays));
}

}  // namespace Payroll
