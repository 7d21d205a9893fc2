// Index rebuild from a specification, and the clean-up of stale header marks.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "btree_check.h"
#include "engine_fixture.h"
#include "platform/cp852.h"
#include "platform/durable.h"
#include "platform/file_names.h"
#include "recfile/indexfile.h"
#include "recfile/rebuild.h"
#include "recfile/sort.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::string Text(std::string_view s852) { return std::string(s852); }

class RebuildTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SortWorkFolder = dir_;
    ReindexAutoDelete = false;
    RebuildUi = TRebuildUi{};
    RebuildUi.Write = [this](const std::string& t) { screen += t; };
    RebuildUi.NewLine = [this] { screen += '\n'; };
  }
  void TearDown() override {
    RebuildUi = TRebuildUi{};
    SortWorkFolder.clear();
    EngineTest::TearDown();
  }

  // A data file of records of `len` bytes whose keys are `keys` (written at
  // offset 0); the records listed in `deleted` are deleted afterwards.
  void MakeData(const std::string& name, int len, const std::vector<std::string>& keys,
                const std::vector<std::int32_t>& deleted) {
    TDataFile d;
    CreateDataFile(d, Path(name + ".dat"), static_cast<std::int16_t>(len));
    ASSERT_TRUE(OpOk);
    for (const auto& k : keys) {
      std::string r = LiveRecord(static_cast<std::size_t>(len), '.');
      r.replace(0, k.size(), k);
      std::int32_t rec = 0;
      StoreNewRecord(d, rec, r.data());
    }
    for (std::int32_t r : deleted) DeleteRecord(d, r);
    CloseDataFile(d);
  }

  // Every entry of an index in order.
  std::vector<std::pair<std::string, std::int32_t>> Entries(const std::string& name, int keyLength, int dups) {
    TIndexFile x;
    OpenIndexFile(x, Path(name + ".idx"), static_cast<std::int16_t>(keyLength), static_cast<std::int16_t>(dups));
    std::vector<std::pair<std::string, std::int32_t>> v;
    if (!OpOk) return v;
    std::int32_t rec = 0;
    std::string key;
    for (MoveToNextKey(x, rec, key); OpOk; MoveToNextKey(x, rec, key)) v.emplace_back(key, rec);
    CloseIndexFile(x);
    return v;
  }

  bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }

  std::string screen;
};

using Entry = std::pair<std::string, std::int32_t>;

TEST_F(RebuildTest, OneWordPrintsTheUsageAndChangesNothing) {
  RebuildIndexFromSpec(false, "dt");
  EXPECT_EQ(screen, "Datafile Indexfile Rh D Kp Kh [Kp Kh]...\n");
  EXPECT_FALSE(OpOk);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RebuildTest, RepairsTheFreeListAndHeaderAndIndexesLiveRecords) {
  // Five records, 2 and 4 deleted; the header is then spoilt (wrong counts,
  // a stale transaction mark) to show the rebuild takes it from the records.
  MakeData("dt", 2100, {"11111111111", "22222222222", "33333333333", "44444444444", "55555555555"}, {2, 4});
  {
    std::string bytes = ReadBytes(Path("dt.dat"));
    bytes.replace(0, 19, HeaderBytes(-1, 7, 3, 2, 1, 4));
    WriteBytes(Path("dt.dat"), bytes);
  }
  RebuildIndexFromSpec(true, Path("dt") + " " + Path("dt") + " 2100 1 1 11");
  EXPECT_TRUE(OpOk);
  EXPECT_TRUE(messages.empty());
  EXPECT_THAT(Entries("dt", 11, 1),
              ElementsAre(Entry{"11111111111", 1}, Entry{"33333333333", 3}, Entry{"55555555555", 5}));
  const std::string bytes = ReadBytes(Path("dt.dat"));
  EXPECT_EQ(bytes.substr(0, 2100), HeaderBytes(4, 2, 0, 6) + std::string(2100 - 19, '\0'));
  EXPECT_EQ(GetLe32(bytes, 4 * 2100), 2);   // 4 -> 2 -> end
  EXPECT_EQ(GetLe32(bytes, 2 * 2100), -1);
  EXPECT_FALSE(Exists("dt_hiba.txt"));
  EXPECT_THAT(screen, HasSubstr("dt beolvasott"));
  // The repaired free list is used again: the next store takes record 4.
  TDataFile d;
  OpenDataFile(d, Path("dt.dat"), 2100);
  std::string r = LiveRecord(2100, 'x');
  std::int32_t rec = 0;
  StoreNewRecord(d, rec, r.data());
  EXPECT_EQ(rec, 4);
  CloseDataFile(d);
}

// Both counts are shown at their marks, an empty file's 0 included.
TEST_F(RebuildTest, CountsShowAtTheirMarksEvenForAnEmptyFile) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> counts;  // the last text shown at each mark
  } cases[] = {
      {{}, {"     0", "     0"}},
      {{"AAAA", "BBBB", "CCCC"}, {"     3", "     3"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    RebuildUi.MarkCount = [&] { shown.emplace_back("(none)"); };
    RebuildUi.ShowCount = [&](const std::string& t) { shown.back() = t; };
    const std::string name = "kf" + std::to_string(c.keys.size());
    MakeData(name, 50, c.keys, {});
    RebuildIndexFromSpec(false, Path(name) + " " + Path(name) + " 50 0 1 4");
    EXPECT_TRUE(OpOk);
    EXPECT_EQ(shown, c.counts) << c.keys.size();
  }
}

TEST_F(RebuildTest, UniqueIndexListsRefusedKeysAndDeletesTheirRecordsOnRequest) {
  MakeData("fox", 50, {"AAAA", "BBBB", "AAAA", "CCCC", "BBBB"}, {});
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    questions.clear();
    answers = {yes};
    RebuildIndexFromSpec(false, Path("fox") + " " + Path("foxi") + " 50 0 1 4");
    EXPECT_TRUE(OpOk);
    // The higher record number of a key enters first and stays.
    EXPECT_THAT(Entries("foxi", 4, 0), ElementsAre(Entry{"AAAA", 3}, Entry{"BBBB", 5}, Entry{"CCCC", 4}));
    EXPECT_EQ(ReindexErrorListName, Path("foxi") + "_hiba.txt");
    EXPECT_EQ(ReadBytes(Path("foxi_hiba.txt")),
              Path("foxi") + "\r\n0000000001  kulcs:AAAA\r\n0000000002  kulcs:BBBB\r\n");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_THAT(questions[0], ElementsAre(Text("Kimaradt rekordok száma:      2"_852), Text("Töröljem?  I/N"_852)));
    TDataFile d;
    OpenDataFile(d, Path("fox.dat"), 50);
    EXPECT_EQ(CountUsedRecords(d), yes ? 3 : 5);
    CloseDataFile(d);
  }
  // With the refused records gone a rebuild refuses nothing and leaves no list.
  RebuildIndexFromSpec(false, Path("fox") + " " + Path("foxi") + " 50 0 1 4");
  EXPECT_TRUE(OpOk);
  EXPECT_FALSE(Exists("foxi_hiba.txt"));
}

TEST_F(RebuildTest, ManyKeysWithDuplicatesEnterInKeyAndRecordOrder) {
  std::vector<std::string> keys;
  for (int i = 0; i < 1500; ++i) keys.push_back("K" + std::to_string((i * 7919) % 400));
  MakeData("big", 120, keys, {10, 20, 30});
  RebuildIndexFromSpec(false, Path("big") + " " + Path("big") + " 120 1 1 4 6 2");
  EXPECT_TRUE(OpOk);
  std::vector<Entry> want;
  for (int i = 0; i < 1500; ++i) {
    if (i + 1 == 10 || i + 1 == 20 || i + 1 == 30) continue;
    std::string k = keys[static_cast<std::size_t>(i)];
    std::string rec = LiveRecord(120, '.');
    rec.replace(0, k.size(), k);
    want.emplace_back(rec.substr(0, 4) + rec.substr(5, 2), i + 1);
  }
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Entries("big", 6, 1), want);
}

TEST_F(RebuildTest, BadSpecificationsChangeNothingAndSayWhy) {
  MakeData("dt", 100, {"aaaaaaaaaa", "bbbbbbbbbb"}, {2});
  const std::string before = ReadBytes(Path("dt.dat"));
  const std::string d = Path("dt") + " " + Path("dt") + " ";
  struct Case {
    std::string spec;
    std::string reason;
  };
  const Case cases[] = {
      {d + "100 1", "Hiányos leírás"},
      {d + "0 1 1 11", "A rekordhossz"},
      {d + "10001 1 1 11", "A rekordhossz"},
      {d + "x 1 1 11", "A rekordhossz"},
      {d + "100 2 1 11", "jelzője"},
      {d + "100 1 1 11 12", "hossza hiányzik"},
      {d + "100 1 1 1 2 1 3 1 4 1 5 1 6 1", "Legfeljebb 5"},
      {d + "100 1 95 10", "nincs a rekordon belül"},
      {d + "100 1 0 10", "nincs a rekordon belül"},
      {d + "100 1 1 0", "nincs a rekordon belül"},
      {d + "100 1 5 -3", "nincs a rekordon belül"},
      {Path("dt") + " " + Path("dt") + " 3000 1 1 200 201 100", "A kulcs hossza"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    messages.clear();
    RebuildIndexFromSpec(false, c.spec);
    EXPECT_FALSE(OpOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at(0), Text("Hibás indexleírás:"_852));
    EXPECT_EQ(messages[0].at(1), c.spec);
    EXPECT_THAT(EngineTextToUtf8(messages[0].at(2)), HasSubstr(c.reason));  // reasons are readable text
    EXPECT_EQ(ReadBytes(Path("dt.dat")), before);
    EXPECT_FALSE(Exists("dt.idx"));
  }
}

// A structured request takes its names whole: folders with blanks and
// accented letters, which the one-line form splits, are no obstacle, and a
// request that breaks the rules is shown by its text form.
TEST_F(RebuildTest, AStructuredRequestTakesNamesWithBlanksAndAccentsWhole) {
  std::filesystem::create_directories(Path("Bér 2024/Kovács Bt 2"));
  const std::string folder = platform::NameFromUtf8(Path("Bér 2024/Kovács Bt 2"));
  {
    TDataFile d;
    CreateDataFile(d, folder + "/dt.dat", 100);
    ASSERT_TRUE(OpOk);
    for (const char* k : {"bbbbbbbbbb", "aaaaaaaaaa", "cccccccccc"}) {
      std::string r = LiveRecord(100, '.');
      r.replace(0, 10, k);
      std::int32_t rec = 0;
      StoreNewRecord(d, rec, r.data());
    }
    CloseDataFile(d);
  }
  RebuildIndex(false, RebuildRequest(folder + "/dt", folder + "/dt x", 100, true, "1 10"));
  EXPECT_TRUE(OpOk);
  EXPECT_TRUE(messages.empty());
  TIndexFile x;
  OpenIndexFile(x, folder + "/dt x.idx", 10, 1);
  ASSERT_TRUE(OpOk);
  std::vector<Entry> entries;
  std::int32_t rec = 0;
  std::string key;
  for (MoveToNextKey(x, rec, key); OpOk; MoveToNextKey(x, rec, key)) entries.emplace_back(key, rec);
  CloseIndexFile(x);
  EXPECT_THAT(entries, ElementsAre(Entry{"aaaaaaaaaa", 2}, Entry{"bbbbbbbbbb", 1}, Entry{"cccccccccc", 3}));

  RebuildIndex(false, RebuildRequest(folder + "/dt", folder + "/dt", 100, true, "95 10"));
  EXPECT_FALSE(OpOk);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].at(1), folder + "/dt " + folder + "/dt 100 1 95 10");
  EXPECT_THAT(EngineTextToUtf8(messages[0].at(2)), HasSubstr("nincs a rekordon belül"));
  EXPECT_FALSE(std::filesystem::exists(Path("Bér 2024/Kovács Bt 2/dt.idx")));
}

TEST_F(RebuildTest, MissingOrMisshapenDataFileChangesNothing) {
  RebuildIndexFromSpec(false, Path("none") + " " + Path("none") + " 100 1 1 10");
  EXPECT_FALSE(OpOk);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Exists("none.idx"));
  // A file whose size is not a whole number of records of the given length:
  // the header and records are left alone.
  MakeData("dt", 100, {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"}, {2});
  const std::string before = ReadBytes(Path("dt.dat"));
  RebuildIndexFromSpec(false, Path("dt") + " " + Path("dt") + " 120 1 1 10");
  EXPECT_FALSE(OpOk);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0].at(0), HasSubstr(Text("Hibás rekordhossz"_852)));
  EXPECT_EQ(ReadBytes(Path("dt.dat")), before);
  EXPECT_FALSE(Exists("dt.idx"));
}

TEST_F(RebuildTest, StaleMarksAreClearedOnlyInFilesNobodyHolds) {
  const std::string rest(30, 'r');
  WriteBytes(Path("a.dat"), HeaderBytes(-1, 0, 0, 1, 1, 0) + rest);
  WriteBytes(Path("B.DAT"), HeaderBytes(-1, 0, 0, 1, 0, 2) + rest);
  WriteBytes(Path("skip.dat"), HeaderBytes(-1, 0, 0, 1, 1, 1) + rest);
  WriteBytes(Path("lista3F0A.dat"), HeaderBytes(-1, 0, 0, 1, 1, 1) + rest);
  WriteBytes(Path("held.dat"), HeaderBytes(-1, 0, 0, 1, 1, 0) + rest);
  WriteBytes(Path("other.idx"), HeaderBytes(-1, 0, 0, 1, 1, 0) + rest);
  // Another process's open stands for a running transaction.
  TDataFile held;
  OpenDataFile(held, Path("held.dat"), 49);
  ASSERT_TRUE(OpOk);

  ClearStaleHeaderFlags(Path("*.dat"), "3f0a", "SKIP.DAT;X.DAT");
  EXPECT_EQ(ReadBytes(Path("a.dat")), HeaderBytes(-1, 0, 0, 1) + rest);
  EXPECT_EQ(ReadBytes(Path("B.DAT")), HeaderBytes(-1, 0, 0, 1) + rest);
  // Skipped by the list and by the part, whatever the letter case.
  EXPECT_EQ(ReadBytes(Path("skip.dat")), HeaderBytes(-1, 0, 0, 1, 1, 1) + rest);
  EXPECT_EQ(ReadBytes(Path("lista3F0A.dat")), HeaderBytes(-1, 0, 0, 1, 1, 1) + rest);
  EXPECT_EQ(ReadBytes(Path("held.dat")).substr(0, 19), HeaderBytes(-1, 0, 0, 1, 1, 0));
  EXPECT_EQ(ReadBytes(Path("other.idx")), HeaderBytes(-1, 0, 0, 1, 1, 0) + rest);
  EXPECT_THAT(screen, HasSubstr(". a.dat" + Text(" Tranzakció!"_852) + "\n"));
  EXPECT_THAT(screen, HasSubstr(". B.DAT Lock!\n"));
  EXPECT_THAT(screen, HasSubstr(". held.dat" + Text(" használatban, kihagyva"_852)));
  CloseDataFile(held);
}

}  // namespace

namespace {

// Checks every tree invariant of an index file's bytes, and that
// its entries are `want` in order.
void CheckIndexFile(const std::string& bytes, int keyLength, bool duplicates, const std::vector<Entry>& want) {
  const std::size_t pageLen = static_cast<std::size_t>(IndexPageLen(keyLength));
  ASSERT_EQ(bytes.size() % pageLen, 0u);
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
  btree_test::CheckTree([&](std::int32_t n) { return raw + static_cast<std::size_t>(n) * pageLen; },
                        static_cast<std::int32_t>(bytes.size() / pageLen), btree_test::I32(raw + 8),
                        btree_test::I32(raw + 0), keyLength, duplicates, want.begin(), want.end());
}

}  // namespace

// The rebuild sorts in memory with its own budget, or pages to its work file
// when the keys do not fit; either way the index it builds at once holds every
// tree invariant and takes later insertions and removals as any other.
TEST_F(RebuildTest, LargeRebuildsBuildSoundTreesThatTakeLaterChanges) {
  struct Case {
    int n, distinct, dups;
    std::size_t budget;
    bool workFile;
  };
  for (const Case c : {Case{3000, 1 << 30, 0, RebuildSortBudget, false}, Case{3000, 1 << 30, 0, 65536, true},
                       Case{2500, 37, 1, RebuildSortBudget, false}, Case{700, 1, 1, 65536, true},
                       Case{33, 1 << 30, 0, RebuildSortBudget, false}}) {
    SCOPED_TRACE(testing::Message() << c.n << " keys, dups " << c.dups << ", budget " << c.budget);
    std::vector<std::string> keys;
    for (int i = 0; i < c.n; ++i) {
      char k[16];
      std::snprintf(k, sizeof k, "%06d", static_cast<int>((i * 7919LL) % std::min(c.distinct, 1000000)));
      keys.push_back(k);
    }
    MakeData("lg", 40, keys, {5, 6});
    const std::size_t saved = RebuildSortBudget;
    RebuildSortBudget = c.budget;
    RebuildIndexFromSpec(false, Path("lg") + " " + Path("lg") + " 40 " + std::to_string(c.dups) + " 1 6");
    RebuildSortBudget = saved;
    ASSERT_TRUE(OpOk);
    EXPECT_EQ(SortWorkFileUsed, c.workFile);

    // A unique index keeps the highest-numbered record of a key.
    std::map<std::string, std::vector<std::int32_t>> byKey;
    for (int i = 0; i < c.n; ++i)
      if (i + 1 != 5 && i + 1 != 6) byKey[keys[static_cast<std::size_t>(i)]].push_back(i + 1);
    std::vector<Entry> want;
    for (auto& [k, recs] : byKey) {
      if (c.dups)
        for (std::int32_t r : recs) want.emplace_back(k, r);
      else
        want.emplace_back(k, recs.back());
    }
    CheckIndexFile(ReadBytes(Path("lg.idx")), 6, c.dups != 0, want);

    // Every third entry out, as many new ones in.
    TIndexFile x;
    OpenIndexFile(x, Path("lg.idx"), 6, static_cast<std::int16_t>(c.dups));
    ASSERT_TRUE(OpOk);
    std::vector<Entry> after;
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (i % 3 != 0) {
        after.push_back(want[i]);
        continue;
      }
      std::int32_t r = want[i].second;
      std::string k = want[i].first;
      RemoveKey(x, r, k);
      ASSERT_TRUE(OpOk) << k;
    }
    for (int i = 0; i < c.n / 3; ++i) {
      char k[16];
      std::snprintf(k, sizeof k, "x%05d", i);
      std::int32_t r = 100000 + i;
      std::string key = k;
      InsertKey(x, r, key);
      ASSERT_TRUE(OpOk) << k;
      after.emplace_back(k, r);
    }
    CloseIndexFile(x);
    std::sort(after.begin(), after.end());
    CheckIndexFile(ReadBytes(Path("lg.idx")), 6, c.dups != 0, after);
    std::filesystem::remove(Path("lg.dat"));
    std::filesystem::remove(Path("lg.idx"));
    std::filesystem::remove(Path("lg_hiba.txt"));
  }
}

namespace {

// The data file whose free list the rebuild repaired is on disk first, then
// the rebuilt index, before it takes the old one's name, and the folder
// entry after.
TEST_F(RebuildTest, TheDataAndTheNewIndexAreSyncedBeforeTheRenameAndTheFolderAfter) {
  MakeData("dt", 2100, {"11111111111", "22222222222", "33333333333"}, {});
  // A header the repair must change: a stale shared-lock count.
  std::string bytes = ReadBytes(Path("dt.dat"));
  bytes[FileHeaderLayout::kSharedLockCountOfs] = 1;
  WriteBytes(Path("dt.dat"), bytes);
  std::vector<std::pair<platform::DurableStep, std::string>> steps;
  platform::DurableStepHook = [&](platform::DurableStep s, const std::string& p) { steps.emplace_back(s, p); };
  RebuildIndexFromSpec(true, Path("dt") + " " + Path("dt") + " 2100 1 1 11");
  ASSERT_TRUE(OpOk);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0], std::make_pair(platform::DurableStep::kSyncFile, Path("dt.dat")));
  EXPECT_EQ(steps[1].first, platform::DurableStep::kSyncFile);
  EXPECT_EQ(std::filesystem::path(steps[1].second).parent_path(), std::filesystem::path(dir_));
  EXPECT_NE(steps[1].second, Path("dt.idx"));
  EXPECT_NE(steps[1].second, Path("dt.dat"));
  EXPECT_EQ(steps[2], std::make_pair(platform::DurableStep::kRename, Path("dt.idx")));
  EXPECT_EQ(steps[3], std::make_pair(platform::DurableStep::kSyncFolder, dir_));
  EXPECT_EQ(Entries("dt", 11, 1).size(), 3u);
  EXPECT_EQ(ReadBytes(Path("dt.dat"))[FileHeaderLayout::kSharedLockCountOfs], 0);
  // Rebuilt again, the data file is sound: nothing of it is written or synced.
  const std::string sound = ReadBytes(Path("dt.dat"));
  steps.clear();
  RebuildIndexFromSpec(true, Path("dt") + " " + Path("dt") + " 2100 1 1 11");
  platform::DurableStepHook = nullptr;
  ASSERT_TRUE(OpOk);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].first, platform::DurableStep::kSyncFile);
  EXPECT_NE(steps[0].second, Path("dt.dat"));
  EXPECT_EQ(ReadBytes(Path("dt.dat")), sound);
  EXPECT_EQ(Entries("dt", 11, 1).size(), 3u);
}

}  // namespace
