#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "../screen/screen_fixture.h"
#include "browse/filebrowser.h"
#include "browse/listbrowse.h"
#include "browse_fixture.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "screen/window.h"

namespace {

std::string S(std::string_view v) { return std::string(v); }

using DirListTest = BrowseTempDir;

std::vector<std::string> Names(const TDirList& list) {
  std::vector<std::string> names;
  for (std::int16_t i = 1; i <= list.Table.Count; ++i) names.push_back(LoadDirEntry(list.Table.Item(i)).Name);
  return names;
}

// Folders first, in order; files after; shown names re-cased, real names kept.
TEST_F(DirListTest, FoldersFirstRealNamesKept) {
  std::filesystem::create_directories(Path("list/Zeta"));
  std::filesystem::create_directories(Path("list/Árvíztűrő"));
  std::string longName = std::string(70, 'L') + ".Txt";
  Write("list/" + longName, "x");
  Write("list/Bér.DAT", "12345");
  Write("list/a.txt", "1");
  Write("list/b.zip", "1");
  std::filesystem::current_path(Path("list"));
  TDirList list;
  double total = BuildDirList(list, false, "", "", 63);
  EXPECT_EQ(total, 5 + 1 + 1 + 1);
  std::vector<std::string> expected = {"..", S("ÁRVÍZTŰRŐ"_852), "ZETA", "a.txt", "b.zip",
                                       S("bér.dat"_852), std::string(60, 'l')};
  EXPECT_EQ(Names(list), expected);
  TDirEntryRec bér = LoadDirEntry(list.Table.Item(6));
  EXPECT_EQ(RealNameOf(list, bér), "Bér.DAT");
  EXPECT_EQ(RealNameOf(list, LoadDirEntry(list.Table.Item(7))), longName);
  EXPECT_EQ(bér.Attr, kAttrArchive);
  ReleaseDirList(list);

  // Masks choose files only; hideParent drops "..".
  BuildDirList(list, true, "", ".dat;.zip", 63);
  EXPECT_EQ(Names(list), (std::vector<std::string>{S("ÁRVÍZTŰRŐ"_852), "ZETA", "b.zip", S("bér.dat"_852)}));
  ReleaseDirList(list);
  // A filter other than 63: files only when their attributes equal it.
  BuildDirList(list, false, "", "", 16);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"..", S("ÁRVÍZTŰRŐ"_852), "ZETA"}));
  ReleaseDirList(list);
  // In the root the drives entry stands first.
  std::filesystem::current_path("/");
  BuildDirList(list, false, "$$$$$$$$$$$$$$$$$$$$$$$$", "", 63);
  ASSERT_GE(list.Table.Count, 1);
  EXPECT_EQ(LoadDirEntry(list.Table.Item(1)).Name, ":EGYSÉGEK"_852);
  EXPECT_EQ(LoadDirEntry(list.Table.Item(1)).Kind, TDirKind::kDrives);
  ReleaseDirList(list);
}

// The browser on the screen, in a temporary folder, its messages collected.
class FileBrowserTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    char templ[] = "/tmp/browse_fb_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    platform::ClearDriveMap();
    NoticeHook = [this](std::string_view t) { notices_.emplace_back(t); };
  }
  void TearDown() override {
    NoticeHook = nullptr;
    platform::ClearDriveMap();
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(dir_);
    ScreenTest::TearDown();
  }
  std::string dir_;
  std::filesystem::path oldCwd_;
  std::vector<std::string> notices_;
};

// A drive letter alone starts on the drive list; a drive that is not mapped
// is reported and the drive list shown all the same.
TEST_F(FileBrowserTest, DriveLetterStartsOnTheDriveList) {
  std::filesystem::create_directories(dir_ + "/d");
  std::ofstream(dir_ + "/d/f.txt") << "x";
  platform::MapDrive('D', dir_ + "/d");
  const std::string down(1, static_cast<char>(kc::Down));
  for (const char* start : {"D:", "z:"}) {
    notices_.clear();
    // Enter on the first entry (drive D:), Down past [..], Enter on f.txt.
    SetTypeAhead("\r" + down + "\r\x1b\x1b\x1b");
    std::string path = start;
    EXPECT_TRUE(ChooseFile(path, false, 63, "", "", 15, 5, 65, 20)) << start;
    EXPECT_EQ(path, dir_ + "/d/f.txt") << start;
    EXPECT_EQ(std::filesystem::current_path(), dir_);
  }
  EXPECT_EQ(notices_, (std::vector<std::string>{S("Érvénytelen egység!"_852)}));
}

// F10 picks a folder by its real name: the masks are matched against the
// name on disk, not the shown (upper-cased) one.
TEST_F(FileBrowserTest, F10MatchesTheRealName) {
  std::filesystem::create_directories(dir_ + "/árvíz");
  const std::string down(1, static_cast<char>(kc::Down));
  SetTypeAhead(down + std::string(1, static_cast<char>(kc::F10)) + "\x1b\x1b");
  std::string result;
  FileBrowser(result, "", false, 16, "árvíz"_852, "", 15, 5, 65, 20);
  EXPECT_EQ(result, platform::NameFromUtf8(dir_ + "/árvíz"));
}

// A name code page 852 cannot show comes back in its 852 form, which the file
// layer takes back to the real file; a start path ending in a separator lists
// that folder.
TEST_F(FileBrowserTest, UnshowableNamesLeadBackToTheRealFileAndAFolderPathListsTheFolder) {
  std::filesystem::create_directories(dir_ + "/jp");
  std::ofstream(dir_ + "/jp/\u65e5\u672c.txt") << "x";
  std::ofstream(dir_ + "/jp/b.txt") << "x";
  const std::string down(1, static_cast<char>(kc::Down));
  // Started on "jp/": [..], then the two files; Down to the first file.
  SetTypeAhead(down + "\r");
  std::string path = "jp/";
  ASSERT_TRUE(ChooseFile(path, false, 63, "", "", 15, 5, 65, 20));
  EXPECT_EQ(path, platform::NameFromUtf8(dir_) + "/jp/??.txt");
  std::string real;
  ASSERT_EQ(platform::ResolveSystemName(path, real), 0);
  EXPECT_EQ(real, dir_ + "/jp/\u65e5\u672c.txt");
  // A name equal but for case wins over one equal in its 852 form only.
  std::ofstream(dir_ + "/jp/a\u65e5.txt") << "x";
  ASSERT_EQ(platform::ResolveSystemName("jp/A?.TXT", real), 0);
  EXPECT_EQ(real, "jp/a\u65e5.txt");
  std::ofstream(dir_ + "/jp/a?.txt") << "x";
  ASSERT_EQ(platform::ResolveSystemName("jp/A?.txt", real), 0);
  EXPECT_EQ(real, "jp/a?.txt");
}

TEST(DirRows, RowsAndTitles) {
  TDirEntryRec folder{"SUB", 16, TDirKind::kEntry, 0};
  TDirEntryRec file{"a.txt", 32, TDirKind::kEntry, 0};
  EXPECT_EQ(FormatDirRow(folder, 1), "[SUB]" + std::string(15, ' '));
  EXPECT_EQ(FormatDirRow(file, 3), "txt" + std::string(15, ' '));
  EXPECT_EQ(DirTitle("/short", 15, 65), "/short");
  std::string t = DirTitle("/" + std::string(60, 'x') + "/end", 15, 65);
  EXPECT_EQ(t.size(), 43u);
  EXPECT_EQ(t[0], 27);
  EXPECT_EQ(t.substr(39), "/end");
  EXPECT_EQ(DirTitle("/a", 10, 16), "");
}

// File mode over a record file and an index: key bounds, and record-number
// order without an index.
class DataFileBrowseTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    char templ[] = "/tmp/browse_file_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    SetStationFromName("TESTPC");
    StartRecordEngine();
    SetWindow(11, 6, 40, 10);
    CreateDataFile(data_, dir_ + "/keys.dat", kRecLen);
    ASSERT_TRUE(OpOk);
    CreateIndexFile(index_, dir_ + "/keys.idx", 4, 0);
    ASSERT_TRUE(OpOk);
    for (const char* k : {"AC02", "AA01", "AB02", "AB01", "AD01", "AC01"}) {
      char rec[kRecLen] = {};
      rec[4] = 1;
      std::memcpy(rec + 5, k, 4);
      std::int32_t recNo = 0;
      StoreNewRecord(data_, recNo, rec);
      std::string key = k;
      InsertKey(index_, recNo, key);
      ASSERT_TRUE(OpOk);
    }
  }
  void TearDown() override {
    CloseIndexFile(index_);
    CloseDataFile(data_);
    StopRecordEngine();
    std::filesystem::remove_all(dir_);
    ScreenTest::TearDown();
  }
  std::string Browse(TIndexFile* index, std::string_view low, std::string_view high, const std::string& keys) {
    SetTypeAhead(keys);
    char key = 0;
    TRowFormatter fmt = [](int, int&, void* buf, std::int32_t) {
      return std::string(static_cast<const char*>(buf) + 5, 4);
    };
    BrowseDataFile(data_, index, low, high, 0, column_, row_, current_, currentKey_, buffer_, "",
                   MakeKeySet({13, 27}), key, GetFrameChars(1), nullptr, fmt, nullptr);
    return std::string(buffer_ + 5, 4);
  }
  static constexpr int kRecLen = 24;
  std::string dir_;
  TDataFile data_;
  TIndexFile index_;
  int column_ = 1, row_ = 1;
  std::int32_t current_ = 0;
  std::string currentKey_;
  char buffer_[kRecLen] = {};
};

TEST_F(DataFileBrowseTest, IndexOrderWithinKeyBounds) {
  EXPECT_EQ(Browse(&index_, "", "", "\r"), "AA01");
  EXPECT_EQ(Browse(&index_, "", "", std::string(1, static_cast<char>(kc::End)) + "\r"), "AD01");
  current_ = 0;
  EXPECT_EQ(Browse(&index_, "AB", "AC", "\r"), "AB01");
  EXPECT_EQ(Browse(&index_, "AB", "AC", std::string(1, static_cast<char>(kc::End)) + "\r"), "AC02");
  EXPECT_EQ(currentKey_, "AC02");
  current_ = 0;
  EXPECT_EQ(Browse(&index_, "AB", "AC", std::string(1, static_cast<char>(kc::Down)) + "\r"), "AB02");
  EXPECT_EQ(row_, 2);
  EXPECT_EQ(Browse(&index_, "AB", "AC", std::string(1, static_cast<char>(kc::Home)) + "\r"), "AB01");
}

TEST_F(DataFileBrowseTest, RecordNumberOrderWithoutIndexSkipsDeletedRecords) {
  DeleteRecord(data_, 2);
  current_ = 0;
  EXPECT_EQ(Browse(nullptr, "", "", std::string(1, static_cast<char>(kc::Down)) + "\r"), "AB02");
  EXPECT_EQ(current_, 3);
  EXPECT_EQ(Browse(nullptr, "", "", std::string(1, static_cast<char>(kc::End)) + "\r"), "AC01");
  // A false OpOk left by the caller's last operation hides nothing.
  current_ = 0;
  OpOk = false;
  EXPECT_EQ(Browse(nullptr, "", "", std::string(1, static_cast<char>(kc::Down)) + "\r"), "AB02");
  EXPECT_EQ(current_, 3);
  current_ = 4;
  row_ = 1;
  OpOk = false;
  EXPECT_EQ(Browse(nullptr, "", "", "\r"), "AB01");  // the start record too
}

}  // namespace
