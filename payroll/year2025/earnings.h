// The yearly earnings summary of an employee relationship (ker2025.dat; the
// previous year's ker2024.dat is read beside it): twelve month slots of the
// earnings, hours and days that the averages paying absences are built from,
// rebuilt from the relationship's payroll cards and absence records.
//
// TYearEarningsRec, 2500 bytes; key of ker<YYYY>.idx = id + relationship
// number (15, unique):
//      0  11  employee id
//     11  30  employee name
//     41   4  relationship number
//     45   4  year, "2025"
//     49 2088 12 x TEarningsMonthRec; month m at 49 + 174 (m - 1)
//   2137 362  zero
//   2499   1  the record engine's lock byte
//
// TEarningsMonthRec, 174 bytes. Amounts in forints; hours in hours.minutes
// (7.30 = seven and a half hours) except the Sunday hours at 156, which stay
// decimal:
//      0 earnings counted in the average      8 hours of the month
//     16 int16 days employed                 18 int16 days of absence
//     20 time wage                           28 its hours
//     36 performance wage                    44 hours on performance cards
//     52 overtime                            60 its hours
//     68 rest-day work                       76 its hours
//     84 night supplement                    92 its hours
//    100 shift supplement                   108 its hours
//    116 on-call supplement                 124 its hours
//    132 standby-duty supplement            140 its hours
//    148 Sunday supplement                  156 its hours (decimal)
//    164 int16 days of Sunday work          166 lump-sum supplements
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/reclayout.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

inline constexpr auto YearEarningsLayout = LayoutFromWidths(
    2500, {{"id", 11}, {"name", 30}, {"relNo", 4}, {"year", 4}, {"months", 2088}, {"zero", 362}, {"lock", 1}});
static_assert(YearEarningsLayout.Valid() && YearEarningsLayout.Field("months").Ofs == 49);
static_assert(YearEarningsLayout.RecLen == TYearEarningsRec::Size);

inline constexpr auto EarningsMonthLayout = LayoutFromWidths(174, {
    {"earnings", 8},      {"hours", 8},          {"daysEmployed", 2},  {"daysAbsent", 2},
    {"timeWage", 8},      {"timeWageHours", 8},  {"perfWage", 8},      {"perfHours", 8},
    {"overtime", 8},      {"overtimeHours", 8},  {"restDay", 8},       {"restDayHours", 8},
    {"night", 8},         {"nightHours", 8},     {"shift", 8},         {"shiftHours", 8},
    {"onCall", 8},        {"onCallHours", 8},    {"standby", 8},       {"standbyHours", 8},
    {"sunday", 8},        {"sundayHours", 8},    {"sundayDays", 2},    {"lumpSums", 8},
});
static_assert(EarningsMonthLayout.Valid() && 12 * EarningsMonthLayout.RecLen == YearEarningsLayout.Field("months").Len);
static_assert(EarningsMonthLayout.Field("timeWage").Ofs == 20 && EarningsMonthLayout.Field("sundayDays").Ofs == 164);
static_assert(EarningsMonthLayout.Field("lumpSums").Ofs == 166 && EarningsMonthLayout.Field("standbyHours").Ofs == 140);
struct TEarningsMonthRec : TRecordBytes<EarningsMonthLayout.RecLen> {};

// The offset in the record of a field of month m (1..12).
constexpr std::size_t EarningsMonthOfs(int m, std::string_view field) {
  return YearEarningsLayout.Field("months").Ofs + static_cast<std::size_t>(m - 1) * EarningsMonthLayout.RecLen +
         EarningsMonthLayout.Field(field).Ofs;
}

// Fifteen lists of pay-item codes, each code followed by one blank
// ("101 145 "), numbered 0..14:
//   0 average-earnings flag (flag 5)   1 monthly wage (type 1; other types of group 1, further kind not 0)
//   2 performance wage (type 49; other types of group 1, further kind 0)
//   3 unit kind 1 or 2 (hours count)   4 unit kind 2
//   5 type 4    6 type 29    7 type 2    8 type 30    9 type 42
//  10 types 41, 58    11 type 46    12 type 45    13 type 43    14 types 50, 59..63
using TEarningsCodeLists = std::array<std::string, 15>;

// Empties the lists, then files every earnings item of the pay-item table,
// codes 1..999 in ascending order.
void BuildEarningsCodeLists(const TEdition& E, TEarningsCodeLists& lists);
// Whether the three code characters stand as an entry of the list.
bool IsInCodeList(std::string_view list, std::string_view code);

// The days in from..to of the employee's absence records (kinap.dat, walked
// from the id in kinap.idx) whose code is not 01..08: each live record that
// starts not after `to` and ends not before `from` adds the days it shares
// with from..to. A record with an open end compares before `from` and adds
// nothing. The absence files must be open.
std::int16_t AbsenceDaysInInterval(TEdition& E, const TEmployeeRec& employee, std::string_view from,
                                   std::string_view to);

// Rebuilds the relationship's 2025 summary from its cards of the year of
// period up to period, and stores it (overwritten, or stored new with its
// key); when no card is usable an existing record is deleted with its key.
// Cards whose month is not 01..12 are passed over; a period whose month is
// not 1..12 changes nothing. The pay-card, absence and yearly earnings files
// must be open.
//
// Per used card: the hours of the month (176, signed) into slot 8; each item
// (items 1..count, count within 0..40; on a reversal card its hours and
// amount negated, and its days subtracted where days are counted) into the
// slots of the lists that hold its code. Sunday days: the Trunc(days) of
// Sunday items counted by day (list 4) whose days differ from their hours;
// when a card has Sunday hours but no such days, its Sunday hours over its
// hours per day (the wage hours over the day count at 158), rounded up;
// on a reversal card these days are subtracted as well.
// Then for every month 1..the period's month: days employed, days of
// absence, and hours turned into hours.minutes.
void RebuildYearEarnings(TEdition& E, const TEmployeeRec& employee, std::string_view period,
                         const TEarningsCodeLists& lists);

}  // namespace Year2025
