/*
 * Checks how the yearly wage-parameter XML becomes a table of values by month, and how tax bands
 * are applied to an amount in both directions. A test writes mrv24.xml to the firm folder, or
 * points the program directory at the test data, then calls LoadWageParams and queries the
 * edition. The return value tells whether the load succeeded, while messages gather in notices, so
 * a load can succeed and still leave a message there. Notices pile up over several loads unless
 * the test clears them.
 */
#include "fixture.h"

#include "core/progpath.h"
#include "payroll/year2024/wage_params.h"
#include "platform/cp852.h"

namespace {

using namespace Year2024;

class WageParamsTest : public Year2024Test {
 protected:
  // A wage-parameter file mrv24.xml in the firm folder with `body` after "adatok".
  void WriteParams(const std::string& body, const std::string& before = "") {
    // Text in `before` lands ahead of "adatok", where elements are not read.
    WriteFile(firm_ + "/mrv24.xml", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<parameterek>" + before +
                                        "<adatok/>" + body + "</parameterek>");
  }
};

TEST_F(WageParamsTest, MonthRangesYearlyValuesAndPeriodsOutsideTheYear) {
  // An empty "tol" means from January and an empty "ig" up to December, so 300 holds from March
  // and 200 until February. The name works with or without "par_", and both elements fill the same
  // parameter.
  WriteParams(
      "<par_minber tol=\"3\" ig=\"\">300</par_minber>"
      "<minber tol=\"\" ig=\"2\">200</minber>"
      "<par_csalkedv1 tol=\"5\">99</par_csalkedv1>"
      "<par_csalkedv2>77</par_csalkedv2>"
      "<par_szochosza tol=\"1\" ig=\"12\">13</par_szochosza>"
      "<par_tbjsza tol=\"\" ig=\"\">-1</par_tbjsza>",
      "<par_egjsza>7</par_egjsza>");
  // The file name is made of "mrv" and the year digits of the period, here mrv24.xml.
  ASSERT_TRUE(LoadWageParams(*ed, "mrv", "2401"));
  EXPECT_EQ(ed->WageParams.Year, "2024");
  EXPECT_EQ(GetWageParam(*ed, par_minber, "2401"), 200);
  EXPECT_EQ(GetWageParam(*ed, par_minber, "2402"), 200);
  EXPECT_EQ(GetWageParam(*ed, par_minber, "2403"), 300);
  EXPECT_EQ(GetWageParam(*ed, par_minber, "2312"), 200);  // January's
  EXPECT_EQ(GetWageParam(*ed, par_minber, "2501"), 300);  // December's
  EXPECT_EQ(GetWageParam(*ed, 12, "2406"), 0);             // yearly value with a month: ignored
  EXPECT_EQ(GetWageParam(*ed, 13, "2406"), 77);
  EXPECT_EQ(GetWageParam(*ed, par_szochosza, "2401"), 13);
  EXPECT_EQ(GetWageParam(*ed, par_szochosza, "2412"), 13);
  EXPECT_EQ(GetWageParam(*ed, 66, "2406"), 0);  // -1 reads as 0
  EXPECT_EQ(GetWageParam(*ed, 63, "2406"), 0);  // before "adatok": not read
  EXPECT_EQ(GetWageParam(*ed, 16, "2406"), 0);
  // The yearly value that was ignored for its month leaves no message.
  EXPECT_TRUE(notices.empty());

  // A month outside 1..12 fails the load, named with its element.
  WriteParams("<par_szochosza tol=\"0\" ig=\"14\">13</par_szochosza>", "");
  EXPECT_FALSE(LoadWageParams(*ed, "mrv", "2401"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(std::string("Hibás hónap: par_szochosza = \"0\""_852)), std::string::npos);
}

TEST_F(WageParamsTest, UnknownNamesAndBands) {
  // Names are case-sensitive, so PAR_MINBER is reported as unknown, but the load goes on. A band
  // with h="0" has no upper limit.
  WriteParams("<PAR_MINBER>5</PAR_MINBER><adosavok tol=\"\" ig=\"\" h=\"0\" k=\"15\"/>");
  ASSERT_TRUE(LoadWageParams(*ed, "mrv", "2401"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], std::string("Bérparaméter index hiba!\nPAR_MINBER"_852));
  EXPECT_EQ(GetWageParam(*ed, par_maxadokulcs, "2401"), 15);
  EXPECT_EQ(GetWageParam(*ed, par_minadokulcs, "2401"), 15);
  EXPECT_EQ(GetWageParam(*ed, par_maxkulcssav, "2401"), 0);
  EXPECT_EQ(TaxByBands(*ed, 1000), 150);
  // The inverse of the line above: 1000 less 15 percent is 850.
  EXPECT_EQ(GrossFromNetByBands(*ed, 850), 1000);
}

TEST_F(WageParamsTest, TwoBandsAndTheirErrors) {
  WriteParams("<adosavok a=\"\" b=\"\" h1=\"1000\" k1=\"10\" h2=\"0\" k2=\"20\"/>");
  ASSERT_TRUE(LoadWageParams(*ed, "mrv", "2401"));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(TaxByBands(*ed, 500), 50);
  // The first 1000 is taxed at 10 percent and the second at 20.
  EXPECT_EQ(TaxByBands(*ed, 2000), 100 + 200);
  EXPECT_EQ(GrossFromNetByBands(*ed, 900), 1000);
  // The first band leaves 900 net; the other 800 is 80 percent of a further 1000.
  EXPECT_EQ(GrossFromNetByBands(*ed, 1700), 2000);

  // The second limit lies below the first and the rate falls. That is reported, yet the load still
  // succeeds.
  WriteParams("<adosavok a=\"\" b=\"\" h1=\"1000\" k1=\"20\" h2=\"500\" k2=\"10\"/>");
  ASSERT_TRUE(LoadWageParams(*ed, "mrv", "2401"));
  EXPECT_EQ(notices, std::vector<std::string>{std::string("Hiba az adósávokban!"_852)});
  notices.clear();

  // Limits and rates rise properly here, so the failure comes from the number of bands alone.
  std::string many = "<adosavok a=\"\" b=\"\"";
  for (int i = 1; i <= 10; ++i) many += " h" + std::to_string(i) + "=\"" + std::to_string(i * 100) + "\" k" +
                                        std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  WriteParams(many + "/>");
  EXPECT_FALSE(LoadWageParams(*ed, "mrv", "2401"));
  EXPECT_EQ(notices, std::vector<std::string>{std::string("Sok adósáv!"_852)});
}

TEST_F(WageParamsTest, MissingOrBrokenFileLeavesTheParametersClear) {
  EXPECT_FALSE(LoadWageParams(*ed, "mrv", "2401"));
  EXPECT_EQ(notices.size(), 1u);  // the missing file is named
  // The element is never closed; its value 1 must not remain in the table after the failed load.
  WriteFile(firm_ + "/mrv24.xml", "<parameterek><adatok/><par_minber>1");
  EXPECT_FALSE(LoadWageParams(*ed, "mrv", "2401"));
  EXPECT_EQ(GetWageParam(*ed, par_minber, "2401"), 0);
  EXPECT_TRUE(ed->WageParams.Year.empty());
}

TEST_F(WageParamsTest, TheTestFileOf2024) {
  SetProgramDir(MRV_TEST_DATA);
  PutText(ed->FirmData.data(), FirmLayout.Field("berido"), "2405");
  // The two year digits are enough to find the file; a month is not needed.
  ASSERT_TRUE(LoadWageParams(*ed, "mrv", "24"));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(GetWageParamOfMonth(*ed, par_minber, 1), 266800);
  EXPECT_EQ(GetWageParamOfMonth(*ed, par_garbermin, 12), 326000);
  EXPECT_EQ(GetWageParam(*ed, par_d1minber, "2401"), 232000);
  EXPECT_EQ(GetWageParam(*ed, par_szochosza, "2407"), 13);
  EXPECT_EQ(GetWageParam(*ed, WageParamNumber("tbjsza"), "2407"), 18.5);
  EXPECT_EQ(GetWageParam(*ed, par_minadokulcs, "2401"), 15);
  // Rows are counted from 1, so the last of the six is Rows[6].
  EXPECT_EQ(ed->WageParams.RowCount, 6);
  // Titles are cut to 15 characters, which is why both texts stop in the middle of a word.
  EXPECT_EQ(ed->WageParams.Rows[2].Title, std::string("Első házas kedv"_852));
  EXPECT_EQ(ed->WageParams.Rows[6].Title, std::string("4 gyermekes any"));
  EXPECT_EQ(ed->WageParams.Rows[5].FirstAmount, 576601);
}

}  // namespace
