// Template definitions of payroll/shared/periodbases.h.
#pragma once

namespace Payroll {

// "yyyymmdd": the first four characters of a year text, then the month and
// the day in two digits each.
inline std::string YearMonthDayText(std::string_view year, int month, int day) {
  // Only the first four characters of the year text are used, so a full date may be passed too:
  // "20250614" with month 2 and day 1 gives "20250201".
  std::string text(year.substr(0, 4));
  text += IntToStrZero(month, 2);
  text += IntToStrZero(day, 2);
  return text;
}

// ============================ Daily hours and minimum pay ============================

// Workdays Monday..Friday of `year`; in the edition's own year the schedule
// of the digit moves its transferred rest days and working Saturdays. Every
// workday counts 8 hours.
template <class T>
void BuildScheduleDayMap(const typename T::Edition& E, std::string_view year, char digit, YearDayMap& map,
                         YearDayValues& hours) {
  // For any year other than the edition's own the slots stay empty, so both mark calls below do
  // nothing and the map is plain Monday to Friday.
  std::array<std::string, 12> saturdays{}, restDays{};
  if (year == T::Year) T::ScheduleSlots(E, digit, saturdays, restDays);
  map = YearDayMap{};
  hours = YearDayValues{};
  const std::string jan1 = std::string(year) + "0101";
  const int w = WeekdayOf(jan1);
  const int n = DaysInYear(jan1);
  for (int d = 1; d <= n && d <= 366; ++d) {
    // Weekday numbers 0 and 6 are the weekend here. 1 January 2025 is a Wednesday (3), so day 4
    // gives (3 + 4 - 1) % 7 = 6, a Saturday, and day 5 gives 0, a Sunday.
    const int wd = (w + d - 1) % 7;
    map[d] = (wd != 0 && wd != 6) ? 1 : 0;
  }
  auto mark = [&](const std::array<std::string, 12>& slots, std::uint8_t v) {
    for (const std::string& s : slots) {
      // A slot holds month and day, which the year completes to a date. Unused slots may be empty,
      // "0000" or blank, and have to be skipped before a date is built from them.
      if (s.empty() || s == "0000" || s.find_first_not_of(' ') == std::string::npos) continue;
      const int i = StartDayIndexInYear(year, std::string(year) + s);
      if (i >= 1 && i <= 366) map[i] = v;
    }
  };
  // The order matters for a day found in both lists: working Saturdays are marked last, so it ends
  // as a workday. The hours are derived only after both passes, from the finished map.
  mark(restDays, 0);
  mark(saturdays, 1);
  for (int d = 1; d <= 366; ++d)
    if (map[d] == 1) hours[d] = 8.0;
}

// Hours (mode 1; 0 in any other mode) on the workdays of the employment and
// its history periods, kinds 1 (8 hours) or 2 (fewer) on every day of it. An
// employment wholly after the year gets no days.
template <class T>
void DailyHoursOfEmployment(typename T::Edition& E, std::int16_t mode, const typename T::Rec& rec,
                            const YearDayMap& workdays, YearDayValues& hours, YearDayMap& kinds) {
  const unsigned char* r = rec.data();
  hours = YearDayValues{};
  kinds = YearDayMap{};
  const std::string_view entry = RawText(r, kRecEntry), leaving = RawText(r, kRecLeaving);
  if (entry > std::string_view(T::YearEnd)) return;
  const int first = StartDayIndex(T::Calendar(), entry);
  const int last = EndDayIndex(T::Calendar(), leaving);
  // The kind is set on every day of the span, the hours only on workdays. Weekly 40 gives 8 hours
  // and kind 1, weekly 30 gives 6 hours and kind 2, and weekly 0 counts as 8 hours and so kind 1.
  // In a mode other than 1 the hours passed are 0, which makes every filled day kind 2.
  auto fill = [&](int from, int to, double h) {
    for (int i = std::max(from, 1); i <= to && i <= 366; ++i) {
      if (workdays[i] == 1) hours[i] = h;
      kinds[i] = h < 8.0 ? 2 : 1;
    }
  };
  // The record's own weekly hours are laid over the whole employment first. The history periods
  // then overwrite the earlier stretches, so the days after the last period keep the current
  // figure.
  fill(first, last, mode == 1 ? DailyHoursOfWeekly(GetDouble(r, kRecWeeklyHours)) : 0.0);
  const std::string prefix = "02" + std::string(RawText(r, kRecId)) + std::string(RawText(r, T::RelNumber));
  // Each history period is filled from the day after the previous one ended, not from its own
  // entry date, so a gap between two periods takes the hours of the later one. With ends on days
  // 90 and 200 the spans are first..90 and 91..200. This relies on the index returning the periods
  // in date order.
  int next = first;
  WalkIndex(T::PeriodFile(E), T::PeriodIndex(E), prefix, prefix, r == nullptr ? 0 : rec.size(),
            [&](const unsigned char* p) {
              const std::string_view pEntry = RawText(p, kRecEntry), pLeaving = RawText(p, kRecLeaving);
              // Periods that begin after the leaving date or end before the entry date belong to
              // another stretch and must not move `next`. The dates are yyyymmdd texts, so
              // comparing them as text compares them in time.
              if ((HasLeavingDate(leaving) && pEntry > leaving) || pLeaving < entry) return;
              int pEnd = EndDayIndex(T::Calendar(), pLeaving);
              if (HasLeavingDate(leaving) && pLeaving > leaving) pEnd = EndDayIndex(T::Calendar(), leaving);
              fill(next, pEnd, mode == 1 ? DailyHoursOfWeekly(GetDouble(p, kRecWeeklyHours)) : 0.0);
              next = pEnd + 1;
            });
}

// The hours of each scheduled day of the employment, those hours carried over
// the whole year (yearHours), and the minimum-wage pay of each day.
template <class T>
void DailyMinimumPayOfEmployment(typename T::Edition& E, std::string_view year, const typename T::Rec& rec,
                                 const YearDayMap& scheduleMap, const YearDayValues& scheduleHours,
                                 YearDayValues& yearHours, YearDayValues& hours, YearDayValues& minimumPay) {
  const unsigned char* r = rec.data();
  const std::string_view entry = RawText(r, kRecEntry), leaving = RawText(r, kRecLeaving);
  const std::string yearEnd = std::string(year) + "1231";
  // An entry date in another year leaves the span starting on day 1, and a leaving date outside
  // the year leaves it running to 31 December.
  int first = 1;
  if (entry.substr(0, 4) == year) first = StartDayIndexInYear(year, entry);
  int last = EndDayIndexInYear(year, yearEnd);
  if (leaving.substr(0, 4) == year) last = EndDayIndexInYear(year, leaving);
  // Kind 0 pays each hour at the monthly minimum wage divided by the month's scheduled hours, kind
  // 1 at the hourly minimum wage. The choice is applied where minimumPay is computed below.
  auto rateKind = [](const unsigned char* p) {
    const char w = static_cast<char>(p[kRecWageType.Ofs]);
    return static_cast<std::uint8_t>((w == '1' || w == '4' || w == '5') ? 0 : 1);
  };
  YearDayMap kinds;
  kinds.Day.fill(rateKind(r));
  yearHours = YearDayValues{};
  hours = YearDayValues{};
  minimumPay = YearDayValues{};
  auto setHours = [&](int from, int to, double h) {
    for (int i = std::max(from, 1); i <= to && i <= 366; ++i)
      if (scheduleMap[i] == 1) hours[i] = h;
  };
  setHours(first, last, DailyHoursOfWeekly(GetDouble(r, kRecWeeklyHours)));
  const std::string prefix = "02" + std::string(RawText(r, kRecId)) + std::string(RawText(r, T::RelNumber));
  int next = first;
  // This walk starts at the key with the entry date, so earlier periods under the same
  // relationship number do not change the hours. The walk for the rate kinds below starts at the
  // bare prefix and takes them all.
  WalkIndex(T::PeriodFile(E), T::PeriodIndex(E), prefix + std::string(entry), prefix, rec.size(),
            [&](const unsigned char* p) {
              int pEnd = EndDayIndexInYear(year, RawText(p, kRecLeaving));
              if (HasLeavingDate(leaving) && RawText(p, kRecLeaving) > leaving) pEnd = EndDayIndexInYear(year, leaving);
              setHours(next, pEnd, DailyHoursOfWeekly(GetDouble(p, kRecWeeklyHours)));
              next = pEnd + 1;
            });
  // The running start must be reset, because the first walk has left it after the last period. The
  // ends are not cut at the leaving date here: a kind set beyond it has no effect, since the hours
  // there are 0 and the pay is a product with them.
  next = first;
  WalkIndex(T::PeriodFile(E), T::PeriodIndex(E), prefix, prefix, rec.size(), [&](const unsigned char* p) {
    const int pEnd = EndDayIndexInYear(year, RawText(p, kRecLeaving));
    for (int i = std::max(next, 1); i <= pEnd && i <= 366; ++i) kinds[i] = rateKind(p);
    next = pEnd + 1;
  });
  const std::string_view firmYear = E.FirmData.Stored("berido").substr(0, 2);
  const std::string_view yy = year.size() >= 4 ? year.substr(2, 2) : year;
  int d = 0;
  for (int m = 1; m <= 12; ++m) {
    // Monthly wages are looked up only for the firm's current year; an earlier year asks for month
    // 0 and a later one for month 12. With the firm in "25", 2024 uses month 0 and 2026 month 12.
    const double w = yy == firmYear ? T::MinimumWage(E, m) : (yy < firmYear ? T::MinimumWage(E, 0) : T::MinimumWage(E, 12));
    const double hourly = HourlyMinimumWage(w);
    double scheduled = 0;
    const int dim = DaysInMonth(YearMonthDayText(year, m, 1));
    for (int k = d + 1; k <= d + dim && k <= 366; ++k) scheduled += scheduleHours[k];
    // Dividing by the month's scheduled hours makes a full month at full hours add up to exactly
    // the monthly wage. With a wage of 184000 and 23 days of 8 hours the rate is 184000 / 184 =
    // 1000, so a day gives 8000 and the month 184000. A month without scheduled hours gets rate 0
    // instead of a division by zero.
    const double monthRate = scheduled > 0 ? w / scheduled : 0;
    // d is the day index of the year and runs on from month to month. The sum of scheduled hours
    // above therefore has to be taken before this loop moves d past the month.
    for (int k = 0; k < dim && d < 366; ++k) {
      ++d;
      minimumPay[d] = (kinds[d] == 0 ? monthRate : hourly) * hours[d];
    }
  }
  // The forward pass carries the last known hours over later scheduled days, and the backward pass
  // gives the days before the first known ones that first value. For an entry on 1 July at 6
  // hours, the first pass fills July to December and the second January to June.
  // ProratedAllowanceLimit relies on this: an entry or leaving in mid-month does not lower the
  // worked hours, only a shorter working day does.
  yearHours = hours;
  const int end = std::min<int>(EndDayIndexInYear(year, yearEnd), 366);
  double cur = 0;
  for (int k = 1; k <= end; ++k) {
    if (yearHours[k] != 0) cur = yearHours[k];
    else if (scheduleMap[k] == 1) yearHours[k] = cur;
  }
  for (int k = end; k >= 1; --k) {
    if (yearHours[k] != 0) cur = yearHours[k];
    else if (scheduleMap[k] == 1) yearHours[k] = cur;
  }
}

// ============================ Social-contribution-tax allowances ============================

template <class T>
void SocialTaxAllowance(const typename T::Edition& E, std::string_view code, double a, double b,
                        std::string_view period, const typename T::Rec& rec, double granted, double earlier,
                        double current, double& result) {
  (void)E;
  result = 0;
  if (b == 0 || a == 0 || current == 0) return;
  const std::string_view rel = RawText(rec.data(), kRecRelCode);
  // A relation that is both an employment and a pensioner one skips the allowance-month test, but
  // it still has to pass the period test on the next line.
  if (!(T::IsEmploymentRelation(rel) && T::IsPensionerRelation(rel)) && !T::IsAllowanceMonth(code, period, rec)) return;
  if (!T::AllowancePeriodInMonth(code, period, rec)) return;
  const double cap = RoundDecimals(a * b, 0);
  // The cap applies to the base accumulated so far, and what was already granted is then taken
  // off. With a cap of 50000, earlier 30000, current 30000 and granted 30000, the result is
  // min(60000, 50000) - 30000 = 20000. The result is not held at 0: with 55000 already granted it
  // is -5000, which takes back the excess.
  const double limit = std::min(earlier + current, cap);
  result = RoundDecimals(limit - granted, 0);
}

// One code routine: A by the traits' source, B the normal or the KIVA
// parameter (a parameter number of 0 is a factor of 0, -1 a factor of 1).
template <class T>
void SocialTaxAllowanceOfCode(const typename T::Edition& E, std::string_view code, double a, int normalPar,
                              int kivaPar, std::string_view regimePeriod, std::string_view period,
                              const typename T::Rec& rec, double granted, double earlier, double current,
                              double& result) {
  // The regime is decided by regimePeriod, while the parameter value is read for `period`; the two
  // may differ.
  const int par = T::IsKivaPeriod(E, regimePeriod) ? kivaPar : normalPar;
  const double b = par < 0 ? 1.0 : (par == 0 ? 0.0 : T::WageParam(E, par, period));
  SocialTaxAllowance<T>(E, code, a, b, period, rec, granted, earlier, current, result);
}

// Grants the first code, then offers the second what is left of the same base. Outside a KIVA
// period both use the same parameter and therefore share one cap; the second code then matters
// when the first one's month or period tests fail and it yields 0.
template <class T>
void SocialTaxAllowanceTwoCodes(const typename T::Edition& E, std::string_view code1, std::string_view code2,
                                int normalPar, int kivaPar1, int kivaPar2, std::string_view regimePeriod,
                                std::string_view period, const typename T::Rec& rec, double granted,
                                double earlier, double current, double& result1, double& result2) {
  const bool kiva = T::IsKivaPeriod(E, regimePeriod);
  const double a = T::JanuaryMinimumWage(E);
  // Cleared before the early return below, so the caller gets 0 and not an old value when the
  // first code takes the whole allowance.
  result2 = 0;
  SocialTaxAllowanceOfCode<T>(E, code1, a, normalPar, kivaPar1, regimePeriod, period, rec, granted, earlier, current,
                              result1);
  // In a KIVA period the codes exclude each other: any non-zero result of the first, a negative
  // correction included, ends the routine.
  if (kiva && result1 != 0) return;
  // The first result moves from current to earlier and counts as granted, so the accumulated base
  // stays the same. With a cap of 50000 and current 80000 the first code gets 50000; the second
  // then sees 50000 + 30000 against the cap less 50000 granted, and gets 0.
  SocialTaxAllowanceOfCode<T>(E, code2, a, normalPar, kivaPar2, regimePeriod, period, rec, granted + result1,
                              earlier + result1, current - result1, result2);
}

// The code routines: the cap is A x B, B the normal or the KIVA parameter
// (same numbers in both editions' lists).
#define MRV_ALLOWANCE_ROUTINE(NAME, CODE, A_EXPR, NORMAL, KIVA)                                                \
  template <class T>                                                                                          \
  void NAME(const typename T::Edition& E, std::string_view regimePeriod, std::string_view period,           \
            const typename T::Rec& rec, double granted, double earlier, double current, double& result) {    \
    SocialTaxAllowanceOfCode<T>(E, CODE, A_EXPR, NORMAL, KIVA, regimePeriod, period, rec, granted, earlier, \
                                current, result);                                                             \
  }
// The A expression is expanded inside the routine, where E and period are in scope. For code 230
// the KIVA number 0 makes B zero, so nothing is granted in a KIVA period. For code 260 the normal
// number -1 makes B 1, so the cap is the value of parameter 53 itself.
MRV_ALLOWANCE_ROUTINE(SocialTaxAllowance170, "170", T::JanuaryMinimumWage(E), 29, 31)
MRV_ALLOWANCE_ROUTINE(SocialTaxAllowance180, "180", T::JanuaryMinimumWage(E), 32, 34)
MRV_ALLOWANCE_ROUTINE(SocialTaxAllowance190, "190", T::JanuaryMinimumWage(E), 35, 37)
MRV_ALLOWANCE_ROUTINE(SocialTaxAllowance220, "220", T::JanuaryMinimumWage(E), 48, 50)
MRV_ALLOWANCE_ROUTINE(SocialTaxAllowance230, "230", T::PublicWorksMinimumWageOfPeriod(E, period), 51, 0)
MRV_ALLOWANCE_ROUTINE(SocialTaxAllowance260, "260", T::WageParam(E, 53, period), -1, 55)
#undef MRV_ALLOWANCE_ROUTINE

template <class T>
void SocialTaxAllowance201And202(const typename T::Edition& E, std::string_view regimePeriod, std::string_view period,
                                 const typename T::Rec& rec, double granted, double earlier, double current,
                                 double& result1, double& result2) {
  SocialTaxAllowanceTwoCodes<T>(E, "201", "202", 38, 41, 42, regimePeriod, period, rec, granted, earlier, current,
                                result1, result2);
}
template <class T>
void SocialTaxAllowance211And212(const typename T::Edition& E, std::string_view regimePeriod, std::string_view period,
                                 const typename T::Rec& rec, double granted, double earlier, double current,
                                 double& result1, double& result2) {
  SocialTaxAllowanceTwoCodes<T>(E, "211", "212", 43, 46, 47, regimePeriod, period, rec, granted, earlier, current,
                                result1, result2);
}

// The cap prorated by the hours worked against the scheduled hours of the
// period's month. Codes beginning "10" keep the full cap where the traits
// say so (ProrateCodes10 false).
template <class T>
double ProratedAllowanceLimit(typename T::Edition& E, std::string_view code, double cap, std::string_view period,
                              const typename T::Rec& rec) {
  if (!T::ProrateCodes10 && code.substr(0, 2) == "10") return cap;
  // An unusable period leaves the cap whole, and m is sure to be 1..12 wherever it indexes the
  // monthly sums below.
  const int m = MonthOfPeriod(period);
  if (m == 0) return cap;
  YearDayMap scheduleMap;
  YearDayValues scheduleHours, yearHours, hours, minimumPay;
  BuildScheduleDayMap<T>(E, T::Year, static_cast<char>(rec.data()[kRecScheduleDigit]), scheduleMap, scheduleHours);
  DailyMinimumPayOfEmployment<T>(E, T::Year, rec, scheduleMap, scheduleHours, yearHours, hours, minimumPay);
  TMonthValues scheduled, worked;
  MonthlyDayValueSums(T::Calendar(), scheduleHours, scheduled);
  // The worked side sums yearHours, not hours, so days before entry or after leaving do not reduce
  // the cap.
  MonthlyDayValueSums(T::Calendar(), yearHours, worked);
  // The cap is only ever lowered. At 6 hours a day in a month of 23 workdays, 138 worked hours
  // stand against 184 scheduled, and a cap of 100000 becomes 75000. The test for a positive
  // scheduled sum also protects the division.
  if (scheduled[m] > 0 && scheduled[m] > worked[m]) return RoundDecimals(cap * worked[m] / scheduled[m], 0);
  return cap;
}

// The counterpart of SocialTaxAllowance for a cap that the caller supplies and that is reduced for
// shorter hours. The allowance-month test applies to every relation here, with no exception for
// employed pensioners. The cap is prorated last, because that builds the day maps of the whole
// year.
template <class T>
void ProratedSocialTaxAllowance(typename T::Edition& E, std::string_view code, double cap, std::string_view period,
                                const typename T::Rec& rec, double granted, double earlier, double current,
                                double& result) {
  result = 0;
  if (current == 0 || !T::IsAllowanceMonth(code, period, rec) || !T::AllowancePeriodInMonth(code, period, rec) ||
      cap == 0)
    return;
  const double limit = ProratedAllowanceLimit<T>(E, code, cap, period, rec);
  // As in SocialTaxAllowance, the result is the accumulated entitlement less what was granted, and
  // can be negative.
  result = RoundDecimals(std::min(earlier + current, limit) - granted, 0);
}

// Grants an allowance in two tiers: the first up to the prorated cap, the second on the base above
// the first up to an extra amount. Both work on accumulated figures, and the amounts already
// granted are taken off only at the end. If any opening test fails, both results are 0.
template <class T>
void TwoTierSocialTaxAllowance(typename T::Edition& E, std::string_view code, double cap, double extraCap,
                               std::string_view period, const typename T::Rec& rec, double granted1,
                               double granted2, double earlier1, double current1, double earlier2, double current2,
                               double& result1, double& result2) {
  result1 = 0;
  result2 = 0;
  if (current1 == 0 || !T::IsAllowanceMonth(code, period, rec) || !T::AllowancePeriodInMonth(code, period, rec) ||
      cap == 0)
    return;
  const double limit = ProratedAllowanceLimit<T>(E, code, cap, period, rec);
  const double r1 = MinReal(earlier1 + current1, limit);
  double extra = extraCap;
  const double rate = T::WageParam(E, T::ParSzochoRate, period);
  // When the rate is below 19.5 and the first tier does not use up the cap, the extra follows the
  // first tier instead of extraCap: with a rate of 13 and r1 of 130000 it is 130000 x 6.5 / 13 =
  // 65000. The comparison uses the cap before prorating, so someone held at a prorated limit below
  // it also gets the extra computed this way.
  if (rate > 0 && rate < 19.5 && cap > r1) extra = RoundDecimals(r1 * (19.5 - rate) / rate, 0);
  // The second pair of amounts includes the base of the first tier, which is why r1 is subtracted.
  // With a limit of 200000, r1 of 130000, extra of 65000 and a second total of 180000, the tier is
  // min(180000, 265000) - 130000 = 50000, which is within the extra.
  const double r2 = std::min(std::min(earlier2 + current2, limit + extra) - r1, extra);
  result1 = RoundDecimals(r1 - granted1, 0);
  result2 = RoundDecimals(r2 - granted2, 0);
}

// ============================ Minimum contribution bases ============================

template <class T>
int CountAt(const typename T::Counts& c, int row, int m) {
  const int v = c.Row[static_cast<std::size_t>(row)][static_cast<std::size_t>(m)];
  return v < 0 ? 0 : v;  // a count below 0 counts as no day
}

// Fills the twelve full-month bases as a percentage of the minimum wage, without regard to the
// days insured; OwnerMinimumBaseOfMonth prorates them. A relation that does not qualify leaves all
// of them 0.
template <class T>
void OwnerMinimumBases(const typename T::Edition& E, int number, const typename T::Rec& rec, TMonthValues& bases) {
  bases = TMonthValues{};
  if (!T::IsNonKataOwnerMainRelation(E, RawText(rec.data(), kRecRelCode))) return;
  const bool guaranteed = rec.data()[T::GuaranteedFlagAt] == 'I';
  for (int m = 1; m <= 12; ++m) {
    const double p = T::WageParamOfMonth(E, number, m);
    bases[m] = RoundDecimals(p / 100 * T::MinimumWage(E, m), 0);
    const double g = RoundDecimals(p / 100 * T::WageParamOfMonth(E, T::ParGuaranteedMinimum, m), 0);
    // The guaranteed minimum can only raise the base. At 112.5 percent, a minimum wage of 200000
    // gives 225000 and a guaranteed minimum of 250000 gives 281250, so a flagged record takes
    // 281250.
    if (guaranteed && g > bases[m]) bases[m] = g;
  }
}

// The employee counterpart of OwnerMinimumBases: the same percentage of the monthly minimum wage,
// but with no guaranteed-minimum variant and with a test on both the relation and the quality
// code.
template <class T>
void EmployeeMinimumBases(const typename T::Edition& E, int number, const typename T::Rec& rec, TMonthValues& bases) {
  bases = TMonthValues{};
  if (!T::IsEmploymentContract11Or12(RawText(rec.data(), kRecRelCode), RawText(rec.data(), kRecQualCode))) return;
  for (int m = 1; m <= 12; ++m)
    bases[m] = RoundDecimals(T::WageParamOfMonth(E, number, m) / 100 * T::MinimumWage(E, m), 0);
}

// Reduces the owner's full-month base to the days counted as owner in month m. The counts must
// have been made for the same record and year; a month outside 1..12 gives 0.
template <class T>
double OwnerMinimumBaseOfMonth(const typename T::Edition& E, int number, const typename T::Rec& rec, int m,
                               const typename T::Counts& counts) {
  if (m < 1 || m > 12) return 0;
  TMonthValues b;
  OwnerMinimumBases<T>(E, number, rec, b);
  if (!T::IsNonKataOwnerMainRelation(E, RawText(rec.data(), kRecRelCode))) return b[m];
  const int owner = CountAt<T>(counts, T::RowOwnerDays, m);
  // A fully covered month has to return the whole base before the division by 30, otherwise a
  // 28-day February would give only 28/30 of it. For a partial month, a base of 225000 and 20 days
  // give 7500 x 20 = 150000.
  if (owner == counts.Row[T::RowDaysOfMonth][static_cast<std::size_t>(m)]) return b[m];
  return RoundDecimals(b[m] / 30 * owner, 0);
}

// Sums the months 1..n, each rounded on its own, so the total matches the sum of the monthly
// figures. An n below 1 gives 0, and one above 12 stops at December.
template <class T>
double OwnerMinimumBaseToMonth(const typename T::Edition& E, int number, const typename T::Rec& rec, int n,
                               const typename T::Counts& counts) {
  double sum = 0;
  for (int m = 1; m <= n && m <= 12; ++m) sum += OwnerMinimumBaseOfMonth<T>(E, number, rec, m, counts);
  return sum;
}

// Works like OwnerMinimumBaseOfMonth, but on the contract days, and with one more condition that
// can cancel the month's base altogether.
template <class T>
double EmployeeMinimumBaseOfMonth(const typename T::Edition& E, int number, const typename T::Rec& rec, int m,
                                  const typename T::Counts& counts) {
  if (m < 1 || m > 12) return 0;
  if (!T::IsEmploymentContract11Or12(RawText(rec.data(), kRecRelCode), RawText(rec.data(), kRecQualCode))) return 0;
  TMonthValues b;
  EmployeeMinimumBases<T>(E, number, rec, b);
  // The month has no minimum base when its covered days exceed the contract days beside childcare;
  // equal counts keep the base.
  if (CountAt<T>(counts, T::RowCoveredDays, m) > CountAt<T>(counts, T::RowContractDaysBesideChildcare, m)) return 0;
  const int contract = CountAt<T>(counts, T::RowContractDays, m);
  if (contract == counts.Row[T::RowDaysOfMonth][static_cast<std::size_t>(m)]) return b[m];
  return RoundDecimals(b[m] / 30 * contract, 0);
}

// ============================ Cooperative health-service contribution ============================

template <class T>
double CoopHealthContributionPart(typename T::Edition& E, const typename T::Rec& copy, std::string_view period,
                                  int m, std::string_view monthStart, std::string_view monthEnd, double dailyRate,
                                  double& allowance) {
  typename T::Counts counts{};
  // The days are counted from the copy, whose entry or leaving date the caller may have moved to
  // the pension date. The member days thus cover only the part being computed.
  T::CountMonthlyDays(E, period.substr(0, 2), copy, counts);
  const double monthly = T::WageParam(E, T::ParCoopHealth, period);
  const int memberDays = CountAt<T>(counts, T::RowCoopMemberDays, m);
  double amount = monthly;
  // A full month owes exactly the monthly amount. A partial one is days times the daily rate, held
  // at the monthly amount because the rate is rounded to tens: a monthly 11900 gives a rate of
  // 400, and 30 days of a 31-day month would make 12000.
  if (memberDays != counts.Row[T::RowDaysOfMonth][static_cast<std::size_t>(m)])
    amount = std::min(RoundDecimals(memberDays * dailyRate, 0), monthly);
  allowance = 0;
  const unsigned char* c = copy.data();
  if (MatchCodePattern(RawText(c, kRecRelCode), "29")) {
    std::array<int, 5> days{};
    for (int s = 0; s < 3; ++s) {
      // Each of the three allowance slots takes 19 bytes: a three-character code, then the from
      // and to dates of eight characters each.
      const std::size_t at = T::AllowancePeriodsAt + static_cast<std::size_t>(s) * 19;
      const std::string_view code = RawText(c, TField{at, 3});
      if (code.substr(0, 2) != "80" || code[2] < '1' || code[2] > '4') continue;
      std::string s1, e1, s2, e2;
      // The allowance days must lie within the month, the employment and the allowance period
      // together. Both ends then fall in one month, so the difference of the day numbers plus one
      // is the inclusive day count.
      if (!IntersectDateRanges(monthStart, monthEnd, RawText(c, kRecEntry), RawText(c, kRecLeaving), s1, e1)) continue;
      if (!IntersectDateRanges(s1, e1, RawText(c, TField{at + 3, 8}), RawText(c, TField{at + 11, 8}), s2, e2)) continue;
      days[static_cast<std::size_t>(code[2] - '0')] = DayOf(e2) - DayOf(s2) + 1;
    }
    const int dim = counts.Row[T::RowDaysOfMonth][static_cast<std::size_t>(m)];
    for (int k = 1; k <= 4; ++k) {
      const int dk = days[static_cast<std::size_t>(k)];
      if (memberDays <= 0 || dk <= 0) continue;
      const double factor = CoopAllowanceFactors[static_cast<std::size_t>(k - 1)];
      // An allowance on every day of the month is taken from the monthly amount directly, anything
      // shorter in proportion to the member days. With 20 member days, an amount of 7800 and code
      // 802 on 10 days, the part is 3900, of which a quarter (975) stays due and 2925 is allowed.
      if (dk == dim) {
        allowance += monthly - RoundDecimals(monthly * factor, 0);
      } else {
        const double part = static_cast<double>(dk) / memberDays * amount;
        allowance += part - RoundDecimals(part * factor, 0);
      }
    }
    // Overlapping allowances can add up to more than the amount; the limit keeps the contribution
    // from falling below 0.
    if (allowance > amount) allowance = amount;
    amount -= allowance;
  }
  return amount;
}

// The contribution a cooperative member owes for the period's month after
// the allowances 801..804; pensionPart: "08" the part from the pension date,
// another non-empty text the part before it, empty both.
template <class T>
double CoopMemberHealthContribution(typename T::Edition& E, const typename T::Rec& rec, std::string_view period,
                                   std::string_view pensionPart, double& allowance) {
  allowance = 0;
  const int m = MonthOfPeriod(period);
  if (m == 0 || !T::IsNonKataCoopMemberRelation(E, RawText(rec.data(), kRecRelCode), period)) return 0;
  const double dailyRate = CoopDailyRate(T::WageParam(E, T::ParCoopHealth, period));
  const std::string monthStart = "20" + std::string(period.substr(0, 4)) + "01";
  const std::string monthEnd = monthStart.substr(0, 6) + IntToStrZero(DaysInMonth(monthStart), 2);
  // The parts are formed by changing the entry or leaving date, so this is done on a copy and the
  // caller's record stays as it is.
  typename T::Rec copy = rec;
  const std::string pensionDate(RawText(rec.data(), kRecPensionDate));
  const std::string dayBefore = AddDays(pensionDate, -1);
  auto part = [&](const typename T::Rec& c, double& a) {
    return CoopHealthContributionPart<T>(E, c, period, m, monthStart, monthEnd, dailyRate, a);
  };
  // The split depends on the month of the day before the pension date. For period "2503" a pension
  // from 20250315 splits the month after the 14th, while one from 20250301 has its day before in
  // February and does not split it.
  if (IsDateSet(pensionDate) && dayBefore.size() >= 6 && std::string_view(dayBefore).substr(2, 4) == period.substr(0, 4) &&
      T::PensionKindCode(copy) == "08") {
    if (pensionPart == "08") {
      PutText(copy.data(), kRecEntry, pensionDate);
      return part(copy, allowance);
    }
    PutText(copy.data(), kRecLeaving, dayBefore);
    if (!pensionPart.empty()) return part(copy, allowance);
    double a1 = 0, a2 = 0;
    const double p1 = part(copy, a1);
    // The copy must be restored first: it still carries the leaving date of the first part, which
    // lies before the entry date set next.
    copy = rec;
    PutText(copy.data(), kRecEntry, pensionDate);
    const double p2 = part(copy, a2);
    allowance = a1 + a2;
    return p1 + p2;
  }
  // Without a split the whole month is one part, and pensionPart has no influence on the result.
  return part(copy, allowance);
}

// ============================ Service days reduced by low earnings ============================

// The working data of one relationship over the months of a year.
struct TServiceMonths {
  // Starts as true so that each early return of CollectServiceMonths reports an excluded
  // relationship. It is cleared only once the employment is known to overlap the year.
  bool Excluded = true;
  // The arrays are indexed by month 1..12 and element 0 is unused. Counted is what remains of the
  // employment days after both kinds of absence are taken off.
  std::array<std::int16_t, 13> Counted{}, FullAbsence{}, OtherAbsence{};
  // LateEarnings is a part of Earnings, not an addition to it.
  std::array<double, 13> Minimum{}, Earnings{}, LateEarnings{};
  double YearEarnings = 0;
};

// Absences with these codes keep their full value: their days go into the part that
// ReducedServiceDays never reduces. Days of the other collected absences are lost from both parts.
inline bool IsFullValueAbsence(int code) {
  switch (code) {
    case 11: case 12: case 14: case 21: case 22: case 23: case 24: case 25: case 30: case 75: case 76: case 77:
      return true;
    default:
      return false;
  }
}

// A relationship whose quality code is not listed here is excluded from the service-day count as a
// whole.
inline bool IsServiceQualityCode(std::string_view qual) {
  switch (TextToInt16(qual)) {
    case 15: case 16: case 17: case 20: case 23: case 41: case 47: case 65: case 71: case 73: case 75: case 76:
    case 171:
      return true;
    default:
      return false;
  }
}

// monthly: the ServiceDaysOfMonth variant (part-time hours test, pensioners
// excluded, late earnings by the date and the payroll period P).
template <class T>
TServiceMonths CollectServiceMonths(typename T::Edition& E, std::string_view year, const typename T::Rec& rec,
                                    bool monthly, std::string_view date, std::string_view payPeriod) {
  TServiceMonths w;
  const unsigned char* r = rec.data();
  const std::string_view rel = RawText(r, kRecRelCode);
  if (T::IsMemberRelation(rel) || T::IsSoleTraderRelation(rel) || MatchCodePattern(rel, "*4 *7 *8 6* 8* 13 73"))
    return w;
  if (monthly && T::IsEmploymentRelation(rel) && T::IsPensionerRelation(rel)) return w;
  if (!IsServiceQualityCode(RawText(r, kRecQualCode))) return w;
  const std::string_view entry = RawText(r, kRecEntry), leaving = RawText(r, kRecLeaving);
  if (!IsDateSet(entry)) return w;
  std::string f, t;
  // From here on f..t is the part of the employment inside the year; the absences, the pay cards
  // and the monthly counts are all cut by it.
  if (!IntersectDateRanges(entry, leaving, std::string(year) + "0101", std::string(year) + "1231", f, t)) return w;
  w.Excluded = false;
  const double weekly = GetDouble(r, kRecWeeklyHours);
  const std::string id(RawText(r, kRecId));
  // The two variants see a change of hours differently. A move from 40 to 30 weekly hours is a
  // change for the monthly one, where only 30 is part-time, but not for the yearly one, where both
  // are above 0.
  auto hoursTest = [&](double h) { return monthly ? IsPartTimeHours(h) : h > 0; };
  if (RawText(r, T::PeriodType) == "00") {
    WalkIndex(T::PeriodFile(E), T::PeriodIndex(E), "02" + id, "02" + id, rec.size(), [&](const unsigned char* p) {
      const std::string_view pl = RawText(p, kRecLeaving);
      // When an earlier period was on the other side of the hours test, counting starts the day
      // after it ended: a 40-hour period up to 20250331 before the present 30 hours moves f to
      // 20250401. f is read afresh on each call, so it can only move forward.
      if (hoursTest(weekly) != hoursTest(GetDouble(p, kRecWeeklyHours)) && pl > std::string_view(f) &&
          pl <= std::string_view(t))
        f = AddDays(pl, 1);
    });
  }
  const std::string_view absenceYear = monthly ? std::string_view(T::Year) : year;
  if (!MatchCodePattern(rel, "5*")) {
    WalkIndex(T::AbsenceFile(E), T::AbsenceIndex(E), id, id, kAbsenceLen, [&](const unsigned char* a) {
      const int code = TextToInt16(RawText(a, kAbsenceCode));
      if (code < 10 || code > 99) return;
      std::string from(RawText(a, kAbsenceFrom)), to(RawText(a, kAbsenceTo));
      // An absence without an end date is not counted. The others are cut to f..t before their
      // days are added.
      if (!IsDateSet(to)) return;
      if (from < f) from = f;
      if (to > t) to = t;
      if (from > to) return;
      AddDaysPerMonth(absenceYear, from, to, IsFullValueAbsence(code) ? w.FullAbsence : w.OtherAbsence);
    });
  }
  // Cards are read only where low earnings can reduce the days. A full-time employment, or one
  // with weekly hours of 0, keeps earnings of 0, which both callers treat as no reduction.
  if (!T::IsEmploymentRelation(rel) || (weekly != 0 && weekly < 40)) {
    const std::string_view relNo = RawText(r, T::RelNumber);
    const std::string fm = f.substr(2, 4), tm = t.substr(2, 4);
    const std::string dateMonth = date.size() >= 6 ? std::string(date.substr(2, 4)) : std::string();
    WalkIndex(T::PayCardFile(E), T::PayCardIndex(E), id, id, kCardLen, [&](const unsigned char* c) {
      // Only cards of this relationship with the same weekly hours count, so pay earned under a
      // different working time is not set against the present minimum.
      if (RawText(c, kCardRelNo) != relNo || GetDouble(c, T::CardWeeklyHoursAt) != weekly) return;
      const std::string_view cm = RawText(c, kCardPeriodA), made = RawText(c, kCardPeriodC);
      if (!monthly) {
        if (cm >= std::string_view(fm) && cm <= std::string_view(tm)) w.YearEarnings += GetDouble(c, kCardPensionBaseFirst);
        return;
      }
      if (cm < std::string_view(fm) || made > payPeriod) return;
      const TCardView card(T::Cards(), c);
      const double amount =
          GetDouble(c, kCardPensionBaseFirst) + GetDouble(c, T::CardFurtherEarningsAt) + SumCardItemsByNumber(card, 814);
      const int m = MonthOfPeriod(cm);
      if (m == 0) return;
      w.Earnings[static_cast<std::size_t>(m)] += amount;
      // Late earnings are those of the date's month that were paid in payroll period P when P is
      // another month. For the date 20250315 and P "2504", a card for month "2503" made in "2504"
      // is added to both Earnings and LateEarnings.
      if (dateMonth != payPeriod && cm == std::string_view(dateMonth) && made == payPeriod)
        w.LateEarnings[static_cast<std::size_t>(m)] += amount;
    });
  }
  for (int m = 1; m <= 12; ++m) {
    const std::string first = YearMonthDayText(year, m, 1);
    const int dim = DaysInMonth(first);
    const std::string last = YearMonthDayText(year, m, dim);
    const double wage = T::WageParamOfMonth(E, T::ParMinimumWage, m);
    const double daily = RoundDecimals(wage / 30, 2);
    const std::size_t k = static_cast<std::size_t>(m);
    std::string s, e;
    if (IntersectDateRanges(first, last, f, t, s, e)) w.Counted[k] = static_cast<std::int16_t>(w.Counted[k] + DaysBetween(e, s) + 1);
    // For an employment from 11 March with 5 days of absence coded 11, the 21 days in March become
    // 16 counted days, and the 5 stay in FullAbsence.
    w.Counted[k] = static_cast<std::int16_t>(w.Counted[k] - w.FullAbsence[k] - w.OtherAbsence[k]);
    // A month counted in full takes the wage itself, so its length does not matter. Otherwise a
    // wage of 200000 gives a daily 6666.67, and 20 days make 133333.
    w.Minimum[k] = w.Counted[k] == dim ? wage : RoundDecimals(daily * w.Counted[k], 0);
  }
  return w;
}

// The reduced service days of the year (0 when no reduction applies); full
// days: the unreduced count (0 for an excluded relationship).
template <class T>
std::int16_t ProportionalServiceDays(typename T::Edition& E, std::string_view year, const typename T::Rec& rec,
                                     std::int16_t& fullDays) {
  fullDays = 0;
  const TServiceMonths w = CollectServiceMonths<T>(E, year, rec, false, {}, {});
  if (w.Excluded) return 0;
  int a = 0, b = 0;
  double x = 0;
  for (int m = 1; m <= 12; ++m) {
    a += w.FullAbsence[static_cast<std::size_t>(m)];
    b += w.Counted[static_cast<std::size_t>(m)];
    x += w.Minimum[static_cast<std::size_t>(m)];
  }
  // Set before the reduction is tested, so the caller has the unreduced count even when the
  // function returns 0.
  fullDays = static_cast<std::int16_t>(a + b);
  x = RoundDecimals(x, 0);
  const double r = x > 0 ? w.YearEarnings / x : 0;
  // A ratio of 0 means no earnings were collected, and 1 or more that the minimum was reached;
  // neither reduces the days. With 5 full-value days, 300 counted days and half the minimum
  // earned, the result is 5 + 150 = 155.
  if (r == 0 || r >= 1) return 0;
  const std::int16_t reduced = ReducedServiceDays(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), x, w.YearEarnings);
  // Rounding up can restore the full count: 10 days at a ratio of 0.95 give 9.5 and so 10, which
  // is reported as no reduction.
  return reduced == a + b ? 0 : reduced;
}

// The service days of the date's month (monthly), or the days that month
// adds to the year's count (yearly); 0 for an excluded relationship.
template <class T>
std::int16_t ServiceDaysOfMonth(typename T::Edition& E, std::string_view date, std::string_view payPeriod, bool yearly,
                                const typename T::Rec& rec) {
  const int mm = date.size() >= 8 ? MonthOf(date) : 0;
  if (mm < 1 || mm > 12) return 0;
  const TServiceMonths w = CollectServiceMonths<T>(E, date.substr(0, 4), rec, true, date, payPeriod);
  if (w.Excluded) return 0;
  const std::size_t M = static_cast<std::size_t>(mm);
  if (!yearly) {
    auto f = [&](double y) { return ReducedServiceDays(w.FullAbsence[M], w.Counted[M], w.Minimum[M], y); };
    int r = f(w.Earnings[M]);
    // With late earnings only the change they cause is returned. For 30 days, a minimum of 200000
    // and earnings of 100000 of which 40000 are late, f gives 15 and, without the late part, 9, so
    // the result is 6. If all the earnings are late, f(0) is the unreduced 30 and the result is
    // -15.
    if (w.LateEarnings[M] > 0) r -= f(w.Earnings[M] - w.LateEarnings[M]);
    return static_cast<std::int16_t>(r);
  }
  int a = 0, b = 0;
  double x = 0, e = 0, l = 0, before = 0;
  for (std::size_t m = 1; m <= 12; ++m) {
    a += w.FullAbsence[m];
    b += w.Counted[m];
    x += w.Minimum[m];
    // Days and minimum cover the whole year, but the earnings only run up to the date's month. The
    // yearly count therefore grows with the accumulated earnings.
    if (m <= M) {
      e += w.Earnings[m];
      l += w.LateEarnings[m];
    }
    if (m < M) before += w.Earnings[m];
  }
  auto f = [&](double y) {
    return ReducedServiceDays(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), x, y);
  };
  int r = 0;
  if (e != 0) {
    r = f(e);
    if (l > 0) r -= f(e - l);
  }
  // The month's share is the difference of two accumulated counts. With 365 days and a yearly
  // minimum of 2400000, earnings of 600000 to March give 92 and 400000 to February give 61, so
  // March adds 31. The test on `before` is needed because f(0) would return the full count, not 0.
  if (M > 1 && before > 0) r -= f(before);
  return static_cast<std::int16_t>(r);
}

// ============================ Headcount ============================

inline bool IsLongAbsenceCode(int code) {
  // These absences leave the statistical headcount from their first day. MonthlyHeadcount lets
  // other absences do so only after they have lasted a month.
  switch (code) {
    case 21: case 22: case 23: case 24: case 30: case 41: case 42: case 46: case 51: case 52: case 53: case 76: case 77:
      return true;
    default:
      return false;
  }
}

// Whether a span counts for the headcount: a relationship of 1 to 5 days
// does not, nor a part-time employment of under 60 hours a month. The weekly
// hours are hours.minutes and are converted before the test (13.50 is 13 h
// 50 min, above the limit).
template <class T>
bool CountsForHeadcount(const typename T::Rec& rec, const TSubRelationshipRec& span) {
  const unsigned char* r = rec.data();
  int employmentDays = 0;
  // Stays 0 while no leaving date is set, and 0 passes the length test below as an open
  // employment.
  if (IsDateSet(RawText(r, kRecLeaving))) employmentDays = DaysBetween(RawText(r, kRecLeaving), RawText(r, kRecEntry)) + 1;
  bool counts = (employmentDays == 0 || employmentDays > 5) &&
                T::IsExtendedHeadcountRelation(span.RelationCode.View(), span.QualityCode.View());
  const std::string_view rel = RawText(r, kRecRelCode);
  // A weekly 13.45 is 13.75 hours, which makes 13.75 / 40 x 174 = 59.8 hours a month and does not
  // count. Weekly hours of 0 skip this test.
  if ((T::IsEmploymentRelation(rel) || T::DefaultQualCode(rel, RawText(r, kRecQualCode)) == "53 ") &&
      span.WeeklyHours > 0 && T::HoursMinutesToDecimal(span.WeeklyHours) / 40 * 174 < 60)
    counts = false;
  return counts;
}

// Adds the span's monthly headcount fractions for months first..last into
// totals[1..12]; the statistical count, or the plain one in mode 'F'. The
// day flag: the counted map's byte at the date when it lies in the year.
template <class T>
void MonthlyHeadcount(typename T::Edition& E, char mode, const typename T::Rec& rec, const TSubRelationshipRec& span,
                      std::int16_t firstMonth, std::int16_t lastMonth, std::array<double, 13>& totals,
                      std::string_view date, std::int16_t& dayFlag) {
  // Set first, so that it is defined when the function returns early.
  dayFlag = 0;
  const unsigned char* r = rec.data();
  const std::string id(RawText(r, kRecId));
  bool sameQuality = false;
  if (TextToInt16(RawText(r, T::PeriodType)) == 3) {
    typename T::Rec master{};
    std::int32_t recNo = 0;
    std::int16_t kind = 0;
    if (!T::FindRelationshipRecord(E, false, id, recNo, master, kind)) return;
    // When the span has the same quality code as the relationship record found for the person,
    // both maps stay empty and the span adds nothing to the totals.
    sameQuality = RawText(master.data(), kRecQualCode) == span.QualityCode.View();
  }
  const TYearCalendar& cal = T::Calendar();
  // plain holds the days of the span less every absence coded outside 1..8; stat loses only the
  // long absences and is filled only for headcount relations.
  YearDayMap plain, stat;
  if (!sameQuality && CountsForHeadcount<T>(rec, span)) {
    MarkDateRange(cal, span.FromDate.View(), span.ToDate.View(), plain, 1);
    if (T::IsHeadcountRelation(span.RelationCode.View(), span.QualityCode.View())) stat = plain;
  }
  // The bounds of the current long absence (ls, le) and of the current other absence (os, oe) are
  // kept across records, because absences that follow each other without a gap count as one. This
  // relies on the index returning them in date order.
  std::string ls, le, os, oe;
  WalkIndex(T::AbsenceFile(E), T::AbsenceIndex(E), id, id, kAbsenceLen, [&](const unsigned char* a) {
    const int code = TextToInt16(RawText(a, kAbsenceCode));
    // Codes 1 to 8 remove no days and break the chain, so the next absence starts afresh.
    if (code >= 1 && code <= 8) {
      ls.clear(); le.clear(); os.clear(); oe.clear();
      return;
    }
    const std::string from(RawText(a, kAbsenceFrom)), to(RawText(a, kAbsenceTo));
    MarkDateRange(cal, from, to, plain, 0);
    // An absence that starts the day after a long one continues it, whatever its own code.
    if (!le.empty() && from == AddDays(le, 1)) {
      le = to;
    } else {
      ls.clear();
      if (IsLongAbsenceCode(code)) {
        ls = from;
        le = to;
      } else if (!oe.empty() && from == AddDays(oe, 1)) {
        oe = to;
      } else {
        os = from;
        oe = to;
      }
    }
    if (!os.empty() && ls.empty()) {
      const std::string n = NextMonthSameDay(os);
      // An ordinary absence becomes long from the same day of the next month. Two adjoining ones,
      // 20250310 to 20250331 and 20250401 to 20250420, form one chain, and stat is cleared from
      // 20250410 to 20250420.
      if (n <= oe) {
        ls = n;
        le = oe;
      }
    }
    if (!ls.empty() && !le.empty() && le >= ls) MarkDateRange(cal, ls, le, stat, 0);
  });
  // Must come before the monthly counts and the day flag, which both read stat.
  if (mode == 'F') stat = plain;
  TMonthBytes counts;
  MonthlyDayCounts(cal, stat, counts);
  if (date.substr(0, 4) == T::Year) {
    const int d = DaysBetween(date, std::string(T::Year) + "0101") + 1;
    if (d >= 1 && d <= 366) dayFlag = stat[d];
  }
  for (int m = std::max<int>(firstMonth, 1); m <= lastMonth && m <= 12; ++m) {
    // The fractions are added to what totals already holds, so several spans can be summed over
    // successive calls. A span counted on 20 of 31 days adds 0.65.
    AddMonthFraction(DaysInMonth(YearMonthDayText(T::Year, m, 1)), counts[m], totals[static_cast<std::size_t>(m)]);
  }
}

// 1 on every day of the year that no line's range covers, or on which the
// line's person is on an absence coded 51 or 52 within the line's range.
// Lines: "id;from;to".
template <class T>
void UncoveredDaysMap(typename T::Edition& E, const std::vector<std::string>& lines, YearDayMap& map) {
  map.Day.fill(1);
  const TYearCalendar& cal = T::Calendar();
  const std::string ys = std::string(T::Year) + "0101", ye = std::string(T::Year) + "1231";
  // Returns the nth field of a line, counted from 1, or an empty text when the line has fewer
  // fields.
  auto field = [](std::string_view line, int n) {
    for (int i = 1; i < n; ++i) {
      const std::size_t p = line.find(';');
      if (p == std::string_view::npos) return std::string();
      line.remove_prefix(p + 1);
    }
    return std::string(line.substr(0, line.find(';')));
  };
  for (const std::string& line : lines) {
    std::string s, e;
    if (IntersectDateRanges(field(line, 2), field(line, 3), ys, ye, s, e)) MarkDateRange(cal, s, e, map, 0);
  }
  // The absences need a second pass after all the ranges are cleared. In a single pass, a later
  // line covering the same day would wipe out the 1 set for an absence on an earlier line.
  for (const std::string& line : lines) {
    const std::string id = field(line, 1).substr(0, 11);
    // An empty id would be an empty key prefix, which matches every key, so the walk would take in
    // the absences of all persons.
    if (id.empty()) continue;
    const std::string from = field(line, 2), to = field(line, 3);
    WalkIndex(T::AbsenceFile(E), T::AbsenceIndex(E), id, id, kAbsenceLen, [&](const unsigned char* a) {
      const int code = TextToInt16(RawText(a, kAbsenceCode));
      if (code != 51 && code != 52) return;
      std::string s1, e1, s2, e2;
      if (!IntersectDateRanges(RawText(a, kAbsenceFrom), RawText(a, kAbsenceTo), ys, ye, s1, e1)) return;
      // The absence reopens only days inside this line's own range; the rest of it does not
      // concern the position.
      if (!IntersectDateRanges(s1, e1, from, to, s2, e2)) return;
      MarkDateRange(cal, s2, e2, map, 1);
    });
  }
}

}  // namespace Payroll
