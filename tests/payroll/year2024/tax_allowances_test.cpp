/*
 * Checks the monthly tax allowances of an employee record: the age limits, the change lists that
 * alter an amount during the year, the first-marriage window, the month flags and the pay items
 * that count. Clean supplies a record with empty lists, and the tests then write entries at raw
 * byte offsets, because the functions read the lists straight from the record. The under-25 amount
 * also depends on the edition's wage parameters, while TaxAllowanceOfMonth works from the record
 * alone.
 */
#include "payroll/year2024/tax_allowances.h"

#include <gtest/gtest.h>

#include "core/recfield.h"
#include "records_helper.h"

namespace {

using namespace Year2024;
using namespace Year2024Helpers;
using namespace Year2024::TaxAllowance;

// An entry takes 19 bytes: 8 that stay untouched here, a two-byte month, a flag byte and an
// eight-byte amount. The index i counts from 0.
void PutChange19(TEmployeeRec& r, std::size_t listAt, int i, int month, char flag, double amount) {
  unsigned char* e = r.data() + listAt + 19 * static_cast<std::size_t>(i);
  PutInt16(e, 8, static_cast<std::int16_t>(month));
  e[10] = static_cast<unsigned char>(flag);
  PutDouble(e, 11, amount);
}

// The lists hold binary numbers, so they are emptied with zero bytes: month 0 marks an unused
// entry. The sizes make room for five entries in each list, of 19 bytes for rows 3 and 5, 18 for
// row 6 and 11 for the month flags.
TEmployeeRec Clean() {
  TEmployeeRec r = MakeEmployee("00000000001", "Kiss Anna", "11", "20 ", "20200101");
  std::fill_n(r.data() + PairsAt, 96, 0);
  for (std::size_t at : {Row3ChangesAt, Row5ChangesAt}) std::fill_n(r.data() + at, 95, 0);
  std::fill_n(r.data() + Row6ChangesAt, 90, 0);
  std::fill_n(r.data() + MonthFlagsAt, 55, 0);
  PutInt16(r.data(), FirstMarriageMonthAt, 0);
  return r;
}

TEST(TaxAllowances2024Test, AgeTests) {
  EXPECT_TRUE(IsUnder25("20000315", "2503"));  // the birth month still counts as before the birthday
  EXPECT_FALSE(IsUnder25("20000315", "2504"));
  // The period may have four, six or eight digits; other lengths are refused.
  EXPECT_TRUE(IsUnder25("20000315", "202503"));
  EXPECT_TRUE(IsUnder25("20000315", "20250331"));
  EXPECT_FALSE(IsUnder25("20000315", "25031"));  // no such period length
  EXPECT_FALSE(IsUnder25("20300101", "2401"));   // not born yet
  // Someone born in 1995 is 29 at the end of 2024 at the latest, so the birthday within the year
  // does not matter. An empty flag works like "N", and "I" rules the allowance out.
  EXPECT_TRUE(IsUnder30InYear("19950101", "N", "2401"));
  EXPECT_TRUE(IsUnder30InYear("19951231", "", "2412"));
  EXPECT_FALSE(IsUnder30InYear("19950101", "I", "2405"));
  EXPECT_TRUE(IsUnder30InYear("19940101", "N", "2412"));  // 29 at the end of 2023
  EXPECT_FALSE(IsUnder30InYear("19940101", "N", "2501"));
  EXPECT_FALSE(IsUnder30InYear("20020101", "N", "2401"));  // under 25
}

TEST(TaxAllowances2024Test, ChangeListsTakeEffectFromTheirMonth) {
  TEdition ed;
  // The amount in force until the first entry of the record's list takes over.
  ed.WageParams.Rows[5].FirstAmount = 50;
  TEmployeeRec r = Clean();
  PutText(r.data(), Emp::BirthDate, "20020101");
  PutChange19(r, Row5ChangesAt, 0, 3, 'I', 100);
  PutChange19(r, Row5ChangesAt, 1, 7, 'N', 200);
  PutDouble(r.data(), PairsAt + 4 * PairLen, 75);  // pair 5
  // The under-25 amount ignores the flag: 50 until February, 100 from March, 200 from July.
  const double under25[] = {50, 50, 100, 100, 100, 100, 200, 200, 200, 200, 200, 200};
  const double row5[] = {75, 75, 100, 100, 100, 100, 75, 75, 75, 75, 75, 75};  // 'N' takes pair 5's amount
  for (int m = 1; m <= 12; ++m) {
    const std::string p = "24" + std::string(m < 10 ? "0" : "") + std::to_string(m);
    EXPECT_EQ(Under25AllowanceOfMonth(ed, r, p), under25[m - 1]) << p;
    EXPECT_EQ(TaxAllowanceOfMonth(r, 5, p), row5[m - 1]) << p;
  }
  // A list whose first month is 0 keeps the starting amount.
  TEmployeeRec empty = Clean();
  // Pair n starts at PairsAt + (n - 1) * PairLen, so this is the starting amount of row 3.
  PutDouble(empty.data(), PairsAt + 2 * PairLen, 33);
  EXPECT_EQ(TaxAllowanceOfMonth(empty, 3, "2412"), 33);
  PutChange19(empty, Row3ChangesAt, 0, 0, 'I', 99);
  // The list ends at its first month 0, so this entry for February is not reached.
  PutChange19(empty, Row3ChangesAt, 1, 2, 'I', 98);
  EXPECT_EQ(TaxAllowanceOfMonth(empty, 3, "2412"), 33);
  // EFO, EKHO and foreign service get nothing; neither does an entry not set.
  PutText(r.data(), Emp::RelationCode, "81");
  EXPECT_EQ(Under25AllowanceOfMonth(ed, r, "2405"), 0);
  // Puts the relation back, so that the next zero comes from the entry date alone.
  PutText(r.data(), Emp::RelationCode, "11");
  PutText(r.data(), Emp::EntryDate, "00000000");
  EXPECT_EQ(Under25AllowanceOfMonth(ed, r, "2405"), 0);
}

TEST(TaxAllowances2024Test, UnderThirtyUsesTheRowSixList) {
  TEdition ed;
  TEmployeeRec r = Clean();
  PutText(r.data(), Emp::BirthDate, "19960505");
  // Row 6 entries have no flag byte, so the amount follows the month directly at offset 10.
  unsigned char* e = r.data() + Row6ChangesAt;
  PutInt16(e, 8, 4);
  PutDouble(e, 10, 120);
  EXPECT_EQ(Under30AllowanceOfMonth(ed, r, "2403"), 0);
  EXPECT_EQ(Under30AllowanceOfMonth(ed, r, "2404"), 120);
  EXPECT_EQ(TaxAllowanceOfMonth(r, 6, "2404"), 120);
  PutText(r.data(), EmployeeLayout.Field("PensionFlag"), "I");
  EXPECT_EQ(Under30AllowanceOfMonth(ed, r, "2404"), 0);
}

TEST(TaxAllowances2024Test, FirstMarriageRunsTwentyFourMonthsAndTheExtension) {
  TEmployeeRec r = Clean();
  PutDouble(r.data(), PairsAt + PairLen, 5000);  // pair 2
  // The 24 months start in the month after the wedding: July 2023 to June 2025.
  PutText(r.data(), TField{MarriageDateAt, 8}, "20230610");
  PutText(r.data(), Emp::BirthDate, "19900101");
  PutText(r.data(), TField{SpouseBirthDateAt, 8}, "19920101");
  EXPECT_TRUE(IsFirstMarriageMonth(r, "2506"));
  EXPECT_FALSE(IsFirstMarriageMonth(r, "2507"));
  // The older spouse turns 25 on 1 March 2024: ten extension months.
  PutText(r.data(), Emp::BirthDate, "19990301");
  PutText(r.data(), TField{SpouseBirthDateAt, 8}, "20000101");
  // March is still a month under 25, so the window opens in April 2024. Its end moves ten months,
  // from June 2025 to April 2026.
  EXPECT_FALSE(IsFirstMarriageMonth(r, "2403"));
  EXPECT_TRUE(IsFirstMarriageMonth(r, "2404"));
  EXPECT_TRUE(IsFirstMarriageMonth(r, "2604"));
  EXPECT_FALSE(IsFirstMarriageMonth(r, "2605"));
  // With month 6 stored in the record, May 2024 is refused although it lies inside that window.
  PutInt16(r.data(), FirstMarriageMonthAt, 6);
  EXPECT_FALSE(IsFirstMarriageMonth(r, "2405"));
  PutText(r.data(), TField{MarriageDateAt, 8}, "20191231");
  EXPECT_FALSE(IsFirstMarriageMonth(r, "2406"));
}

TEST(TaxAllowances2024Test, MonthFlagsAndCountedAmounts) {
  TEmployeeRec r = Clean();
  unsigned char* e = r.data() + MonthFlagsAt;
  // Entries are 11 bytes apart. A flag holds from its month until the next entry: "N" before
  // March, "I" from March to August, "N" from September.
  PutInt16(e, 8, 3);
  e[10] = 'I';
  PutInt16(e + 11, 8, 9);
  e[21] = 'N';
  PutInt16(e + 22, 8, 13);  // outside 1..12: skipped
  e[32] = 'X';
  std::string flags;
  MonthFlagsOfYear(flags, r);
  EXPECT_EQ(flags, "NNIIIIIINNNN");
  // A record of period type "04" gets "N" for the whole year, whatever its list says.
  PutText(r.data(), Emp::PeriodType, "04");
  MonthFlagsOfYear(flags, r);
  EXPECT_EQ(flags, std::string(12, 'N'));

  TPayItemRec item{};
  // Both the group and the category must fit: category 3 fails within group 1, and group 8 fails
  // even with category 1.
  for (const auto& [group, category, counted] :
       {std::tuple{1, 1, true}, {1, 2, true}, {1, 9, true}, {1, 10, true}, {1, 3, false}, {8, 1, false}}) {
    PutInt16(item.data(), Payroll::kPayGroup.Ofs, static_cast<std::int16_t>(group));
    PutInt16(item.data(), Payroll::kPayCategory.Ofs, static_cast<std::int16_t>(category));
    EXPECT_EQ(AllowanceCountedAmount(item, 10), counted ? 10 : 0) << group << "/" << category;
    EXPECT_EQ(Under25CountedAmount(item, 10), AllowanceCountedAmount(item, 10));
    EXPECT_EQ(Under30CountedAmount(item, 10), AllowanceCountedAmount(item, 10));
  }
}

}  // namespace
