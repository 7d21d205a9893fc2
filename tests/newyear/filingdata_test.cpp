// The firm's filing data through mber.par and the installation settings file.
#include <gtest/gtest.h>

#include "firm_fixture.h"
#include "newyear/filingdata.h"
#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/settingsini.h"
#include "platform/cp852.h"

namespace {

using NewYear::FirmFilingLayout;

TEST_F(TwoYearsTest, FilingDataRoundTrip) {
  Put(new_ + "/mber.par",
      "[mber]\r\nadoszam=12345678-1-11\r\nteljnev=Teszt Kft.\r\nuinev=" + std::string(45, 'x') + "\r\n");
  NewYear::TFirmFilingRec rec;
  NewYear::ReadFirmFilingData(E, rec);
  EXPECT_EQ(rec.Raw(FirmFilingLayout.Field("adoszam")), "12345678-1-");  // cut to its 11 characters
  EXPECT_EQ(rec.Text(FirmFilingLayout.Field("teljnev")), "Teszt Kft.");
  EXPECT_EQ(rec.Raw(FirmFilingLayout.Field("uinev")), std::string(40, 'x'));
  EXPECT_EQ(rec.Raw(FirmFilingLayout.Field("navpath")), std::string(50, ' '));  // missing: empty

  rec.SetText(FirmFilingLayout.Field("adoszam"), "87654321");
  rec.SetText(FirmFilingLayout.Field("teljnev"), "Másik Bt."_852);
  rec.SetText(FirmFilingLayout.Field("navpath"), "/srv/nav");
  ASSERT_TRUE(NewYear::WriteFirmFilingData(E, rec));
  // The data sheet was read again.
  EXPECT_EQ(E.FirmData.Text(Year2025::FirmRecLayout.Field("teljnev")), std::string("Másik Bt."_852));

  NewYear::TFirmFilingRec back;
  NewYear::ReadFirmFilingData(E, back);
  EXPECT_EQ(back.Bytes, rec.Bytes);
  // The whole field is written, trailing blanks included; the folder goes
  // to this workstation's section of the settings file.
  std::ifstream in(new_ + "/mber.par", std::ios::binary);
  const std::string sheet(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(sheet.find("adoszam=87654321   \r\n"), std::string::npos) << sheet;
  Year2025::OpenSettingsIni(E);
  EXPECT_EQ(Year2025::ReadSettingsIni(E, std::string("ügyintéző"_852), "navpath"), "/srv/nav");
  Year2025::CloseSettingsIni(E);
}

TEST_F(TwoYearsTest, FilingDataWithoutDataSheetIsNotWritten) {
  NewYear::TFirmFilingRec rec;
  rec.Fill(' ');
  EXPECT_FALSE(NewYear::WriteFirmFilingData(E, rec));
  EXPECT_FALSE(std::filesystem::exists(new_ + "/mber.par"));
}

}  // namespace
