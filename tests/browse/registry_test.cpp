/*
 * Checks a registry kept in a text file, and the setup path and help allow-list routines built on
 * it. The tests reach the file both through the registry calls and directly, which pins down its
 * format and shows when nothing was written. A key has to be opened before its values are read or
 * written, and only an open that asks for creation makes a missing key. The file holds UTF-8,
 * while the setup path routines take and return code page 852.
 */
#include "platform/registry.h"

#include <sys/wait.h>

#include "browse/setuppath.h"
#include "browse_fixture.h"
#include "platform/cp852.h"

namespace {

using RegistryTest = BrowseTempDir;

TEST_F(RegistryTest, KeysAndValuesIgnoreLetterCaseAndSurviveARoundTrip) {
  EXPECT_EQ(platform::RegistryFilePath(), Path("config/mrv/registry"));
  platform::Registry reg;
  EXPECT_FALSE(reg.OpenKey("\\Software\\Marvok\\2024\\", false));
  EXPECT_FALSE(Exists("config/mrv/registry"));  // a read creates nothing
  ASSERT_TRUE(reg.OpenKey("\\Software\\Marvok\\2024\\", true));
  // The semicolon must stay as it is, but the backslash and the line break need escapes, since
  // each value takes one line in the file.
  reg.WriteString("SetupPath", "/opt/a;/b\\c\nd");
  platform::Registry other;
  // The same key spelled without outer separators, with forward and doubled slashes and in other
  // letter case.
  ASSERT_TRUE(other.OpenKey("software/MARVOK//2024", false));
  EXPECT_EQ(other.ReadString("setuppath"), "/opt/a;/b\\c\nd");
  EXPECT_EQ(other.ReadString("Other"), std::nullopt);
  // The local-machine root is another tree.
  platform::Registry machine(platform::RegistryRoot::kLocalMachine);
  EXPECT_FALSE(machine.OpenKey("\\Software\\Marvok\\2024", false));
  // In the file '=' ends the name, so a name containing it could not be read back.
  EXPECT_THROW(reg.WriteString("bad=name", "x"), platform::RegistryError);
  EXPECT_NE(Read("config/mrv/registry").find("[HKEY_CURRENT_USER\\Software\\Marvok\\2024]\n"
                                             "SetupPath=/opt/a;/b\\\\c\\nd\n"),
            std::string::npos);
}

// A damaged file is reported and never rewritten.
TEST_F(RegistryTest, DamagedFileIsReportedAndLeftAlone) {
  const std::string damaged = "[HKEY_CURRENT_USER\\Software\\X]\nSetupPath=/a\nthis line is broken\n";
  Write("config/mrv/registry", damaged);
  platform::Registry reg;
  try {
    reg.OpenKey("\\Software\\X", true);
    FAIL() << "no error";
  } catch (const platform::RegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("(3. sor)"), std::string::npos) << e.what();
  }
  // The setup path routines turn the exception into "" or false, so an empty result does not tell
  // a damaged file from a missing key.
  EXPECT_EQ(ReadSetupPath("X"), "");
  EXPECT_FALSE(AddSetupPath("X", "/b"));
  EXPECT_EQ(Read("config/mrv/registry"), damaged);
  // In order: a value outside any key, an empty key name, an unknown escape, a hex escape one
  // digit short and an empty value name.
  for (const char* bad : {"name=value before a key\n", "[]\n", "[k]\nv=bad\\q\n", "[k]\nv=\\x4\n", "[k]\n=v\n"})
    EXPECT_THROW(platform::ParseRegistry(bad), platform::RegistryError) << bad;
}

TEST_F(RegistryTest, SetupPathGrowsOnceForEachFolder) {
  EXPECT_EQ(ReadSetupPath("Marvok\\2024"), "");
  EXPECT_TRUE(AddSetupPath("Marvok\\2024", "/srv/mrv24"));  // missing key: created
  EXPECT_EQ(ReadSetupPath("\\Marvok\\2024"), "/srv/mrv24");
  EXPECT_TRUE(AddSetupPath("Marvok\\2024", "/srv/mrv24"));  // already there
  EXPECT_TRUE(AddSetupPath("Marvok\\2024", "/srv/Árvíztűrő"_852));
  EXPECT_TRUE(AddSetupPath("Marvok\\2024", "/SRV/mrv24"));  // case counts
  EXPECT_EQ(ReadSetupPath("Marvok\\2024"), "/srv/mrv24;/srv/Árvíztűrő;/SRV/mrv24"_852);
  EXPECT_NE(Read("config/mrv/registry").find("SetupPath=/srv/mrv24;/srv/Árvíztűrő;/SRV/mrv24\n"),
            std::string::npos);  // stored as UTF-8
  EXPECT_EQ(ReadSetupPath("Marvok\\2025"), "");
  // A folder stored by another program with a character code page 852 lacks
  // is kept as it was when a folder is added.
  {
    platform::Registry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Marvok\\2026", true));
    // Converting the whole list to 852 and back would turn this character into '?', so the new
    // folder has to be joined to the stored UTF-8 text.
    reg.WriteString("SetupPath", "/srv/\xE2\x82\xAC");  // the euro sign
  }
  EXPECT_TRUE(AddSetupPath("Marvok\\2026", "/srv/b"));
  platform::Registry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Marvok\\2026", false));
  EXPECT_EQ(reg.ReadString("SetupPath"), "/srv/\xE2\x82\xAC;/srv/b");
}

// Two programs adding folders at the same moment: each change is made under
// the registry's lock on a fresh read, so no folder is lost.
TEST_F(RegistryTest, TwoProgramsAddingFoldersAtOnceKeepBoth) {
  constexpr int kEach = 30;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      bool ok = true;
      // The call stands left of &&, so the remaining folders are still added after one failure.
      for (int i = 0; i < kEach; ++i)
        ok = AddSetupPath("Marvok\\2025", "/p" + std::to_string(c) + "/" + std::to_string(i)) && ok;
      // Ends the child without returning into the test framework or running the exit handlers
      // inherited from the parent.
      _exit(ok ? 0 : 1);
    }
  }
  // Both children must have finished before the list is read.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string list = ReadSetupPath("Marvok\\2025");
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kEach; ++i)
      EXPECT_TRUE(IsInList("/p" + std::to_string(c) + "/" + std::to_string(i), list)) << c << "/" << i;
}

TEST(IsInList, ExactFieldsOnly) {
  EXPECT_FALSE(IsInList("a", ""));
  EXPECT_TRUE(IsInList("/a", "/b;/a"));
  EXPECT_FALSE(IsInList("/A", "/b;/a"));
  EXPECT_FALSE(IsInList("/a/", "/b;/a"));
  // The closing semicolon leaves an empty last field, which matches the empty text.
  EXPECT_TRUE(IsInList("", "x;"));
}

TEST_F(RegistryTest, HelpAllowListAndProductName) {
  // A drive-letter folder is accepted without anything being written.
  EXPECT_TRUE(AllowHelpFromFolder("C:\\MRV"));
  EXPECT_FALSE(Exists("config/mrv/registry"));
  EXPECT_TRUE(AllowHelpFromFolder("/srv/help"));
  EXPECT_TRUE(AllowHelpFromFolder("/srv/help"));
  EXPECT_TRUE(AllowHelpFromFolder("/opt/other"));
  platform::Registry m(platform::RegistryRoot::kLocalMachine);
  ASSERT_TRUE(m.OpenKey("\\SOFTWARE\\Microsoft\\HTMLHelp\\1.x\\ItssRestrictions", false));
  EXPECT_EQ(m.ReadString("UrlAllowList"), "/opt/other;/srv/help;file://;");
  EXPECT_EQ(ReadWindowsProductName(), "");
}

}  // namespace
