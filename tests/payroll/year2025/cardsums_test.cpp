// Card sums, benefit sums and contribution sums of the 2025 edition on
// hand-made cards, and the walks over an employee's cards in a firm folder.
#include <gtest/gtest.h>

#include <cstring>

#include "core/progpath.h"
#include "payroll/year2025/card_taxes.h"
#include "payroll/year2025/cardsums.h"
#include "payroll/year2025/contributions.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

namespace {

using namespace Year2025;

struct Card {
  TPayCardRec rec;
  Card() {
    rec.Fill(' ');
    PutInt16(rec.data(), 530, 0);
    for (int i = 1; i <= 40; ++i) std::memset(rec.data() + 505 + 27 * i, 0, 27), std::memcpy(rec.data() + 505 + 27 * i, "000", 3);
    for (std::size_t ofs : {240, 272, 448, 497, 505, 513, 521, 1828}) PutDouble(rec.data(), ofs, 0);
    rec.SetText(Payroll::kCardRelCode, "11");
    rec.SetText(Payroll::kCardQuality, "20 ");
    rec.SetText(Payroll::kCardPeriodB, "2503");
    rec.SetText(TField{1675, 8}, "20250410");
  }
  Card& Item(int slot, std::string_view code, double amount, double second = 0) {
    std::memcpy(rec.data() + 505 + 27 * slot, code.data(), 3);
    PutDouble(rec.data(), 505 + 27 * slot + 11, second);
    PutDouble(rec.data(), 505 + 27 * slot + 19, amount);
    if (slot > GetInt16(rec.data(), 530)) PutInt16(rec.data(), 530, static_cast<std::int16_t>(slot));
    return *this;
  }
  Card& Count(std::int16_t n) { PutInt16(rec.data(), 530, n); return *this; }
  Card& Reversal() { rec.data()[1683] = 'I'; return *this; }
  Card& Double(std::size_t ofs, double v) { PutDouble(rec.data(), ofs, v); return *this; }
};

// An earnings item of the given type, category and flags (bit n-1 = flag n).
void AddItem(TEdition& E, int code, std::int16_t type, std::uint8_t category, std::uint16_t flags) {
  Payroll::TPayItemRec item;
  Payroll::ResetPayItemDraft(item);
  PutInt16(item.data(), Payroll::kPayType.Ofs, type);
  PutInt16(item.data(), Payroll::kPayCategory.Ofs, category);
  Payroll::AddBuiltinPayItem(E.PayItemTable, item, code, 'I', flags, "proba");
}

// par_tbjsza 18.5, par_tbnyjsza 10, par_tpmuhanyad 3 in every month.
void SetRates(TEdition& E) {
  E.WageParams.Year = "2025";
  E.WageParams.Monthly[kParTbjsza].fill(18.5);
  E.WageParams.Monthly[kParTbnyjsza].fill(10);
  E.WageParams.Monthly[kParTpmuhanyad].fill(3);
}

TEST(CardSums, ItemSums) {
  Card c;
  c.Item(1, "101", 0.4).Item(2, "101", 0.2).Item(3, "827", 3).Item(4, "860", -1);
  EXPECT_EQ(SumCardItemsByCode("101", c.rec), 1);  // 0.6 rounded
  EXPECT_EQ(SumCardItemsByCode("555", c.rec), 0);
  c.Reversal();
  EXPECT_EQ(SumCardItemsByCode("101", c.rec), 1);  // never signed
  EXPECT_EQ(SumRoundingItems(c.rec), 2);           // stored signs kept
  c.Item(5, "841", 100);
  EXPECT_EQ(SumFixedHealthServiceItems(c.rec), -100);
}

TEST(CardSums, UsedSlotsAndTheItemCountFromTheFile) {
  TEdition E;
  AddItem(E, 150, 53, 1, 0);
  Card c;
  c.Item(1, "150", 70).Count(0);
  EXPECT_EQ(SumLifeInsuranceItems(E, c.rec), 0);
  c.Count(1);
  EXPECT_EQ(SumLifeInsuranceItems(E, c.rec), 70);
  // A damaged count reads no further than the 40 slots.
  c.Count(30000);
  EXPECT_EQ(SumLifeInsuranceItems(E, c.rec), 70);
  c.Count(-3);
  EXPECT_EQ(SumLifeInsuranceItems(E, c.rec), 0);
}

TEST(CardSums, BasesAreSigned) {
  Card c;
  c.Double(497, 1000).Double(505, 500).Double(513, 7).Double(521, 3).Double(1828, 11).Reversal();
  EXPECT_EQ(CardPensionBases(c.rec), -1500);
  EXPECT_EQ(CardExtraBaseFirst(c.rec), -7);
  EXPECT_EQ(CardExtraBaseSecond(c.rec), -3);
  EXPECT_EQ(CardExtraBaseTotal(c.rec), -10);
  EXPECT_EQ(CardExtraAllowanceBase(c.rec), -11);
}

TEST(Contributions, BaseAndCorrections) {
  TEdition E;
  AddItem(E, 101, 1, 1, 0b10);  // flag 2, category 1
  AddItem(E, 814, 0, 1, 0b10);
  Card c;
  c.Double(272, 1850).Item(1, "101", 10000).Item(2, "807", 50).Item(3, "907", 20).Item(4, "814", 500);
  double base = 0;
  EXPECT_EQ(SumContributionBase(E, c.rec, base), 1820);
  EXPECT_EQ(base, 10000);  // neither 807/907 nor 814 enter the base
  double supplement = 0;
  SumBaseSupplement(E, c.rec, supplement);
  EXPECT_EQ(supplement, 500);
}

TEST(Contributions, PensionSplit) {
  TEdition E;
  Card only;
  only.Double(240, 1000).Double(497, 10000).Item(1, "801", 100).Item(2, "901", 40);
  double first = 0, second = 0;
  SplitPensionContribution(E, only.rec, first, second);
  EXPECT_EQ(first, 940);
  EXPECT_EQ(second, 0);
  Card both;
  both.Double(240, 1000).Double(497, 10000).Double(505, 2000);
  SetRates(E);
  SplitPensionContribution(E, both.rec, first, second);
  EXPECT_EQ(second, 200);
  EXPECT_EQ(first, 800);
}

TEST(Contributions, ACardAndItsReversalLeaveNoDifference) {
  TEdition E;
  SetRates(E);
  AddItem(E, 101, 1, 1, 0b10);
  Card c;
  c.Double(272, 1900).Double(240, 0).Item(1, "101", 10000);
  const double d = ContributionDifference(E, c.rec);
  EXPECT_EQ(d, 50);  // 1900 withheld, 1850 due
  Card r = c;
  r.Reversal();
  EXPECT_EQ(d + ContributionDifference(E, r.rec), 0);
}

TEST(Contributions, SickPayShare) {
  TEdition E;
  Card c;
  c.Item(1, "851", 9000);
  double sum = -1;
  EXPECT_EQ(SickPayEmployerShare(E, c.rec, sum), 0);  // par_tpmuhanyad 0
  EXPECT_EQ(sum, 0);
  SetRates(E);
  c.Reversal();
  EXPECT_EQ(SickPayEmployerShare(E, c.rec, sum), -3000);
  EXPECT_EQ(sum, -9000);
}

// Earnings items of group 9 with a benefit type (56 SZÉP card, 55 SZÉP
// active, 57 housing support, 13 limited) and a category; item 175 is a
// SZÉP card item of another group.
void AddBenefitItems(TEdition& E) {
  struct Item {
    int code;
    std::int16_t group, type;
    std::uint8_t category;
  } items[] = {{171, 9, 56, 8}, {172, 9, 55, 12}, {173, 9, 57, 8}, {174, 9, 13, 12}, {175, 1, 56, 8}};
  for (const Item& i : items) {
    Payroll::TPayItemRec item;
    Payroll::ResetPayItemDraft(item);
    PutInt16(item.data(), Payroll::kPayGroup.Ofs, i.group);
    PutInt16(item.data(), Payroll::kPayType.Ofs, i.type);
    PutInt16(item.data(), Payroll::kPayCategory.Ofs, i.category);
    Payroll::AddBuiltinPayItem(E.PayItemTable, item, i.code, 'I', 0, "juttatas");
  }
}

TEST(BenefitItems, SzepAndHousingByCategoryAndTheCategoryTotals) {
  TEdition E;
  AddBenefitItems(E);
  Card c;
  c.Item(1, "171", 1000).Item(2, "172", 200).Item(3, "173", 30).Item(4, "174", 4).Item(5, "175", 5000);
  TBenefitTotalsRec cat8, cat12;
  ASSERT_TRUE(CollectSzepAndHousingItems(E, c.rec, cat8, cat12));
  EXPECT_EQ(cat8.SzepCard, 1000);  // item 175 is of group 1: not a benefit
  EXPECT_EQ(cat8.Housing, 30);
  EXPECT_EQ(cat12.SzepActive, 200);
  EXPECT_EQ(cat12.Limited, 0);  // the limited benefit is no SZÉP or housing item
  TBenefitTotalsRec t;
  CollectCategory12Benefits(E, c.rec, t);
  EXPECT_EQ(t.SzepActive, 200);
  EXPECT_EQ(t.Limited, 4);
  EXPECT_EQ(t.Total, 204);
  CollectCategory8Benefits(E, c.rec, t);
  EXPECT_EQ(t.Total, 1030);
  // A reversal card gives every sum with its sign turned.
  c.Reversal();
  ASSERT_TRUE(CollectSzepAndHousingItems(E, c.rec, cat8, cat12));
  EXPECT_EQ(cat8.SzepCard, -1000);
  CollectCategory8Benefits(E, c.rec, t);
  EXPECT_EQ(t.Total, -1030);
  // Only a limited benefit: no SZÉP or housing item on the card.
  Card limited;
  limited.Item(1, "174", 4);
  EXPECT_FALSE(CollectSzepAndHousingItems(E, limited.rec, cat8, cat12));
  EXPECT_EQ(cat12.Total, 0);
}

// The benefit taxes of one card: the marked and the unmarked items apart,
// flag 6 asked by the social tax only, category 8 grossed up by 18 %,
// category 12 not; housing items (type 57) also on their own.
TEST(BenefitItems, BenefitTaxesOfMarkedAndUnmarkedItems) {
  TEdition E;
  E.WageParams.Year = "2025";
  E.WageParams.Yearly[10] = 18;       // par_jutadoalapkiegsza, a yearly parameter
  E.WageParams.Monthly[21].fill(15);  // par_muszjakulcs
  E.WageParams.Monthly[22].fill(9);   // par_kedvmuszjakulcs
  E.WageParams.Monthly[23].fill(13);  // par_szochosza
  struct Item {
    int code;
    std::int16_t type;
    std::uint8_t category;
    std::uint16_t flags;
  } items[] = {{181, 56, 8, 32}, {182, 1, 8, 32}, {183, 1, 8, 0}, {184, 1, 12, 32}, {185, 57, 8, 32}};
  for (const Item& i : items) {
    Payroll::TPayItemRec item;
    Payroll::ResetPayItemDraft(item);
    PutInt16(item.data(), Payroll::kPayGroup.Ofs, 9);
    PutInt16(item.data(), Payroll::kPayType.Ofs, i.type);
    PutInt16(item.data(), Payroll::kPayCategory.Ofs, i.category);
    Payroll::AddBuiltinPayItem(E.PayItemTable, item, i.code, 'I', i.flags, "juttatas");
  }
  E.MarkedPayItemCodes = "181 ";
  Card c;
  c.Item(1, "181", 10000).Item(2, "182", 20000).Item(3, "183", 5000).Item(4, "184", 1000);
  const TCardTaxes t(E, c.rec.data());
  double base = -1, hb = -1, ht = -1;
  EXPECT_EQ(t.MarkedBenefitSocialTax(base), 1534);  // 13 % of 11,800
  EXPECT_EQ(base, 11800);
  EXPECT_EQ(t.MarkedBenefitIncomeTax(base), 1770);  // 15 % of 11,800; the base stays ungrossed
  EXPECT_EQ(base, 10000);
  EXPECT_EQ(t.UnmarkedBenefitSocialTax(base, hb, ht), 3068);  // item 183 lacks flag 6
  EXPECT_EQ(base, 23600);
  EXPECT_EQ(hb, 0);
  EXPECT_EQ(t.UnmarkedBenefitIncomeTax(base, hb, ht), 4425);  // 15 % of 25,000 x 1.18
  EXPECT_EQ(base, 25000);
  EXPECT_EQ(t.UnmarkedCategory12SocialTax(base), 130);
  EXPECT_EQ(t.MarkedCategory12SocialTax(base), 0);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(t.UnmarkedCategory12IncomeTax(base), 90);  // the reduced rate, not grossed up
  EXPECT_EQ(base, 1000);

  Card housing;
  housing.Item(1, "185", 1000);
  const TCardTaxes h(E, housing.rec.data());
  EXPECT_EQ(h.UnmarkedBenefitSocialTax(base, hb, ht), 153);
  EXPECT_EQ(hb, 1180);
  EXPECT_EQ(ht, 153);
  EXPECT_EQ(h.UnmarkedBenefitIncomeTax(base, hb, ht), 177);
  EXPECT_EQ(hb, 1000);
  EXPECT_EQ(ht, 177);

  // A KIVA month has no social tax on benefits; the income tax stays.
  E.FirmData.Set("adoforma", "KIVA");
  EXPECT_EQ(t.MarkedBenefitSocialTax(base), 0);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(t.MarkedBenefitIncomeTax(base), 1770);
}

// The cards of employee 00000000007 in karton.dat (key: id + month +
// relationship number + 2 characters).
class CardWalk2025Test : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenPayCardFiles(E);
    ASSERT_TRUE(OpOk);
    E.FirmData.Set("berido", "2503");
    rec.Fill(' ');
    rec.Set("id", "00000000007");
    rec.Set("relNo", "0001");
    rec.Set("relCode", "11");
  }
  void TearDown() override {
    ClosePayCardFiles(E);
    FirmFolderTest::TearDown();
  }
  void Add(Card& c, std::string_view month, std::string_view relNo = "0001") {
    c.rec.SetText(TField{0, 11}, "00000000007");
    c.rec.SetText(TField{41, 4}, relNo);
    c.rec.SetText(TField{50, 4}, month);
    Store(E.PayCardFile, c.rec, {{&E.PayCardIndex, {TField{0, 11}, TField{50, 4}, TField{41, 4}, TField{45, 2}}}});
  }
  TEmployeeRec rec;
};

TEST_F(CardWalk2025Test, MonthItemsAndBenefitsOfTheRelationshipsCards) {
  SetProgramDir(dir_ + "/elsewhere");
  PayCardSumsInit(E);
  EXPECT_EQ(E.StartupProgramDir, dir_ + "/elsewhere");
  AddBenefitItems(E);
  Card march, reversed, otherRel, otherCode, april;
  march.Item(1, "841", 100).Item(2, "846", 50).Item(3, "171", 1000);
  reversed.Item(1, "841", 30).Item(2, "171", 400).Reversal();
  otherRel.Item(1, "841", 1000).Item(2, "171", 9000);
  otherCode.Item(1, "841", 2000);
  otherCode.rec.SetText(Payroll::kCardRelCode, "12");
  april.Item(1, "841", 7);
  Add(march, "2503");
  Add(reversed, "2503");
  Add(otherRel, "2503", "0002");
  Add(otherCode, "2503");
  Add(april, "2504");
  struct Case {
    int month;
    double fixed, nfa;
  } cases[] = {{3, 70, 50}, {4, 7, 0}, {5, 0, 0}, {13, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SumMonthFixedHealthService(E, rec, c.month), c.fixed) << c.month;
    EXPECT_EQ(SumMonthFixedHealthServiceNfa(E, rec, c.month), c.nfa) << c.month;
  }
  // The benefits of every card of the relationship, a reversal netted out.
  TBenefitTotalsRec totals;
  SumEmployeeCategory8Benefits(E, rec, totals);
  EXPECT_EQ(totals.SzepCard, 600);
  SumEmployeeCategory12Benefits(E, rec, totals);
  EXPECT_EQ(totals.Total, 0);
}

}  // namespace
