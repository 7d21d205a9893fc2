// Daily hours, minimum bases, service days, headcount and the social
// contribution tax of a card in both editions: one typed test where the
// editions agree, the same case through both where they differ.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "payroll/year2024/card_taxes.h"
#include "payroll/year2024/period_bases.h"
#include "payroll/year2024/record_list.h"
#include "payroll/year2025/card_taxes.h"
#include "payroll/year2025/period_bases.h"

namespace {

// --- Plain rules -----------------------------------------------------------------

TEST(PeriodRules, ReducedServiceDaysTakesTheCeilingOfAnExactProductWithoutNoise) {
  // Fields a and b are day counts, x the minimum and y the earnings. With 0 < y < x the result is
  // a + ceil(b x y / x), otherwise a + b. For {3, 10, 300, 100} that is 3 + ceil(10 x 100 / 300) =
  // 3 + 4 = 7.
  struct Case {
    std::int16_t a, b;
    double x, y;
    std::int16_t expected;
  } cases[] = {
      {0, 25, 100, 28, 7},         // 25 x 0.28 is 7 exactly, not 7.000000000000001
      {0, 365, 1000, 500, 183},    // half the minimum: the ceiling of 182.5
      {0, 31, 2, 1, 16},           // a month at half: 15.5 -> 16
      {5, 20, 100, 0, 25},         // no earnings: A + B
      {5, 20, 100, 100, 25},       // at the minimum: A + B
      {5, 20, 0, 50, 25},          // no minimum: A + B
      {3, 10, 300, 100, 7},        // 3 + ceil(3.333...)
  };
  for (const Case& c : cases)
    EXPECT_EQ(Payroll::ReducedServiceDays(c.a, c.b, c.x, c.y), c.expected) << c.b << " x " << c.y << " / " << c.x;
  // Of the three, 20 hours alone is part-time. Zero falls on the same side as 40, so a
  // relationship without recorded hours is not reduced.
  EXPECT_TRUE(Payroll::IsPartTimeHours(20));
  EXPECT_FALSE(Payroll::IsPartTimeHours(40));
  EXPECT_FALSE(Payroll::IsPartTimeHours(0));
}

TEST(PeriodRules, DaysPerMonthUseTheMonthLengthsOfTheYearGiven) {
  // Thirteen slots let the month number serve as the index, so [2] is February and slot 0 has no
  // month.
  std::array<std::int16_t, 13> d24{}, d25{};
  Payroll::AddDaysPerMonth("2024", "20240215", "20240310", d24);
  // The dates still say 2024, but the month lengths come from the first argument: 15 to 28
  // February is 14 days.
  Payroll::AddDaysPerMonth("2025", "20240215", "20240310", d25);
  EXPECT_EQ(d24[2], 15);  // 15..29 February 2024
  EXPECT_EQ(d25[2], 14);  // the months of 2025: February ends on the 28th
  EXPECT_EQ(d24[3], 10);
  std::array<std::int16_t, 13> none{};
  // The range ends before it starts. It must add nothing, neither a negative count nor a wrap
  // through the year.
  Payroll::AddDaysPerMonth("2024", "20240310", "20240301", none);
  EXPECT_EQ(none, (std::array<std::int16_t, 13>{}));
}

TEST(PeriodRules, DailyHoursHourlyMinimumAndCoopDailyRate) {
  // The daily figure is a fifth of the weekly hours with 8 as the ceiling: 20 / 5 = 4, while 45 /
  // 5 = 9 is cut to 8. Zero weekly hours count as a full day of 8.
  EXPECT_DOUBLE_EQ(Payroll::DailyHoursOfWeekly(20), 4.0);
  EXPECT_DOUBLE_EQ(Payroll::DailyHoursOfWeekly(40), 8.0);
  EXPECT_DOUBLE_EQ(Payroll::DailyHoursOfWeekly(45), 8.0);
  EXPECT_DOUBLE_EQ(Payroll::DailyHoursOfWeekly(0), 8.0);
  // The digits after the point are minutes, not hundredths: 37.30 is 37.5 hours, and 37.5 / 5 =
  // 7.5. Read as a decimal it would give 7.46.
  EXPECT_DOUBLE_EQ(Payroll::DailyHoursOfWeekly(37.30), 7.5);  // 37 hours 30 minutes
  // The published hourly minimum wages of 2025 and 2024, and one that rounds
  // down and is raised (300,000 / 174 = 1,724.14).
  EXPECT_EQ(Payroll::HourlyMinimumWage(290800), 1672);
  // 266,800 / 174 is 1,533.33. Rounding to the nearest unit would give 1,533, which is below the
  // exact hourly share, so the result goes up to 1,534.
  EXPECT_EQ(Payroll::HourlyMinimumWage(266800), 1534);
  EXPECT_EQ(Payroll::HourlyMinimumWage(300000), 1725);
  // The daily health-service contribution of 11,800 and 11,300 a month.
  EXPECT_EQ(Payroll::CoopDailyRate(11800), 390);
  // A thirtieth of the monthly amount, rounded to the nearest ten: 11,300 / 30 = 376.67 becomes
  // 380, and 11,800 / 30 = 393.33 becomes 390.
  EXPECT_EQ(Payroll::CoopDailyRate(11300), 380);
  EXPECT_EQ(Payroll::CoopDailyRate(12000), 400);
}

TEST(PeriodRules, NextMonthSameDayKeepsTheDayNumber) {
  EXPECT_EQ(Payroll::NextMonthSameDay("20250202"), "20250302");
  EXPECT_EQ(Payroll::NextMonthSameDay("20251231"), "20260131");
  // The day digits are carried over without a check against the month length, so 31 January gives
  // a 31 February. Such a result can be compared with other dates as text but is no calendar day.
  EXPECT_EQ(Payroll::NextMonthSameDay("20250131"), "20250231");
  double total = 0;
  // The fraction is rounded to two decimals when it is added: 15 / 31 = 0.4839 goes into the total
  // as 0.48.
  Payroll::AddMonthFraction(31, 15, total);
  EXPECT_DOUBLE_EQ(total, 0.48);
}

// --- The record list -----------------------------------------------------------------

TEST(RecordList, CursorSearchesAndAnEmptyRecordSize) {
  // The size of 2 covers the two characters of each literal and leaves out its terminating zero.
  // This is why the strings below are built from rec with an explicit length.
  Year2024::TLISTREC list(2);
  // The key is the first byte alone, so "B1" is found under "B" and the digit takes no part in a
  // search.
  const Year2024::TLISTREC::KeyOf key = [](const void* r) { return std::string(static_cast<const char*>(r), 1); };
  for (const char* r : {"B1", "A2", "C3"}) list.AddRecord(r);
  char rec[2] = {};
  // The list is not sorted, and the search takes the first record in list order whose key is not
  // below the wanted one. "B" is at or above "AB", so index 0 wins before "A2" is looked at.
  EXPECT_EQ(list.FindRecordAtLeast("AB", key, rec), 0);
  EXPECT_EQ(std::string(rec, 2), "B1");
  EXPECT_EQ(list.FindRecord("A", key, rec), 1);
  EXPECT_EQ(std::string(rec, 2), "A2");
  // Marker bytes, so that a failed search that still wrote into the buffer would show.
  std::memcpy(rec, "zz", 2);
  EXPECT_EQ(list.FindRecord("D", key, rec), -1);
  EXPECT_EQ(std::string(rec, 2), "zz");  // untouched when nothing is found
  // The walk starts at the first record although three searches ran before it, so the searches
  // leave no advanced position behind.
  for (const char* expected : {"B1", "A2", "C3"}) {
    ASSERT_TRUE(list.NextRecord(rec));
    EXPECT_EQ(std::string(rec, 2), expected);
  }
  EXPECT_FALSE(list.NextRecord(rec));
  // The failed call does not move the cursor further: it rests at the record count, 3, one past
  // the last index.
  EXPECT_EQ(list.Cursor, 3);
  // Replaces the record in place. Valid indexes run from 0 to 2, which is why reading index 3
  // fails below.
  EXPECT_TRUE(list.PutRecord(1, static_cast<const void*>("X9")));
  EXPECT_TRUE(list.GetRecord(1, rec));
  EXPECT_EQ(std::string(rec, 2), "X9");
  EXPECT_FALSE(list.GetRecord(3, rec));

  // With a record size of 0 there is nothing to store: adding is ignored, the count stays 0, and
  // reading, walking and searching all report failure without touching a record.
  Year2024::TLISTREC empty(0);
  empty.AddRecord("B1");
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.GetRecord(0, static_cast<void*>(rec)));
  EXPECT_FALSE(empty.NextRecord(rec));
  EXPECT_EQ(empty.FindRecordAtLeast("", key, rec), -1);
  list.FreeWithRecords();
  EXPECT_EQ(list.Count(), 0);
}

// --- Both editions ---------------------------------------------------------------------

struct Kit2025 {
  using Ed = Year2025::TEdition;
  using Rec = Year2025::TEmployeeRec;
  using Card = Year2025::TPayCardRec;
  using Counts = Year2025::TMonthDayCounts;
  using Traits = Year2025::TBaseTraits;
  using Taxes = Year2025::TCardTaxes;
  using CardTraits = Year2025::TCardTaxTraits;
  // Year2025::CardTraits is an object in the edition's namespace, while the alias CardTraits above
  // names a type. The qualification picks the object; without it the name would mean the alias.
  static std::size_t PaymentDateAt() { return Year2025::CardTraits.PaymentDateAt; }
  static constexpr const char* Year = "2025";
  static constexpr const char* YY = "25";
  static constexpr double MinimumWage = 290800, Guaranteed = 348800;
  static std::size_t ItemsAt() { return Year2025::CardTraits.ItemsAt; }
  static std::size_t ReversalAt() { return Year2025::CardTraits.ReversalAt; }
};
// Has to offer the same member names as the 2025 kit, because the typed tests reach everything
// that differs between the editions through K. A member added to one kit and used in a typed test
// must be added to the other too.
struct Kit2024 {
  using Ed = Year2024::TEdition;
  using Rec = Year2024::TEmployeeRec;
  using Card = Year2024::TPayCardRec;
  using Counts = Year2024::TMonthDayCounts;
  using Traits = Year2024::TBaseTraits;
  using Taxes = Year2024::TCardTaxes;
  using CardTraits = Year2024::TCardTaxTraits;
  static std::size_t PaymentDateAt() { return Year2024::CardTraits.PaymentDateAt; }
  static constexpr const char* Year = "2024";
  static constexpr const char* YY = "24";
  static constexpr double MinimumWage = 266800, Guaranteed = 326000;
  static std::size_t ItemsAt() { return Year2024::CardTraits.ItemsAt; }
  static std::size_t ReversalAt() { return Year2024::CardTraits.ReversalAt; }
};

// Gives each test a fresh edition in memory, with no firm files opened. The minimum wage, the
// guaranteed minimum and the 13 % full rate are preset for the whole year; further parameters are
// set by the test that needs them.
template <class K>
class BothEditions : public ::testing::Test {
 protected:
  using T = typename K::Traits;
  void SetUp() override {
    ed = std::make_unique<typename K::Ed>();
    ed->WageParams.Year = K::Year;
    // The payroll period is year and month, "2501" or "2401", and has to agree with the parameter
    // year set above.
    ed->FirmData.Set("berido", std::string(K::YY) + "01");
    Param(T::ParMinimumWage, K::MinimumWage);
    Param(T::ParGuaranteedMinimum, K::Guaranteed);
    Param(T::ParSzochoRate, 13);
  }
  // Writes the value into every month of the parameter, so an expected amount does not depend on
  // the month asked for.
  void Param(int n, double v) { ed->WageParams.Monthly[static_cast<std::size_t>(n)].fill(v); }
  typename K::Rec Rec(std::string_view rel, std::string_view qual = "   ") {
    typename K::Rec r;
    r.Fill(' ');
    PutText(r.data(), TField{0, 11}, "00000000001");
    r.data()[4] = '0';
    // The relationship code takes bytes 49 and 50 and the quality code the three bytes after it,
    // so a two-digit quality is passed with its trailing blank, as "20 ".
    PutText(r.data(), TField{49, 2}, rel);
    PutText(r.data(), TField{51, 3}, qual);
    return r;
  }
  std::string Period(int m) const { return std::string(K::YY) + (m < 10 ? "0" : "") + std::to_string(m); }
  // A card of relationship code rel in month 05 with the category bases given
  // (category number, amount) and SocialTaxBase.
  typename K::Card Card(std::string_view rel, double socialTaxBase, std::initializer_list<std::pair<int, double>> bases,
                        bool reversal = false) {
    // Filled with zero bytes and not with blanks as the employee record is: the numeric fields
    // that are not set below must read as 0.
    typename K::Card c;
    c.Fill(0);
    PutText(c.data(), TField{0, 11}, "00000000001");
    PutText(c.data(), TField{45, 3}, "20 ");
    // All three period fields get the same month, so the card is neither late nor a correction of
    // another month.
    for (std::size_t at : {50, 54, 58}) PutText(c.data(), TField{at, 4}, Period(5));
    PutText(c.data(), TField{62, 2}, rel);
    PutText(c.data(), TField{K::PaymentDateAt(), 8}, "00000000");
    PutDouble(c.data(), Payroll::kCardSocialTaxBase, socialTaxBase);
    for (const auto& [k, v] : bases) PutDouble(c.data(), CategoryAt(k), v);
    c.data()[K::ReversalAt()] = reversal ? 'I' : 'N';
    return c;
  }
  // Categories are numbered from 1 and the offset table from 0, hence the subtraction: category 1
  // is entry 0.
  static std::size_t CategoryAt(int k) { return K::CardTraits::CategoryBaseAt[static_cast<std::size_t>(k - 1)]; }
  std::unique_ptr<typename K::Ed> ed;
};

using Kits = ::testing::Types<Kit2025, Kit2024>;
// Must stand before the first TYPED_TEST of the suite. Each test body is then built once per kit,
// and since the fixture is a dependent base class, its members have to be reached through this->.
TYPED_TEST_SUITE(BothEditions, Kits);

TYPED_TEST(BothEditions, OwnerMinimumBasesByDaysAndTheGuaranteedMinimumFlag) {
  using T = typename TestFixture::T;
  this->Param(79, 100);  // a percentage parameter number free in both lists' use here
  this->ed->WageParams.Monthly[79].fill(100);
  auto rec = this->Rec("21");
  typename TypeParam::Counts counts{};
  counts.Row[T::RowDaysOfMonth][3] = 31;
  const double w = TypeParam::MinimumWage;
  struct Case {
    int ownerDays;
    double expected;
  } cases[] = {
      {31, w},                                  // the whole month
      {15, RoundDecimals(w / 30 * 15, 0)},
      {30, w},                                  // 30 of 31 days: 30 / 30
      {-4, 0},                                  // a count below 0 is no day, not a negative base
  };
  // The divisor is 30 even in a month of 31 days. For 2025, 15 days give 290,800 / 30 x 15 =
  // 145,400; for 2024, 266,800 / 30 x 15 = 133,400.
  for (const Case& c : cases) {
    counts.Row[T::RowOwnerDays][3] = static_cast<std::int16_t>(c.ownerDays);
    EXPECT_DOUBLE_EQ((Payroll::OwnerMinimumBaseOfMonth<T>(*this->ed, 79, rec, 3, counts)), c.expected) << c.ownerDays;
  }
  // Months outside 1 to 12 give 0 and must not be used as an index into the count rows.
  EXPECT_EQ((Payroll::OwnerMinimumBaseOfMonth<T>(*this->ed, 79, rec, 13, counts)), 0);  // no month 13
  EXPECT_EQ((Payroll::OwnerMinimumBaseToMonth<T>(*this->ed, 79, rec, 0, counts)), 0);
  // The guaranteed minimum at the edition's own flag offset.
  rec.data()[T::GuaranteedFlagAt] = 'I';
  Payroll::TMonthValues bases;
  // This call gets no day counts and has to derive them from the record. The flag replaces the
  // minimum wage with the guaranteed minimum as the amount.
  Payroll::OwnerMinimumBases<T>(*this->ed, 79, rec, bases);
  EXPECT_EQ(bases[6], TypeParam::Guaranteed);
  // An employee is no owner.
  Payroll::OwnerMinimumBases<T>(*this->ed, 79, this->Rec("11"), bases);
  // The array still held the owner's amounts from the call before, so the 0 also shows that the
  // function clears old results.
  EXPECT_EQ(bases[6], 0);
}

TYPED_TEST(BothEditions, GuaranteedFlagIsReadOnlyAtTheEditionsOffset) {
  using T = typename TestFixture::T;
  this->ed->WageParams.Monthly[79].fill(100);
  auto rec = this->Rec("21");
  rec.data()[T::GuaranteedFlagAt == 1145 ? 1169 : 1145] = 'I';  // the other edition's offset
  Payroll::TMonthValues bases;
  Payroll::OwnerMinimumBases<T>(*this->ed, 79, rec, bases);
  EXPECT_EQ(bases[1], TypeParam::MinimumWage);
}

TYPED_TEST(BothEditions, EmployeeMinimumBaseOfContractMonths) {
  using T = typename TestFixture::T;
  this->ed->WageParams.Monthly[79].fill(100);
  const auto rec = this->Rec("11", "20 ");
  ASSERT_TRUE(T::IsEmploymentContract11Or12("11", "20 "));
  typename TypeParam::Counts counts{};
  counts.Row[T::RowDaysOfMonth][4] = 30;
  counts.Row[T::RowContractDays][4] = 25;
  counts.Row[T::RowCoveredDays][4] = 25;
  counts.Row[T::RowContractDaysBesideChildcare][4] = 25;
  // 25 of 30 days: for 2025, 290,800 / 30 x 25 = 242,333.33, rounded to 242,333; for 2024,
  // 222,333.
  EXPECT_DOUBLE_EQ((Payroll::EmployeeMinimumBaseOfMonth<T>(*this->ed, 79, rec, 4, counts)),
                   RoundDecimals(TypeParam::MinimumWage / 30 * 25, 0));
  // Once these days fall below the 25 contract days the month yields no base at all. It is not
  // prorated to 23 / 30.
  counts.Row[T::RowContractDaysBesideChildcare][4] = 23;  // two childcare days
  EXPECT_EQ((Payroll::EmployeeMinimumBaseOfMonth<T>(*this->ed, 79, rec, 4, counts)), 0);
}

TYPED_TEST(BothEditions, HeadcountHourLimitReadsHoursAndMinutes) {
  using T = typename TestFixture::T;
  auto rec = this->Rec("11", "20 ");
  PutText(rec.data(), TField{257, 8}, std::string(TypeParam::Year) + "0101");
  PutText(rec.data(), TField{265, 8}, "00000000");
  Payroll::TSubRelationshipRec span{};
  span.RelationCode.Set("11");
  span.QualityCode.Set("20 ");
  // The hour limit is tested only where the edition counts this relationship and quality code at
  // all; elsewhere each case would be refused for another reason.
  if (!T::IsExtendedHeadcountRelation("11", "20 ")) GTEST_SKIP();
  // Weekly hours are hours.minutes and become monthly hours at 4.35 weeks: 13.50 is 13.8333 x 4.35
  // = 60.2, and 13.30 is 13.5 x 4.35 = 58.7. The limit lies between them. Taken as a decimal,
  // 13.50 would give 58.7 and be refused.
  struct Case {
    double weekly;
    bool counts;
  } cases[] = {
      {13.50, true},   // 13 h 50 min: 60.2 hours a month
      {13.30, false},  // 13 h 30 min: 58.7
      {10, false},
      {40, true},
      {0, true},       // no hours: not a part-time employment
  };
  for (const Case& c : cases) {
    span.WeeklyHours = c.weekly;
    EXPECT_EQ(Payroll::CountsForHeadcount<T>(rec, span), c.counts) << c.weekly;
  }
  // Full hours again, so that the short employment is the sole ground for refusal below.
  span.WeeklyHours = 40;
  PutText(rec.data(), TField{265, 8}, std::string(TypeParam::Year) + "0105");  // five days
  EXPECT_FALSE(Payroll::CountsForHeadcount<T>(rec, span));
}

TYPED_TEST(BothEditions, SocialTaxOfTwoCategoryGroupsChargesTheFullRateOnce) {
  this->Param(30, 6.5);  // vedett
  this->Param(33, 6.5);  // feor9
  this->Param(57, 0);
  // One group: the category rate on its base, the full rate on the rest.
  const auto one = this->Card("11", 400000, {{1, 100000}});
  // 6.5 % of 100,000 is 6,500, and 13 % of the remaining 300,000 is 39,000.
  EXPECT_EQ(typename TypeParam::Taxes(*this->ed, one.data()).SocialTaxOfCard(), 6500 + 39000);
  // Two groups: 6.5 % of both bases and 13 % of 250,000, not 13 % of 300,000
  // and again of 350,000.
  const auto two = this->Card("11", 400000, {{1, 100000}, {2, 50000}});
  const typename TypeParam::Taxes t(*this->ed, two.data());
  // Here and in the two by-base checks below the total is 42,250. The methods reach it separately,
  // so a change to one has to keep the others in step.
  EXPECT_EQ(t.SocialTaxOfCard(), 6500 + 3250 + 32500);
  double base = 0;
  EXPECT_EQ(t.SocialTaxOutsideAllowances(base), 32500);
  // What is left of the card's 400,000 after both category bases of 100,000 and 50,000.
  EXPECT_EQ(base, 250000);
  EXPECT_EQ(t.SocialTaxByBase(base), 6500 + 3250 + 32500);
  EXPECT_EQ(t.SocialTaxOfCardByBase(), 6500 + 3250 + 32500);
  // A reversal card cancels it.
  const auto rev = this->Card("11", 400000, {{1, 100000}, {2, 50000}}, true);
  const typename TypeParam::Taxes r(*this->ed, rev.data());
  EXPECT_EQ(r.SocialTaxOfCard(), -(6500 + 3250 + 32500));
  EXPECT_EQ(r.SocialTaxOfCardByBase(), -(6500 + 3250 + 32500));
  // No category: the full rate on the whole base.
  const auto none = this->Card("11", 400000, {});
  const typename TypeParam::Taxes n(*this->ed, none.data());
  // Compares the two methods with each other, not with a fixed amount: without category bases the
  // card's tax must be the plain full-rate tax.
  EXPECT_EQ(n.SocialTaxOfCard(), n.FullRateSocialTax(base));
}

TYPED_TEST(BothEditions, CategoryTaxOfExcludedRelationsAndKivaMonths) {
  this->Param(30, 6.5);
  this->Param(52, 0);
  // A start value no calculation here yields, so an output left unwritten would be noticed.
  double base = -1;
  const auto member = this->Card("29", 400000, {{1, 100000}});
  // Relationship 29 is excluded outright: the 100,000 on the card gives neither tax nor a reported
  // base.
  EXPECT_EQ(typename TypeParam::Taxes(*this->ed, member.data()).CategoryTax(1, base, true), 0);
  EXPECT_EQ(base, 0);
  this->ed->FirmData.Set("adoforma", "KIVA");
  const auto kiva = this->Card("21", 400000, {{1, 100000}, {9, 70000}});
  const typename TypeParam::Taxes t(*this->ed, kiva.data());
  EXPECT_EQ(t.CategoryTax(1, base, true), 0);
  EXPECT_EQ(base, 100000);  // the base is still reported
  EXPECT_EQ(t.CategoryTax(9, base, true), 0);
  EXPECT_EQ(base, 0);       // but not that of category 9
  EXPECT_EQ(t.SocialTaxOfCard(), 0);
  EXPECT_EQ(t.SocialTaxOfCardByBase(), 0);
}

// The allowance code "10" (101 and 102) exists in 2024 only.
TEST(EditionDifferences, AllowanceCode10SumsTheGyutanBasesIn2024Only) {
  // The kit is passed as a value only to carry its type into the lambda.
  auto card = [](auto kit) {
    using K = decltype(kit);
    typename K::Card c;
    c.Fill(0);
    c.data()[K::ReversalAt()] = 'N';
    // Entries 10 to 12 are categories 11 to 13, and entries 3 and 4 are categories 4 and 5. The
    // amounts differ in their digits, so a sum shows which bases went in: 1000 + 200 + 30 = 1230
    // and 4 + 5 = 9.
    PutDouble(c.data(), K::CardTraits::CategoryBaseAt[10], 1000);
    PutDouble(c.data(), K::CardTraits::CategoryBaseAt[11], 200);
    PutDouble(c.data(), K::CardTraits::CategoryBaseAt[12], 30);
    PutDouble(c.data(), K::CardTraits::CategoryBaseAt[3], 4);
    PutDouble(c.data(), K::CardTraits::CategoryBaseAt[4], 5);
    return c;
  };
  Year2025::TEdition e25;
  Year2024::TEdition e24;
  const auto c25 = card(Kit2025{});
  const auto c24 = card(Kit2024{});
  EXPECT_EQ(Year2025::TCardTaxes(e25, c25.data()).AllowanceBaseOfCode("10"), 0);
  EXPECT_EQ(Year2024::TCardTaxes(e24, c24.data()).AllowanceBaseOfCode("10"), 1230);
  EXPECT_EQ(Year2025::TCardTaxes(e25, c25.data()).AllowanceBaseOfCode("20"), 9);
  EXPECT_EQ(Year2024::TCardTaxes(e24, c24.data()).AllowanceBaseOfCode("20"), 9);
}

}  // namespace

namespace {

// A pay item of the table: group, type, category and flags.
template <class Ed>
void PutItem(Ed& ed, int code, int group, int type, std::uint8_t category, std::initializer_list<int> flags = {}) {
  Payroll::TPayItemRec r;
  PutField<std::uint16_t>(r.data(), Payroll::kPayGroup, static_cast<std::uint16_t>(group));
  PutField<std::uint16_t>(r.data(), Payroll::kPayType, static_cast<std::uint16_t>(type));
  r.data()[Payroll::kPayCategory.Ofs] = category;
  // Flags are passed by number and PayFlagOfs turns each into its byte offset; 1 means set.
  for (int f : flags) r.data()[Payroll::PayFlagOfs(f)] = 1;
  ed.PayItemTable.Put(code, r.Bytes);
}

// Builds a card from pay items, whereas the fixture's Card builds one from category bases. The
// period is passed in full, so a card can belong to a year before the edition's own.
template <class K>
typename K::Card ItemCard(std::string_view rel, std::string_view period,
                          std::initializer_list<std::pair<const char*, double>> items) {
  typename K::Card c;
  c.Fill(0);
  PutText(c.data(), TField{0, 11}, "00000000001");
  PutText(c.data(), TField{45, 3}, "20 ");
  for (std::size_t at : {50, 54, 58}) PutText(c.data(), TField{at, 4}, period);
  PutText(c.data(), TField{62, 2}, rel);
  PutText(c.data(), TField{K::PaymentDateAt(), 8}, "00000000");
  int i = 0;
  for (const auto& [code, amount] : items) {
    // Item slots are 27 bytes long and are filled from the first one on. The code stands at the
    // start of a slot and the amount at +19.
    unsigned char* slot = c.data() + K::ItemsAt() + 27 * static_cast<std::size_t>(i++);
    PutText(slot, TField{0, 3}, code);
    PutDouble(slot, 19, amount);
  }
  c.data()[K::ReversalAt()] = 'N';
  return c;
}

TEST(EditionDifferences, ServiceChargesCarryTheLevyBefore2007AndTheContributionFrom2007) {
  Year2024::TEdition ed;
  ed.WageParams.Year = "2024";
  ed.WageParams.Monthly[25].fill(15);    // par_felszdijszaz
  ed.WageParams.Monthly[66].fill(18.5);  // par_tbjsza
  // The rate is also put in the yearly table, so the result for the card of 2006 does not hang on
  // which table serves a period outside the edition's year.
  ed.WageParams.Yearly[25] = 15;
  PutItem(ed, 150, 1, 7, 1, {2});
  double base = 0;
  const auto old = ItemCard<Kit2024>("11", "0605", {{"150", 10000}});
  EXPECT_EQ(Year2024::ServiceChargeLevyBefore2007(ed, old, base), 1500);
  EXPECT_EQ(base, 10000);
  EXPECT_EQ(Year2024::ServiceChargeLevyOfCard(ed, old), 1500);
  // The same card under the later rule: no contribution, and the base of 10,000 left by the levy
  // is overwritten with 0.
  EXPECT_EQ(Year2024::TCardTaxes(ed, old.data()).ServiceChargeContribution(base), 0);
  EXPECT_EQ(base, 0);
  const auto now = ItemCard<Kit2024>("11", "2405", {{"150", 10000}});
  EXPECT_EQ(Year2024::ServiceChargeLevyBefore2007(ed, now, base), 0);
  EXPECT_EQ(Year2024::ServiceChargeLevyOfCard(ed, now), 0);
  EXPECT_EQ(Year2024::TCardTaxes(ed, now.data()).ServiceChargeContribution(base), 1850);
  EXPECT_EQ(base, 10000);

  Year2025::TEdition e25;
  e25.WageParams.Year = "2025";
  // The contribution rate is parameter 63 in this edition and 66 in 2024; the number cannot be
  // carried over.
  e25.WageParams.Monthly[63].fill(18.5);
  PutItem(e25, 150, 1, 7, 1, {2});
  const auto c25 = ItemCard<Kit2025>("11", "2505", {{"150", 10000}});
  EXPECT_EQ(Year2025::TCardTaxes(e25, c25.data()).ServiceChargeContribution(base), 1850);
}

TEST(EditionDifferences, EkhoSocialSecurityShareBeforeAndFrom2007) {
  Year2024::TEdition ed;
  ed.WageParams.Year = "2024";
  // The four rates differ from each other, so using the wrong one changes the result: parameter 71
  // gives the 300 of the old rule and parameter 72 the 500 of the new one.
  for (auto [n, v] : {std::pair{69, 10.0}, {70, 2.0}, {71, 3.0}, {72, 5.0}}) {
    ed.WageParams.Monthly[static_cast<std::size_t>(n)].fill(v);
    ed.WageParams.Yearly[static_cast<std::size_t>(n)] = v;
  }
  double base = 0;
  auto old = ItemCard<Kit2024>("81", "0605", {});
  PutDouble(old.data(), Payroll::kCardEkho15Amount, 1500);
  // Each function returns 0 for the other's period, so a card gets its share from one of them and
  // is not counted twice.
  EXPECT_EQ(Year2024::TCardTaxes(ed, old.data()).EkhoSocialSecurityPart(base), 0);
  EXPECT_EQ(Year2024::EkhoSocialSecurityPartBefore2007(ed, old, base), 300);  // 3 x 1500 / 15
  auto now = ItemCard<Kit2024>("81", "2405", {});
  PutDouble(now.data(), Payroll::kCardEkho15Amount, 1500);
  EXPECT_EQ(Year2024::TCardTaxes(ed, now.data()).EkhoSocialSecurityPart(base), 500);  // 5 x 1500 / 15
  EXPECT_EQ(Year2024::EkhoSocialSecurityPartBefore2007(ed, now, base), 0);
}

TEST(EditionDifferences, BenefitCapsOfAPartYear) {
  Year2025::TEdition e25;
  e25.WageParams.Year = "2025";
  e25.FirmData.Set("berido", "2501");
  e25.WageParams.Monthly[26].fill(450000);
  e25.WageParams.Monthly[27].fill(200000);
  e25.WageParams.Monthly[28].fill(1200000);
  Year2025::TEmployeeRec r25;
  r25.Fill(' ');
  // Born in 1995, the employee is under 35 throughout 2025, so the entry date is all that shortens
  // the housing cap here.
  PutText(r25.data(), TField{132, 8}, "19950101");
  PutText(r25.data(), TField{257, 8}, "20250701");
  PutText(r25.data(), TField{265, 8}, "00000000");
  Year2025::TBenefitTotalsRec caps;
  Year2025::BenefitYearLimits(e25, r25, caps);
  // 1 July to 31 December is 184 days: 450,000 x 184 / 365 = 226,849.
  EXPECT_EQ(caps.SzepCard, RoundDecimals(450000.0 * 184 / 365, 0));
  EXPECT_EQ(caps.Housing, RoundDecimals(1200000.0 * 184 / 365, 0));
  // The 35th birthday on 15 April: housing support January to April.
  PutText(r25.data(), TField{132, 8}, "19900415");
  // Entry is moved back to 2020 so that the whole year is covered and the birthday alone limits
  // housing: 4 of 12 months of 1,200,000 is 400,000.
  PutText(r25.data(), TField{257, 8}, "20200101");
  Year2025::BenefitYearLimits(e25, r25, caps);
  EXPECT_EQ(caps.Housing, 400000);
  EXPECT_EQ(caps.SzepCard, 450000);

  Year2024::TEdition e24;
  e24.WageParams.Year = "2024";
  e24.FirmData.Set("berido", "2401");
  // The parameter numbers mean other things than in 2025: 28 is the housing cap there and the SZÉP
  // card cap here.
  e24.WageParams.Monthly[27].fill(600000);  // par_bkivkorlat
  e24.WageParams.Monthly[28].fill(450000);  // par_szepmax
  Year2024::TEmployeeRec r24;
  r24.Fill(' ');
  PutText(r24.data(), TField{257, 8}, "20240101");
  PutText(r24.data(), TField{265, 8}, "20240630");
  Year2024::TBenefitTotalsRec c24;
  Year2024::BenefitYearLimits(e24, r24, 0, c24);
  // 1 January to 30 June of the leap year is 182 of 366 days, which gives 223,770.
  EXPECT_EQ(c24.SzepCard, RoundDecimals(450000.0 * 182 / 366, 0));
  // The 600,000 less the full 450,000, and not less the prorated card cap.
  EXPECT_EQ(c24.Other, 150000);  // not prorated
}

}  // namespace

namespace {

// Empty because these tests set up their own edition and cards; the class is there to run them for
// both kits.
template <class K>
class BothEditionCards : public ::testing::Test {};
TYPED_TEST_SUITE(BothEditionCards, Kits);

TYPED_TEST(BothEditionCards, TrainingHoursAndEkhoBurden) {
  using K = TypeParam;
  typename K::Ed ed;
  ed.WageParams.Year = K::Year;
  ed.FirmData.Set("berido", std::string(K::YY) + "01");
  ed.WageParams.Monthly[static_cast<std::size_t>(K::CardTraits::ParEkhoBurden)].fill(20);
  PutItem(ed, 848, 1, 0, 1);
  PutItem(ed, 843, 1, 0, 1);
  PutItem(ed, 101, 1, 1, 1, {6});
  const std::string period = std::string(K::YY) + "05";
  auto card = ItemCard<K>("11", period, {{"848", 0}, {"843", 0}, {"101", 1000}});
  // Returns the item slot inside the card, so later writes change the card itself. A new Taxes
  // object is made after each change of a flag byte.
  auto slot = [&](int i) { return card.data() + K::ItemsAt() + 27 * static_cast<std::size_t>(i); };
  // Items 848 and 843 keep their figures outside the amount field: hours at +3, wages at +11. The
  // fraction of the hours is dropped, not rounded, so 12.7 counts as 12.
  PutDouble(slot(0), 3, 12.7);       // 12 hours
  PutDouble(slot(1), 11, 1234.567);  // apprentice wages
  std::int16_t hours = -1;
  double wages = -1;
  typename K::Taxes(ed, card.data()).TrainingHoursAndWages(false, hours, wages);
  EXPECT_EQ(hours, 0);  // training flag not set
  card.data()[K::CardTraits::TrainingFlagAt] = '1';
  typename K::Taxes(ed, card.data()).TrainingHoursAndWages(false, hours, wages);
  EXPECT_EQ(hours, 12);
  EXPECT_DOUBLE_EQ(wages, 1234.567);  // not rounded on an ordinary card
  card.data()[K::ReversalAt()] = 'I';
  typename K::Taxes(ed, card.data()).TrainingHoursAndWages(false, hours, wages);
  EXPECT_EQ(hours, -12);
  // On a reversal card both figures change sign, and the wages are also rounded to two decimals.
  EXPECT_DOUBLE_EQ(wages, -1234.57);
  card.data()[K::ReversalAt()] = 'N';

  // EKHO burden of an EKHO employee; with the exempt flag the base stays.
  auto ekho = ItemCard<K>("81", period, {{"101", 1000}});
  double base = 0;
  // 20 % of the 1,000 of item 101.
  EXPECT_EQ(typename K::Taxes(ed, ekho.data()).EkhoBurden(base), 200);
  EXPECT_EQ(base, 1000);
  ekho.data()[K::CardTraits::EkhoExemptFlagAt] = '1';
  EXPECT_EQ(typename K::Taxes(ed, ekho.data()).EkhoBurden(base), 0);
  EXPECT_EQ(base, 1000);
  // An EKHO pensioner (status 3) from 2007 on: no burden.
  auto pensioner = ItemCard<K>("83", period, {{"101", 1000}});
  EXPECT_EQ(typename K::Taxes(ed, pensioner.data()).EkhoBurden(base), 0);
  EXPECT_EQ(base, 0);
}

}  // namespace

namespace {

TYPED_TEST(BothEditionCards, KivaBaseItemsAndAllowanceShortfall) {
  using K = TypeParam;
  typename K::Ed ed;
  ed.WageParams.Year = K::Year;
  ed.FirmData.Set("berido", std::string(K::YY) + "01");
  ed.FirmData.Set("adoforma", "KIVA");
  PutItem(ed, 101, 1, 1, 1, {6});   // wage, category 1
  PutItem(ed, 160, 1, 18, 1, {6});  // property letting: never in the KIVA base
  PutItem(ed, 818, 1, 0, 3);        // minimum social-tax supplement
  const std::string period = std::string(K::YY) + "05";
  const auto employee = ItemCard<K>("11", period, {{"101", 1000}, {"160", 500}, {"818", 70}});
  const auto member = ItemCard<K>("21", period, {{"101", 1000}, {"160", 500}, {"818", 70}});
  // Only the wage counts for the employee. Item 818 enters the base for relationship 21 alone,
  // 1,000 + 70 = 1,070, and the letting income of 500 is left out of both.
  EXPECT_EQ(typename K::Taxes(ed, employee.data()).KivaBaseOfCard(), 1000);
  EXPECT_EQ(typename K::Taxes(ed, member.data()).KivaBaseOfCard(), 1070);
  // A minimum-base card whose category bases fall short of the earnings.
  auto card = ItemCard<K>("11", period, {{"101", 1000}});
  PutDouble(card.data(), K::CardTraits::CategoryBaseAt[0], 600);
  PutField<std::int16_t>(card.data(), TField{K::CardTraits::MinimumBaseModeAt, 2}, 1);
  double shortfall = -1;
  EXPECT_EQ(typename K::Taxes(ed, card.data()).KivaAllowanceBases(shortfall), 1000);
  // The category base of 600 covers part of the 1,000 earned; the remaining 400 is the shortfall.
  EXPECT_EQ(shortfall, 400);
  // Without the KIVA tax form the same card must give no base, and the 400 from the call before
  // must be reset to 0.
  ed.FirmData.Set("adoforma", "");
  EXPECT_EQ(typename K::Taxes(ed, card.data()).KivaAllowanceBases(shortfall), 0);
  EXPECT_EQ(shortfall, 0);
}

}  // namespace
