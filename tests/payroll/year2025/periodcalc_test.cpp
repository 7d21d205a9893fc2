/*
 * Tests the calendar, retirement, working-time and tax-regime rules that the 2025 edition's
 * calculations rest on. The first tests call plain functions on period texts and numbers. The
 * later ones set up an edition's firm data or work schedules and query it. Within such a test the
 * firm data carries over from step to step, so the order of the settings matters.
 */
#include "payroll/year2025/periodcalc.h"

#include <gtest/gtest.h>

#include "core/recfield.h"
#include "payroll/year2025/firmcodes.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

TEST(PeriodCalc, MonthTexts) {
  struct Case {
    const char* period;
    int n;
    const char* result;
  } cases[] = {{"2501", 12, "2601"}, {"2501", -1, "2412"}, {"2501", -13, "2312"}, {"2512", 1, "2601"},
               {"9912", 1, "9901"},  {"0001", -1, "0012"}, {"2506", 0, "2506"},  {"2506", 18, "2612"},
               {"2506", -6, "2412"}, {"2506", -17, "2401"}};
  // Months are carried across years in both directions: 2506 less 17 months is 2401, and 2501 less
  // 13 is 2312.
  for (const auto& c : cases) EXPECT_EQ(AddMonthsYYMM(c.period, static_cast<std::int16_t>(c.n)), c.result) << c.period << " " << c.n;
  // The earliest limit wins, and "0000" in the last argument sets no limit.
  EXPECT_EQ(LimitPeriodEnd("2512", "2506", "0000"), "2506");
  EXPECT_EQ(LimitPeriodEnd("2512", "2506", "2503"), "2503");
  // The whole month is counted whatever the day in the date: March 2025 has Sundays on 2, 9, 16,
  // 23 and 30.
  EXPECT_EQ(SundaysInMonth("20250315"), 5);
  EXPECT_EQ(SundaysInMonth("20250201"), 4);
  EXPECT_EQ(SundaysInMonth("20250601"), 5);  // starts on a Sunday
  // 31 days less 5 Saturdays and 5 Sundays; a month 13 gives 0.
  EXPECT_EQ(WeekdaysInMonth("2503"), 21);
  EXPECT_EQ(WeekdaysInMonth("2513"), 0);
}

TEST(PeriodCalc, Retirement) {
  std::int16_t extra = -1;
  // The two tables give different ages for the same birth date, here 55 and 60.
  EXPECT_EQ(RetirementAgeTable0("19370101", extra), 55);
  EXPECT_EQ(RetirementAgeTable1("19370101", extra), 60);
  EXPECT_EQ(RetirementAgeTable0("19400101", extra), 56);
  EXPECT_EQ(RetirementAgeTable1("19490101", extra), 62);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(RetirementAgeTable1("19540101", extra), 63);
  // The extra part is in days on top of the whole years, and it is written as 0 where there is
  // none.
  EXPECT_EQ(extra, 183);
  EXPECT_EQ(RetirementAgeTable0("19900101", extra), 65);
  EXPECT_EQ(RetirementAgeTable0("45", extra), 60);  // "19" + it
  // 64 years lead to 15 March 2020, and 183 more days to 14 September.
  EXPECT_EQ(RetirementDate(1, "19560315"), "20200914");
  EXPECT_EQ(RetirementDate(0, "19600229"), "20250229");  // the day is kept as it stands
  // The month of retirement itself does not count as past; the following one does.
  EXPECT_FALSE(IsPastRetirementAge("2009", 1, "19560315"));
  EXPECT_TRUE(IsPastRetirementAge("2010", 1, "19560315"));
}

TEST(PeriodCalc, HoursAndNumbers) {
  // Times are written as hours.minutes, so 7.30 is 7 hours 30 minutes, or 7.5 hours.
  EXPECT_DOUBLE_EQ(HoursMinutesToDecimal(7.30), 7.5);
  EXPECT_DOUBLE_EQ(DecimalToHoursMinutes(7.5), 7.30);
  // 0.9999 hour rounds to 60 minutes, which must carry into the hour and not appear as 7.60.
  EXPECT_DOUBLE_EQ(DecimalToHoursMinutesRounded(7.9999), 8);
  EXPECT_DOUBLE_EQ(DecimalToHoursMinutesRounded(7.25), 7.15);
  // With no hours given, 40 a week is assumed. 20.30 means 20.5 hours and becomes 21.
  EXPECT_EQ(WholeWeeklyHours(0, 0), 40);
  EXPECT_EQ(WholeWeeklyHours(0, 20.30), 21);
  EXPECT_EQ(WholeWeeklyHoursText(6, 0), "06");
  // Zero own hours count as full time, and a zero full time counts as 40: 20 / 40 = 0.5. The
  // minutes are converted first, so 20.30 against 41 is 20.5 / 41.
  EXPECT_DOUBLE_EQ(WorkTimeRatio(0, 20), 1);
  EXPECT_DOUBLE_EQ(WorkTimeRatio(20, 0), 0.5);
  EXPECT_DOUBLE_EQ(WorkTimeRatio(20.30, 41), 0.5);
  // The shortfall against the first value: (200 - 150) / 200 = 25 %. It never drops below 0, is
  // 100 for a zero base, and is rounded to two decimals.
  EXPECT_EQ(ReductionPercent(200, 150), 25);
  EXPECT_EQ(ReductionPercent(200, 250), 0);
  EXPECT_EQ(ReductionPercent(0, 5), 100);
  EXPECT_EQ(ReductionPercent(300, 200), 33.33);
  EXPECT_EQ(MaxDouble(1, 2), 2);
  EXPECT_EQ(MinDouble(1, 2), 1);
  // Trailing blanks are dropped before the dots are added, and a text longer than the width is not
  // cut.
  EXPECT_EQ(PadWithDots("Név  "_852, 8), "Név....."_852);
  EXPECT_EQ(PadWithDots("abcdef", 3), "abcdef");
}

class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    E.FirmData.Set("adoformtol", "00");
    // Byte 0 holds the slot's own digit. In the months area March lies two entries after January,
    // with its hours 2 bytes into the entry.
    TWorkScheduleRec& s = E.WorkSchedules[3];
    s.Bytes[0] = '3';
    PutDouble(s.data(), WorkScheduleLayout.Field("dailyHours").Ofs, 6.30);  // 6.5 hours
    PutChar(s.data(), WorkScheduleLayout.Field("noHolidays").Ofs, 'I');
    // March: 130.00 hours.
    PutDouble(s.data(), WorkScheduleLayout.Field("months").Ofs + 2 * ScheduleMonthLayout.RecLen + 2, 130.0);
    E.WorkSchedules[9] = s;  // slot 9 is never a schedule
    E.WorkSchedules[9].Bytes[0] = '9';
  }
  TEdition E;
};

TEST_F(ScheduleTest, DailyAndMonthlyHours) {
  // Weekly hours are spread over 5 days, 20 / 5 = 4. Without them the schedule decides, and 8 is
  // the fallback.
  EXPECT_DOUBLE_EQ(DailyHours(E, 20.00, ' '), 4);
  EXPECT_DOUBLE_EQ(DailyHours(E, 0, '3'), 6.5);
  EXPECT_DOUBLE_EQ(DailyHours(E, 0, '9'), 8);
  EXPECT_DOUBLE_EQ(DailyHours(E, 0, '4'), 8);  // an empty slot
  // 21 weekdays at 8 hours; at 20 hours a week it is 21 x 4 = 84.
  EXPECT_DOUBLE_EQ(MonthlyHoursNorm(E, 0, ' ', "2503"), 168);
  EXPECT_DOUBLE_EQ(MonthlyHoursNorm(E, 20.00, ' ', "2503"), 84);
  EXPECT_DOUBLE_EQ(MonthlyHoursNorm(E, 0, ' ', "2500"), 176);
  EXPECT_DOUBLE_EQ(MonthlyHoursNorm(E, 0, '3', "2503"), 130);
  // 26 hours a week are 5.2 a day against the schedule's 6.5, so the month's 130 hours shrink to
  // 104.
  EXPECT_DOUBLE_EQ(MonthlyHoursNorm(E, 26.00, '3', "2503"), 130 * 5.2 / 6.5);
  EXPECT_DOUBLE_EQ(MonthlyHoursNorm(E, 0, '3', "2500"), 174);
  double hours = -1, days = -1;
  // The fourth argument tells what the amount is. With 1 it is hours.minutes and no days result;
  // with 2 it is days, turned into hours by the daily hours: 2 x 6.5 = 13.
  AbsenceHoursAndDays(E, 7.30, 0, 1, '3', hours, days);
  EXPECT_DOUBLE_EQ(hours, 7.5);
  EXPECT_EQ(days, 0);
  AbsenceHoursAndDays(E, 2, 0, 2, '3', hours, days);
  EXPECT_DOUBLE_EQ(hours, 13);
  EXPECT_EQ(days, 2);
  // Weekly hours take precedence over the schedule: 2 days x 4 hours.
  AbsenceHoursAndDays(E, 2, 20, 2, '3', hours, days);
  EXPECT_DOUBLE_EQ(hours, 8);
  // Kind 3 yields days without hours, and an unknown kind such as 9 resets the days to 0.
  AbsenceHoursAndDays(E, 3, 0, 3, ' ', hours, days);
  EXPECT_EQ(hours, 0);
  EXPECT_EQ(days, 3);
  AbsenceHoursAndDays(E, 3, 0, 9, ' ', hours, days);
  EXPECT_EQ(days, 0);
}

TEST(FirmCodes, TaxRegimeTests) {
  TEdition E;
  E.FirmData.Set("adoforma", "KATA");
  E.FirmData.Set("adoformtol", "00");
  EXPECT_TRUE(IsKataPeriod(E, "2503"));
  EXPECT_TRUE(IsKataOwner(E, "21"));
  EXPECT_FALSE(IsKataOwner(E, "11"));
  EXPECT_FALSE(IsNonKataOwnerMainRelation(E, "21"));
  EXPECT_FALSE(IsSzochoLiableRelation(E, "31", "20 ", "2503"));
  EXPECT_TRUE(IsSzochoLiableRelation(E, "11", "20 ", "2503"));
  EXPECT_FALSE(IsSzochoLiableRelation(E, "11", "120", "2503"));
  EXPECT_FALSE(IsNonPensionerNonGroupCRelation(E, "21"));
  // The regime now starts in July, so March falls back to the earlier regime in eadoforma, which
  // is not KATA until it is set below.
  E.FirmData.Set("adoformtol", "07");
  EXPECT_FALSE(IsKataPeriod(E, "2503"));
  EXPECT_TRUE(IsKataPeriod(E, "2507"));
  E.FirmData.Set("eadoforma", "KATA");
  EXPECT_TRUE(IsKataPeriod(E, "2503"));

  // The July start is still in force, so the first half of the year has a blank regime, returned
  // as four blanks.
  E.FirmData.Set("adoforma", "KIVA");
  E.FirmData.Set("eadoforma", "");
  EXPECT_EQ(TaxRegimeOfMonth(E.FirmData, "2506"), "    ");
  EXPECT_EQ(TaxRegimeOfMonth(E.FirmData, "2507"), "KIVA");
  EXPECT_TRUE(IsSzochoLiableRelation(E, "11", "20 ", "2506"));
  EXPECT_FALSE(IsSzochoLiableRelation(E, "11", "20 ", "2507"));
  EXPECT_TRUE(IsNonKataOwnerMainRelation(E, "31"));
  EXPECT_FALSE(IsNonKataCoopMemberRelation(E, "23", "2501"));
  EXPECT_TRUE(IsNonKataCoopMemberRelation(E, "29", "2501"));
  EXPECT_TRUE(IsKataOwnerOrRelGroupCOrPensioner(E, "16"));
  EXPECT_FALSE(IsNonPensionerNonGroupCRelation(E, "84"));
  EXPECT_TRUE(IsNonPensionerNonGroupCRelation(E, "81"));
  EXPECT_EQ(RelKindList.Count, 8);
  EXPECT_EQ(RelKindList.Entries[5].Text, "EFO       ");
  EXPECT_EQ(InsuranceStatusList.Count, 9);
}

TEST(FirmCodes, FlatRateSoleTraderMonths) {
  TEdition E;
  // The flat rate starts in April; March is still under the earlier regime although the person
  // entered in February.
  E.FirmData.Set("adoforma", "ATAL");
  E.FirmData.Set("adoformtol", "04");
  E.FirmData.Set("eadoforma", "KIVA");
  TEmployeeRec rec;
  rec.Fill(' ');
  rec.SetText(EmployeeLayout.Field("relCode"), "31");
  rec.SetText(EmployeeLayout.Field("entryDate"), "20250215");
  rec.SetText(EmployeeLayout.Field("leavingDate"), "00000000");
  EXPECT_FALSE(IsAtalSoleTraderMonth(E, rec, "2503"));  // still KIVA
  EXPECT_TRUE(IsAtalSoleTraderMonth(E, rec, "2504"));
  EXPECT_TRUE(IsAtalSoleTraderMonth(E, rec, "2512"));
  // The month of leaving still counts and the next does not; "00000000" before this meant no
  // leaving date.
  rec.SetText(EmployeeLayout.Field("leavingDate"), "20250610");
  EXPECT_TRUE(IsAtalSoleTraderMonth(E, rec, "2506"));
  EXPECT_FALSE(IsAtalSoleTraderMonth(E, rec, "2507"));
  rec.SetText(EmployeeLayout.Field("relCode"), "11");
  EXPECT_FALSE(IsAtalSoleTraderMonth(E, rec, "2505"));
}

}  // namespace
