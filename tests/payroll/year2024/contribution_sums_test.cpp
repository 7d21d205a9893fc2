// The 2024 contribution sums of one card: the 2024 parameter numbers, the
// pre-2007 groups of quality "46 ", the labour-market base, and a card with
// its reversal card cancelling out.
#include "payroll/year2024/contribution_sums.h"

#include "fixture.h"

namespace {

using namespace Year2024;

// Holds rates and pay items in memory and builds cards by hand, so a test needs no card file.
class ContributionSums2024Test : public Year2024Test {
 protected:
  void SetUp() override {
    Year2024Test::SetUp();
    ed->WageParams.Year = "2024";
    // Fills every month with the one rate, so the period of a card does not change which rate it
    // gets.
    auto param = [&](std::int16_t n, double v) { ed->WageParams.Monthly[n].fill(v); };
    param(par_tbjsza, 18.5);
    param(par_tbnyjsza, 10);
    param(par_egjsza, 3);
    param(par_tegjsza, 4);
    param(par_mpjsza, 1.5);
    param(par_tpmuhanyad, 0);
    // 101: wage (category 1, flags 2, 3, 4); 102: flag 4 only.
    Item(101, 1, {2, 3, 4});
    Item(102, 1, {4});
    Item(817, 8, {});
    Item(838, 8, {});
  }
  // Puts a pay item into the table under its numeric code. Each flag is a byte of its own set to
  // 1; items 817 and 838 get none, so tests on flags pass them over.
  void Item(int code, std::uint8_t category, std::initializer_list<int> flags) {
    Payroll::TPayItemRec r;
    r.data()[Payroll::kPayCategory.Ofs] = category;
    for (int f : flags) r.data()[Payroll::PayFlagOfs(f)] = 1;
    ed->PayItemTable.Put(code, r.Bytes);
  }
  // Lays a card out field by field. Items fill consecutive slots, each with its three-character
  // code at 0 and its amount at 19, so the list must not be longer than the card has slots.
  static TPayCardRec Card(std::string_view rel, std::string_view qual, std::string_view period,
                          std::initializer_list<std::pair<const char*, double>> items, bool reversal = false) {
    TPayCardRec c;
    // Zero bytes, not blanks, since the card holds binary amounts: those a test does not set, such
    // as the one at 272, then read as 0.
    c.Fill(0);
    PutText(c.data(), Card::EmployeeId, "00000000001");
    PutText(c.data(), PayCardLayout.Field("QualityCode"), qual);
    PutText(c.data(), Card::RelationCode, rel);
    for (const char* f : {"PeriodA", "PeriodB", "PeriodC"}) PutText(c.data(), PayCardLayout.Field(f), period);
    PutText(c.data(), Card::PaymentDate, "00000000");
    // Leaves the card before retirement age; the group F test overwrites this date to cross it.
    PutText(c.data(), PayCardLayout.Field("date65"), "19800101");
    int i = 0;
    for (const auto& [code, amount] : items) {
      unsigned char* slot = c.data() + Card::Items.Ofs + Card::ItemLen * static_cast<std::size_t>(i++);
      PutText(slot, TField{0, 3}, code);
      PutDouble(slot, 19, amount);
    }
    PutField<std::int16_t>(c.data(), Card::ItemCount, static_cast<std::int16_t>(i));
    c.data()[Card::ReversalFlag.Ofs] = reversal ? 'I' : 'N';
    return c;
  }
};

TEST_F(ContributionSums2024Test, CardFrom2007OnUsesOnlyTheLiableTestAndParameter66) {
  TPayCardRec c = Card("11", "20 ", "2405", {{"101", 100000}, {"102", 5000}});
  PutDouble(c.data(), 272, 18500);  // withheld social security
  PutDouble(c.data(), 264, 700);
  // Starts at -1 so that the 0 expected below shows the call wrote it.
  double base = -1;
  EXPECT_EQ(SumLabourMarketBase(*ed, c, base), 0);  // group F never holds from 2007
  EXPECT_EQ(base, 0);
  EXPECT_EQ(SocialSecurityBase(*ed, c, false), 100000);  // flag 4 alone counts only in a group
  EXPECT_EQ(PlainSocialSecurityBase(*ed, c), 100000);
  // 18.5 % of the 100000 due (parameter 66), all withheld: no difference.
  EXPECT_EQ(ContributionDifference(*ed, c), 0);
  PutDouble(c.data(), 272, 19000);
  // Withheld minus due: 19000 - 18.5 % of 100000 = 500, so a positive difference means too much
  // was withheld.
  EXPECT_EQ(ContributionDifference(*ed, c), 500);
}

TEST_F(ContributionSums2024Test, Quality46HoldsGroupsABAndEButIsNotLiable) {
  TPayCardRec c = Card("51", "46 ", "2405", {{"101", 100000}, {"102", 5000}, {"817", 1000}});
  EXPECT_EQ(SocialSecurityBase(*ed, c, false), 105000);  // group E/B: flag 4 or 2
  EXPECT_EQ(SocialSecurityBase(*ed, c, true), 105000);   // 817 is no item with a flag
  double base = 0;
  CashHealthContributionBase(*ed, c, base);
  EXPECT_EQ(base, 105000);
  InKindHealthContributionBase(*ed, c, base);
  EXPECT_EQ(base, 105000);
  EXPECT_EQ(PensionBaseOfCard(*ed, c, true), 100000);  // flag 2 needed
  // The 817 supplement counts in both groups: 3 % + 4 % of 1000 due.
  EXPECT_EQ(ContributionDifference(*ed, c), -70);
}

TEST_F(ContributionSums2024Test, LabourMarketBaseOfAGroupFCardBeforeRetirement) {
  TPayCardRec c = Card("11", "20 ", "0605", {{"101", 100000}, {"102", 5000}, {"819", 200}});
  PutDouble(c.data(), 264, 1000);
  PutDouble(c.data(), 272, 8000);
  PutDouble(c.data(), 529, 105000);
  double base = 0;
  // The amounts at 264 and 272 less item 819, which makes 8800.
  EXPECT_EQ(SumLabourMarketBase(*ed, c, base), 1000 + 8000 - 200);
  EXPECT_EQ(base, 105000);
  // 1.5 % (par_mpjsza) of the base of 105000.
  EXPECT_EQ(LabourMarketContribution(*ed, c), 1575);
  PutText(c.data(), PayCardLayout.Field("date65"), "19300101");  // past retirement age
  // base still holds 105000 from the first call, so the call has to set it to 0 and not just leave
  // it.
  EXPECT_EQ(SumLabourMarketBase(*ed, c, base), 0);
  EXPECT_EQ(base, 0);
}

// The reversal is the same card with only its flag changed. Its amounts stay positive, so the
// opposite sign has to come from the flag.
TEST_F(ContributionSums2024Test, ACardAndItsReversalLeaveNoDifference) {
  for (const char* qual : {"20 ", "46 "}) {
    TPayCardRec c = Card("11", qual, "2405", {{"101", 100000}, {"817", 1000}, {"838", 3000}});
    PutDouble(c.data(), 272, 18000);
    PutDouble(c.data(), 240, 9000);
    PutDouble(c.data(), 256, 300);
    TPayCardRec r = c;
    r.data()[Card::ReversalFlag.Ofs] = 'I';
    const double d = ContributionDifference(*ed, c);
    // Without this check two differences of 0 would pass as cancelling out.
    EXPECT_NE(d, 0) << qual;
    EXPECT_EQ(d + ContributionDifference(*ed, r), 0) << qual;
  }
}

}  // namespace
