/*
 * Loads wage-parameter and pay item files written into a firm folder and checks the figures, tax
 * steps and items that come out, along with the notices shown on the way. LoadWageParams fills
 * E.WageParams, which the lookups, the tax functions and the allowance items then read, so a test
 * writes its file, loads it and only then asks. Refused figures are checked twice: the load
 * returns false with one notice, and WageParamTextFault gives the same reason from the file's
 * bytes without showing anything. The parameter files are windows-1250, while notices and titles
 * are compared in code page 852.
 */
#include "payroll/year2025/wagerules.h"

#include <gtest/gtest.h>

#include "core/codepage.h"
#include "core/recfield.h"
#include "wage_fixture.h"
#include "platform/cp852.h"
#include "platform/files.h"

namespace {

using namespace Year2025;

// Writes small parameter files under the name the loader puts together itself: the prefix "mrv",
// the first two digits of the period and ".xml", so "2501" leads to mrv25.xml.
class WageParamsTest : public PayrollFolderTest {
 protected:
  // A parameter file of the given elements after <adatok/>.
  void WriteParams(const std::string& body, const std::string& name = "mrv25.xml") {
    // The body goes inside the root after the adatok element, which the loader insists on. With
    // windows-1250 declared, accented letters in a body must be given as bytes of that code page.
    WriteFile(name, "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<parameterek><adatok/>" + body +
                        "</parameterek>\n");
  }
};

TEST_F(WageParamsTest, TheSampleFileLoadsWithoutAMessage) {
  ASSERT_TRUE(LoadWageParams(E, SampleDataDir() + "/mrv", "2501"));
  // The streamed front() is evaluated only when the check fails, and then there is at least one
  // notice.
  EXPECT_TRUE(notices.empty()) << notices.front();
  EXPECT_EQ(E.WageParams.Year, "2025");
  EXPECT_EQ(GetWageParam(E, kParMinimumWage, "2503"), 290800);
  EXPECT_EQ(GetWageParam(E, kParGuaranteedMinimum, "2511"), 348800);
  EXPECT_EQ(GetWageParam(E, kParSzochoRate, "2512"), 13);
  EXPECT_EQ(GetWageParam(E, kParPrevMinimumWage, "2512"), 266800);
  EXPECT_EQ(GetWageParam(E, 63, "2501"), 18.5);
  EXPECT_EQ(TaxByBands(E, 100000), 15000);
  EXPECT_EQ(GetWageParam(E, kParMaxTaxRate, "2501"), 15);
  EXPECT_EQ(E.WageParams.RowCount, 6);
  EXPECT_EQ(E.WageParams.Rows[1].Title, "Családi kedv."_852);  // windows-1250 read into 852
  EXPECT_EQ(E.WageParams.Rows[2].Title, "Első házasok"_852);
}

TEST_F(WageParamsTest, MonthsRangesAndLookups) {
  // Order matters here: the first par_minber has an empty range and fills all twelve months, and
  // the second then overwrites July to December. Exchanged, the 200 would be lost. The range
  // attributes are called a and b here, tol and ig in the tests of refused figures; the loader
  // takes both.
  WriteParams(
      "<!-- a comment is passed over -->"
      "<par_minber a=\"\" b=\"\">100</par_minber>"
      "<par_minber a=\"7\" b=\"12\">200</par_minber>"
      "<garbermin>300</garbermin>"                          // read as par_garbermin
      "<par_kozminber a=\"1\" b=\" 12 \"> 400 </par_kozminber>"  // blanks trimmed
      "<par_szochosza a=\"\" b=\"\">-1</par_szochosza>"       // -1: no value
      "<par_d1minber a=\"3\" b=\"\">555</par_d1minber>"       // a yearly value with a range: ignored
      "<par_d1kozminber>77.5</par_d1kozminber>"
      "<par_tbjsza></par_tbjsza>"                             // empty: 0
      "<par_hotombbef>9</par_hotombbef>");                    // a block marker: no value
  ASSERT_TRUE(LoadWageParams(E, "mrv", "25"));
  EXPECT_TRUE(notices.empty());
  struct Case {
    int number;
    const char* period;
    double value;
  } cases[] = {
      {68, "2412", 100}, {68, "2506", 100}, {68, "2507", 200}, {68, "2601", 200}, {68, "2500", 100},
      {68, "25xx", 200}, {69, "2503", 300}, {70, "2501", 400}, {70, "2512", 400}, {23, "2505", 0},
      {7, "2505", 0},    {8, "2412", 77.5}, {63, "2501", 0},   {81, "2501", 0},   {12, "2501", 0},
      {-5, "2501", 0},   {500, "2501", 0},
  };
  // Periods outside 2025 fall to the near end of the year: 2412 gets the early figure 100, 2601
  // the late 200. Within the year, month 00 gets the early figure and the unreadable "xx" the late
  // one. Numbers outside the table, such as -5 and 500, give 0.
  for (const auto& c : cases) EXPECT_EQ(GetWageParam(E, c.number, c.period), c.value) << c.number << " " << c.period;

  // GetWageParamOfMonth and its kind are given a month only; the year comes from the firm's
  // current period.
  E.FirmData.Set("berido", "2503");
  EXPECT_EQ(GetWageParamOfMonth(E, 68, 8), 200);
  EXPECT_EQ(MinimumWageOfPeriod(E, "2412"), 0);   // par_d1minber, ignored above
  EXPECT_EQ(MinimumWageOfPeriod(E, "2601"), 200);
  // Periods before 2501 use the yearly par_d1minber, which has no value here. So 2500 gives 0,
  // although GetWageParam answered 100 for the same period.
  EXPECT_EQ(MinimumWageOfPeriod(E, "2500"), 0);
  EXPECT_EQ(PublicWorksMinimumWageOfPeriod(E, "2412"), 77.5);
  // A month past 12 still gets the year's figure and not 0.
  EXPECT_EQ(PublicWorksMinimumWageOfMonth(E, 13), 400);
  // The file holds no 200000, so figures of earlier years come from the rules themselves; from
  // 2025 on the file is read, as the next line shows.
  EXPECT_EQ(HistoricMinimumWageOfPeriod(E, "2205"), 200000);
  EXPECT_EQ(HistoricMinimumWageOfPeriod(E, "2507"), 200);
  EXPECT_EQ(JanuaryMinimumWage(E, true), 100);
}

// Figures are plain decimals and months whole numbers 1..12: anything else
// fails the load with the element's name and the value, and never reaches
// the calculations as a month cut from an overflowing cast, NaN or infinity.
TEST_F(WageParamsTest, FiguresAndMonthsOutOfRangeFailTheLoad) {
  // The two long month numbers lie outside a 32-bit int, whose range is -2147483648 to 2147483647.
  // Other rows show less obvious refusals: the exponent form 1e5 and the decimal comma, a range
  // running backwards (12..1), any months on adosavok, even 1 to 12, and a comment or an element
  // inside a figure. A comment between digits would otherwise turn 266800 into 26 without a word.
  struct Case {
    const char* body;
    const char* message;  // after the file name
  } cases[] = {
      {"<par_minber tol=\"3000000000\" ig=\"\">5</par_minber>", "Hibás hónap: par_minber = \"3000000000\""},
      {"<par_minber tol=\"nan\" ig=\"\">5</par_minber>", "Hibás hónap: par_minber = \"nan\""},
      {"<par_minber tol=\"0\" ig=\"\">5</par_minber>", "Hibás hónap: par_minber = \"0\""},
      {"<par_minber tol=\"\" ig=\"13\">5</par_minber>", "Hibás hónap: par_minber = \"13\""},
      {"<par_minber tol=\"7.5\" ig=\"\">5</par_minber>", "Hibás hónap: par_minber = \"7.5\""},
      {"<par_minber tol=\"-2147483649\" ig=\"\">5</par_minber>", "Hibás hónap: par_minber = \"-2147483649\""},
      {"<par_minber>nan</par_minber>", "Hibás szám: par_minber = \"nan\""},
      {"<par_minber>inf</par_minber>", "Hibás szám: par_minber = \"inf\""},
      {"<par_minber>-infinity</par_minber>", "Hibás szám: par_minber = \"-infinity\""},
      {"<par_minber>NaN(123)</par_minber>", "Hibás szám: par_minber = \"NaN(123)\""},
      {"<par_minber>1e5</par_minber>", "Hibás szám: par_minber = \"1e5\""},
      {"<par_minber>1,5</par_minber>", "Hibás szám: par_minber = \"1,5\""},
      {"<par_minber>abc</par_minber>", "Hibás szám: par_minber = \"abc\""},
      {"<par_minber>.</par_minber>", "Hibás szám: par_minber = \".\""},
      {"<par_d1kozminber>inf</par_d1kozminber>", "Hibás szám: par_d1kozminber = \"inf\""},
      {"<adosavok a=\"\" b=\"\" l1=\"inf\" r1=\"15\"/>", "Hibás szám: adosavok = \"inf\""},
      {"<adosavok a=\"\" b=\"\" l1=\"0\" r1=\"nan\"/>", "Hibás szám: adosavok = \"nan\""},
      {"<adokedvek a=\"\" b=\"\" t=\"Csal\" c=\"A\" f=\"NaN\"/>", "Hibás szám: adokedvek = \"NaN\""},
      // Checked also where the range leaves the element unread, and where
      // the file would load with a figure silently lost.
      {"<par_d1minber tol=\"13\" ig=\"\">5</par_d1minber>", "Hibás hónap: par_d1minber = \"13\""},
      {"<par_d1minber tol=\"1\" ig=\"\">nan</par_d1minber>", "Hibás szám: par_d1minber = \"nan\""},
      {"<adokedvek tol=\"0\" ig=\"\"/>", "Hibás hónap: adokedvek = \"0\""},
      {"<adosavok tol=\"1\" ig=\"12\" l1=\"0\" r1=\"15\"/>", "Hibás hónap: adosavok = \"1\""},
      {"<par_minber tol=\"12\" ig=\"1\">5</par_minber>", "Hibás hónap: par_minber = \"12..1\""},
      {"<par_minber>26<!-- x -->6800</par_minber>", "Hibás szám: par_minber = \"26<!-- x -->6800\""},
      {"<par_minber><!-- a -->26<!-- x -->6800<!-- b --></par_minber>",
       "Hibás szám: par_minber = \"<!-- a -->26<!-- x -->6800<!-- b -->\""},
      {"<par_minber>abc<!-- x --></par_minber>", "Hibás szám: par_minber = \"abc\""},
      {"<par_minber><!-- x --></par_minber>", "Hibás szám: par_minber = \"<!-- x -->\""},
      {"<par_minber>266800<b/></par_minber>", "Hibás szám: par_minber = \"266800<b>\""},
  };
  // Each round overwrites the same file and clears the notices, so the single notice expected
  // below belongs to this case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    notices.clear();
    WriteParams(c.body);
    EXPECT_FALSE(LoadWageParams(E, "mrv", "2501"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("mrv25.xml"), std::string::npos);
    // The notice holds the file name as well, so the reason is searched for within it. The
    // expected text is UTF-8 in this source and has to be converted before comparing; a failure is
    // converted back to be readable.
    EXPECT_NE(notices[0].find(Utf8ToCp852(c.message)), std::string::npos) << Cp852ToUtf8(notices[0]);
    // The check before a run finds the same, showing nothing.
    notices.clear();
    // The check works on the file's bytes and returns the bare reason, without the file name.
    EXPECT_EQ(Payroll::WageParamTextFault(WageParamTraits, Get("mrv25.xml")), Utf8ToCp852(c.message));
    EXPECT_TRUE(notices.empty());
  }
  // A figure of 400 digits does not fit a double: refused as well.
  notices.clear();
  // A one and 400 zeros is well-formed as a decimal, so the form check alone would let it through;
  // a double ends near 1.8e308.
  WriteParams("<par_minber>1" + std::string(400, '0') + "</par_minber>");
  EXPECT_FALSE(LoadWageParams(E, "mrv", "2501"));
  EXPECT_EQ(notices.size(), 1u);

  // Plain decimals in their forms, and comments beside a whole figure (a
  // figure's source noted after it, or on a line of its own) passed over.
  struct Value {
    const char* text;
    double value;
  } values[] = {{" +5 ", 5}, {"-1", 0 /* no value */}, {"77.5", 77.5}, {".5", 0.5}, {"5.", 5}, {"-0.25", -0.25},
                {"290800<!-- 2025.01.01-tol -->", 290800},
                {"290800\n    <!-- 2025.01.01-tol -->\n  ", 290800},
                {"<!-- 2025.01.01-tol --> 290800 ", 290800},
                {"<!-- a --><!-- b -->290800<!-- c -->", 290800}};
  // Negative figures are allowed: -0.25 comes back unchanged, whereas -1 loads without complaint
  // and reads as 0.
  for (const Value& v : values) {
    SCOPED_TRACE(v.text);
    notices.clear();
    WriteParams(std::string("<par_minber>") + v.text + "</par_minber>");
    ASSERT_TRUE(LoadWageParams(E, "mrv", "2501"));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(GetWageParam(E, kParMinimumWage, "2501"), v.value);
    EXPECT_EQ(Payroll::WageParamTextFault(WageParamTraits, Get("mrv25.xml")), "");
  }
  // Called directly, the parser gives 0 for such words, not an infinity or NaN that would spread
  // through later sums.
  EXPECT_EQ(Payroll::ParseParamNumber("inf"), 0);
  EXPECT_EQ(Payroll::ParseParamNumber("nan"), 0);
}

// The check of a whole file before a run: a file that loads gives nothing,
// one that is empty or cut gives the reader's reason.
TEST_F(WageParamsTest, TheCheckTellsAWholeFileFromAnEmptyOrCutOne) {
  std::string sample;
  ASSERT_EQ(platform::ReadWholeFile(SampleDataDir() + "/mrv25.xml", sample), 0);
  EXPECT_EQ(Payroll::WageParamTextFault(WageParamTraits, sample), "");
  // Half the sample breaks off before the root is closed, so it is as faulty as no bytes at all;
  // both give a reason starting with the same words.
  for (const std::string& bytes : {std::string(), sample.substr(0, sample.size() / 2)}) {
    EXPECT_TRUE(Payroll::WageParamTextFault(WageParamTraits, bytes).starts_with("Hibás XML: "_852)) << bytes.size();
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(WageParamsTest, UnknownNamesAreReportedAndTheLoadGoesOn) {
  // Names are compared with case, so PAR_MINBER is unknown, while the correct element after it
  // still loads its 7. A missing "par_" prefix, on the other hand, is accepted, as garbermin shows
  // in the test of months and ranges.
  WriteParams("<par_nincs>1</par_nincs><PAR_MINBER>5</PAR_MINBER><par_minber>7</par_minber>");
  ASSERT_TRUE(LoadWageParams(E, "mrv", "2501"));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], "Bérparaméter index hiba!\npar_nincs"_852);
  EXPECT_EQ(notices[1], "Bérparaméter index hiba!\nPAR_MINBER"_852);
  EXPECT_EQ(GetWageParam(E, 68, "2501"), 7);
}

TEST_F(WageParamsTest, TaxBandsStepsAndGrossFromNet) {
  // Each band has an upper limit l and a rate r in percent. A limit of 0 in the last band means
  // that it has no upper end.
  WriteParams("<adosavok a=\"\" b=\"\" l1=\"0\" r1=\"15\"/>");
  ASSERT_TRUE(LoadWageParams(E, "mrv", "2501"));
  EXPECT_EQ(TaxByBands(E, 1000), 150);
  EXPECT_EQ(TaxByBands(E, -5), 0);
  // 850 / (1 - 0.15) = 1000. The division may leave a rounding error, hence the comparison with
  // tolerance.
  EXPECT_DOUBLE_EQ(GrossFromNetByBands(E, 850), 1000);
  EXPECT_EQ(GetWageParam(E, kParMinTaxRate, "2501"), 15);
  // The limit below the band with the highest rate; with a single band there is none, so 0.
  EXPECT_EQ(GetWageParam(E, kParMaxRateBand, "2501"), 0);

  // Two bands: 10 % up to 1000, then 20 %; tax below the second is 100.
  WriteParams("<adosavok a=\"\" b=\"\" l1=\"1000\" r1=\"10\" l2=\"0\" r2=\"20\"/>");
  ASSERT_TRUE(LoadWageParams(E, "mrv", "2501"));
  EXPECT_TRUE(notices.empty());
  // Steps are numbered from 1. TaxBelow holds the tax of all lower bands, here 10 % of 1000, so
  // the tax of a sum needs only the step it falls into.
  EXPECT_EQ(E.WageParams.Steps[2].TaxBelow, 100);
  EXPECT_EQ(TaxByBands(E, 500), 50);
  // 100 below the step plus 20 % of the 1000 above it.
  EXPECT_EQ(TaxByBands(E, 2000), 300);
  EXPECT_DOUBLE_EQ(GrossFromNetByBands(E, 450), 500);
  // The net at the band limit is 1000 - 100 = 900. The other 800 are net of 20 %, so 800 / 0.8 =
  // 1000 more gross; 450 above stays in the first band, 450 / 0.9 = 500.
  EXPECT_DOUBLE_EQ(GrossFromNetByBands(E, 1700), 2000);
  EXPECT_EQ(GetWageParam(E, kParMaxTaxRate, "2501"), 20);
  EXPECT_EQ(GetWageParam(E, kParMaxRateBand, "2501"), 1000);

  // Bands that do not rise: one message per bad band, the steps built all the same.
  WriteParams("<adosavok a=\"\" b=\"\" l1=\"1000\" r1=\"20\" l2=\"500\" r2=\"10\"/>");
  // The second band falls back in both limit (500 after 1000) and rate (10 after 20), yet it
  // yields one message and the load still succeeds.
  ASSERT_TRUE(LoadWageParams(E, "mrv", "2501"));
  EXPECT_EQ(notices, std::vector<std::string>{std::string("Hiba az adósávokban!"_852)});
  EXPECT_EQ(E.WageParams.Steps[2].Lower, 1000);
}

TEST_F(WageParamsTest, TenBandsAreRefusedAndLeaveNoBands) {
  std::string attrs = "a=\"\" b=\"\"";
  // Limits and rates both rise, from 1000 at 1 % to 10 000 at 10 %, so nothing but the number of
  // bands can be the reason for the refusal.
  for (int i = 1; i <= 10; ++i) attrs += " l" + std::to_string(i) + "=\"" + std::to_string(i * 1000) + "\" r" +
                                         std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  WriteParams("<par_minber>7</par_minber><adosavok " + attrs + "/>");
  EXPECT_FALSE(LoadWageParams(E, "mrv", "2501"));
  EXPECT_EQ(notices, std::vector<std::string>{std::string("Sok adósáv!"_852)});
  // No first few bands may remain after the refusal: without bands the tax is 0 and the gross
  // equals the net.
  EXPECT_EQ(E.WageParams.BandCount, 0);
  EXPECT_EQ(TaxByBands(E, 1e9), 0);
  EXPECT_EQ(GrossFromNetByBands(E, 5000), 5000);
}

TEST_F(WageParamsTest, AFileThatCannotBeReadIsReported) {
  EXPECT_FALSE(LoadWageParams(E, "mrv", "2501"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("mrv25.xml"), std::string::npos);
  EXPECT_NE(notices[0].find("Nincs ilyen állomány."_852), std::string::npos);

  notices.clear();
  WriteFile("mrv25.xml", "<parameterek><adatok/><par_minber>5</par_minber>");  // not closed
  EXPECT_FALSE(LoadWageParams(E, "mrv", "2501"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("Hibás XML"_852), std::string::npos);
  // The 5 stood before the fault in the text, but a failed load leaves nothing of it to be read.
  EXPECT_EQ(GetWageParam(E, 68, "2501"), 0);

  notices.clear();
  // Well-formed this time; what it lacks is the adatok element, and that alone fails the load.
  WriteFile("mrv25.xml", "<parameterek><par_minber>5</par_minber></parameterek>");
  EXPECT_FALSE(LoadWageParams(E, "mrv", "2501"));
  EXPECT_EQ(notices.size(), 1u);
}

TEST(MonthParameters, PercentOf) {
  EXPECT_EQ(PercentOf(0, 13), 0);
  EXPECT_EQ(PercentOf(1000, 0), 0);
  // 1005 x 13 % = 130.65, rounded to a whole 131. The negative sum gives the mirror image, so a
  // correction cancels the original amount exactly.
  EXPECT_EQ(PercentOf(1005, 13), 131);
  EXPECT_EQ(PercentOf(-1005, 13), -131);
}

// --- Pay items ----------------------------------------------------------------

class PayItemsTest : public WageParamsTest {
 protected:
  // Makes the raw bytes of one earnings record. ResetPayItemDraft fills in the rest first, so it
  // has to run before the three fields are set.
  static std::vector<unsigned char> Earnings(const char* code, char listMark, const char* title = "Sajat") {
    TPayItemRec r;
    ResetPayItemDraft(r);
    PutText(r.data(), Payroll::kPayCode, code);
    PutText(r.data(), Payroll::kPayTitle, title);
    PutChar(r.data(), Payroll::kPayListMark.Ofs, listMark);
    return {r.Bytes.begin(), r.Bytes.end()};
  }
  static std::vector<unsigned char> Deduction(const char* code, const char* title) {
    TDeductionItemRec r;
    PutText(r.data(), Payroll::kPayCode, code);
    PutText(r.data(), Payroll::kPayTitle, title);
    // A recognisable value that the Deductions test reads back at byte 18 to prove the record
    // arrived whole.
    PutUInt16(r.data(), Payroll::kDeductionWord.Ofs, 0x0707);
    return {r.Bytes.begin(), r.Bytes.end()};
  }
};

TEST_F(PayItemsTest, EarningsFromTheFileTheBuiltinsAndTheAllowanceRows) {
  // The record length must be that of the earnings layout. The last argument deletes record 6,
  // code 130, after storing, so a deleted record lies in the file when it is read.
  WriteRecordFile("jarkod.dat", 80,
                  {Earnings("101", 'I'), Earnings("800", 'N'), Earnings("105", 'N'), Earnings("120", 'I'),
                   Earnings("7x1", 'I'), Earnings("130", 'I')},
                  {6});
  // Byte F5 is the letter ő in windows-1250; the title check of item 601 expects it in code page
  // 852.
  WriteParams("<adokedvek a=\"\" b=\"\" t1=\"Els\xF5\" c1=\"A\" x1=\"1\" y1=\"2\" f1=\"I\"/>");
  LoadEarningsItems(E, "2501", false);
  // Lists the codes marked 'I', each followed by a blank. 105 is a valid item but marked 'N', so
  // it is missing here.
  EXPECT_EQ(E.MarkedPayItemCodes, "101 120 ");  // the deleted 130 and the code 7x1 are not items
  TPayItemRec item;
  ASSERT_TRUE(GetEarningsItem(E, "800", item));
  EXPECT_EQ(item.Text(Payroll::kPayTitle), "SZJA+");  // the built-in item wins over the file's
  EXPECT_TRUE(GetEarningsItem(E, "101", item));
  // The third argument of LoadEarningsItems was false; after the reload with true at the end of
  // this test the same code is found.
  EXPECT_FALSE(GetEarningsItem(E, "801", item));  // full only
  ASSERT_TRUE(GetEarningsItem(E, "811", item));
  EXPECT_EQ(GetUInt16(item.data(), Payroll::kPayGroup.Ofs), 7);
  EXPECT_EQ(GetUInt16(item.data(), Payroll::kPayType.Ofs), 71);
  EXPECT_EQ(GetUInt16(item.data(), Payroll::kPayCategory.Ofs), 10);
  EXPECT_EQ(item.Text(Payroll::kPayLinked), "809");
  EXPECT_EQ(GetChar(item.data(), Payroll::kPayPaidOut.Ofs), 'I');
  // Flags 2 and 6 are set and the other fourteen must be 0, so a shifted flag offset shows up at
  // once.
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(item.Bytes[Payroll::PayFlagOfs(n)], n == 2 || n == 6 ? 1 : 0) << n;
  ASSERT_TRUE(GetEarningsItem(E, "828", item));
  EXPECT_EQ(GetDouble(item.data(), Payroll::kPayPercent.Ofs), 70);
  // Allowance row 1 of the parameter file becomes item 601. Row 2 was not given, and its blank
  // title produces no item 602.
  ASSERT_TRUE(GetEarningsItem(E, "601", item));
  EXPECT_EQ(item.Text(Payroll::kPayTitle), "Első"_852);
  EXPECT_EQ(GetChar(item.data(), Payroll::kPayPaidOut.Ofs), 'N');
  EXPECT_FALSE(GetEarningsItem(E, "602", item));  // a blank title
  ASSERT_TRUE(GetEarningsItem(E, "656", item));
  EXPECT_EQ(item.Text(Payroll::kPayTitle), "Áth.szülői szab"_852);
  EXPECT_TRUE(IsNetBenefitItem(E, "809", item));
  EXPECT_TRUE(IsTaxableBenefitItem(E, "823", item));
  EXPECT_FALSE(IsTaxableBenefitItem(E, "809", item));

  // The lookups depend on the loaded table even for built-in codes: after it is freed 800 is gone
  // until the next load.
  FreePayItemTable(E);
  EXPECT_FALSE(GetPayItem(E, "800", item.Bytes));
  LoadEarningsItems(E, "2501", true);
  EXPECT_TRUE(GetEarningsItem(E, "801", item));
}

TEST_F(PayItemsTest, WithoutParametersTheAllowanceItemsAreLeftOut) {
  LoadEarningsItems(E, "2501", true);
  TPayItemRec item;
  // 601 takes its title from the parameter file and is left out without one; 651 does not depend
  // on the file. The load goes on in spite of the notice.
  EXPECT_FALSE(GetEarningsItem(E, "601", item));
  EXPECT_TRUE(GetEarningsItem(E, "651", item));
  EXPECT_EQ(notices.size(), 1u);  // the missing parameter file
}

TEST_F(PayItemsTest, Deductions) {
  WriteRecordFile("levkod.dat", 40,
                  {Deduction("900", "Sajat SZJA"), Deduction("150", "Rovid"), Deduction("210", "Ketto"),
                   Deduction("310", "Harom")});
  // Each character of the second argument is a first digit to load: "9" takes 900 and 905 but not
  // 210, and "12" further down takes 150 and 210 but neither 310 nor 905.
  LoadDeductionItems(E, "9", false);
  TDeductionItemRec d;
  ASSERT_TRUE(GetDeductionItem(E, "900", d));
  EXPECT_EQ(d.Text(Payroll::kPayTitle), "Sajat SZJA");  // the file wins for deductions
  EXPECT_TRUE(GetDeductionItem(E, "905", d));
  EXPECT_FALSE(GetDeductionItem(E, "901", d));  // full only
  EXPECT_FALSE(GetDeductionItem(E, "210", d));

  FreePayItemTable(E);
  LoadDeductionItems(E, "12", true);
  EXPECT_FALSE(GetDeductionItem(E, "905", d));
  EXPECT_TRUE(GetDeductionItem(E, "210", d));
  EXPECT_FALSE(GetDeductionItem(E, "310", d));
  // An earnings-class code from the deduction file: 40 bytes, and zeros after them.
  TPayItemRec item;
  // Filled with EE first, so the zeros expected in bytes 40 to 79 must have been written by
  // GetPayItem: the stored record has 40 bytes, the caller's buffer 80.
  item.Fill(0xEE);
  ASSERT_TRUE(GetPayItem(E, "150", item.Bytes));
  EXPECT_EQ(item.Text(Payroll::kPayTitle), "Rovid");
  EXPECT_EQ(GetUInt16(item.data(), 18), 0x0707);
  for (std::size_t i = 40; i < 80; ++i) EXPECT_EQ(item.Bytes[i], 0) << i;
  EXPECT_FALSE(GetEarningsItem(E, "905", item));
  // A code of two characters matches nothing, even though 150 begins with it.
  EXPECT_FALSE(GetPayItem(E, "15", item.Bytes));
}

TEST(PayItemCodes, ClassesAndPickFilter) {
  EXPECT_TRUE(IsEarningsCode("105"));
  EXPECT_FALSE(IsEarningsCode("905"));
  EXPECT_FALSE(IsEarningsCode(""));
  EXPECT_TRUE(IsTaxAllowanceItemCode("606"));
  EXPECT_FALSE(IsTaxAllowanceItemCode("607"));
  EXPECT_FALSE(IsTaxAllowanceItemCode("706"));
  // The first argument selects the kind of list: 0 lets the earnings code 150 through, 1 takes 812
  // but not 150 or 905, and 2 takes 905 but not 150.
  EXPECT_TRUE(PayItemPickFilter(0, 150));
  EXPECT_FALSE(PayItemPickFilter(1, 150));
  EXPECT_FALSE(PayItemPickFilter(2, 150));
  EXPECT_TRUE(PayItemPickFilter(1, 812));
  EXPECT_TRUE(PayItemPickFilter(2, 905));
  EXPECT_FALSE(PayItemPickFilter(1, 905));
  EXPECT_EQ(PayItemTypeList[0], "01Havibér        "_852);
  // Two digits and a name padded to 15 characters. The count holds only in code page 852, where é
  // is a single byte; in UTF-8 the first entry would have 18.
  for (const auto& t : PayItemTypeList) EXPECT_EQ(t.size(), 17u) << t;
}

}  // namespace
