/*
 * Checks rules that work on plain values or a single record and so need no edition or files:
 * rounding to five, address text, the spreading of a posting over months, and the splitting and
 * choosing of names. Amounts are compared exactly, and texts with their padding where the rule
 * fills a width. Accented literals go through _852, which makes one byte of each letter, so widths
 * can be counted in characters.
 */
#include <gtest/gtest.h>

#include "core/recfield.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/person_texts.h"
#include "payroll/year2024/small_rules.h"
#include "platform/cp852.h"

namespace {

using namespace Year2024;

TEST(Year2024Rounding, CashToFiveAndUpToFive) {
  // Rounds to the nearest five with the halfway point going up: 122.4 gives 120 and 122.5 gives
  // 125. Negative amounts mirror positive ones, so -123 gives -125 and -121 gives -120.
  struct Case {
    double in, cash5;
  } cases[] = {{122.4, 120}, {122.5, 125}, {127.4, 125}, {127.5, 130}, {125, 125},
               {-123, -125}, {120.7, 120}, {0, 0},       {-128, -130}, {-121, -120}};
  for (const Case& c : cases) EXPECT_EQ(RoundCash5(c.in), c.cash5) << c.in;
  // Rounds away from zero, hence -121 becomes -125; a multiple of five stays as it is.
  struct Up {
    double in, out;
  } up[] = {{121, 125}, {126, 130}, {125, 125}, {-121, -125}, {130, 130}};
  for (const Up& c : up) EXPECT_EQ(RoundUpToFive(c.in), c.out) << c.in;
}

TEST(Year2024Addresses, HouseNumberAndLineWidth) {
  EXPECT_EQ(FormatHouseNumber("12", "3", "4"), "12.3.4.");
  // A number ending in a letter is followed by a blank instead of a dot, and empty parts leave no
  // separator behind.
  EXPECT_EQ(FormatHouseNumber("12/A ", "fszt", ""), "12/A fszt.");
  EXPECT_EQ(FormatHouseNumber("", "", "7"), "7.");
  EXPECT_EQ(FormatAddressLine(30, "Pécs"_852, "Fő"_852, "utca", "1."), std::string("Pécs Fő utca 1."_852) + std::string(15, ' '));
  // One character too long: the street kind keeps four characters.
  const std::string full("Budapest Kossuth Lajos sugárút 12."_852);
  // The full line has 34 characters for a width of 33. Cutting "sugárút" to "sugá" leaves 31, and
  // two blanks fill the rest.
  EXPECT_EQ(FormatAddressLine(static_cast<int>(full.size()) - 1, "Budapest", "Kossuth Lajos", "sugárút"_852, "12."),
            std::string("Budapest Kossuth Lajos sugá 12."_852) + std::string(2, ' '));
  // Even the shortened line of 31 characters does not fit into 20, so the full text is simply cut
  // at the width.
  EXPECT_EQ(FormatAddressLine(20, "Budapest", "Kossuth Lajos", "sugárút"_852, "12."), "Budapest Kossuth Laj");
}

TEST(Year2024Postings, MonthsOfTheYearOnlyWithMonthDigitsClipped) {
  auto posting = [](std::string_view from, std::string_view to, double amount) {
    Payroll::TExternalPostingRec r;
    PutText(r.data(), Payroll::kPostingKind, "03");
    PutText(r.data(), Payroll::kPostingFrom, from);
    PutText(r.data(), Payroll::kPostingTo, to);
    PutDouble(r.data(), Payroll::kPostingAmount.Ofs, amount);
    return r;
  };
  TMonthAmounts months{};
  // December 2023 lies outside the year, so the 10 goes to January, February and March.
  AddPostingToMonthRange(posting("2312", "2403", 10).data(), months, 1, 12);
  AddPostingToMonthRange(posting("2405", "2405", 100).data(), months, 1, 12);
  AddPostingToMonthRange(posting("2500", "2512", 1000).data(), months, 1, 12);  // next year only
  AddPostingToMonthRange(posting("2400", "2413", 5).data(), months, 1, 12);     // month digits 00 and 13
  // The posting covers the whole year, but the caller's range of 11 to 12 lets the 7 into November
  // and December alone.
  AddPostingToMonthRange(posting("2401", "2412", 7).data(), months, 11, 12);
  // January to March hold 10 + 5, May 100 + 5, November and December 5 + 7, and the other months
  // just the 5 of the clipped posting.
  const TMonthAmounts want = {15, 15, 15, 5, 105, 5, 5, 5, 5, 5, 12, 12};
  EXPECT_EQ(months, want);
}

TEST(Year2024Names, SplittingAndSelecting) {
  EXPECT_EQ(FamilyNameOf("Kovács János"_852), "Kovács"_852);
  EXPECT_EQ(GivenNamesOf("Kovács János Péter"_852), "János Péter"_852);
  EXPECT_EQ(FamilyNameOf("Nagy, Anna Mária"), "Nagy");
  EXPECT_EQ(GivenNamesOf("Nagy, Anna Mária"_852), "Anna Mária"_852);
  // A name of one word is returned whole as the given name, whereas "MAGZAT" gives an empty text.
  EXPECT_EQ(GivenNamesOf("Szabó"_852), "Szabó"_852);
  EXPECT_EQ(GivenNamesOf("MAGZAT"), "");
  EXPECT_TRUE(IsNameText("Őri-Kiss Á."_852));
  EXPECT_FALSE(IsNameText("Kiss 2"));
  EXPECT_FALSE(IsNameText("   "));

  TEmployeeRec rec;
  // Blanks leave the own-name fields empty, so the first selections fall back on Emp::Name.
  rec.fill(' ');
  PutText(rec.data(), Emp::Name, "Kiss Anna");
  PutText(rec.data(), Emp::MotherName, "Nagy Éva"_852);
  PutText(rec.data(), Emp::TitleCode, "01");
  EXPECT_EQ(NameBySelector(rec, ""), "Dr.Kiss Anna");
  EXPECT_EQ(NameBySelector(rec, "a"), "Nagy Éva"_852);
  // Once filled, the own family and given names take the place of Emp::Name: "Kis Anna Réka" comes
  // out, not "Kiss Anna". Title code "00" puts nothing in front.
  PutText(rec.data(), Emp::OwnFamily, "Kis");
  PutText(rec.data(), Emp::OwnGiven, "Anna Réka"_852);
  PutText(rec.data(), Emp::TitleCode, "00");
  EXPECT_EQ(NameBySelector(rec, ""), "Kis Anna Réka"_852);
  TNameRec n;
  BuildNameRecord(rec, n);
  EXPECT_EQ(n.MotherFamily, "Nagy");
  EXPECT_EQ(n.MotherGiven, "Éva"_852);
  EXPECT_TRUE(n.TitleCode.empty());
}

}  // namespace
