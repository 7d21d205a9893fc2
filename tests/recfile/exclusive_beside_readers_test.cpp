// An exclusive session (mode 2) beside readers (mode 1) of the same files:
// a search that began before the session's first change ends before the
// session writes anything, and the session's close waits for readers as a
// writer waits for the header, never stopping the program.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/cp852.h"
#include "platform/filelock.h"
#include "recfile/engine_faults.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"

namespace {

constexpr std::int16_t kKeyLen = 4;
constexpr std::int16_t kDataLen = 40;

std::string KeyOf(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "%04d", i);
  return b;
}

class ExclusiveBesideReadersTest : public EngineTest {
 protected:
  // An index of the keys 0000 .. n-1, key i pointing to record i + 1.
  void MakeIndex(const std::string& path, int n) {
    TIndexFile x;
    CreateIndexFile(x, path, kKeyLen, 0);
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < n; ++i) {
      std::int32_t rec = i + 1;
      std::string k = KeyOf(i);
      InsertKey(x, rec, k);
      ASSERT_TRUE(OpOk) << k;
    }
    CloseIndexFile(x);
  }

  static void OpenIndexIn(TIndexFile& x, const std::string& path, std::int32_t mode) {
    TNextOpenModeScope scope(mode, 0);
    OpenIndexFile(x, path, kKeyLen, 0);
  }

  static std::int32_t Find(TIndexFile& x, int i) {
    std::int32_t rec = 0;
    std::string k = KeyOf(i);
    FindExactKey(x, rec, k);
    return OpOk ? rec : 0;
  }

  int Waited() const {
    int total = 0;
    for (int ms : sleeps) total += ms;
    return total;
  }

  static bool MarkOnDisk(const std::string& bytes) {
    return bytes.compare(FileHeaderLayout::kUpdateMarkOfs, FileHeaderLayout::kUpdateMarkLen,
                         reinterpret_cast<const char*>(FileHeaderLayout::kUpdateMark),
                         FileHeaderLayout::kUpdateMarkLen) == 0;
  }
};

// A reader's search has read the header and the root when another process
// opens the index exclusively, removes 999 of its 1,000 keys and closes. The
// search is held at its first page below the root (another open holds that
// page's lock byte, which a reader waits out) until the session is either
// done or waiting. The session waits: nothing of the file has changed while
// the search runs, the search finds its key with no message, and afterwards
// the session finishes and the reader sees the index as the session left it.
TEST_F(ExclusiveBesideReadersTest, ASearchBetweenRootAndLeafEndsBeforeAnExclusiveSessionWritesAnything) {
  const std::string path = Path("fz.idx");
  MakeIndex(path, 1000);
  TIndexFile reader;
  OpenIndexIn(reader, path, OpenModeReadOnly);
  ASSERT_TRUE(OpOk);
  const std::string before = ReadBytes(path);
  const std::int32_t root = GetLe32(before, FileHeaderLayout::kIndexRootOfs);
  const std::int32_t slots = GetLe32(before, FileHeaderLayout::kStoredSlotsOfs);
  ASSERT_GT(slots, 3);
  int pause = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(pause, 0);
  for (std::int32_t p = 1; p < slots; ++p) {
    if (p == root) continue;
    ASSERT_EQ(platform::TryLockByte(pause, std::int64_t{p + 1} * IndexPageLen(kKeyLen) - 1, platform::LockKind::kWrite),
              0);
  }

  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    StartEndlessChild(parent);
    close(pause);  // (its locks stay with the test's copy)
    // The session's first pause tells the reader it is waiting.
    bool told = false;
    EngineUi.Sleep = [&](int ms) {
      char c = 'w';
      if (!told && write(toParent[1], &c, 1) != 1) _exit(5);
      told = true;
      usleep(static_cast<useconds_t>(ms) * 1000);
    };
    char c = 0;
    if (read(toChild[0], &c, 1) != 1) _exit(2);
    TIndexFile session;
    OpenIndexIn(session, path, OpenModeExclusive);
    if (!OpOk) _exit(3);
    for (int i = 0; i < 1000; ++i) {
      if (i == 500) continue;
      std::int32_t rec = 0;
      std::string k = KeyOf(i);
      RemoveKey(session, rec, k);
      if (!OpOk) _exit(4);
    }
    CloseIndexFile(session);
    c = 'd';
    _exit(write(toParent[1], &c, 1) == 1 ? 0 : 6);
  }
  char first = 0;
  bool unchanged = false;
  onSleep = [&] {
    if (pause < 0) return;
    platform::UnlockRange(pause, 0, platform::kShareLockOffset);
    close(pause);
    pause = -1;
    char c = 'g';
    if (write(toChild[1], &c, 1) != 1 || read(toParent[0], &first, 1) != 1) return;
    unchanged = ReadBytes(path) == before;
  };
  messages.clear();
  EXPECT_EQ(Find(reader, 250), 251);
  onSleep = nullptr;
  EXPECT_EQ(first, 'w') << "the session did not wait for the search";
  EXPECT_TRUE(unchanged) << "the session wrote while a search was reading";
  EXPECT_TRUE(messages.empty()) << messages[0][0];
  char c = 0;
  EXPECT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(c, 'd');
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);

  EXPECT_EQ(Find(reader, 250), 0);
  EXPECT_EQ(LastIndexFault, TIndexFault::kAbsent);
  EXPECT_EQ(Find(reader, 500), 501);
  int entries = 0;
  RewindIndex(reader);
  std::int32_t rec = 0;
  std::string k;
  for (MoveToNextKey(reader, rec, k); OpOk; MoveToNextKey(reader, rec, k)) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(messages.empty()) << messages[0][0];
  CloseIndexFile(reader);
}

// An exclusive session closes while a reader holds the header's lock byte: a
// search held (the reader stopped by Ctrl+Z, say) on an index, a header read
// held on a data file. The close waits as a writer does, with the record-busy
// box once the wait lasts, for as long as the reader holds it (well past the
// short wait after which a write over a held record gives up), then writes
// its pages and header: the program goes on, no mark is left, and a fresh
// handle finds everything the session stored.
TEST_F(ExclusiveBesideReadersTest, AnExclusiveCloseWaitsForAReaderHoldingTheHeaderAndLeavesNoMark) {
  for (const bool index : {true, false}) {
    SCOPED_TRACE(index ? "index" : "data file");
    boxes.clear();
    sleeps.clear();
    messages.clear();
    fatal.clear();
    const std::string path = Path(index ? "w.idx" : "w.dat");
    TIndexFile session, reader;
    TDataFile data, dataReader;
    TDataFile& readerFile = index ? reader.DataFile : dataReader;
    if (index) {
      MakeIndex(path, 100);
      OpenIndexIn(session, path, OpenModeExclusive);
      ASSERT_TRUE(OpOk);
      for (int i = 100; i < 400; ++i) {
        std::int32_t rec = i + 1;
        std::string k = KeyOf(i);
        InsertKey(session, rec, k);
        ASSERT_TRUE(OpOk);
      }
      ASSERT_TRUE(MarkOnDisk(ReadBytes(path)));
      OpenIndexIn(reader, path, OpenModeReadOnly);
      ASSERT_TRUE(OpOk);
      ASSERT_TRUE(TakeSearchLock(reader.DataFile));
    } else {
      CreateDataFile(data, path, kDataLen);
      CloseDataFile(data);
      OpenIn(data, path, kDataLen, OpenModeExclusive);
      ASSERT_TRUE(OpOk);
      for (int i = 0; i < 30; ++i) {
        std::int32_t rec = 0;
        std::string r = LiveRecord(kDataLen, static_cast<char>('a' + i % 26));
        StoreNewRecord(data, rec, r.data());
      }
      OpenIn(dataReader, path, kDataLen, OpenModeReadOnly);
      ASSERT_TRUE(OpOk);
      ASSERT_EQ(platform::TryLockByte(dataReader.Handle, LockByteOffset(dataReader, 0), platform::LockKind::kRead), 0);
    }
    bool released = false;
    onSleep = [&] {
      if (released || Waited() < 5000) return;
      released = true;
      platform::UnlockByte(readerFile.Handle, LockByteOffset(readerFile, 0));
      readerFile.HeldLocks.clear();
    };
    if (index)
      EXPECT_NO_THROW(CloseIndexFile(session));
    else
      EXPECT_NO_THROW(CloseDataFile(data));
    onSleep = nullptr;
    EXPECT_TRUE(released);
    EXPECT_TRUE(fatal.empty()) << fatal[1];
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].Lines[3].Text, "Rec.no: 0");
    }
    EXPECT_EQ(boxesOpen, 0);
    EXPECT_EQ(LastIoResult, 0);

    if (index) {
      EXPECT_FALSE(MarkOnDisk(ReadBytes(path)));
      int found = 0;
      for (int i = 0; i < 400; ++i) found += Find(reader, i) == i + 1;
      EXPECT_EQ(found, 400);
      CloseIndexFile(reader);
    } else {
      EXPECT_EQ(GetLe32(ReadBytes(path), FileHeaderLayout::kStoredSlotsOfs), 31);
      CloseDataFile(dataReader);
      OpenIn(data, path, kDataLen, OpenModeShared);
      EXPECT_EQ(CountUsedRecords(data), 30);
      CloseDataFile(data);
    }
    EXPECT_TRUE(messages.empty()) << messages[0][0];
  }
}

// Free-running: one process opens the index exclusively again and again,
// removing or putting back a hundred keys each time, while several reader
// processes search and step in tight loops. Every session closes (its close
// gets its turn however many searches run, and never stops the program),
// and no reader is ever told the index is damaged: a key that stays in the
// index is found, or the index is said to be in use.
TEST_F(ExclusiveBesideReadersTest, ExclusiveSessionsBesideManyReadersAllCloseAndRaiseNoDamage) {
  constexpr int kReaders = 6;
  constexpr int kSessions = 30;
  const std::string path = Path("fr.idx");
  MakeIndex(path, 1000);
  struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<long> searches{0}, inUse{0}, damaged{0}, wrong{0};
  };
  auto* shared = static_cast<Shared*>(
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(shared, MAP_FAILED);
  new (shared) Shared;
  const pid_t parent = getpid();
  std::vector<pid_t> readers;
  for (int n = 0; n < kReaders; ++n) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      StartEndlessChild(parent);
      EngineUi.ShowMessage = [](const std::vector<std::string>&) {};
      TIndexFile reader;
      OpenIndexIn(reader, path, OpenModeReadOnly);
      if (!OpOk) _exit(2);
      for (int i = n; !shared->stop.load(); i = (i + 7) % 1000) {
        const int even = i & ~1;  // the keys that stay
        const std::int32_t rec = Find(reader, even);
        ++shared->searches;
        if (reader.LastFault == TIndexFault::kInUse) ++shared->inUse;
        else if (reader.LastFault == TIndexFault::kDamaged) ++shared->damaged;
        else if (rec != even + 1) ++shared->wrong;
        std::int32_t r = 0;
        std::string k;
        MoveToNextKey(reader, r, k);
        if (reader.LastFault == TIndexFault::kDamaged) ++shared->damaged;
      }
      CloseIndexFile(reader);
      _exit(0);
    }
    readers.push_back(pid);
  }
  while (shared->searches.load() < kReaders) usleep(1000);
  const pid_t sessions = fork();
  ASSERT_GE(sessions, 0);
  if (sessions == 0) {
    StartEndlessChild(parent);
    for (int s = 0; s < kSessions; ++s) {
      TIndexFile session;
      OpenIndexIn(session, path, OpenModeExclusive);
      if (!OpOk) _exit(2);
      for (int i = 1 + (s / 2) % 4 * 2; i < 1000; i += 8) {
        std::int32_t rec = i + 1;
        std::string k = KeyOf(i);
        if (s % 2 == 0) RemoveKey(session, rec, k); else InsertKey(session, rec, k);
        if (!OpOk) _exit(3);
      }
      CloseIndexFile(session);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(sessions, &status, 0), sessions);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the sessions ended with " << status;
  shared->stop = true;
  for (pid_t pid : readers) {
    int readerStatus = 0;
    ASSERT_EQ(waitpid(pid, &readerStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(readerStatus) && WEXITSTATUS(readerStatus) == 0) << readerStatus;
  }
  EXPECT_EQ(shared->damaged.load(), 0);
  EXPECT_EQ(shared->wrong.load(), 0);
  EXPECT_GT(shared->searches.load(), kReaders);
  munmap(shared, sizeof(Shared));
  messages.clear();
  TIndexFile check;
  OpenIndexIn(check, path, OpenModeShared);
  ASSERT_TRUE(OpOk);
  for (int i = 0; i < 1000; i += 2) EXPECT_EQ(Find(check, i), i + 1) << i;
  EXPECT_TRUE(messages.empty()) << messages[0][0];
  CloseIndexFile(check);
}

// A close that cannot take the header lock at all (the lock call itself
// fails: here the session's descriptor is swapped for one that may only
// read) writes nothing: no page half written, the header as it was with the
// session's mark, so that a fresh handle reports the index left halfway
// instead of reading a tree it is not. The fault is reported and counted,
// and the program goes on.
TEST_F(ExclusiveBesideReadersTest, AnExclusiveCloseThatCannotTakeTheHeaderWritesNothingAndTheProgramGoesOn) {
  const std::string path = Path("n.idx");
  MakeIndex(path, 100);
  TIndexFile session;
  OpenIndexIn(session, path, OpenModeExclusive);
  ASSERT_TRUE(OpOk);
  for (int i = 0; i < 50; ++i) {
    std::int32_t rec = 0;
    std::string k = KeyOf(i);
    RemoveKey(session, rec, k);
    ASSERT_TRUE(OpOk);
  }
  const std::string before = ReadBytes(path);
  ASSERT_TRUE(MarkOnDisk(before));
  const int readOnly = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  ASSERT_EQ(dup2(readOnly, session.DataFile.Handle), session.DataFile.Handle);
  close(readOnly);

  messages.clear();
  const TEngineFaultWatch watch;
  EXPECT_NO_THROW(CloseIndexFile(session));
  EXPECT_TRUE(fatal.empty()) << fatal[1];
  EXPECT_FALSE(session.DataFile.IsOpen());
  EXPECT_EQ(CountOpenFiles(), 0);
  EXPECT_FALSE(OpOk);
  EXPECT_NE(LastIoResult, 0);
  EXPECT_TRUE(watch.Moved());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0].rfind("Record-access I/O error ", 0), 0u) << messages[0][0];
  EXPECT_EQ(ReadBytes(path), before);

  messages.clear();
  TIndexFile fresh;
  OpenIndexIn(fresh, path, OpenModeShared);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(Find(fresh, 75), 0);
  EXPECT_EQ(fresh.LastFault, TIndexFault::kDamaged);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0][0], std::string("Az indexállomány sérült!"_852));
  CloseIndexFile(fresh);
}

}  // namespace
