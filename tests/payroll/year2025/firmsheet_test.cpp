/*
 * Checks the settings file marvok.bini, the firm sheet mber.par and the version file program.ver
 * against real files in the fixture's folder. Tests compare both the values handed back through
 * the edition object E and the bytes left on disk. Keyed reads and writes need an open sheet,
 * while ReadFirmDataSheet and WriteFirmDataSheet handle the whole record without a separate open.
 * Accented text is compared in code page 852, so literals pass through Utf8ToCp852 or _852.
 */
#include "payroll/year2025/firmsheet.h"

#include <pwd.h>
#include <sys/wait.h>

#include "core/codepage.h"
#include "payroll/year2025/settingsini.h"
#include "payroll_fixture.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

TEST_F(FirmFolderTest, SettingsIniIsMadeAndKeptPerStation) {
  OpenSettingsIni(E);
  ASSERT_TRUE(E.SettingsIni);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/prog/marvok.bini"));
  // Opening alone makes the file, with nothing in it; the section appears only with the first
  // value written.
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/prog/marvok.bini"), 0u);
  EXPECT_TRUE(WriteSettingsIni(E, "posta", "email", "a@b.hu"));
  EXPECT_EQ(ReadSettingsIni(E, "posta", "email"), "a@b.hu");
  CloseSettingsIni(E);
  std::ifstream in(dir_ + "/prog/marvok.bini", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text, "[posta" + StationTag + "]\r\nemail=a@b.hu\r\n");

  // A section named just "posta" is not this station's.
  std::ofstream(dir_ + "/prog/marvok.bini", std::ios::binary) << "[posta]\r\nemail=x\r\n";
  OpenSettingsIni(E);
  EXPECT_EQ(ReadSettingsIni(E, "posta", "email"), "");
  CloseSettingsIni(E);
  // Once closed, a read falls back to the empty string and a write is refused.
  EXPECT_EQ(ReadSettingsIni(E, "posta", "email"), "");
  EXPECT_FALSE(WriteSettingsIni(E, "posta", "email", "y"));
}

TEST_F(FirmFolderTest, UnreadableSettingsFileGivesAMessageAndAnEmptyObject) {
  // A directory cannot be read as a file, whoever runs the test. Its upper-case name also shows
  // that the lookup ignores letter case: otherwise a new marvok.bini would be made and no notice
  // given.
  std::filesystem::create_directory(dir_ + "/prog/MARVOK.BINI");
  OpenSettingsIni(E);
  ASSERT_TRUE(E.SettingsIni);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(ReadSettingsIni(E, "posta", "email"), "");
  CloseSettingsIni(E);
}

TEST_F(FirmFolderTest, FirmIniOpensOnlyAnExistingSheet) {
  EXPECT_FALSE(OpenFirmIni(E));
  EXPECT_FALSE(Exists("mber.par"));
  Put("MBER.PAR", "[mber]\r\nberido=2412\r\n");
  ASSERT_TRUE(OpenFirmIni(E));
  EXPECT_EQ(ReadFirmIni(E, "mber", "berido"), "2412");
  // A failed open after a successful one leaves no sheet behind.
  std::filesystem::create_directory(Path("other"));
  // The sheet is looked for in the current folder, so moving to an empty one makes the next open
  // fail.
  std::filesystem::current_path(Path("other"));
  EXPECT_FALSE(OpenFirmIni(E));
  EXPECT_EQ(ReadFirmIni(E, "mber", "berido"), "");
  EXPECT_EQ(ReadFirmIniDefault(E, "mber", "adoformtol", "00"), "00");
  // The write must reach neither the new folder nor the sheet opened before; the unchanged
  // berido=2412 below shows the latter.
  EXPECT_FALSE(WriteFirmIni(E, "mber", "berido", "2501"));
  EXPECT_FALSE(Exists("other/mber.par"));
  std::filesystem::current_path(dir_);
  EXPECT_EQ(Get("MBER.PAR"), "[mber]\r\nberido=2412\r\n");
}

TEST_F(FirmFolderTest, ReadingTheSheetRebuildsTheAddressLines) {
  Put("mber.par", Utf8ToCp852(
      "[mber]\r\nvall=C1\r\nberido=2501\r\ncim=régi cím\r\nairsz=7621\r\nahely=Pécs\r\nautca=Király\r\n"
      "ajelleg=utca\r\nahsz=12\r\naemelet=3\r\naajto=4\r\nteljnev=" +
      std::string(60, 'N') + "\r\n\r\n[törzspar]\r\nknalapszabi=22\r\n"));
  // The stored cim differs from the address parts, and the parts win: with ahely filled, cim is
  // built anew, and the absent lcim, lhely and lirsz are filled from the same parts.
  ASSERT_TRUE(ReadFirmDataSheet(E, E.FirmData));
  EXPECT_EQ(E.FirmData.Get("berido"), "2501");
  EXPECT_EQ(E.FirmData.Get("teljnev"), std::string(50, 'N'));
  EXPECT_EQ(E.FirmData.Get("adoformtol"), "00");
  EXPECT_EQ(E.FirmData.Get("veszes"), "N");
  EXPECT_EQ(E.FirmData.Get("tbkifhely"), "N");
  EXPECT_EQ(E.FirmData.Get("cim"), "7621 Pécs Király utca 12.3.4."_852);
  EXPECT_EQ(E.FirmData.Get("lhely"), "Pécs"_852);
  EXPECT_EQ(E.FirmData.Get("lirsz"), "7621");
  EXPECT_EQ(E.FirmData.Get("lcim"), E.FirmData.Get("cim"));
  EXPECT_EQ(E.LeaveBaseDays, 22);
  EXPECT_FALSE(E.FirmIni);

  // Written back, every value stands padded to its width.
  E.FirmData.Set("berido", "2601");
  ASSERT_TRUE(WriteFirmDataSheet(E, E.FirmData));
  TIniFile ini;
  ASSERT_EQ(ini.Load(Path("mber.par"), false), 0);
  const std::string text = Get("mber.par");
  EXPECT_NE(text.find("\r\nvall=C1             \r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nberido=2601\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nveszes=N\r\n"), std::string::npos);
  EXPECT_EQ(ini.Read("törzspar"_852, "knalapszabi"), "22");
  TFirmRec again;
  ASSERT_TRUE(ReadFirmDataSheet(E, again));
  EXPECT_EQ(again, E.FirmData);
}

TEST_F(FirmFolderTest, SheetWithoutTownsKeepsItsLinesAndMissingSheetIsBlank) {
  Put("mber.par", Utf8ToCp852("[mber]\r\ncim=Régi cím\r\nlcim=Levél\r\n[törzspar]\r\nknalapszabi=sok\r\n"));
  ASSERT_TRUE(ReadFirmDataSheet(E, E.FirmData));
  EXPECT_EQ(E.FirmData.Get("cim"), "Régi cím"_852);
  EXPECT_EQ(E.FirmData.Get("lcim"), "Levél"_852);
  EXPECT_EQ(E.LeaveBaseDays, 0);  // not a number

  std::filesystem::remove(Path("mber.par"));
  EXPECT_FALSE(ReadFirmDataSheet(E, E.FirmData));
  // A failed read also clears the record: the values from the earlier sheet are gone and it equals
  // that of a fresh edition.
  EXPECT_EQ(E.FirmData, TEdition().FirmData);
  EXPECT_FALSE(WriteFirmDataSheet(E, E.FirmData));
  EXPECT_FALSE(Exists("mber.par"));
  // With no sheet the count is 50, whereas a sheet whose value is no number gave 0 above.
  LoadLeaveBaseDays(E);
  EXPECT_EQ(E.LeaveBaseDays, 50);
}

// A town without its postcode makes the address lines begin with a blank;
// such values, and any field typed with blanks before it, are written and
// read back without the blanks around them. A value the file cannot hold
// is refused, and the reason names the key.
TEST_F(FirmFolderTest, ValuesBeginningWithBlanksAreSavedAndReadBackTrimmed) {
  Put("mber.par", Utf8ToCp852("[mber]\r\nvall=C1\r\nairsz=    \r\nahely=Pécs\r\nautca=Király\r\n"
                              "ajelleg=utca\r\nahsz=12\r\n"));
  ASSERT_TRUE(ReadFirmDataSheet(E, E.FirmData));
  EXPECT_EQ(E.FirmData.Get("cim"), " Pécs Király utca 12."_852);
  EXPECT_EQ(E.FirmData.Get("lcim"), " Pécs Király utca 12."_852);
  E.FirmData.Set("teljnev", "  Kis Kft");
  std::string why;
  ASSERT_TRUE(WriteFirmDataSheet(E, E.FirmData, &why)) << why;
  const std::string text = Get("mber.par");
  EXPECT_NE(text.find("\r\nteljnev=  Kis Kft  "), std::string::npos);
  EXPECT_NE(text.find("\r\ncim= Pécs Király utca 12.  "_852), std::string::npos);
  TFirmRec again;
  ASSERT_TRUE(ReadFirmDataSheet(E, again));
  EXPECT_EQ(again.Get("teljnev"), "Kis Kft");
  // Equal although stored values lose their leading blank on reading, because cim is rebuilt from
  // ahely and the other parts, blank postcode included.
  EXPECT_EQ(again.Get("cim"), E.FirmData.Get("cim"));
  EXPECT_EQ(again.Get("vall"), "C1");

  ASSERT_TRUE(OpenFirmIni(E));
  EXPECT_TRUE(WriteFirmIni(E, "mber", "k", "  a b  "));
  EXPECT_EQ(ReadFirmIni(E, "mber", "k"), "a b");
  CloseFirmIni(E);
  ASSERT_TRUE(OpenFirmIni(E));
  EXPECT_EQ(ReadFirmIni(E, "mber", "k"), "a b");
  CloseFirmIni(E);

  const std::string before = Get("mber.par");
  // Written as it stands, this value would open a second [mber] section with a berido of its own.
  again.Set("teljnev", "Kis\r\n[mber]\r\nberido=2601");
  EXPECT_FALSE(WriteFirmDataSheet(E, again, &why));
  EXPECT_EQ(why, "teljnev: line break in the value");
  EXPECT_EQ(Get("mber.par"), before);
}

// Two processes writing different keys of one mber.par: nothing is lost.
TEST_F(FirmFolderTest, TwoWritersOfOneSheetLoseNothing) {
  Put("mber.par", "[mber]\r\nvall=C1\r\n");
  constexpr int kWrites = 200;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      Year2025::TEdition own;
      // Each child opens the sheet for itself, so a write that stored only that child's own view
      // would drop the other's keys. Together they add a0 to a199 and b0 to b199.
      bool ok = OpenFirmIni(own);
      for (int i = 0; ok && i < kWrites; ++i)
        ok = WriteFirmIni(own, "mber", std::string(1, static_cast<char>('a' + c)) + std::to_string(i), "v");
      // _exit ends the child here, without running the rest of the test or the fixture's cleanup
      // on the folder the parent still uses.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ASSERT_TRUE(OpenFirmIni(E));
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(ReadFirmIni(E, "mber", std::string(1, static_cast<char>('a' + c)) + std::to_string(i)), "v");
  EXPECT_EQ(ReadFirmIni(E, "mber", "vall"), "C1");
  CloseFirmIni(E);
}

TEST_F(FirmFolderTest, DataVersion) {
  E.DataVersion = "";
  ReadDataVersion(E);
  EXPECT_EQ(E.DataVersion, "");
  ASSERT_EQ(WriteDataVersion(), 0);
  EXPECT_EQ(Get("program.ver"), "V2025.01(2025.01.23)\r\n");
  ReadDataVersion(E);
  EXPECT_EQ(E.DataVersion, kDataVersion);
}

// In a folder the program may not write, the old program.ver stays whole and
// the failure comes back. (Run as an unprivileged user: the super-user may
// write anywhere.)
TEST_F(FirmFolderTest, DataVersionInAReadOnlyFolderFailsAndKeepsTheOldFile) {
  Put("program.ver", "V2024.01(2024.12.06)\r\n");
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Permission bits do not bind the super-user, so the child drops to another user first. The
    // group goes before the user, since after setuid it may no longer be changed. Exit code 100
    // means the switch could not be made.
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(100);
    }
    _exit(WriteDataVersion() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Write permission comes back before any assertion can leave the test, as the folder could not
  // be emptied otherwise.
  chmod(dir_.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Get("program.ver"), "V2024.01(2024.12.06)\r\n");
}

}  // namespace
