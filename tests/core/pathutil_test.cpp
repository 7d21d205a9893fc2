/*
 * Runs the path and drive helpers against real files, since their results depend on letter case,
 * symbolic links and drive mappings. The pure string helpers are checked from tables; the other
 * tests share a fixture that makes a fresh temporary folder current and starts with an empty drive
 * map. A test maps letters onto sub-folders of it before using paths such as "C:\A". The current
 * folder, the drive map and PATH belong to the whole process, so each test relies on them being
 * put back afterwards.
 */
#include "core/pathutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder that is also the current folder during the test.
class PathUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char templ[] = "/tmp/pathutil_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    old_ = fs::current_path();
    fs::current_path(dir_);
    platform::ClearDriveMap();
  }
  void TearDown() override {
    platform::ClearDriveMap();
    // The process leaves the temporary folder before it is deleted. Passing an error_code keeps a
    // failed removal from throwing.
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The result is absolute, so it stays valid whatever the current folder is.
  std::string P(const std::string& rel) const { return dir_ + "/" + rel; }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call looks at it. The parent folder must already exist.
  void Put(const std::string& rel, const std::string& bytes = "x") { std::ofstream(P(rel)) << bytes; }
  // Lists one level only, with folders, links and dot names included. Sorting is needed because
  // directory_iterator gives no fixed order.
  std::vector<std::string> Names(const std::string& rel = "") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(rel.empty() ? dir_ : P(rel))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
  fs::path old_;
};

}  // namespace

// A mask is anchored at the start of the name, and "dt*" needs something after the prefix:
// "dt.dat" matches, "dt" does not. A wholly empty mask list accepts any name, while an empty item
// inside a list accepts just the empty name.
TEST(MaskMatch, Cases) {
  struct Case { std::string name, masks; bool match; } cases[] = {
      {"ABC.TXT", "abc.txt", true}, {"abc.txt", "$bc.*", true},   {"abc", "abc*", false},
      {"anything", "", true},       {"x.dat", ".tmp;x.dat", true}, {"dt.dat", "dt*", true},
      {"dt", "dt*", false},         {".dat", ".*", true},          {".", ".*", false},
      {"", ".*", false},            {"kod.dat", "kod*", true},     {"jarkod.dat", "kod*", false},
      {"a?c", "abc", false},        {"x", "a;;b", false},          {"", "a;;b", true},  // empty mask matches ""
      {std::string("ÁB"_852), std::string("áb"_852), false},  // only a-z fold
  };
  for (const Case& c : cases) EXPECT_EQ(MaskMatch(c.name, c.masks), c.match) << c.name << " / " << c.masks;
}

// The text is cut at the last separator of either kind, so a trailing one is merely dropped:
// "C:\A\" gives "C:\A". Without a separator the parent is empty.
TEST(ParentDir, Cases) {
  struct Case { const char* path; const char* parent; } cases[] = {
      {"C:\\A\\B", "C:\\A"}, {"C:\\A\\", "C:\\A"}, {"C:\\", "C:"}, {"ABC", ""},
      {"a/b/c.txt", "a/b"},  {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParentDir(c.path), c.parent) << c.path;
}

TEST_F(PathUtilTest, DeleteByMasksOnePassFilesWithExtensionOnly) {
  for (const char* n : {"a.txt", "readme", ".hidden.txt", "kod.dat", "KOD.IDX", "jarkod.dat", "kod.txt", "x."})
    Put(n);
  fs::create_directory(P("sub.dir"));
  fs::create_directory(P("outside"));
  Put("outside/keep.dat", "k");
  fs::create_symlink(P("outside/keep.dat"), P("link.dat"));

  // Name and extension must both match: kod.dat and KOD.IDX go, kod.txt fails on the extension and
  // jarkod.dat on the name.
  EXPECT_TRUE(DeleteByMasks("kod*", ".dat;.idx"));
  EXPECT_EQ(Names(), (std::vector<std::string>{".hidden.txt", "a.txt", "jarkod.dat", "kod.txt", "link.dat",
                                               "outside", "readme", "sub.dir", "x."}));
  // The old entry shows that the call empties the list even when nothing fails.
  std::vector<std::string> failed{"stale"};
  EXPECT_TRUE(DeleteByMasks("*", ".*", &failed));
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{".hidden.txt", "link.dat", "outside", "readme", "sub.dir", "x."}));
  EXPECT_EQ(Names("outside"), std::vector<std::string>{"keep.dat"});  // the link's target stays
}

TEST_F(PathUtilTest, DeleteAndCopySingleFiles) {
  Put("Mber.par", "data");
  EXPECT_TRUE(CopyFileOver("mber.PAR", "copy.par"));
  // Both names are looked up regardless of case, so this writes into copy.par. A case-sensitive
  // lookup would leave a second file, COPY.PAR.
  EXPECT_TRUE(CopyFileOver("MBER.par", "COPY.PAR"));  // over the existing copy
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mber.par", "copy.par"}));
  EXPECT_TRUE(DeleteOneFile("MBER.PAR"));
  EXPECT_FALSE(DeleteOneFile("mber.par"));
  EXPECT_FALSE(CopyFileOver("none", "x"));
  EXPECT_FALSE(DeleteOneFile("Z:\\x"));  // unmapped drive
}

TEST_F(PathUtilTest, ForceDirsBuildsTheChainAndKeepsTheRoot) {
  platform::MapDrive('C', P("c"));
  fs::create_directory(P("c"));
  // The last component counts as a file name: A and B are created, C.TXT is not.
  EXPECT_TRUE(ForceDirs("C:\\A\\B\\C.TXT"));
  EXPECT_TRUE(fs::is_directory(P("c/A/B")));
  EXPECT_FALSE(fs::exists(P("c/A/B/C.TXT")));
  EXPECT_TRUE(ForceDirs("x\\y.txt"));  // relative: in the current folder
  EXPECT_TRUE(fs::is_directory(P("x")));
  EXPECT_TRUE(ForceDirs(dir_ + "/abs/deep/f.txt"));  // absolute: from the root, not below "."
  EXPECT_TRUE(fs::is_directory(P("abs/deep")));
  // dir_ without its leading slash, placed below dir_, is where the chain would land if the
  // absolute path were taken as relative.
  EXPECT_FALSE(fs::exists(P(dir_.substr(1))));
  EXPECT_TRUE(ForceDirs("C:\\a\\b\\other.txt"));  // existing folders in another case
  EXPECT_EQ(Names("c"), std::vector<std::string>{"A"});

  Put("c/file.txt");
  EXPECT_FALSE(ForceDirs("C:\\file.txt\\sub\\x.res"));
  EXPECT_FALSE(ForceDirs("Z:\\a\\b.txt"));
}

TEST_F(PathUtilTest, ForceFileDirStopsWhenNothingCanBeCreated) {
  platform::MapDrive('c', P("c"));
  fs::create_directory(P("c"));
  EXPECT_TRUE(ForceFileDir("C:\\Params\\Sub\\prog.res"));
  EXPECT_TRUE(fs::is_directory(P("c/Params/Sub")));
  // Nothing has to be created above a file in the drive root or the current folder, and that
  // counts as success.
  EXPECT_TRUE(ForceFileDir("C:\\prog.res"));
  EXPECT_TRUE(ForceFileDir("prog.res"));
  EXPECT_TRUE(ForceFileDir(dir_ + "/r1/r2/f"));
  EXPECT_TRUE(fs::is_directory(P("r1/r2")));

  // A file stands where a folder must be created, the drive is not mapped,
  // the folder's drive root is missing: each ends at once with false.
  Put("c/file.txt");
  EXPECT_FALSE(ForceFileDir("C:\\file.txt\\a\\b\\x.res"));
  EXPECT_FALSE(ForceFileDir("Q:\\a\\x.res"));
  platform::MapDrive('D', P("nincs/d"));
  EXPECT_FALSE(ForceFileDir("D:\\a\\x.res"));
  // The missing folder behind D: must not be created as a side effect of the failed call.
  EXPECT_FALSE(fs::exists(P("nincs")));
}

TEST_F(PathUtilTest, FindInTreeNeverFollowsLinks) {
  fs::create_directories(P("t/a/b"));
  fs::create_directories(P("t/.git"));
  Put("t/.git/target.txt");
  Put("t/a/b/target.txt");
  fs::create_symlink(P("t"), P("t/a/loop"));  // a loop when followed

  std::string found = "stale";
  FindInTree(found, "TARGET.TXT", P("t/"));
  // The result ends in the name as it was asked for, not as it is spelled on disk, and the slash
  // ending the start folder is not doubled.
  EXPECT_EQ(found, P("t/a/b/TARGET.TXT"));
  FindInTree(found, "none", P("t"));
  // A miss clears the previous result, so callers can test for an empty string.
  EXPECT_EQ(found, "");
  Put("t/target.txt");
  FindInTree(found, "target.txt", "t");  // the folder before its sub-folders
  // A start folder that contains no slash is joined with a backslash.
  EXPECT_EQ(found, "t\\target.txt");
  FindInTree(found, "b", P("t"));  // any kind of entry
  EXPECT_EQ(found, P("t/a/b"));
}

TEST_F(PathUtilTest, WipeFloppyOnlyOnARemovableMedium) {
  fs::create_directories(P("floppy/sub/deeper"));
  fs::create_directory(P("outside"));
  Put("floppy/a.txt");
  Put("floppy/sub/deeper/b.txt");
  Put("outside/keep.txt", "k");

  EXPECT_FALSE(WipeFloppy('c'));
  EXPECT_FALSE(WipeFloppy('a'));  // not mapped
  platform::MapDrive('A', P("floppy"), /*removable=*/false);
  EXPECT_FALSE(WipeFloppy('a'));  // not a removable medium
  // The refused calls must not have deleted anything.
  EXPECT_EQ(Names("floppy"), (std::vector<std::string>{"a.txt", "sub"}));

  // Mapping the letter again replaces its earlier entry, so the same folder now counts as
  // removable.
  platform::MapDrive('A', P("floppy"), /*removable=*/true);
  EXPECT_TRUE(WipeFloppy('a'));
  EXPECT_TRUE(Names("floppy").empty());

  fs::create_directory(P("floppy/d"));
  // Following this link during the wipe would delete keep.txt outside the drive.
  fs::create_directory_symlink(P("outside"), P("floppy/d/link"));
  EXPECT_FALSE(WipeFloppy('A'));  // the link stays, so does its folder
  EXPECT_EQ(Names("outside"), std::vector<std::string>{"keep.txt"});
}

TEST_F(PathUtilTest, DrivesAndFolders) {
  fs::create_directories(P("c/Work"));
  fs::create_directories(P("d"));
  EXPECT_FALSE(DriveExists('c'));
  EXPECT_FALSE(DriveReady('c'));
  // '0' is the answer while the current folder lies on no mapped drive.
  EXPECT_EQ(CurrentDriveLetter(), '0');
  platform::MapDrive('C', P("c"));
  platform::MapDrive('D', P("d"));
  // E is mapped to a folder that does not exist: the drive exists, yet it is neither ready nor has
  // free space.
  platform::MapDrive('E', P("nincs"));
  EXPECT_TRUE(DriveExists('c'));
  EXPECT_TRUE(DriveExists('E'));
  EXPECT_TRUE(DriveReady('c'));
  EXPECT_FALSE(DriveReady('e'));
  EXPECT_TRUE(DriveHasFreeSpace('C'));
  EXPECT_TRUE(DriveHasCapacity('C'));
  EXPECT_FALSE(DriveHasFreeSpace('E'));

  std::string before = platform::CurrentFolderPath();
  EXPECT_TRUE(FolderReachable("c:\\work"));
  EXPECT_FALSE(FolderReachable("c:\\work\\nincs"));
  EXPECT_FALSE(FolderReachable("F:\\"));
  EXPECT_EQ(platform::CurrentFolderPath(), before);  // nothing moved

  ASSERT_TRUE(platform::ChangeFolder("C:\\WORK") == 0);
  EXPECT_EQ(CurrentDriveLetter(), 'C');
  EXPECT_TRUE(SelectDrive('c'));  // stays in its folder
  // canonical resolves links in the expected path, so the comparison also holds where the
  // temporary folder is reached through one.
  EXPECT_EQ(platform::CurrentFolderPath(), fs::canonical(P("c/Work")).string());
  EXPECT_TRUE(SelectDrive('d'));
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  EXPECT_FALSE(SelectDrive('e'));
  EXPECT_FALSE(SelectDrive('q'));
}

TEST_F(PathUtilTest, DesktopOpener) {
  fs::create_directory(P("bin"));
  Put("bin/xdg-open", "#!/bin/sh\nexit 0\n");
  chmod(P("bin/xdg-open").c_str(), 0755);
  Put("doc.pdf");
  // The value is copied because setenv may invalidate the pointer getenv returned.
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", P("bin").c_str(), 1);
  EXPECT_EQ(FindAssociatedProgram("DOC.PDF"), P("bin/xdg-open"));
  EXPECT_EQ(FindAssociatedProgram("none.pdf"), "");
  // The stub opener would exit with 0, so false here comes from the missing document.
  EXPECT_FALSE(ShellOpen("none.pdf", ""));
  // This holds a relative entry and, after the colon, an empty one, which conventionally means the
  // current folder.
  setenv("PATH", "relative:", 1);  // the current folder is never searched
  EXPECT_EQ(FindAssociatedProgram("doc.pdf"), "");
  setenv("PATH", oldPath.c_str(), 1);
}
