/*
 * Verifies how the pay item table is filled from the earnings and deduction files, from built-in
 * items and from the wage-parameter rows. A test writes small data files with MakeDataFile, calls
 * a load function and looks items up by code in ed. Which source wins depends on the kind of item
 * and on the flag that asks for the full built-in set. Loading earnings also collects the marked
 * codes in ed, and the pick filter reads its mode from there.
 */
#include "fixture.h"

#include "core/progpath.h"
#include "payroll/year2024/pay_items.h"
#include "platform/cp852.h"

namespace {

using namespace Year2024;

class PayItemsTest : public Year2024Test {
 protected:
  // Builds a zero-filled earnings record: code at 0, title padded to 15 at 3, mark at byte 55. The
  // code must have exactly 3 characters, or the replace would change the record length and shift
  // what follows.
  static std::string Earnings(std::string_view code, std::string_view title, char mark = 'N') {
    std::string r(Payroll::kPayItemLen, '\0');
    r.replace(0, 3, code);
    r.replace(3, 15, PadTo(title, 15));
    r[55] = mark;
    return r;
  }
  static std::string Deduction(std::string_view code, std::string_view title) {
    std::string r(Payroll::kDeductionItemLen, '\0');
    r.replace(0, 3, code);
    r.replace(3, 15, PadTo(title, 15));
    return r;
  }
  // Cuts a longer text as well as padding a shorter one, which keeps record lengths fixed.
  static std::string PadTo(std::string_view s, std::size_t n) {
    std::string r(s);
    r.resize(n, ' ');
    return r;
  }
  std::string Title(std::string_view code) {
    TPayItemRec item{};
    if (!GetPayItem(*ed, code, item)) return "<none>";
    return GetText(item.data(), Payroll::kPayTitle);
  }
};

TEST_F(PayItemsTest, BuiltInEarningsReplaceFileItemsOnlyWhereLoaded) {
  MakeDataFile("jarkod.dat", Payroll::kPayItemLen,
               {Earnings("801", "Saját 801"_852, 'I'), Earnings("800", "Saját 800"_852), Earnings("101", "Alapbér"_852, 'I')});
  // Without the full set the built-in 800 overrides the file's item, but 801 isn't among the
  // built-ins loaded, so the file's title stays.
  LoadEarningsItems(*ed, "2412", false);
  EXPECT_EQ(Title("801"), std::string("Saját 801"_852));
  EXPECT_EQ(Title("800"), "SZJA+");
  EXPECT_EQ(Title("101"), std::string("Alapbér"_852));
  // Marked codes are kept in file order as code plus blank. 800 is missing because its mark is
  // 'N'.
  EXPECT_EQ(ed->MarkedPayItemCodes, "801 101 ");
  EXPECT_EQ(Title("651"), "Apa.szab.100%");
  EXPECT_EQ(Title("601"), "<none>");  // no wage-parameter file
  // The table is emptied between the loads, so the second result can't contain items left from the
  // first.
  FreePayItemTable(*ed);
  for (int code = 0; code < 1000; ++code) ASSERT_FALSE(ed->PayItemTable.Has(code)) << code;
  // With the full set the built-in 801 is loaded too and replaces the title from the file.
  LoadEarningsItems(*ed, "2412", true);
  EXPECT_EQ(Title("801"), std::string("Nyjár+"_852));

  TPayItemRec item;
  ASSERT_TRUE(GetPayItem(*ed, "828", item));
  EXPECT_EQ(GetInt16(item.data(), 18), 7);
  EXPECT_EQ(GetInt16(item.data(), 20), 54);
  EXPECT_EQ(GetDouble(item.data(), 26), 70);
  EXPECT_EQ(GetChar(item.data(), 44), 'I');
  // The length 16 is given explicitly because the literal starts with a zero byte and would
  // otherwise end there.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.data()) + 56, 16),
            std::string("\0\1\0\0\0\1\1\1\0\0\1\0\0\0\0\0", 16));
  ASSERT_TRUE(GetPayItem(*ed, "811", item));
  EXPECT_EQ(RawText(item.data(), Payroll::kPayLinked), "809");
  EXPECT_EQ(GetInt16(item.data(), 45), 10);
  EXPECT_TRUE(IsTaxableBenefitItem(*ed, "811", item));
  EXPECT_TRUE(IsNetBenefitItem(*ed, "809", item));
}

TEST_F(PayItemsTest, DeductionsFromTheFileWinAndOnlyTheirDigitsLoad) {
  MakeDataFile("levkod.dat", Payroll::kDeductionItemLen,
               {Deduction("900", "Saját SZJA"_852), Deduction("201", "Letiltás"_852), Deduction("701", "Rossz"),
                Deduction("601", "Rossz")});
  // The text lists the leading digits to load. 9 isn't among them, so neither the file's 900 nor
  // the built-in 905 appears, even with the full set requested.
  LoadDeductionItems(*ed, "2345", true);
  EXPECT_EQ(Title("905"), "<none>");
  EXPECT_EQ(Title("900"), "<none>");
  EXPECT_EQ(Title("201"), std::string("Letiltás"_852));
  EXPECT_EQ(Title("701"), "<none>");
  LoadDeductionItems(*ed, "9", false);
  // For deductions the file's own item is kept over a built-in one, the reverse of earnings item
  // 800 above.
  EXPECT_EQ(Title("900"), std::string("Saját SZJA"_852));
  EXPECT_EQ(Title("905"), "Szdij-");
  EXPECT_EQ(Title("901"), "<none>");  // full only
}

TEST_F(PayItemsTest, CopiesKeepEachItemsSizeAndCodesOutsideTheTableAreAbsent) {
  LoadDeductionItems(*ed, "9", true);
  LoadEarningsItems(*ed, "2412", false);
  TPayItemRec item;
  // The 0xAA filler shows how far a copy reaches: a deduction item writes bytes 0 to 39 and leaves
  // byte 40 alone, while an earnings item also writes byte 79.
  item.Fill(0xAA);
  ASSERT_TRUE(GetPayItem(*ed, "905", item));
  EXPECT_EQ(item.Bytes[39], 0);
  EXPECT_EQ(item.Bytes[40], 0xAA);
  ASSERT_TRUE(GetPayItem(*ed, "805", item));
  EXPECT_EQ(item.Bytes[79], 0);
  EXPECT_FALSE(GetEarningsItem(*ed, "905", item));
  TDeductionItemRec deduction;
  EXPECT_TRUE(GetDeductionItem(*ed, "905", deduction));
  // "0905" fails although its number is 905: a code has to be a plain three-digit text, not just
  // convert to a valid number.
  for (std::string_view code : {"-12", "1234", "0905", "", "abc"}) EXPECT_FALSE(GetPayItem(*ed, code, item)) << code;
}

TEST_F(PayItemsTest, AllowanceRowsBecomeItemsAndCodeTests) {
  // The test data folder supplies the wage parameters that create items 601 to 606; without them
  // 601 is absent, as the first test shows.
  SetProgramDir(MRV_TEST_DATA);
  LoadEarningsItems(*ed, "2412", false);
  EXPECT_EQ(Title("601"), std::string("Családi kedv."_852));
  EXPECT_EQ(Title("606"), "4 gyermekes any");
  EXPECT_EQ(Title("607"), "<none>");
  EXPECT_TRUE(IsTaxAllowanceItemCode("606"));
  EXPECT_FALSE(IsTaxAllowanceItemCode("607"));
  EXPECT_FALSE(IsTaxAllowanceItemCode("506"));

  struct Case {
    int mode, code;
    bool offered;
  } cases[] = {{1, 150, false}, {1, 50, true}, {1, 750, true},  {1, 250, false}, {2, 250, true},
               {2, 950, true},  {2, 150, false}, {0, 150, true}, {2, 750, false}};
  for (const Case& c : cases) {
    // The filter takes its mode from ed, so it has to be set before the call. Code 150 is offered
    // in mode 0 but in neither mode 1 nor 2.
    ed->PayItemPickMode = static_cast<std::int16_t>(c.mode);
    EXPECT_EQ(PayItemPickFilter(*ed, c.code), c.offered) << c.mode << " " << c.code;
  }
  EXPECT_EQ(PayItemTypeList.size(), 77u);  // every type title of the list as stored
  EXPECT_EQ(PayItemGroupList.size(), 95u);
  EXPECT_EQ(PayItemGroupList[1], "0102Túlmunka"_852);
}

}  // namespace
