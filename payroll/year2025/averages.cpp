/*
 * Computes averages from the monthly earnings of 2024 and 2025 and uses them for supplements and
 * hourly or daily rates. AverageEarningsFigures puts the months of both years on one scale, 1-12
 * for 2024 and 13-24 for 2025, sets up three windows on it, sums the months in one pass and
 * divides at the end. EmployeeSupplementAverages reads the year records and runs it for the firm's
 * current period. LumpSumFlagsOfCodes turns pay codes into flags that steer
 * SupplementAverageToAdd. LongAbsenceAtDate stands apart and joins absence records into chains to
 * find the one covering a date.
 */
#include "payroll/year2025/averages.h"

#include <cstdio>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/earnings.h"
#include "payroll/year2025/periodcalc.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Year2025 {
namespace {

// The month of characters 3-4 of a "YYMM" text, 0 when not 01..12.
int PeriodMonth(std::string_view p) {
  if (p.size() < 4 || p[2] < '0' || p[2] > '9' || p[3] < '0' || p[3] > '9') return 0;
  const int m = (p[2] - '0') * 10 + (p[3] - '0');
  return m >= 1 && m <= 12 ? m : 0;
}

// Ratios that should hold at exactly their limit despite binary fractions.
constexpr double kSlack = 1e-9;

// Running totals of the three windows. The fields up to months belong to the window of recent
// months, the year and quarter fields to their own windows, so one month can be added to all
// three.
struct TSums {
  double perfHours = 0, perfWage = 0, timeHours = 0, timeWage = 0, totalHours = 0;
  double shift = 0, shiftHours = 0, night = 0, nightHours = 0, standby = 0, standbyHours = 0;
  double onCall = 0, onCallHours = 0, sunday = 0, lumpSums = 0;
  std::int32_t sundayDays = 0, sundays = 0, months = 0;
  double yearAmount = 0, yearDays = 0, yearHours = 0;
  double quarterAmount = 0, quarterDays = 0, quarterHours = 0;
};

// Hours pass through HoursMinutesToDecimal before they are summed or compared, while amounts are
// used as stored; adding an hours field through Amount would mix two notations.
double Hours(const unsigned char* rec, int slot, std::string_view field) {
  return HoursMinutesToDecimal(GetDouble(rec, EarningsMonthOfs(slot, field)));
}
double Amount(const unsigned char* rec, int slot, std::string_view field) {
  return GetDouble(rec, EarningsMonthOfs(slot, field));
}

}  // namespace

void AverageEarningsFigures(const TEmployeeRec& employee, std::string_view period1, std::string_view period2,
                            std::string_view period3, const TYearEarningsRec& previous,
                            const TYearEarningsRec& current, TSupplementAverages& averages,
                            double& hourlyPerformanceWage, double& hourlyTimeWage, double& quarterHourly,
                            double& quarterDaily, double& yearHourly, double& yearDaily,
                            bool& performanceHasOwnHours) {
  // All results are cleared before the first test, so each early return below leaves zeros and
  // false and not the caller's old values.
  averages = TSupplementAverages{};
  hourlyPerformanceWage = hourlyTimeWage = quarterHourly = quarterDaily = yearHourly = yearDaily = 0;
  performanceHasOwnHours = false;

  const std::string rel = employee.Get("relCode");
  const std::string_view qual = employee.Raw(EmployeeLayout.Field("qualCode"));
  if (!(IsEmploymentRelation(rel) || IsEkhoEmployment(rel, qual))) return;
  // The first period only has to be a valid month of 2025. The second sets the quarter and year
  // windows, the third the window of recent months.
  if (period1.substr(0, 2) != kYearShort) return;
  const int month1 = PeriodMonth(period1), month2 = PeriodMonth(period2), month3 = PeriodMonth(period3);
  if (month1 == 0 || month2 == 0 || month3 == 0) return;

  // The end of the last full quarter before the month of period2. Month 5 gives (5 + 11) / 3 = 5,
  // times 3 = 15, March 2025, so the quarter is 13-15 and the year 4-15; month 1 gives 12,
  // December 2024.
  int qEnd = ((month2 + 11) / 3) * 3;
  int qStart = qEnd - 2;
  int yStart = qEnd - 11;
  const std::string_view year3 = period3.substr(0, 2);
  // The month before period3 on the common scale: May 2025 gives 16, April, and the six months
  // then start at 11, November 2024.
  const int last = year3 == kYearShort ? month3 + 11 : (year3 == "24" ? month3 - 1 : 0);
  int first6 = last - 5 < 1 ? 1 : last - 5;

  const std::string entry(employee.Raw(EmployeeLayout.Field("entryDate")));
  // e is the entry month on the common scale; an entry in any year but these two leaves it at 0
  // and the windows as they are.
  int e = 0;
  if (entry.substr(0, 4) == kPrevYearText) e = MonthOf(entry);
  else if (entry.substr(0, 4) == kYearText) e = MonthOf(entry) + 12;
  if (e > 0) {
    // The recent-months window may begin with the entry month itself, even a partial one, so it is
    // moved before e goes on to the first full month. Entry on "20250210" gives first6 at least 14
    // and e = 15.
    if (e > first6) first6 = e;
    if (DayOf(entry) > 1) ++e;
  }
  if (e > 0) {
    if (last < e) {
      // No full month lies before period3, so all three starts become 0, which ends the
      // calculation below.
      first6 = qStart = yStart = 0;
    } else if (e >= qStart) {
      qStart = yStart = e;
    } else {
      yStart = ((e - 1) / 3) * 3 + 3;
    }
    // The first full month lies after the quarter: with qEnd 15 and an entry on "20250401", e is
    // 16, and the quarter and year windows shrink to month 16 alone.
    if (qEnd < qStart) qEnd = e;
  }
  if (first6 == 0 && qStart == 0 && yStart == 0) return;

  const char wageType = static_cast<char>(employee.data()[EmployeeLayout.Field("wageType").Ofs]);
  // For these two wage types the time and performance wages are taken out of the earnings, so the
  // daily and hourly figures cover only the rest.
  const bool lessWages = wageType == '1' || wageType == '3';
  TSums s;
  // Adds one month to the windows it falls in. slot is the month 1-12 inside the record, m its
  // number on the common scale; the two differ by 12 for 2025.
  auto take = [&](const unsigned char* rec, int slot, int m, std::string_view yearText) {
    if (m >= first6) {
      s.perfHours += Hours(rec, slot, "perfHours");
      s.perfWage += Amount(rec, slot, "perfWage");
      s.timeHours += Hours(rec, slot, "timeWageHours");
      s.timeWage += Amount(rec, slot, "timeWage");
      s.totalHours += Hours(rec, slot, "timeWageHours") + Hours(rec, slot, "perfHours");
      s.shift += Amount(rec, slot, "shift");
      s.shiftHours += Hours(rec, slot, "shiftHours");
      s.night += Amount(rec, slot, "night");
      s.nightHours += Hours(rec, slot, "nightHours");
      s.standby += Amount(rec, slot, "standby");
      s.standbyHours += Hours(rec, slot, "standbyHours");
      s.onCall += Amount(rec, slot, "onCall");
      s.onCallHours += Hours(rec, slot, "onCallHours");
      s.sunday += Amount(rec, slot, "sunday");
      s.sundayDays += GetInt16(rec, EarningsMonthOfs(slot, "sundayDays"));
      char date[32];
      // SundaysInMonth is given the first day of the month, for slot 3 of 2025 "20250301".
      std::snprintf(date, sizeof date, "%.4s%02d01", std::string(yearText).c_str(), slot);
      s.sundays += SundaysInMonth(date);
      s.lumpSums += Amount(rec, slot, "lumpSums");
      ++s.months;
    }
    const double amount = Amount(rec, slot, "earnings") -
                          (lessWages ? Amount(rec, slot, "timeWage") + Amount(rec, slot, "perfWage") : 0.0);
    const double days = GetInt16(rec, EarningsMonthOfs(slot, "daysEmployed")) -
                        GetInt16(rec, EarningsMonthOfs(slot, "daysAbsent"));
    const double hours = Hours(rec, slot, "hours");
    if (yStart <= m && m <= qEnd) {
      s.yearAmount += amount;
      s.yearDays += days;
      s.yearHours += hours;
    }
    if (qStart <= m && m <= qEnd) {
      s.quarterAmount += amount;
      s.quarterDays += days;
      s.quarterHours += hours;
    }
  };
  // The 2024 record is used only when a window reaches back before month 13. A record whose first
  // byte is 0 counts as absent and adds nothing.
  if ((first6 < 13 || yStart < 13) && previous.data()[0] != 0)
    for (int m = 1; m <= 12; ++m) take(previous.data(), m, m, kPrevYearText);
  if (current.data()[0] != 0 && year3 == kYearShort)
    for (int m = 13; m <= month3 + 11; ++m) take(current.data(), m - 12, m, kYearText);

  // The averages are amounts per hour of all time and performance hours, not per hour of the
  // supplement: 32000 for nights over 160 hours gives 200. With no hours they stay 0.
  if (s.totalHours > 0) {
    auto avg = [&](double amount) { return RoundDecimals(amount / s.totalHours, 0); };
    // The shift average needs 30 percent of the hours, 48 of 160, except for quality "171", which
    // gets it at any share. The slack keeps a share of exactly the limit from failing on rounding.
    if (employee.Raw(EmployeeLayout.Field("qualCode")) == "171" || s.shiftHours >= 0.3 * s.totalHours - kSlack)
      averages.Shift = avg(s.shift);
    if (s.nightHours >= 0.3 * s.totalHours - kSlack) averages.Night = avg(s.night);
    // Standby and on-call are judged by the monthly mean, so six months need 576 hours together.
    if (s.months > 0 && s.standbyHours / s.months >= 96 - kSlack) averages.Standby = avg(s.standby);
    if (s.months > 0 && s.onCallHours / s.months >= 96 - kSlack) averages.OnCall = avg(s.onCall);
    // At least a third of the Sundays must have been worked: with 26 Sundays the limit is 8.67, so
    // 9 days pass and 8 do not. Dividing by 3.0 keeps the fraction.
    if (s.sundays > 0 && s.sundayDays >= s.sundays / 3.0) averages.Sunday = avg(s.sunday);
    averages.LumpSums = avg(s.lumpSums);
  }
  if (s.perfWage > 0) {
    // Performance wage without hours of its own is spread over the time-wage hours instead;
    // performanceHasOwnHours tells the caller which divisor was used.
    if (s.perfHours > 0) hourlyPerformanceWage = RoundDecimals(s.perfWage / s.perfHours, 2);
    else if (s.perfHours + s.timeHours > 0)
      hourlyPerformanceWage = RoundDecimals(s.perfWage / (s.perfHours + s.timeHours), 2);
  }
  performanceHasOwnHours = s.perfWage > 0 && s.perfHours > 0;
  if (s.timeHours > 0) hourlyTimeWage = RoundDecimals(s.timeWage / s.timeHours, 2);
  // Each rate has its own guard, so a window without days or hours leaves its rate at 0 and avoids
  // a division by zero.
  if (s.quarterDays > 0) quarterDaily = RoundDecimals(s.quarterAmount / s.quarterDays, 2);
  if (s.quarterHours > 0) quarterHourly = RoundDecimals(s.quarterAmount / s.quarterHours, 2);
  if (s.yearDays > 0) yearDaily = RoundDecimals(s.yearAmount / s.yearDays, 2);
  if (s.yearHours > 0) yearHourly = RoundDecimals(s.yearAmount / s.yearHours, 2);
}

void EmployeeSupplementAverages(TEdition& E, const TEmployeeRec& employee, TSupplementAverages& averages,
                                double& hourlyPerformanceWage) {
  averages = TSupplementAverages{};
  hourlyPerformanceWage = 0;
  // The same relationship test as in AverageEarningsFigures, made here first so that the year
  // records are not read for nothing.
  const std::string rel = employee.Get("relCode");
  if (!(IsEmploymentRelation(rel) || IsEkhoEmployment(rel, employee.Raw(EmployeeLayout.Field("qualCode")))))
    return;
  TYearEarningsRec previous, current;
  ReadYearEarnings(E, employee, previous, current);
  // The stored period serves as all three periods; the rates other than the performance wage are
  // computed along the way and dropped.
  const std::string period(E.FirmData.Stored("berido"));
  double timeWage, qh, qd, yh, yd;
  bool own;
  AverageEarningsFigures(employee, period, period, period, previous, current, averages, hourlyPerformanceWage,
                         timeWage, qh, qd, yh, yd, own);
}

// codes is a run of three-character codes without separators; a rest of one or two characters is
// ignored. Flag 6 starts as true and falls with the first code whose pay type is listed: type 60
// sets flag 1 and clears flag 6. Codes that are not found, or have another pay type, change
// nothing.
void LumpSumFlagsOfCodes(const TEdition& E, std::string_view codes, TLumpSumFlags& flags) {
  flags.fill(false);
  flags[6] = true;
  while (codes.size() >= 3) {
    TPayItemRec item;
    if (GetEarningsItem(E, codes.substr(0, 3), item)) {
      int flag = -1;
      switch (GetInt16(item.data(), Payroll::kPayType.Ofs)) {
        case 50: flag = 5; break;
        case 59: flag = 0; break;
        case 60: flag = 1; break;
        case 61: flag = 2; break;
        case 62: flag = 3; break;
        case 63: flag = 4; break;
        default: break;
      }
      if (flag >= 0) {
        flags[static_cast<std::size_t>(flag)] = true;
        flags[6] = false;
      }
    }
    codes.remove_prefix(3);
  }
}

// A flag from 0 to 4 leaves out its own average, flag 5 leaves out all five, and flag 6 adds the
// lump sums. With only flag 1 set the sum is shift, Sunday, standby and on-call; with only flag 6
// set it is all six averages.
double SupplementAverageToAdd(const TSupplementAverages& averages, const TLumpSumFlags& flags) {
  double sum = flags[6] ? averages.LumpSums : 0.0;
  if (flags[5]) return sum;
  if (!flags[0]) sum += averages.Shift;
  if (!flags[1]) sum += averages.Night;
  if (!flags[2]) sum += averages.Sunday;
  if (!flags[3]) sum += averages.Standby;
  if (!flags[4]) sum += averages.OnCall;
  return sum;
}

// True when the earlier of a and c lies from b up to the same day of the next month, that day
// included: b "20241215" gives the limit "20250115".
bool IsWithinMonthAfter(std::string_view a, std::string_view b, std::string_view c) {
  const std::string_view x = c < a ? c : a;
  if (b > x) return false;
  int year = YearOf(b);
  int month = MonthOf(b) + 1;
  if (month > 12) {
    month = 1;
    ++year;
  }
  char head[16];
  std::snprintf(head, sizeof head, "%04d%02d", year, month);
  // The limit need not be a real date. From "20250131" it becomes "20250231", which as text still
  // sorts after all of February and before March.
  const std::string limit = std::string(head) + std::string(b.size() >= 8 ? b.substr(6, 2) : "01");
  return x <= limit;
}

std::string NextDay(std::string_view date) { return AddDays(date, 1); }

// Walks the employee's absences in index order and joins records of one code that follow each
// other day by day: "20250301"-"20250310" and "20250311"-"20250320" become one absence. It stops
// at the first record with which the chain meets the test for date. If none does, it returns 0 and
// leaves from and to untouched.
std::int16_t LongAbsenceAtDate(TEdition& E, const TEmployeeRec& employee, std::string_view date, std::string& from,
                               std::string& to) {
  const std::string id(employee.Raw(EmployeeLayout.Field("id")));
  std::int16_t code = 0;
  std::string start, end;
  TAbsenceRec rec;
  std::string key = id;
  std::int32_t recNo = 0;
  // Positions on the first key not below the id; the loop ends once a key no longer begins with
  // it. Joining compares only with the record before, so it relies on the keys coming in date
  // order.
  FindKeyOrNext(E.AbsenceIndex, recNo, key);
  while (OpOk && key.compare(0, id.size(), id) == 0) {
    ReadRecord(E.AbsenceFile, recNo, rec.data());
    const std::int16_t c = TextToInt16(rec.Raw(AbsenceLayout.Field("code")));
    // Records that are not live and codes 1 to 8 are passed over without breaking the running
    // chain.
    if (RecordLive && !(c >= 1 && c <= 8)) {
      const std::string recFrom(rec.Raw(AbsenceLayout.Field("from")));
      const std::string recTo(rec.Raw(AbsenceLayout.Field("to")));
      // The test for code 0 comes first, so NextDay is not called on the empty end before the
      // first record.
      if (code != 0 && c == code && recFrom == NextDay(end)) {
        end = recTo;
      } else {
        code = c;
        start = recFrom;
        end = recTo;
      }
      bool counts = false;
      switch (code) {
        case 11: case 12: case 14: case 25: case 30: case 41: case 69: case 71: case 74:
          // These codes count only up to one month after the start of the whole chain, not of the
          // single record; the codes of the next group count for as long as the chain covers the
          // date.
          counts = start <= date && date <= end && IsWithinMonthAfter(date, start, end);
          break;
        case 21: case 22: case 23: case 24: case 42: case 76:
          counts = start <= date && date <= end;
          break;
        default: break;
      }
      if (counts) {
        from = start;
        to = end;
        return code;
      }
    }
    MoveToNextKey(E.AbsenceIndex, recNo, key);
  }
  return 0;
}

}  // namespace Year2025
