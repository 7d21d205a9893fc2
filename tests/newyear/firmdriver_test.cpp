// One firm of a generated 2024 installation converted whole: employees,
// periods, leave and the upgrade steps, last year's folder untouched.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/inifile.h"
#include "core/progpath.h"
#include "core/recfield.h"
#include "firm_fixture.h"
#include "platform/cp852.h"
#include "newyear/firmdriver.h"
#include "tools/sample2024/sample.h"

namespace {

class FirmDriverTest : public TwoYearsTest {
 protected:
  void SetUp() override {
    TwoYearsTest::SetUp();
    sample_ = root_ + "/s";
    ASSERT_EQ(Sample2024::MakeSample(sample_, OneFirmSample(6)), "");
    install_ = sample_ + "/MRV25";
    for (const char* d : {"/CEG1", "/ujev"}) std::filesystem::create_directories(install_ + d);
    std::filesystem::copy_file(MRV_SOURCE_DIR "/data/mrv25.xml", install_ + "/mrv25.xml");
    std::filesystem::copy_file(sample_ + "/MRV24/adlap.lpar", install_ + "/ujev/adlap.lpar");
    for (const char* f : {"jarkod.dat", "jarkod.idx", "levkod.dat", "levkod.idx", "kozkod.dat", "kozkod.idx"})
      std::filesystem::copy_file(sample_ + "/MRV24/" + f, install_ + "/" + f);
    SetProgramDir(install_);
    std::filesystem::current_path(install_ + "/CEG1");
  }
  std::string sample_, install_;
};

TEST_F(FirmDriverTest, ConvertsTheFirmAndLeavesLastYearAlone) {
  const auto before = Snapshot(sample_ + "/MRV24");
  const NewYear::TFirmResult res = NewYear::ConvertCompany(E, sample_ + "/MRV24/CEG1", install_ + "/ujev", false);
  ASSERT_TRUE(res.Ok) << res.Error << "\n" << screen;
  EXPECT_EQ(Snapshot(sample_ + "/MRV24"), before);

  std::ifstream in(install_ + "/CEG1/program.ver", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "V2025.01(2025.01.23)\r\n");
  int employees = -1, periods = -1, leave = -1;
  for (const auto& f : res.Files) {
    if (f.File == "dt.dat") employees = f.Kept;
    if (f.File == "idok.dat") periods = f.Kept;
    if (f.File == std::string("szabadság"_852)) leave = f.Kept;
  }
  // Every rule met by the sample's fixed cases: some kept, some dropped.
  EXPECT_GT(employees, 0);
  EXPECT_GT(periods, 0);
  EXPECT_GT(leave, 0);
  EXPECT_EQ(static_cast<int>(ReadAll("dt.dat").size()), employees);
}

// Last year's dt.idx missing and no private temporary folder to rebuild it
// in (a home its group may write, no runtime folder, the system's temporary
// folder missing): the firm fails at the carry-over of the leave, naming the
// index and why, with no data version; last year's folder is untouched.
TEST_F(FirmDriverTest, ALastYearIndexThatCannotBeRebuiltFailsTheFirm) {
  std::filesystem::remove(sample_ + "/MRV24/CEG1/dt.idx");
  const auto before = Snapshot(sample_ + "/MRV24");
  const auto env = NoTemporaryFolder();
  const NewYear::TFirmResult res = NewYear::ConvertCompany(E, sample_ + "/MRV24/CEG1", install_ + "/ujev", false);
  EXPECT_FALSE(res.Ok);
  ASSERT_FALSE(res.Files.empty());
  EXPECT_EQ(res.Files.back().File, std::string("szabadság"_852));
  for (const std::string& named : {sample_ + "/MRV24/CEG1/Dt.idx",
                                   std::string("Nem készíthető ideiglenes mappa, a kipróbált helyek:"_852)})
    EXPECT_NE(res.Error.find(named), std::string::npos) << named << "\n" << res.Error;
  EXPECT_FALSE(std::filesystem::exists(install_ + "/CEG1/program.ver"));
  EXPECT_EQ(Snapshot(sample_ + "/MRV24"), before);
}

// A firm with a town and no postcode: its address lines begin with a blank
// when they are rebuilt, and the sheet is still written for the new year.
TEST_F(FirmDriverTest, AFirmWithoutAPostcodeIsConverted) {
  const std::string sheet = sample_ + "/MRV24/CEG1/mber.par";
  std::string text;
  {
    std::ifstream in(sheet, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t at = text.find("\r\nairsz=");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, text.find("\r\n", at + 2) - at, "\r\nairsz=    ");
  std::ofstream(sheet, std::ios::binary | std::ios::trunc) << text;
  const NewYear::TFirmResult res = NewYear::ConvertCompany(E, sample_ + "/MRV24/CEG1", install_ + "/ujev", false);
  ASSERT_TRUE(res.Ok) << res.Error << "\n" << screen;
  TIniFile ini;
  ASSERT_EQ(ini.Load(install_ + "/CEG1/mber.par", false), 0);
  EXPECT_EQ(ini.Read("mber", "airsz"), "");
  EXPECT_EQ(ini.Read("mber", "berido"), "2501");
  EXPECT_EQ(ini.Read("mber", "cim"), "Budapest Bartók Béla út 12."_852);
}

// Wage parameters the opener cannot take (nested deeper than any reader
// allows, or not XML at all) end the firm's conversion with a message that
// names the file, never the program.
TEST_F(FirmDriverTest, AWageParameterFileItCannotReadFailsTheFirmWithAMessage) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  const std::string cases[] = {"<?xml version=\"1.0\"?><parameterek><adatok/>" + deep + "</parameterek>",
                               "<parameterek><adatok>"};
  for (const std::string& xml : cases) {
    std::ofstream(install_ + "/mrv25.xml", std::ios::binary | std::ios::trunc) << xml;
    NewYear::TFirmResult res;
    ASSERT_NO_THROW(res = NewYear::ConvertCompany(E, sample_ + "/MRV24/CEG1", install_ + "/ujev", false));
    EXPECT_FALSE(res.Ok);
    EXPECT_NE(res.Error.find("mrv25.xml"), std::string::npos) << res.Error;
  }
}

// The new firm folder entered, then last year's installation mounted over
// the new one: the current folder's path reads as before and now leads into
// MRV24/CEG1, which no rename shows. The firm is converted in the folder
// entered (its year files, data sheet and temporary files by names relative
// to it), and MRV24 keeps every byte. The wage parameters lie in both
// installations, so that the firm goes on to its year files whichever is
// read. Needs a private mount namespace (root); skipped where the test may
// not mount.
TEST_F(FirmDriverTest, AFolderCoveredAfterItWasEnteredIsStillTheOneWrittenIn) {
  std::filesystem::copy_file(MRV_SOURCE_DIR "/data/mrv25.xml", sample_ + "/MRV24/mrv25.xml");
  const auto before = Snapshot(sample_ + "/MRV24");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount((sample_ + "/MRV24").c_str(), install_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      _exit(77);
    }
    const NewYear::TFirmResult res = NewYear::ConvertCompany(E, sample_ + "/MRV24/CEG1", install_ + "/ujev", false);
    _exit(res.Ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  const auto after = Snapshot(sample_ + "/MRV24");
  for (const auto& [name, state] : after) EXPECT_TRUE(before.contains(name) && before.at(name) == state) << name;
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  TIniFile ini;
  ASSERT_EQ(ini.Load(install_ + "/CEG1/mber.par", false), 0);
  EXPECT_EQ(ini.Read("mber", "berido"), "2501");
  std::ifstream in(install_ + "/CEG1/program.ver", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "V2025.01(2025.01.23)\r\n");
  EXPECT_FALSE(ReadAll("dt.dat").empty());
}

}  // namespace
