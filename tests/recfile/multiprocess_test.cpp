// Several processes (fork) sharing one record file: stores, deletes, record
// locks and transactions at once, and locks seen across processes.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "engine_fixture.h"
#include "recfile/indexfile.h"

namespace {

// The last of these 40 bytes doubles as the record's lock byte, so comparisons of record contents
// below stop at kLen - 1.
constexpr std::int16_t kLen = 40;
constexpr int kProcesses = 4;
constexpr int kRounds = 150;

// Record contents: byte 4 live, bytes 5-8 the process, 9-12 its sequence
// number, 13-16 a counter (records 1 and 2), then a pattern of both.
std::string Payload(std::int32_t proc, std::int32_t seq) {
  // Bytes 0-3 and the counter bytes 13-16 stay zero.
  std::string r(kLen, '\0');
  r[4] = 1;
  r.replace(5, 4, Le32(proc));
  r.replace(9, 4, Le32(seq));
  // For process 1, sequence 2, byte 17 is 31 + 14 + 17 = 62. Neighbouring sequences and processes
  // give different patterns, so a record mixed from two stores does not match.
  for (int i = 17; i < kLen; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>((proc * 31 + seq * 7 + i) & 0xFF);
  return r;
}

// Every third record goes, two rounds after it was stored, and the second condition keeps that
// round inside the run. With 150 rounds these are 0, 3, ... 147: 50 deleted and 100 kept per
// process.
bool Deleted(int seq) { return seq % 3 == 0 && seq + 2 < kRounds; }


// Runs in a forked child, and the result becomes its exit code: 2 the open failed, 4 a record was
// not intact, 5 the transaction was refused, 0 all went well.
int Worker(const std::string& path, std::int32_t proc) {
  StartRecordEngine();
  QuietChildUi();
  TDataFile f;
  OpenDataFile(f, path, kLen);
  if (!OpOk) return 2;
  std::vector<std::int32_t> recOf(kRounds, 0);
  std::string b(kLen, '\0');
  for (int i = 0; i < kRounds; ++i) {
    std::string r = Payload(proc, i);
    StoreNewRecord(f, recOf[static_cast<std::size_t>(i)], r.data());
    // The two-round delay lets the check below see the record live in its own round and the next
    // before its slot is freed for others.
    if (i >= 2 && Deleted(i - 2)) DeleteRecord(f, recOf[static_cast<std::size_t>(i - 2)]);

    // A counter under the record lock.
    ReadRecordLocked(f, 1, b.data());
    // Reading and adding must happen under one lock: two processes that both read 10 would both
    // write 11 and lose a count. The write that follows gives the lock back.
    b.replace(13, 4, Le32(GetLe32(b, 13) + 1));
    WriteRecord(f, 1, b.data());

    // A counter under the file's transaction.
    if (i % 5 == 0) {
      if (!BeginTransaction(f)) return 5;
      // A plain read is enough here, because record 2 is changed only inside transactions and
      // those exclude each other.
      ReadRecord(f, 2, b.data());
      b.replace(13, 4, Le32(GetLe32(b, 13) + 1));
      WriteRecord(f, 2, b.data());
      EndTransaction(f);
    }
    // A flush gives up the locks this handle holds, so it comes after both counters have been
    // written back.
    if (i % 7 == 0) FlushDataFile(f);

    // Every record of this process that is still live must be intact.
    for (int j = 0; j <= i; ++j) {
      // The record of round i - 2 was deleted earlier in this same round, so its slot may already
      // belong to another process.
      if (Deleted(j) && j + 2 <= i) continue;
      ReadRecord(f, recOf[static_cast<std::size_t>(j)], b.data());
      if (b.substr(0, kLen - 1) != Payload(proc, j).substr(0, kLen - 1)) return 4;
    }
  }
  CloseDataFile(f);
  return 0;
}

class MultiProcessTest : public EngineTest {};

TEST_F(MultiProcessTest, ProcessesStoringDeletingAndLockingAtOnceLeaveEveryRecordAndCounterRight) {
  const std::string path = Path("m.dat");
  {
    // The scope closes the file before the forks, so each child opens a handle of its own.
    TDataFile f;
    CreateDataFile(f, path, kLen);
    ASSERT_TRUE(OpOk);
    std::int32_t rec = 0;
    std::string counter = Payload(0, 0);
    counter.replace(13, 4, Le32(0));
    StoreNewRecord(f, rec, counter.data());
    StoreNewRecord(f, rec, counter.data());
    // The workers use records 1 and 2 by number, so the two counters must have landed exactly
    // there.
    ASSERT_EQ(rec, 2);
    CloseDataFile(f);
  }
  std::vector<pid_t> children;
  for (int p = 1; p <= kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child here, without running the test framework's remaining code or flushing
    // output buffers copied from the parent.
    if (pid == 0) _exit(Worker(path, p));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "child " << pid;
  }

  // All children have ended, so the raw file can be checked on its own, without going through the
  // engine.
  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size() % kLen, 0u);
  // Slot 0 is the header, so the count includes it and the highest record number is slots - 1.
  const auto slots = static_cast<std::int32_t>(bytes.size() / kLen);
  auto rec = [&](std::int32_t n) { return bytes.substr(static_cast<std::size_t>(n) * kLen, kLen); };
  const std::string header = rec(0);
  EXPECT_EQ(GetLe32(header, 12), slots);  // StoredSlots
  EXPECT_EQ(header[16], 0);               // no transaction left open
  EXPECT_EQ(header[17], 0);
  EXPECT_EQ(header[18], 0);

  // The free list: every entry free, no entry twice, its length the count.
  std::set<std::int32_t> free;
  // The header's first four bytes name the first free slot, each free slot's first four bytes name
  // the next, and -1 ends the chain.
  for (std::int32_t n = GetLe32(header, 0); n != -1; n = GetLe32(rec(n), 0)) {
    // Records 1 and 2 are never deleted, so a valid entry starts at 3.
    ASSERT_TRUE(n >= 3 && n < slots) << n;
    ASSERT_TRUE(free.insert(n).second) << "free list loops at " << n;
    EXPECT_EQ(rec(n)[4], 0);
  }
  EXPECT_EQ(static_cast<std::int32_t>(free.size()), GetLe32(header, 4));

  // Every other slot is live and holds exactly one expected record.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> live;
  for (std::int32_t n = 3; n < slots; ++n) {
    if (free.count(n)) continue;
    std::string r = rec(n);
    ASSERT_NE(r[4], 0) << "slot " << n << " neither live nor free";
    // The record says whose it is; rebuilding the payload from those two numbers shows whether the
    // rest belongs to the same store.
    std::int32_t proc = GetLe32(r, 5), seq = GetLe32(r, 9);
    EXPECT_EQ(r.substr(0, kLen - 1), Payload(proc, seq).substr(0, kLen - 1)) << "slot " << n;
    EXPECT_TRUE(live.emplace(std::make_pair(proc, seq), n).second) << "stored twice: " << proc << "/" << seq;
  }
  std::size_t expected = 0;
  for (int p = 1; p <= kProcesses; ++p)
    for (int s = 0; s < kRounds; ++s) {
      if (Deleted(s)) continue;
      ++expected;
      EXPECT_TRUE(live.count({p, s})) << "lost " << p << "/" << s;
    }
  // Every expected record was found above, so equal sizes also rule out extra ones, such as a
  // deleted record that came back.
  EXPECT_EQ(live.size(), expected);
  EXPECT_EQ(GetLe32(rec(1), 13), kProcesses * kRounds);
  // Rounds 0, 5, ... 145 make 30 transactions per process, 120 in all; record 1 counts every
  // round, 600 in all.
  EXPECT_EQ(GetLe32(rec(2), 13), kProcesses * ((kRounds + 4) / 5));

  TDataFile f;
  OpenDataFile(f, path, kLen);
  // 4 * 100 kept records and the two counters give 402.
  EXPECT_EQ(CountUsedRecords(f), static_cast<std::int32_t>(expected) + 2);
}

// Sends one byte on a pipe; waits for one.
void Say(int fd, char c) { ASSERT_EQ(write(fd, &c, 1), 1); }
// Returns NUL when nothing could be read; no message uses that value, so the caller's comparison
// fails.
char Hear(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '\0';
}

// The two processes move in step by single bytes: the child reports its locks with 'r', 'g' lets
// it write back, 'c' lets it close and try an exclusive open, whose outcome it reports, and 'q'
// ends it.
TEST_F(MultiProcessTest, ALockHeldByAnotherProcessIsSeenFromThisOne) {
  const std::string path = Path("p.dat");
  {
    TDataFile f;
    CreateDataFile(f, path, kLen);
    for (int i = 1; i <= 8; ++i) {
      std::int32_t rec = 0;
      std::string r = Payload(9, i);
      // A known last byte, different from the '#' the reader fills its buffer with, shows whether
      // the lock byte was delivered.
      r[kLen - 1] = 'L';
      StoreNewRecord(f, rec, r.data());
    }
    CloseDataFile(f);
  }
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe2(toChild, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(toParent, O_CLOEXEC), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    StartRecordEngine();
    QuietChildUi();
    TDataFile f, x;
    OpenDataFile(f, path, kLen);
    std::string b(kLen, '\0');
    ReadRecordLocked(f, 7, b.data());
    RefreshHeaderWithLock(f);  // the header lock as well
    char c = 'r';
    if (write(toParent[1], &c, 1) != 1) _exit(6);
    if (read(toChild[0], &c, 1) != 1) _exit(6);  // "go"
    // Writing the header gives up the header lock, and writing record 7 gives up its record lock.
    WriteFileHeader(f);
    // The changed byte proves that the parent's locked read returned what was written after its
    // wait began.
    b[20] = 'C';
    WriteRecord(f, 7, b.data());
    if (read(toChild[0], &c, 1) != 1) _exit(6);
    CloseDataFile(f);
    SetNextOpenMode(OpenModeExclusive, 0);
    OpenDataFile(x, path, kLen);
    c = OpOk ? 'x' : 'n';
    if (write(toParent[1], &c, 1) != 1) _exit(6);
    if (read(toChild[0], &c, 1) != 1) _exit(6);
    _exit(0);
  }
  ASSERT_EQ(Hear(toParent[0]), 'r');
  TDataFile f;
  OpenDataFile(f, path, kLen);
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(IsRecordLocked(f, 7));
  EXPECT_TRUE(IsRecordLocked(f, 0));
  EXPECT_FALSE(IsRecordLocked(f, 6));
  std::string b(kLen, '#');
  ReadRecord(f, 7, b.data());
  EXPECT_EQ(LastIoResult, 0);
  EXPECT_EQ(b.substr(0, kLen - 1), Payload(9, 7).substr(0, kLen - 1));
  EXPECT_EQ(b.back(), '#');

  bool told = false;
  onSleep = [&] {
    // Only the first sleep sends 'g': a second byte would be taken by the child's next read as the
    // signal to close. Sending it from the sleep also proves that the read had to wait.
    if (!told) Say(toChild[1], 'g');
    told = true;
    struct timespec ts {0, 1000000};
    nanosleep(&ts, nullptr);
  };
  ReadRecordLocked(f, 7, b.data());
  EXPECT_EQ(b[20], 'C');
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].Lines[3].Text, "Rec.no: 7");
  SetRecordLock(f, 7, 1);
  Say(toChild[1], 'c');
  // Its exclusive open is refused while this process has the file open.
  EXPECT_EQ(Hear(toParent[0]), 'n');
  Say(toChild[1], 'q');
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

// A writer gets its turn among processes that search the index without any
// pause: 100 stores beside 8 such searchers end well within a generous
// bound (a writer that waited for a moment when nobody searches would not
// end at all).
TEST_F(MultiProcessTest, AWriterFinishesItsStoresBesideSearchersInTightLoops) {
  constexpr int kSearchers = 8, kKeys = 2000, kStores = 100;
  constexpr auto kBound = std::chrono::seconds(30);
  {
    TIndexFile x;
    CreateIndexFile(x, Path("w.idx"), 10, 0);
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < kKeys; ++i) {
      // 7919 shares no factor with 1000000, so the 2000 keys are distinct and arrive scattered:
      // K1000000, K1007919, K1015838 and so on.
      std::string k = "K" + std::to_string(1000000 + (i * 7919) % 1000000);
      std::int32_t rec = i + 1;
      InsertKey(x, rec, k);
      ASSERT_TRUE(OpOk);
    }
    CloseIndexFile(x);
  }
  // Searches done by each searcher, so that the writer starts among them.
  auto* done = static_cast<std::atomic<long>*>(
      mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(done, MAP_FAILED);
  const pid_t parent = getpid();
  std::vector<pid_t> pids;
  for (int n = 0; n < kSearchers; ++n) {
    done[n] = 0;
    const pid_t pid = fork();
    if (pid == 0) {
      StartEndlessChild(parent);
      TIndexFile x;
      SetNextOpenMode(OpenModeReadOnly, 0);
      OpenIndexFile(x, Path("w.idx"), 10, 0);
      if (!OpOk) _exit(2);
      // Each searcher starts at its own key, and steps of 13 reach all 2000 keys before repeating.
      // The loop has no end; the parent kills it.
      for (long i = n;; i += 13) {
        std::string k = "K" + std::to_string(1000000 + (i % kKeys * 7919) % 1000000);
        std::int32_t rec = 0;
        FindExactKey(x, rec, k);
        ++done[n];
      }
    }
    pids.push_back(pid);
  }
  for (int n = 0; n < kSearchers; ++n)
    while (done[n] == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // The writer's waits pause for real, and give up past the bound.
  const auto start = std::chrono::steady_clock::now();
  onSleep = [&] {
    sleeps.clear();
    // The exception leaves the engine's wait from inside the insert and is caught below, so a
    // starved writer fails the test instead of hanging it.
    if (std::chrono::steady_clock::now() - start > kBound) throw FatalExit{-2};
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  int stored = 0;
  try {
    TIndexFile x;
    OpenIndexFile(x, Path("w.idx"), 10, 0);
    for (; OpOk && stored < kStores; ++stored) {
      // These keys sort after every K key, so the searchers' keys stay as they were.
      std::string k = "N" + std::to_string(1000000 + stored);
      std::int32_t rec = 5000 + stored;
      InsertKey(x, rec, k);
    }
    CloseIndexFile(x);
  } catch (const FatalExit&) {
  }
  const auto took = std::chrono::steady_clock::now() - start;
  // The searchers are killed and reaped before the expectations, so a failed one leaves no process
  // running.
  for (pid_t pid : pids) kill(pid, SIGKILL);
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  munmap(done, 4096);
  EXPECT_EQ(stored, kStores) << "the writer did not get its turn within "
                             << std::chrono::duration_cast<std::chrono::seconds>(kBound).count() << " s";
  EXPECT_LT(took, kBound);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
