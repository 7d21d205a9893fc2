// The small card-level rules of the 2025 edition: the firm's tax regime by
// month, pay-item classes, the training allowance, the monthly tax
// allowances and the youth age limits.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "payroll/year2025/agelimits.h"
#include "payroll/year2025/itemclasses.h"
#include "payroll/year2025/paycard.h"
#include "payroll/year2025/taxallowances.h"
#include "payroll/year2025/taxregime.h"
#include "payroll/year2025/training.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

class RulesTest : public ::testing::Test {
 protected:
  // Sets the present tax form, the month it starts in and the form before it.
  void Regime(std::string_view now, std::string_view from, std::string_view before) {
    E.FirmData.Set("adoforma", now);
    E.FirmData.Set("adoformtol", from);
    E.FirmData.Set("eadoforma", before);
  }
  // Starts from a reset draft, so only the type and the unit differ between the items of a test.
  void AddItem(int code, std::int16_t type, std::int16_t unit) {
    TPayItemRec item;
    Payroll::ResetPayItemDraft(item);
    PutInt16(item.data(), Payroll::kPayType.Ofs, type);
    PutInt16(item.data(), Payroll::kPayUnit.Ofs, unit);
    E.PayItemTable.Put(code, item.Bytes);
  }
  TEdition E;
};

TEST_F(RulesTest, KivaAndAtalMonths) {
  // A start month of "00" means the form holds for the whole year.
  Regime("KIVA", "00", "");
  EXPECT_TRUE(IsKivaPeriod(E, "2501"));
  EXPECT_TRUE(IsKivaPeriod(E, "2512"));
  std::string first, last;
  EXPECT_FALSE(AtalMonths(E, first, last));
  // With no ATAL month the first is "9999" and the last "0000", a range that no month falls into.
  EXPECT_EQ(first + last, "99990000");

  // The change in April splits the year: ATAL for 2501 to 2503, KIVA from 2504.
  Regime("KIVA", "04", "ATAL");
  EXPECT_FALSE(IsKivaPeriod(E, "2503"));
  EXPECT_TRUE(IsAtalPeriod(E, "2503"));
  EXPECT_TRUE(IsKivaPeriod(E, "2504"));
  EXPECT_FALSE(IsAtalPeriod(E, "2504"));
  EXPECT_TRUE(AtalMonths(E, first, last));
  EXPECT_EQ(first, "2501");
  EXPECT_EQ(last, "2503");

  Regime("ATAL", "00", "");
  EXPECT_TRUE(AtalMonths(E, first, last));
  EXPECT_EQ(first + last, "25012512");
  // The other way round, the range runs from the start month to December, and the months before it
  // belong to the earlier form.
  Regime("ATAL", "07", "KIVA");
  EXPECT_TRUE(AtalMonths(E, first, last));
  EXPECT_EQ(first + last, "25072512");
  EXPECT_TRUE(IsKivaPeriod(E, "2506"));

  Regime("KATA", "01", "ATAL");  // no month before January
  EXPECT_FALSE(AtalMonths(E, first, last));
  // The last month of the earlier form is the start month less one; 01 gives 00, which lies before
  // the first month, so the answer is false.
  EXPECT_EQ(last, "2500");
  // The form is compared with its capitals, so small letters do not match.
  Regime("kiva", "00", "");
  EXPECT_FALSE(IsKivaPeriod(E, "2505"));
}

TEST_F(RulesTest, PreviousYearFolderOfTheCurrentFirmFolder) {
  const std::filesystem::path old = std::filesystem::current_path();
  // The process number keeps test runs at the same time out of each other's folders.
  const std::filesystem::path base = std::filesystem::temp_directory_path() / ("prevyear_" + std::to_string(getpid()));
  std::filesystem::create_directories(base / "MRV25" / "ceg1");
  std::filesystem::current_path(base / "MRV25" / "ceg1");
  // Only the MRV25 folder is made. The result is worked out from the path, with 25 turned into 24
  // and the firm's folder name kept, and need not exist.
  EXPECT_EQ(PreviousYearFirmFolder(), (base / "MRV24" / "ceg1").string());
  // The root has no year folder above it, so the answer is empty.
  std::filesystem::current_path("/");
  EXPECT_EQ(PreviousYearFirmFolder(), "");
  // The current folder belongs to the whole process, so it is put back for later tests, and before
  // the tree it stood in is removed.
  std::filesystem::current_path(old);
  std::filesystem::remove_all(base);
}

TEST_F(RulesTest, EarningsCodeClasses) {
  // The marked codes stand in one text, each followed by a blank. A marked code stays listed but
  // is no longer plain, as 651 and 205 show against 652 and 101.
  E.MarkedPayItemCodes = "651 205 ";
  struct {
    const char* code;
    bool plain, listed;
  } cases[] = {{"805", false, false}, {"651", false, true}, {"652", true, true}, {"601", false, false},
               {"000", false, false}, {"101", true, true},  {"205", false, true}, {"700", true, true},
               {"650", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainEarningsCode(E, c.code), c.plain) << c.code;
    EXPECT_EQ(IsListedEarningsCode(E, c.code), c.listed) << c.code;
  }
}

TEST_F(RulesTest, ItemLookupsAndCardSums) {
  AddItem(5, 1, 1);
  AddItem(150, 5, 1);    // not walked by type lookup (outside 1..99, 700..799)
  AddItem(710, 34, 2);
  AddItem(20, 5, 1);
  TPayItemRec item;
  EXPECT_TRUE(FindEarningsItemOfType(E, 34, item));
  EXPECT_EQ(GetInt16(item.data(), Payroll::kPayType.Ofs), 34);
  // Type 5 belongs to both 150 and 20, and the lookup must reach 20.
  EXPECT_TRUE(FindEarningsItemOfType(E, 5, item));
  EXPECT_FALSE(FindEarningsItemOfType(E, 49, item));

  TPayCardRec card;
  card.Fill(0);
  // A card slot holds the three characters of the code, then days, hours and amount as 8-byte
  // doubles at 3, 11 and 19. Slots are counted from 1.
  auto item1 = [&](int slot, const char* code, double days, double hours, double amount) {
    std::memcpy(card.data() + CardItemOfs(slot), code, 3);
    PutDouble(card.data(), CardItemOfs(slot) + 3, days);
    PutDouble(card.data(), CardItemOfs(slot) + 11, hours);
    PutDouble(card.data(), CardItemOfs(slot) + 19, amount);
  };
  item1(1, "710", 2.7, 16.004, 100);
  item1(2, "020", 1, 8.003, 50);
  item1(3, "710", 1.2, 0, 30);
  item1(40, "710", 5, 5, 7);  // beyond the count
  PutInt16(card.data(), kCardItemCountAt, 3);
  // 2.7 + 1.2 = 3.9 days gives 3: the fraction is dropped, not rounded up.
  EXPECT_EQ(CardLeaveCompensationDays(E, card), 3);
  // 16.004 + 8.003 = 24.007 becomes 24.01. Rounding each item first would give 24.00, so the
  // rounding has to come after the sum.
  EXPECT_DOUBLE_EQ(CardLeaveHours(E, card), 24.01);
  // This sum does not stop at the item count: 100 + 30 and the 7 of slot 40 make 137.
  EXPECT_DOUBLE_EQ(CardItemAmountSum("710", card), 137);
  // The reversal mark turns the sign of the hours, while the days stay as they were.
  card.data()[kCardReversalAt] = 'I';
  EXPECT_DOUBLE_EQ(CardLeaveHours(E, card), -24.01);
  EXPECT_EQ(CardLeaveCompensationDays(E, card), 3);
  PutInt16(card.data(), kCardItemCountAt, 900);  // a damaged count reads 40 slots only
  // Slot 40 is now read too: 2.7 + 1.2 + 5 = 8.9, cut to 8.
  EXPECT_EQ(CardLeaveCompensationDays(E, card), 8);
}

TEST_F(RulesTest, TaxAndRateConversions) {
  E.FirmData.Set("berido", "2501");
  E.WageParams.Year = "2025";
  // Going from tax to base divides by the rate, so a missing rate must give 0.
  EXPECT_EQ(TaxBaseFromTax(E, 1500), 0);  // no rate loaded
  E.WageParams.Yearly[kParMaxTaxRate] = 15;
  EXPECT_EQ(TaxBaseFromTax(E, 1500), 10005);
  EXPECT_EQ(TaxBaseFromTax(E, 0), 0);
  // 10005 * 15% = 1500.75 is rounded to 1501, so going to the base and back does not return the
  // 1500 it started from.
  EXPECT_EQ(TaxFromBase(E, 10005), 1501);
  // The rate is held as a percentage for each month; the function gives it as a fraction.
  E.WageParams.Monthly[63].fill(18.5);
  EXPECT_DOUBLE_EQ(ContributionRateFraction(E, "2503"), 0.185);
  // The blank in the third place is part of the comparison, so the two-character "23" does not
  // match.
  EXPECT_TRUE(IsPublicWorksQuality("11", "23 "));
  EXPECT_FALSE(IsPublicWorksQuality("11", "23"));
  EXPECT_EQ(KeepLettersAndDigits("Fő utca 12/A."_852), "Főutca12A"_852);
  EXPECT_EQ(KeepLettersAndDigits("ľő-ô_Ć!Ľ"_852), "ľőôĆ"_852);  // no capital Ľ in the list
}

TEST_F(RulesTest, TrainingMultipliersAndAmounts) {
  struct {
    char category, flag;
    int years, year;
    const char* period;
    // In the category 4 rows only the month changes, to catch both borders: 0.6 in 2306, 0.5 in
    // 2307 and 1 from 2308. Year 3 of a two-year training gives 0, and so does the unknown
    // category 7.
    double expected;
  } cases[] = {{'5', 'N', 1, 1, "2501", 0.7}, {'1', 'N', 9, 9, "2501", 1},   {'3', 'N', 3, 2, "2501", 1},
               {'2', 'N', 3, 2, "2501", 1},   {'2', 'N', 2, 3, "2501", 0},   {'2', 'N', 4, 4, "2501", 0.8},
               {'4', 'N', 2, 1, "2306", 0.6}, {'4', 'N', 2, 1, "2307", 0.5}, {'4', 'N', 2, 1, "2308", 1},
               {'2', 'I', 2, 2, "2501", 1},   {'7', 'N', 1, 1, "2501", 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TrainingMultiplier(c.category, c.flag, c.years, c.year, c.period), c.expected)
        << c.category << c.years << c.year << c.period;
  EXPECT_EQ(TrainingCode('2', "x"), "0000");
  // The second value takes over in month 09, but a second value of 0 leaves the first in force.
  EXPECT_EQ(ValueFromSeptember("2508", 3, 4), 3);
  EXPECT_EQ(ValueFromSeptember("2509", 3, 4), 4);
  EXPECT_EQ(ValueFromSeptember("2509", 3, 0), 3);
  // Category 5: factor 1, multiplier 0.7, but no yearly amount.
  EXPECT_EQ(YearlyTrainingAllowance(E, '5', 'N', "", "", 1, 1, "2501"), 0);
}

TEST_F(RulesTest, YouthAgeLimits) {
  // The month of the 25th birthday still counts in full, and the next one does not. The period may
  // be written with four or six digits; five give false.
  EXPECT_TRUE(IsUnder25("20000515", "2505"));
  EXPECT_FALSE(IsUnder25("20000515", "2506"));
  EXPECT_FALSE(IsUnder25("20000515", "25051"));
  EXPECT_TRUE(IsUnder25("20000515", "202505"));
  EXPECT_TRUE(IsUnder30("19960701", "N", "2503"));
  // Already 30 in March 2025, but born in 1995 and so still inside. One day older, born in 1994,
  // is outside: the year of birth decides, not the day.
  EXPECT_TRUE(IsUnder30("19950101", "N", "2503"));
  EXPECT_FALSE(IsUnder30("19941231", "N", "2503"));
  EXPECT_FALSE(IsUnder30("19960701", "I", "2503"));
  EXPECT_FALSE(IsUnder30("20000515", "N", "2505"));  // still under 25
  EXPECT_TRUE(IsUnder30("20000515", "N", "2506"));
}

class TaxAllowanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emp.Fill(' ');
    // The part from 640 on holds binary numbers and entry tables. Blanks there would be read as
    // months and amounts, so it is zeroed, while the text fields before it stay blank.
    std::memset(emp.data() + 640, 0, 1460);
    emp.Set("entryDate", "20240101");
    emp.Set("relCode", "11");
    emp.Set("periodType", "01");
    emp.Set("countryCode", "HU");
  }
  // Writes entry i of a table in the record. Entry(1772, 19, 1, ...) starts at 1772 + 19 = 1791,
  // so its month goes to 1799, its flag to 1801 and, with amountAt 11, its amount to 1802. A flag
  // or amount position of 0 is left out.
  void Entry(std::size_t block, std::size_t len, int i, std::int16_t month, char flag, std::size_t amountAt,
             double amount) {
    const std::size_t at = block + len * static_cast<std::size_t>(i);
    PutInt16(emp.data(), at + 8, month);
    if (flag) emp.data()[at + 10] = static_cast<unsigned char>(flag);
    if (amountAt) PutDouble(emp.data(), at + amountAt, amount);
  }
  TEmployeeRec emp;
};

TEST_F(TaxAllowanceTest, MonthlyAmountsByDatedEntries) {
  // The standing amount holds where no entry applies. The 'I' entry replaces it from April, and
  // the 'N' entry ends that from September: the amount goes back to 10000 and the 15000 is not
  // used.
  PutDouble(emp.data(), AllowancePairOfs(5), 10000);
  Entry(1772, 19, 0, 4, 'I', 11, 12000);
  Entry(1772, 19, 1, 9, 'N', 11, 15000);
  const double expected[] = {10000, 10000, 10000, 12000, 12000, 12000, 12000, 12000, 10000, 10000, 10000, 10000};
  for (int m = 1; m <= 12; ++m) {
    char p[8];
    std::snprintf(p, sizeof p, "25%02d", m);
    EXPECT_EQ(MonthlyAllowanceAmount(emp, 5, p), expected[m - 1]) << m;
  }
  emp.Set("periodType", "03");  // index 5 takes entries only for types 0 and 1
  EXPECT_EQ(MonthlyAllowanceAmount(emp, 5, "2505"), 10000);
  PutDouble(emp.data(), AllowancePairOfs(3), 500);
  // The period type is still "03" here, so index 3 takes entries for a type that index 5 refuses.
  // This table has no flag, and the entry counts from its own month on.
  Entry(1316, 21, 0, 2, 0, 13, 700);
  EXPECT_EQ(MonthlyAllowanceAmount(emp, 3, "2501"), 500);
  EXPECT_EQ(MonthlyAllowanceAmount(emp, 3, "2502"), 700);
}

TEST_F(TaxAllowanceTest, MonthFlags) {
  // Each entry holds until the next one: 'I' from March to June, then 'N' from July.
  Entry(1714, 11, 0, 3, 'I', 0, 0);
  Entry(1714, 11, 1, 7, 'N', 0, 0);
  std::string flags;
  MonthFlagString(flags, emp);
  EXPECT_EQ(flags, "NNIIIINNNNNN");
  // Type 04 ignores the entries, so even March to June become 'N'.
  emp.Set("periodType", "04");
  MonthFlagString(flags, emp);
  EXPECT_EQ(flags, "NNNNNNNNNNNN");
}

TEST_F(TaxAllowanceTest, YouthAllowances) {
  TEdition E;
  // The full monthly amount comes from this row and is paid while no entry is dated at or before
  // the month.
  E.WageParams.Rows[5].FirstAmount = 60000;
  emp.Set("birthDate", "20010601");
  EXPECT_EQ(Under25AllowanceOfMonth(E, emp, "2503"), 60000);
  // Unlike the monthly amounts above, an 'N' entry is used here with its own amount, from March
  // on.
  Entry(1772, 19, 0, 3, 'N', 11, 30000);
  EXPECT_EQ(Under25AllowanceOfMonth(E, emp, "2502"), 60000);
  EXPECT_EQ(Under25AllowanceOfMonth(E, emp, "2503"), 30000);
  emp.Set("countryCode", "");
  EXPECT_EQ(Under25AllowanceOfMonth(E, emp, "2503"), 0);
  emp.Set("countryCode", "T ");  // not a code of the list, though inside its text
  EXPECT_EQ(Under25AllowanceOfMonth(E, emp, "2503"), 0);

  emp.Set("birthDate", "19970601");
  Entry(1867, 18, 0, 2, 0, 10, 40000);
  EXPECT_EQ(Under30AllowanceOfMonth(emp, "2501"), 0);
  // The country code is still "T " at this point, so it does not matter to this allowance.
  EXPECT_EQ(Under30AllowanceOfMonth(emp, "2502"), 40000);
  emp.Set("pensionFlag", "I");
  EXPECT_EQ(Under30AllowanceOfMonth(emp, "2502"), 0);
  // The pension flag is put back first, so the 0 below comes from the relationship code alone.
  emp.Set("pensionFlag", "N");
  emp.Set("relCode", "81");
  EXPECT_EQ(Under30AllowanceOfMonth(emp, "2502"), 0);
}

TEST_F(TaxAllowanceTest, FirstMarriageMonths) {
  PutDouble(emp.data(), AllowancePairOfs(2), 5000);
  PutInt16(emp.data(), kFirstMarriageMonthAt, 1);
  emp.Set("marriageDate", "20230610");
  emp.Set("birthDate", "19900101");
  emp.Set("date1308", "19900505");
  // Married in June 2023, the 24 months run from July 2023 to June 2025, and the last of them
  // still counts.
  EXPECT_TRUE(IsFirstMarriageAllowanceMonth(emp, "2506"));
  EXPECT_FALSE(IsFirstMarriageAllowanceMonth(emp, "2507"));

  emp.Set("date1308", "19990301");
  emp.Set("birthDate", "20000101");
  // The older of the two is the spouse, 25 in March 2024: ten months more.
  EXPECT_TRUE(IsFirstMarriageAllowanceMonth(emp, "2604"));
  // June 2025 plus ten months is April 2026, so May is the first month outside.
  EXPECT_FALSE(IsFirstMarriageAllowanceMonth(emp, "2605"));
  EXPECT_FALSE(IsFirstMarriageAllowanceMonth(emp, "2402"));

  // The allowance now begins in month 8, which shuts out July although it lies within the months
  // after the marriage.
  PutInt16(emp.data(), kFirstMarriageMonthAt, 8);
  EXPECT_FALSE(IsFirstMarriageAllowanceMonth(emp, "2507"));  // before the first allowance month
  EXPECT_TRUE(IsFirstMarriageAllowanceMonth(emp, "2508"));
  emp.Set("marriageDate", "20191231");
  EXPECT_FALSE(IsFirstMarriageAllowanceMonth(emp, "2508"));
}

TEST(ItemCategoryTest, AmountByCategory) {
  TPayItemRec item;
  Payroll::ResetPayItemDraft(item);
  PutInt16(item.data(), Payroll::kPayGroup.Ofs, 1);
  // In group 1 these four categories let the whole amount through.
  for (int cat : {1, 2, 9, 10}) {
    PutInt16(item.data(), Payroll::kPayCategory.Ofs, static_cast<std::int16_t>(cat));
    EXPECT_EQ(ItemAmountByCategory(item, 50), 50) << cat;
  }
  PutInt16(item.data(), Payroll::kPayCategory.Ofs, 3);
  EXPECT_EQ(ItemAmountByCategoryA(item, 50), 0);
  // The category goes back to one that counts, so the 0 below is due to group 8.
  PutInt16(item.data(), Payroll::kPayCategory.Ofs, 1);
  PutInt16(item.data(), Payroll::kPayGroup.Ofs, 8);
  EXPECT_EQ(ItemAmountByCategoryB(item, 50), 0);
}

}  // namespace
