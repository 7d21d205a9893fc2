// Index pages kept between operations: a change made by another process is
// seen by the very next search or step of this one, and this handle's own
// changes keep what it holds in step with the file.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "btree_check.h"
#include "engine_fixture.h"
#include "platform/cp852.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"

namespace {

class IndexPageCacheTest : public EngineTest {
 protected:
  // Runs `body` in a child process with its own engine and handles; true
  // when it ended with exit code 0.
  static bool InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      StartRecordEngine();
      QuietChildUi();
      _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static void Insert(TIndexFile& x, std::int32_t rec, std::string key) {
    InsertKey(x, rec, key);
    ASSERT_TRUE(OpOk) << key;
  }
};

TEST_F(IndexPageCacheTest, AnotherProcessChangeIsSeenByTheNextSearchAndStep) {
  const std::string path = Path("c.idx");
  TIndexFile x;
  CreateIndexFile(x, path, 4, 1);
  ASSERT_TRUE(OpOk);
  for (const char* k : {"A", "B", "C", "D"}) Insert(x, k[0] - 'A' + 1, k);

  // Walk to "B": the root leaf is now kept in memory.
  std::int32_t rec = 0;
  std::string key = "A";
  FindExactKey(x, rec, key);
  ASSERT_TRUE(OpOk);
  MoveToNextKey(x, rec, key);
  ASSERT_EQ(key, "B");
  ASSERT_GT(x.PageCache.PageCount(), 0u);

  // Another process changes that same leaf (the root stays where it was).
  ASSERT_TRUE(InChild([&] {
    TIndexFile y;
    OpenIndexFile(y, path, 4, 1);
    if (!OpOk) return 2;
    std::int32_t r = 9;
    std::string k = "BB";
    InsertKey(y, r, k);
    if (!OpOk) return 3;
    r = 3;
    k = "C";
    RemoveKey(y, r, k);
    if (!OpOk) return 4;
    CloseIndexFile(y);
    return 0;
  }));

  MoveToNextKey(x, rec, key);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(key, "BB");
  EXPECT_EQ(rec, 9);
  MoveToNextKey(x, rec, key);
  EXPECT_EQ(key, "D");
  key = "C";
  FindExactKey(x, rec, key);
  EXPECT_FALSE(OpOk);

  // And this handle's own change after it is read back by a fresh process.
  Insert(x, 5, "E");
  ASSERT_TRUE(InChild([&] {
    TIndexFile y;
    SetNextOpenMode(OpenModeReadOnly, 0);
    OpenIndexFile(y, path, 4, 1);
    if (!OpOk) return 2;
    std::string all;
    std::int32_t r = 0;
    std::string k;
    for (MoveToNextKey(y, r, k); OpOk; MoveToNextKey(y, r, k)) all += k + ",";
    return all == "A,B,BB,D,E," ? 0 : 5;
  }));
}

TEST_F(IndexPageCacheTest, ManyChangesByTwoProcessesInTurnLeaveOneSoundOrder) {
  const std::string path = Path("t.idx");
  TIndexFile x;
  CreateIndexFile(x, path, 6, 0);
  ASSERT_TRUE(OpOk);
  // Enough keys for a tree of several levels; the parent and a child add and
  // remove keys in turn, each walking the index between turns.
  auto keyOf = [](int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%06d", (i * 7919) % 100000);
    return std::string(b);
  };
  for (int round = 0; round < 4; ++round) {
    for (int i = round * 200; i < round * 200 + 100; ++i) Insert(x, i + 1, keyOf(i));
    ASSERT_TRUE(InChild([&] {
      TIndexFile y;
      OpenIndexFile(y, path, 6, 0);
      if (!OpOk) return 2;
      for (int i = round * 200 + 100; i < round * 200 + 200; ++i) {
        std::int32_t r = i + 1;
        std::string k = keyOf(i);
        InsertKey(y, r, k);
        if (!OpOk) return 3;
      }
      // Every other key of the parent's last batch goes.
      for (int i = round * 200; i < round * 200 + 100; i += 2) {
        std::int32_t r = 0;
        std::string k = keyOf(i);
        RemoveKey(y, r, k);
        if (!OpOk) return 4;
      }
      CloseIndexFile(y);
      return 0;
    }));
    // The parent's walk sees exactly the keys both left, in order.
    std::vector<std::string> expected;
    for (int i = 0; i < round * 200 + 200; ++i) {
      const bool removed = (i % 200) < 100 && (i % 2) == 0;
      if (!removed) expected.push_back(keyOf(i));
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> seen;
    RewindIndex(x);
    std::int32_t r = 0;
    std::string k;
    for (MoveToNextKey(x, r, k); OpOk; MoveToNextKey(x, r, k)) seen.push_back(k);
    ASSERT_EQ(seen, expected) << "round " << round;
  }
}

// An exclusive handle writes its changed pages only at its close (or flush);
// until then the file carries the update mark, so nobody takes it for whole,
// and what the close leaves is a sound tree with every freed page listed.
TEST_F(IndexPageCacheTest, AnExclusiveHandleWritesItsPagesAtCloseIntoASoundTree) {
  const std::string path = Path("x.idx");
  std::vector<std::pair<std::string, std::int32_t>> want;
  {
    TIndexFile x;
    SetNextOpenMode(OpenModeExclusive, 0);
    CreateIndexFile(x, path, 5, 1);
    RestoreNextOpenMode();
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < 3000; ++i) {
      char k[16];
      std::snprintf(k, sizeof k, "%05d", (i * 7919) % 100000);
      Insert(x, i + 1, k);
      want.emplace_back(k, i + 1);
    }
    // Every third key out again: pages merge and go to the free list.
    std::sort(want.begin(), want.end());
    std::vector<std::pair<std::string, std::int32_t>> kept;
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (i % 3 == 1) {
        kept.push_back(want[i]);
        continue;
      }
      std::int32_t r = want[i].second;
      std::string k = want[i].first;
      RemoveKey(x, r, k);
      ASSERT_TRUE(OpOk) << k;
    }
    want.swap(kept);
    const std::string open = ReadBytes(path);
    ASSERT_GE(open.size(), 23u);
    EXPECT_EQ(open.substr(19, 4), std::string("\xA5UPZ", 4)) << "the mark is on disk while pages are held";
    CloseIndexFile(x);
  }
  const std::string bytes = ReadBytes(path);
  const std::size_t pageLen = static_cast<std::size_t>(IndexPageLen(5));
  ASSERT_EQ(bytes.size() % pageLen, 0u);
  EXPECT_EQ(bytes.substr(19, 4), std::string(4, '\0'));
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
  btree_test::CheckTree([&](std::int32_t n) { return raw + static_cast<std::size_t>(n) * pageLen; },
                        static_cast<std::int32_t>(bytes.size() / pageLen), btree_test::I32(raw + 8),
                        btree_test::I32(raw + 0), 5, true, want.begin(), want.end());
}

// A reader keeps its handle (and its pages) while another process holds the
// index exclusively, removes most keys, adds twice as many and closes; shared
// stores may come before and after. The reader's next searches see exactly
// the new index, whatever counter values the changes passed through.
TEST_F(IndexPageCacheTest, AKeptReaderSeesWhatAnExclusiveSessionChanged) {
  struct Case {
    int sharedBefore, sharedAfter;
  };
  const Case cases[] = {{0, 0}, {2, 2}, {1, 3}};
  auto keyOf = [](int i) {
    char b[16];
    std::snprintf(b, sizeof b, "K%07d", (i * 7919) % 1000000);
    return std::string(b);
  };
  auto sharedStores = [&](const std::string& path, int from, int n) {
    return InChild([&] {
      TIndexFile y;
      OpenIndexFile(y, path, 8, 0);
      if (!OpOk) return 2;
      for (int i = from; i < from + n; ++i) {
        std::int32_t r = i + 1;
        std::string k = keyOf(i);
        InsertKey(y, r, k);
        if (!OpOk) return 3;
      }
      CloseIndexFile(y);
      return 0;
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shared stores " << c.sharedBefore << " / " << c.sharedAfter);
    const std::string path = Path("r" + std::to_string(c.sharedBefore) + std::to_string(c.sharedAfter) + ".idx");
    {
      // Made as a rebuild or the opener makes an index: exclusively.
      TIndexFile x;
      SetNextOpenMode(OpenModeExclusive, 0);
      CreateIndexFile(x, path, 8, 0);
      RestoreNextOpenMode();
      ASSERT_TRUE(OpOk);
      for (int i = 0; i < 1500; ++i) Insert(x, i + 1, keyOf(i));
      CloseIndexFile(x);
    }
    ASSERT_TRUE(sharedStores(path, 10000, c.sharedBefore));

    TIndexFile reader;
    SetNextOpenMode(OpenModeReadOnly, 0);
    OpenIndexFile(reader, path, 8, 0);
    RestoreNextOpenMode();
    ASSERT_TRUE(OpOk);
    std::set<std::string> expected;
    for (int i = 0; i < 1500; ++i) expected.insert(keyOf(i));
    for (int i = 10000; i < 10000 + c.sharedBefore; ++i) expected.insert(keyOf(i));
    for (const std::string& k : expected) {  // every page is now kept
      std::int32_t r = 0;
      std::string key = k;
      FindExactKey(reader, r, key);
      ASSERT_TRUE(OpOk) << k;
    }

    ASSERT_TRUE(InChild([&] {
      TIndexFile y;
      SetNextOpenMode(OpenModeExclusive, 0);
      OpenIndexFile(y, path, 8, 0);
      if (!OpOk) return 2;
      for (int i = 0; i < 1000; ++i) {
        std::int32_t r = 0;
        std::string k = keyOf(i);
        RemoveKey(y, r, k);
        if (!OpOk) return 3;
      }
      for (int i = 2000; i < 4000; ++i) {
        std::int32_t r = i + 1;
        std::string k = keyOf(i);
        InsertKey(y, r, k);
        if (!OpOk) return 4;
      }
      CloseIndexFile(y);
      return 0;
    }));
    ASSERT_TRUE(sharedStores(path, 20000, c.sharedAfter));
    for (int i = 0; i < 1000; ++i) expected.erase(keyOf(i));
    for (int i = 2000; i < 4000; ++i) expected.insert(keyOf(i));
    for (int i = 20000; i < 20000 + c.sharedAfter; ++i) expected.insert(keyOf(i));

    int wrong = 0;
    for (int i = 0; i < 1000; ++i) {
      std::int32_t r = 0;
      std::string key = keyOf(i);
      FindExactKey(reader, r, key);
      wrong += OpOk ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "removed keys still found";
    std::vector<std::string> walk;
    RewindIndex(reader);
    std::int32_t r = 0;
    std::string k;
    for (MoveToNextKey(reader, r, k); OpOk; MoveToNextKey(reader, r, k)) walk.push_back(k);
    EXPECT_EQ(walk, std::vector<std::string>(expected.begin(), expected.end()));
    EXPECT_TRUE(messages.empty());
    CloseIndexFile(reader);
  }
}

// While one process holds the index exclusively with changes not yet
// written, a reader that opens beside it is told the file is in use (never
// that it is damaged, never asked to rebuild), and reads the whole index once
// the session has closed.
TEST_F(IndexPageCacheTest, AReaderBesideAnExclusiveSessionIsToldItIsInUseNotDamaged) {
  const std::string path = Path("e.idx");
  TIndexFile x;
  SetNextOpenMode(OpenModeExclusive, 0);
  CreateIndexFile(x, path, 4, 1);
  RestoreNextOpenMode();
  ASSERT_TRUE(OpOk);
  for (int i = 0; i < 300; ++i) Insert(x, i + 1, std::to_string(1000 + i));

  // The child reports what it was shown: 0 in use as expected, else why not.
  auto readBeside = [&](bool expectInUse) {
    return InChild([&] {
      std::vector<std::vector<std::string>> shown;
      EngineUi.ShowMessage = [&](const std::vector<std::string>& lines) { shown.push_back(lines); };
      EngineUi.AskYesNo = [](const std::vector<std::string>&) -> bool { _exit(7); };
      TIndexFile y;
      SetNextOpenMode(OpenModeReadOnly, 0);
      OpenIndexFile(y, path, 4, 1);
      if (!OpOk) return 2;
      std::int32_t r = 0;
      std::string k = "1150";
      FindExactKey(y, r, k);
      if (!expectInUse) return OpOk && r == 151 && shown.empty() ? 0 : 3;
      if (OpOk || y.LastFault != TIndexFault::kInUse) return 4;
      if (shown.size() != 1 || shown[0].size() != 2) return 5;
      if (shown[0][0] != std::string("A file-t foglalják!"_852) || shown[0][1] != "e.idx") return 6;
      k.clear();
      MoveToNextKey(y, r, k);
      return !OpOk && y.LastFault == TIndexFault::kInUse ? 0 : 8;
    });
  };
  EXPECT_TRUE(readBeside(true));
  CloseIndexFile(x);
  EXPECT_TRUE(readBeside(false));
}

// The change counter of an index that is emptied or created again goes on
// from where it stood, however the session that empties it was opened: a
// reader that kept pages under the counter it last saw can never meet that
// value again on a file whose pages are others. Only a new file starts at 0.
TEST_F(IndexPageCacheTest, EmptyingOrCreatingAnIndexAgainMovesItsCounterOn) {
  const std::string path = Path("c.idx");
  auto counterOnDisk = [&] {
    return static_cast<std::uint32_t>(GetLe32(ReadBytes(path), FileHeaderLayout::kChangeCounterOfs));
  };
  {
    TIndexFile x;
    SetNextOpenMode(OpenModeExclusive, 0);
    CreateIndexFile(x, path, 4, 0);
    RestoreNextOpenMode();
    ASSERT_TRUE(OpOk);
    EXPECT_EQ(counterOnDisk(), 0u);
    for (int i = 0; i < 100; ++i) Insert(x, i + 1, std::to_string(1000 + i));
    CloseIndexFile(x);
  }
  struct Case {
    const char* what;
    std::int32_t mode;
    bool empty;  // EmptyIndexFile on an open handle, else CreateIndexFile over the file
  };
  const Case cases[] = {{"emptied exclusively", OpenModeExclusive, true},
                        {"emptied shared", OpenModeShared, true},
                        {"created again exclusively", OpenModeExclusive, false},
                        {"created again shared", OpenModeShared, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A reader's view of the counter, given up before the other process
    // starts (a reader beside it would refuse the emptying).
    std::uint32_t seen = 0;
    {
      TIndexFile reader;
      SetNextOpenMode(OpenModeReadOnly, 0);
      OpenIndexFile(reader, path, 4, 0);
      RestoreNextOpenMode();
      ASSERT_TRUE(OpOk);
      std::int32_t r = 0;
      std::string k = "1050";
      FindExactKey(reader, r, k);
      seen = reader.DataFile.ChangeCounter;
      CloseIndexFile(reader);
    }
    ASSERT_TRUE(InChild([&] {
      TIndexFile y;
      SetNextOpenMode(c.mode, 0);
      if (c.empty) {
        OpenIndexFile(y, path, 4, 0);
        if (!OpOk) return 2;
        EmptyIndexFile(y);
      } else {
        CreateIndexFile(y, path, 4, 0);
      }
      if (!OpOk) return 3;
      // One session's worth of stores: an exclusive one moves the counter once.
      for (int i = 0; i < 50; ++i) {
        std::int32_t r = i + 1;
        std::string k = std::to_string(5000 + i);
        InsertKey(y, r, k);
        if (!OpOk) return 4;
      }
      CloseIndexFile(y);
      return 0;
    }));
    EXPECT_GT(counterOnDisk(), seen);
    EXPECT_GT(counterOnDisk(), seen + 1) << "the emptying itself must count";
  }
}

// Creating or emptying a file another process reads (mode 1) is refused with
// the in-use message naming the file; neither file loses a byte, and a
// handle whose emptying was refused stays open for its next call.
TEST_F(IndexPageCacheTest, CreatingAFileBesideAReaderIsRefusedAndEmptiesNothing) {
  const std::string indexPath = Path("k.idx"), dataPath = Path("k.dat");
  {
    TIndexFile x;
    CreateIndexFile(x, indexPath, 4, 0);
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < 100; ++i) Insert(x, i + 1, std::to_string(1000 + i));
    CloseIndexFile(x);
    TDataFile d;
    CreateDataFile(d, dataPath, 40);
    std::int32_t r = 0;
    std::string rec = LiveRecord(40, 'x');
    StoreNewRecord(d, r, rec.data());
    CloseDataFile(d);
  }
  const std::string indexBefore = ReadBytes(indexPath), dataBefore = ReadBytes(dataPath);
  TIndexFile reader;
  TDataFile dataReader;
  SetNextOpenMode(OpenModeReadOnly, 0);
  OpenIndexFile(reader, indexPath, 4, 0);
  ASSERT_TRUE(OpOk);
  OpenDataFile(dataReader, dataPath, 40);
  ASSERT_TRUE(OpOk);
  RestoreNextOpenMode();

  enum What { kCreateIndex, kEmptyIndex, kCreateData, kEmptyData };
  for (What what : {kCreateIndex, kEmptyIndex, kCreateData, kEmptyData}) {
    SCOPED_TRACE(static_cast<int>(what));
    const bool index = what == kCreateIndex || what == kEmptyIndex;
    EXPECT_TRUE(InChild([&] {
      std::vector<std::vector<std::string>> shown;
      EngineUi.ShowMessage = [&](const std::vector<std::string>& lines) { shown.push_back(lines); };
      TIndexFile y;
      TDataFile d;
      switch (what) {
        case kCreateIndex:
          CreateIndexFile(y, indexPath, 4, 0);
          break;
        case kEmptyIndex:
          SetNextOpenMode(OpenModeExclusive, 0);
          OpenIndexFile(y, indexPath, 4, 0);
          if (!OpOk) return 2;
          EmptyIndexFile(y);
          break;
        case kCreateData:
          CreateDataFile(d, dataPath, 40);
          break;
        case kEmptyData:
          SetNextOpenMode(OpenModeExclusive, 0);
          OpenDataFile(d, dataPath, 40);
          if (!OpOk) return 2;
          EmptyDataFile(d);
          break;
      }
      if (OpOk || LastIoResult != 5) return 3;
      if (shown.size() != 1 || shown[0].size() != 2) return 4;
      if (shown[0][0] != std::string("A file-t foglalják!"_852) || shown[0][1] != (index ? "k.idx" : "k.dat"))
        return 5;
      // A refused emptying leaves the caller's handle open and in use.
      if (what == kEmptyIndex) {
        if (!y.DataFile.IsOpen()) return 6;
        std::int32_t r = 0;
        std::string k = "1042";
        FindExactKey(y, r, k);
        if (!OpOk || r != 43) return 7;
      } else if (what == kEmptyData) {
        if (!d.IsOpen()) return 6;
        std::string rec(40, '\0');
        ReadRecord(d, 1, rec.data());
        if (!RecordLive) return 7;
      }
      return 0;
    }));
    EXPECT_EQ(ReadBytes(indexPath), indexBefore);
    EXPECT_EQ(ReadBytes(dataPath), dataBefore);
  }
  std::int32_t r = 0;
  std::string k = "1042";
  FindExactKey(reader, r, k);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(r, 43);
  CloseIndexFile(reader);
  CloseDataFile(dataReader);
}

// An index left marked by a change that was cut off is damaged, even while
// some other process holds it exclusively without having changed it: only a
// live exclusive session that marked the index itself makes it "in use".
TEST_F(IndexPageCacheTest, AMarkLeftBehindIsDamageBesideAnExclusiveHolderThatDidNotMakeIt) {
  const std::string path = Path("m.idx");
  {
    TIndexFile x;
    CreateIndexFile(x, path, 4, 0);
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < 100; ++i) Insert(x, i + 1, std::to_string(1000 + i));
    CloseIndexFile(x);
  }
  // The mark of a program stopped halfway through a change.
  std::string bytes = ReadBytes(path);
  bytes.replace(FileHeaderLayout::kUpdateMarkOfs, FileHeaderLayout::kUpdateMarkLen,
                reinterpret_cast<const char*>(FileHeaderLayout::kUpdateMark), FileHeaderLayout::kUpdateMarkLen);
  WriteBytes(path, bytes);

  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    StartRecordEngine();
    QuietChildUi();
    TIndexFile y;
    SetNextOpenMode(OpenModeExclusive, 0);
    OpenIndexFile(y, path, 4, 0);
    char c = OpOk ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(done[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  TIndexFile reader;
  SetNextOpenMode(OpenModeReadOnly, 0);
  OpenIndexFile(reader, path, 4, 0);
  RestoreNextOpenMode();
  EXPECT_TRUE(OpOk);
  messages.clear();
  std::int32_t r = 0;
  std::string k = "1042";
  FindExactKey(reader, r, k);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(reader.LastFault, TIndexFault::kDamaged);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0][0], std::string("Az indexállomány sérült!"_852));
  CloseIndexFile(reader);
  c = 'x';
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// The reader of the test below and the other process's session it meets:
// a session that marked the index is told to close, through a pipe, at the
// moment the reader has read the mark and not yet tested the session's lock.
TIndexFile* gMarkReader = nullptr;
int gCloseSession = -1, gSessionClosed = -1;
bool gSessionMarked = false;

void EndSessionBetweenMarkAndLockTest() {
  if (!gSessionMarked) return;
  gSessionMarked = false;
  // The session's close tested the header lock just before this search took
  // it, so its header write comes in under the search: the search lets go
  // of the lock for that write and takes it again.
  TDataFile& f = gMarkReader->DataFile;
  const bool held = HoldsRecordLock(f, 0);
  if (held) DropRecordLock(f, 0);
  char c = 'c';
  if (write(gCloseSession, &c, 1) != 1 || read(gSessionClosed, &c, 1) != 1) return;
  if (held) TakeSearchLock(f);
}

// Exclusive sessions of another process end beside a reader (mode 1) that
// polls the index. A session's close writes the header without its mark
// and then lets go of the lock byte that says it is alive, so the reader may
// read the mark before the close and test the lock after it: the index is
// then neither damaged nor in use. First sessions that end exactly there,
// then sessions that run freely beside the polling reader, a fixed number
// of each: no damage is ever reported, and every session's key is found.
TEST_F(IndexPageCacheTest, ExclusiveSessionsEndingBesideAPollingReaderAreNeverDamage) {
  const std::string path = Path("s.idx");
  {
    TIndexFile x;
    CreateIndexFile(x, path, 4, 0);
    ASSERT_TRUE(OpOk);
    Insert(x, 1, "0000");
    CloseIndexFile(x);
  }
  TIndexFile reader;
  SetNextOpenMode(OpenModeReadOnly, 0);
  OpenIndexFile(reader, path, 4, 0);
  RestoreNextOpenMode();
  ASSERT_TRUE(OpOk);
  // One session: opened exclusively, a key stored (the mark on disk), closed.
  auto session = [&](int key, const std::function<bool()>& beforeClose) {
    TIndexFile y;
    SetNextOpenMode(OpenModeExclusive, 0);
    OpenIndexFile(y, path, 4, 0);
    if (!OpOk) return false;
    std::int32_t rec = key;
    std::string k = std::to_string(key);
    InsertKey(y, rec, k);
    if (!OpOk || !beforeClose()) return false;
    CloseIndexFile(y);
    return true;
  };
  auto findsAll = [&](int from, int to) {
    for (int key = from; key < to; ++key) {
      std::int32_t rec = 0;
      std::string k = std::to_string(key);
      FindExactKey(reader, rec, k);
      if (!OpOk || rec != key) return false;
    }
    return true;
  };

  constexpr int kMet = 20;
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    StartEndlessChild(parent);
    close(toChild[1]);
    close(toParent[0]);
    for (int i = 0; i < kMet; ++i) {
      char c = 0;
      if (read(toChild[0], &c, 1) != 1) _exit(2);
      const bool done = session(1000 + i, [&] {
        c = 'm';
        return write(toParent[1], &c, 1) == 1 && read(toChild[0], &c, 1) == 1;
      });
      c = 'd';
      if (!done || write(toParent[1], &c, 1) != 1) _exit(4);
    }
    _exit(0);
  }
  gMarkReader = &reader;
  gCloseSession = toChild[1];
  gSessionClosed = toParent[0];
  IndexUpdateMarkSeenHook = EndSessionBetweenMarkAndLockTest;
  messages.clear();
  for (int i = 0; i < kMet && !HasFailure(); ++i) {
    char c = 'g';
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'm');
    gSessionMarked = true;
    std::int32_t rec = 0;
    std::string k = std::to_string(1000 + i);
    FindExactKey(reader, rec, k);
    EXPECT_FALSE(gSessionMarked) << "the search never met the mark";
    EXPECT_TRUE(OpOk && rec == 1000 + i) << k;
    EXPECT_TRUE(findsAll(1000, 1001 + i)) << i;
  }
  IndexUpdateMarkSeenHook = nullptr;
  close(toChild[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {toChild[0], toParent[0], toParent[1]}) close(fd);
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0][0]);

  // Sessions one after another in another process, the reader searching and
  // stepping meanwhile; it may be told the index is in use, never that it is
  // damaged. (A search waits behind a session that waits for its turn: here
  // it really pauses, however often.)
  onSleep = [&] {
    sleeps.clear();
    usleep(1000);
  };
  constexpr int kFree = 500;
  const pid_t freeRun = fork();
  ASSERT_GE(freeRun, 0);
  if (freeRun == 0) {
    StartEndlessChild(parent);
    for (int i = 0; i < kFree; ++i)
      if (!session(2000 + i, [] { return true; })) _exit(2);
    _exit(0);
  }
  int damaged = 0;
  for (int round = 0; waitpid(freeRun, &status, WNOHANG) == 0; ++round) {
    std::int32_t rec = 0;
    std::string k = std::to_string(2000 + round % kFree);
    FindExactKey(reader, rec, k);
    damaged += reader.LastFault == TIndexFault::kDamaged;
    MoveToNextKey(reader, rec, k);
    damaged += reader.LastFault == TIndexFault::kDamaged;
  }
  onSleep = nullptr;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(damaged, 0);
  for (const auto& m : messages) EXPECT_NE(m[0], std::string("Az indexállomány sérült!"_852));
  EXPECT_TRUE(findsAll(2000, 2000 + kFree));
  EXPECT_TRUE(findsAll(1000, 1000 + kMet));
  CloseIndexFile(reader);
}

}  // namespace
