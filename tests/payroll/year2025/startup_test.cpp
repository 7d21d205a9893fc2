/*
 * Checks what the 2025 rules set up and tear down around a run, and two helpers that pass files
 * on: one to outside programs, one as a key list. The start-up tests put the shared engine state E
 * into a known or dirty condition, call InitYear2025Rules, look at the result and finish with
 * DoneYear2025Rules. A forked child plays the second process, with two pipes keeping its steps and
 * the parent's in order. The converter tests put shell scripts in place of the real programs and
 * read back the arguments these recorded.
 */
#include "payroll/year2025/startup.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/private_temp.h"
#include "payroll/year2025/tempfolder.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

using namespace Year2025;
namespace fs = std::filesystem;

namespace {

using StartupTest = FirmFolderTest;

TEST_F(StartupTest, StartUpSetsTheEditionAndShutDownFreesTheLists) {
  Put("program.ver", "V2025.01(2025.01.14)\r\n");
  // Filled with junk beforehand, so the empty text and the failed schedule lookups below prove
  // that the start-up clears both areas and do not pass merely because E was fresh.
  E.FirmData.Fill('x');
  E.WorkSchedules[3].Fill('1');
  InitYear2025Rules(E);
  EXPECT_EQ(E.DataVersion, "V2025.01(2025.01.14)");
  EXPECT_EQ(E.ProductTitle, "Marvok");
  EXPECT_EQ(E.ListFileName, "berlst" + StationTag + ".txt");
  EXPECT_EQ(E.FirmData.Text({0, E.FirmData.size()}), "");
  EXPECT_EQ(E.WorkingDaysCount, 252);
  TPayItemRec item;
  TWorkScheduleRec schedule;
  for (const char* code : {"000", "100", "800", "999"}) EXPECT_FALSE(GetPayItem(E, code, std::span<unsigned char>(item.data(), item.size()))) << code;
  for (char d = '0'; d <= '9'; ++d) EXPECT_FALSE(GetWorkSchedule(E, std::string(1, d), schedule)) << d;
  // An assertion that ends the test, since the next lines go through PayItemList.
  ASSERT_TRUE(E.PayItemList && E.FlatRateListA && E.FlatRateListB);
  EXPECT_EQ(E.PayItemList->Count(), 0);
  EXPECT_EQ(E.PayItemListMode, 0);

  DoneYear2025Rules(E);
  EXPECT_FALSE(E.PayItemList || E.FlatRateListA || E.FlatRateListB);
}

TEST_F(StartupTest, NoProgramVerKeepsTheDataVersion) {
  E.DataVersion = "";
  InitYear2025Rules(E);
  EXPECT_EQ(E.DataVersion, "");
  // An empty text sorts before any other, so a comparison by text ranks a missing version below
  // the 2024 one.
  EXPECT_LT(E.DataVersion, "V2024.01(2024.10.04)");
  DoneYear2025Rules(E);
}

// The shut-down empties this process's temporary folder only: files with an
// extension go, sub-folders and names without one stay, and a second
// process's folder and the per-user folder around them are not touched.
TEST_F(StartupTest, ShutDownCleansOnlyThisProcessTemporaryFolder) {
  const std::string beside = platform::TempDir() + "/beside.txt";
  // std::ofstream creates no folders, so the directory must exist before the file is written.
  fs::create_directories(platform::TempDir());
  std::ofstream(beside) << "x";

  // toParent carries the child's folder name and tells that its list.pdf exists; toChild holds the
  // child back until the parent has finished its shut-down.
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {  // the other process: its list stays until it ends itself
    // Asked for after the fork, so that the folder belongs to the child; the parent later expects
    // its own to differ.
    std::string other = platform::PrivateTempDir();
    std::ofstream(other + "/list.pdf") << "x";
    (void)!write(toParent[1], other.c_str(), other.size());
    char c;
    (void)!read(toChild[0], &c, 1);
    // _exit skips the exit handlers and the test framework state inherited from the parent; the
    // exit code alone carries the answer, 0 if list.pdf outlived the parent's shut-down.
    _exit(fs::exists(other + "/list.pdf") ? 0 : 1);
  }
  char buf[4096];
  ssize_t n = read(toParent[0], buf, sizeof buf);
  ASSERT_GT(n, 0);
  // The child sends no terminating zero, so the length comes from read.
  const std::string other(buf, n);

  InitYear2025Rules(E);
  const std::string mine = platform::NameToUtf8(TempFolder());
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine.back(), '/');
  EXPECT_NE(mine, other + "/");
  std::ofstream(mine + "berlst.txt") << "x";
  std::ofstream(mine + "noext") << "x";
  // The dot in the name shows that a folder is kept for being a folder, not for lacking an
  // extension.
  fs::create_directory(mine + "sub.d");
  DoneYear2025Rules(E);
  EXPECT_FALSE(fs::exists(mine + "berlst.txt"));
  EXPECT_TRUE(fs::exists(mine + "noext"));
  EXPECT_TRUE(fs::exists(mine + "sub.d"));
  EXPECT_TRUE(fs::exists(other + "/list.pdf"));
  EXPECT_TRUE(fs::exists(beside));

  (void)!write(toChild[1], "x", 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fs::remove_all(other);
  fs::remove(beside);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

// A stub converter and zip in the program folder record their arguments,
// one per line.
class TextToPdfTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    // The converter stub also creates its second argument as the PDF, because without that file
    // TextToPdfAndZip never reaches the zip.
    Stub("texttopdf", "printf '%s\\n' \"$@\" > \"" + Path("pdf.args") + "\"\nprintf pdf > \"$2\"");
    Stub("zip", "printf '%s\\n' \"$@\" > \"" + Path("zip.args") + "\"");
  }
  void Stub(const std::string& name, const std::string& body) {
    Put("prog/" + name, "#!/bin/sh\n" + body + "\n");
    chmod(Path("prog/" + name).c_str(), 0755);
  }
};

TEST_F(TextToPdfTest, EveryNameArrivesAsOneArgument) {
  // A shell would split these names at blanks and semicolons and run the touch; the file y checked
  // at the end would then exist.
  const std::string text = "a b\"c;$(x).txt", pdf = "l \"2\"; $(touch y).pdf";
  Put(text, "text");
  TextToPdfAndZip(text, pdf, "out $(x).zip", "cím \"-o\" x"_852);
  EXPECT_EQ(Get("pdf.args"), text + "\n" + pdf + "\n-kcím \"-o\" x\n");
  EXPECT_EQ(Get("zip.args"), "out $(x).zip\n-qj\n" + pdf + "\n");
  EXPECT_FALSE(Exists(pdf));  // packed, then deleted
  EXPECT_FALSE(Exists("y"));
}

TEST_F(TextToPdfTest, EmptyExtraPassesTwoArgumentsAndNoPdfSkipsTheZip) {
  // Replaces the stub from SetUp with one that writes no PDF, as a failed conversion would.
  Stub("texttopdf", "printf '%s\\n' \"$@\" > \"" + Path("pdf.args") + "\"");
  TextToPdfAndZip("list.txt", "list.pdf", "list.zip", "");
  EXPECT_EQ(Get("pdf.args"), "list.txt\nlist.pdf\n");
  EXPECT_FALSE(Exists("zip.args"));
}

TEST_F(StartupTest, KeyFileLists) {
  NewKeyFileList(E);
  AddKeyFileEntry(E, "A  ", "x ", "c:\\lists\\one.pdf  ");
  // Joins the line of "A" despite the case: only the file name is added after a comma, and "y" is
  // dropped.
  AddKeyFileEntry(E, "a", "y", "two.pdf");
  // A leading asterisk keeps the equals signs; in the next line, without one, the sign becomes a
  // semicolon.
  AddKeyFileLine(E, "*k=v=w  ");
  AddKeyFileLine(E, "név=érték"_852);
  AddKeyFileEntry(E, "B", "z", "dir/three.pdf");
  ASSERT_EQ(SaveKeyFileList(E, "keys.txt", "FIRST"), 0);
  EXPECT_FALSE(E.KeyFileList);
  // The ANSI line keeps its letters in code page 1250.
  EXPECT_EQ(Get("keys.txt"),
            "FIRST\r\nA;x;one.pdf,two.pdf\r\n*k=v=w\r\nn\xE9v;\xE9rt\xE9k\r\nB;z;three.pdf\r\n");
  // A file that cannot be written is reported and the list freed.
  NewKeyFileList(E);
  AddKeyFileLine(E, "x");
  EXPECT_NE(SaveKeyFileList(E, "nofolder/keys.txt", "F"), 0);
  EXPECT_FALSE(E.KeyFileList);
}

}  // namespace
