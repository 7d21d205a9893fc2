#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "../screen/screen_fixture.h"
#include "browse/filebrowser.h"
#include "browse/listbrowse.h"
#include "browse_fixture.h"
#include "core/codepage.h"
#include "core/pathutil.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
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

// One sort puts the list in order: folders first, each next name not smaller
// over the whole names.
TEST_F(DirListTest, OneSortPutsTheListInOrder) {
  std::filesystem::create_directories(Path("sort"));
  const char* names[] = {"ab",   "abc",    "Ab",    "ABD",   "\u00e1b", "\u00c1bc", "a",     "b10",
                         "b9",   "cs",     "csa",   "c",     "d\u00f6", "do",       "zs",    "z",
                         "_x",   "~y",     "1",     "10",    "\u0151",  "\u00f6",  "o",     "\u00f3"};
  for (const char* n : names) Write(std::string("sort/") + n + ".txt", "x");
  for (const char* n : {"Zeta", "alfa", "\u00c9va", "eva"}) std::filesystem::create_directories(Path("sort/") + n);
  std::filesystem::current_path(Path("sort"));
  TDirList list;
  BuildDirList(list, false, "", "", 63);
  ASSERT_EQ(list.Table.Count, 1 + 4 + static_cast<int>(std::size(names)));
  for (std::int16_t i = 2; i <= list.Table.Count; ++i) {
    const TDirEntryRec a = LoadDirEntry(list.Table.Item(i - 1)), b = LoadDirEntry(list.Table.Item(i));
    const bool folderA = (static_cast<std::uint32_t>(a.Attr) & kAttrFolder) != 0;
    const bool folderB = (static_cast<std::uint32_t>(b.Attr) & kAttrFolder) != 0;
    EXPECT_TRUE(folderA || !folderB) << a.Name << " before " << b.Name;
    if (folderA != folderB) continue;
    EXPECT_LE(CompareAnsiOrder(a.Name, b.Name), 0) << a.Name << " before " << b.Name;
  }
  ReleaseDirList(list);
}

// The list's order is a strict weak order over names that differ in
// accents, case and length (a sort needs one): never both ways, and both
// "before" and "neither before the other" carry over to a third name.
TEST(DirOrder, AStrictWeakOrderOverAccentedNames) {
  TDirList list;
  InitDirList(list, 10);
  std::vector<std::string> names;
  const std::vector<std::string> letters = {"a", S("á"_852), "A", S("Á"_852), "b", "o",
                                            S("ö"_852), S("ő"_852), S("ó"_852)};
  for (const std::string& x : letters) {
    names.push_back(x);
    for (const std::string& y : letters) names.push_back(x + y);
  }
  const std::vector<std::string> three = {"a", S("á"_852), "b"};
  for (const std::string& x : three)
    for (const std::string& y : three)
      for (const std::string& z : three) names.push_back(x + y + z);
  std::vector<TDirEntryRec> entries;
  for (const std::string& n : names)
    entries.push_back(MakeDirEntry(list, n, Cp852ToUtf8(n), kAttrArchive, TDirKind::kEntry));
  const std::size_t n = entries.size();
  std::vector<std::vector<char>> before(n, std::vector<char>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) before[i][j] = DirEntryBefore(list, entries[i], entries[j]);
  auto equal = [&](std::size_t i, std::size_t j) { return !before[i][j] && !before[j][i]; };
  auto name = [&](std::size_t i) { return Cp852ToUtf8(names[i]); };
  int faults = 0;  // the first few are reported
  auto fault = [&](const std::string& what) {
    if (++faults <= 5) ADD_FAILURE() << what;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (before[i][i]) fault(name(i) + " before itself");
    for (std::size_t j = 0; j < n; ++j) {
      if (before[i][j] && before[j][i]) fault(name(i) + " and " + name(j) + " both ways");
      for (std::size_t k = 0; k < n; ++k) {
        if (before[i][j] && before[j][k] && !before[i][k])
          fault(name(i) + " < " + name(j) + " < " + name(k) + " but not the first before the last");
        if (equal(i, j) && equal(j, k) && !equal(i, k))
          fault(name(i) + " ~ " + name(j) + " ~ " + name(k) + " but not the first ~ the last");
      }
    }
  }
  // The three names that made a cycle: the first level decides over the
  // whole names, a name that begins the other first.
  const TDirEntryRec ab = MakeDirEntry(list, "ab", "ab", kAttrArchive, TDirKind::kEntry);
  const TDirEntryRec a1 = MakeDirEntry(list, "á"_852, "á", kAttrArchive, TDirKind::kEntry);
  const TDirEntryRec aa = MakeDirEntry(list, "áa"_852, "áa", kAttrArchive, TDirKind::kEntry);
  EXPECT_TRUE(DirEntryBefore(list, a1, aa));
  EXPECT_TRUE(DirEntryBefore(list, aa, ab));
  EXPECT_TRUE(DirEntryBefore(list, a1, ab));
  ReleaseDirList(list);
}

// A listing that takes more than a moment shows the wait box while it runs.
TEST_F(DirListTest, ASlowListingShowsTheWaitBox) {
  Write("w/a.txt", "x");
  std::filesystem::current_path(Path("w"));
  const TEngineUi kept = EngineUi;
  const std::int64_t keptMs = DirListWaitBoxMs;
  std::vector<std::string> shown;
  EngineUi.ShowWaitBox = [&shown](const TEngineBox& box) {
    for (const TEngineBoxLine& l : box.Lines) shown.push_back(l.Text);
  };
  EngineUi.HideWaitBox = [&shown] { shown.push_back("hidden"); };
  TDirList list;
  BuildDirList(list, false, "", "", 63);  // a moment is enough: no box
  ReleaseDirList(list);
  EXPECT_TRUE(shown.empty());
  DirListWaitBoxMs = 0;
  BuildDirList(list, false, "", "", 63);
  ReleaseDirList(list);
  DirListWaitBoxMs = keptMs;
  EngineUi = kept;
  EXPECT_EQ(shown, (std::vector<std::string>{S("A mappa olvasása folyik"_852), S("Várjon!"_852), "hidden"}));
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

// Names code page 852 cannot write are listed with '?' in place of what it
// lacks; a caller that takes 852 text is refused their choice with a message
// (their 852 form names another file or none), FileBrowserPath hands back the
// real file. A start path ending in a separator lists that folder.
TEST_F(FileBrowserTest, NamesWithout852FormAreRefusedTo852CallersAndRealForPathCallers) {
  std::filesystem::create_directories(dir_ + "/jp");
  const std::string euro = "\u20acuro.txt", japanese = "\u65e5\u672c\u8a9e.txt", bytes = "bad\xff\xfename.txt";
  for (const std::string& name : {euro, japanese, bytes, std::string("\u00e1rv\u00edz.txt")})
    std::ofstream(dir_ + "/jp/" + name) << "x";
  std::ofstream(dir_ + "/jp/?uro.txt") << "a file of the name shown for the other";
  // Where each entry stands in the list (1: [..]).
  auto position = [this](const std::string& real) {
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_ + "/jp");
    TDirList list;
    BuildDirList(list, false, "", "", 63);
    int at = 0;
    for (std::int16_t i = 1; i <= list.Table.Count; ++i)
      if (RealNameOf(list, LoadDirEntry(list.Table.Item(i))) == real) at = i;
    ReleaseDirList(list);
    std::filesystem::current_path(cwd);
    return at;
  };
  const std::string down(1, static_cast<char>(kc::Down));
  auto keysTo = [&](const std::string& real) {
    const int at = position(real);
    EXPECT_GT(at, 1) << real;
    std::string keys;
    for (int i = 1; i < at; ++i) keys += down;
    return keys + "\r";
  };
  struct Case {
    std::string real, shown;
  } cases[] = {{euro, "?uro.txt"}, {japanese, "???.txt"}, {bytes, "bad??name.txt"}};
  for (const Case& c : cases) {
    notices_.clear();
    SetTypeAhead(keysTo(c.real) + "\x1b");
    std::string path = "jp/";
    EXPECT_FALSE(ChooseFile(path, false, 63, "", "", 15, 5, 65, 20)) << c.shown;
    EXPECT_EQ(path, "jp/");
    EXPECT_EQ(notices_,
              (std::vector<std::string>{S("A név olyan jelet tartalmaz, amelyet a program nem tud kezelni:\n"_852) +
                                        c.shown}));
    SetTypeAhead(keysTo(c.real));
    std::string real;
    FileBrowserPath(real, "jp/", false, 63, "", "", 15, 5, 65, 20);
    EXPECT_EQ(real, dir_ + "/jp/" + c.real);
    EXPECT_TRUE(std::filesystem::exists(real)) << c.shown;
  }
  // A name the code page writes comes back in 852 to an 852 caller.
  SetTypeAhead(keysTo("\u00e1rv\u00edz.txt"));
  std::string path = "jp/";
  ASSERT_TRUE(ChooseFile(path, false, 63, "", "", 15, 5, 65, 20));
  EXPECT_EQ(path, platform::NameFromUtf8(dir_) + "/jp/" + S("árvíz.txt"_852));
}

// The file layer's lookup takes a name in its 852 form back to the real
// file, a name equal but for case first.
TEST_F(FileBrowserTest, The852FormOfANameLeadsBackToTheRealFile) {
  std::filesystem::create_directories(dir_ + "/jp");
  std::ofstream(dir_ + "/jp/\u65e5\u672c.txt") << "x";
  std::string real;
  ASSERT_EQ(platform::ResolveSystemName("jp/??.txt", real), 0);
  EXPECT_EQ(real, "jp/\u65e5\u672c.txt");
  std::ofstream(dir_ + "/jp/a\u65e5.txt") << "x";
  ASSERT_EQ(platform::ResolveSystemName("jp/A?.TXT", real), 0);
  EXPECT_EQ(real, "jp/a\u65e5.txt");
  std::ofstream(dir_ + "/jp/a?.txt") << "x";
  ASSERT_EQ(platform::ResolveSystemName("jp/A?.txt", real), 0);
  EXPECT_EQ(real, "jp/a?.txt");
}

// A folder of more entries than a list holds: the list is filled in order as
// far as it reaches, the browser says how many entries it left out, and a
// start name anywhere -- the last listed, one left out, one that does not
// exist -- highlights it or nothing, safely.
TEST_F(FileBrowserTest, AFolderPastTheListsSizeIsListedAsFarAsItReachesAndSaysSo) {
  constexpr int kFiles = 32800;
  std::filesystem::create_directories(dir_ + "/big");
  char name[32];
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "/big/f%05d.txt", i);
    const int fd = ::open((dir_ + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  // [..] and f00000.txt .. f32765.txt fill the list.
  const std::int32_t leftOut = kFiles + 1 - kMaxTableCapacity;
  std::filesystem::current_path(dir_ + "/big");
  TDirList list;
  std::int32_t counted = -1;
  BuildDirList(list, false, "", "", 63, nullptr, &counted);
  std::filesystem::current_path(dir_);
  EXPECT_EQ(counted, leftOut);
  ASSERT_EQ(list.Table.Count, kMaxTableCapacity);
  EXPECT_EQ(RealNameOf(list, LoadDirEntry(list.Table.Item(kMaxTableCapacity))), "f32765.txt");
  ReleaseDirList(list);

  const std::string notice =
      S("A mappában több bejegyzés van, mint amennyit a lista meg tud jeleníteni:\n"_852) +
      platform::NameFromUtf8(dir_) + "/big\n" + std::to_string(leftOut) + S(" bejegyzés nem fért a listába."_852);
  struct Case {
    std::string start, keys, want;
  } cases[] = {
      {"big/f32765.txt", "\r", dir_ + "/big/f32765.txt"},
      {"big/f32799.txt", "\x1b", ""},
      {"big/nincs.txt", "\x1b", ""},
  };
  for (const Case& c : cases) {
    notices_.clear();
    SetTypeAhead(c.keys);
    std::string real;
    FileBrowserPath(real, c.start, false, 63, "", "", 15, 5, 65, 20);
    EXPECT_EQ(real, c.want) << c.start;
    EXPECT_EQ(notices_, std::vector<std::string>{notice}) << c.start;
  }
}

// A folder this user may enter but not read: entering it says it cannot be
// listed, with the system's reason, and the browser stays where it was, on
// that folder. Run as an unprivileged user (root reads every folder).
TEST_F(FileBrowserTest, AFolderThatCannotBeReadSaysSoWithTheSystemsReason) {
  std::filesystem::create_directories(dir_ + "/locked");
  std::ofstream(dir_ + "/locked/secret.txt") << "x";
  ASSERT_EQ(chmod((dir_ + "/locked").c_str(), 0111), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "no unprivileged user to run as";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    if (nobody != nullptr && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(3);
    std::string report;
    int err = 0;
    TDirList list;
    if (chdir((dir_ + "/locked").c_str()) != 0) _exit(4);
    BuildDirList(list, false, "", "", 63, &err);
    report += "error " + std::to_string(err) + ", entries " + std::to_string(list.Table.Count) + "\n";
    ReleaseDirList(list);
    if (chdir(dir_.c_str()) != 0) _exit(4);
    // [..], [LOCKED]: Down, Enter on it twice (back on it after the first), Esc.
    const std::string down(1, static_cast<char>(kc::Down));
    SetTypeAhead(down + "\r\r\x1b");
    std::string real;
    FileBrowserPath(real, "", false, 63, "", "", 15, 5, 65, 20);
    for (const std::string& n : notices_) report += n + "|";
    if (write(out[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(5);
    _exit(0);
  }
  close(out[1]);
  struct Unlock {
    std::string path;
    ~Unlock() { chmod(path.c_str(), 0755); }
  } unlock{dir_ + "/locked"};
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string notice = S("A mappa tartalma nem listázható:\n"_852) + platform::NameFromUtf8(dir_) +
                             "/locked\n" + std::strerror(EACCES) + "|";
  EXPECT_EQ(report, "error " + std::to_string(EACCES) + ", entries 1\n" + notice + notice);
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
