// Programs stopped at random moments (kill -9) while they store, delete,
// change an index or rebuild it: afterwards the data file always opens, and
// the index is either whole (every invariant holds and it lists what was
// committed) or reported damaged; a rebuild that was stopped leaves the old
// index or the new one, never a partial one.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "core/recfield.h"
#include "engine_fixture.h"
#include "platform/cp852.h"
#include "recfile/indexfile.h"
#include "recfile/rebuild.h"
#include "tests/recfile/btree_check.h"

namespace {

constexpr std::int16_t kRecLen = 40;
constexpr int kKeyLen = 8;
constexpr int kKeys = 150;

// What a child has done, in memory shared with the parent: per key the record
// that holds it (0 none) once both the record and the key are written, and
// the key whose change is under way (-1 none).
struct TShared {
  std::int32_t Committed[kKeys];
  volatile int InFlight;
  volatile int Done;  // changes finished by the child of this round
};

std::string KeyOf(int k) {
  char b[16];
  std::snprintf(b, sizeof b, "K%07d", k);
  return b;
}

std::string RecordOf(int k) {
  std::string r(kRecLen, '.');
  r[4] = 1;
  r.replace(5, kKeyLen, KeyOf(k));
  return r;
}

class KillTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QuietRebuildUi();
    void* m = mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    shared_ = static_cast<TShared*>(m);
    for (auto& c : shared_->Committed) c = 0;
    shared_->InFlight = -1;
    shared_->Done = 0;
    spec_ = Path("k") + " " + Path("k") + " 40 0 6 8";
    TDataFile d;
    TIndexFile x;
    OpenDataAndIndex(d, x, spec_);
    ASSERT_TRUE(OpOk);
    CloseIndexFile(x);
    CloseDataFile(d);
  }
  void TearDown() override {
    munmap(shared_, sizeof(TShared));
    RebuildUi = TRebuildUi{};
    EngineTest::TearDown();
  }

  // The child's work until it is killed: stores with their keys and deletes
  // with theirs, or (rebuilds) the index rebuilt over and over.
  [[noreturn]] void Child(bool rebuilds, unsigned seed, int ready) {
    StartRecordEngine();
    QuietChildUi();
    const char go = 'g';
    if (rebuilds) {
      if (write(ready, &go, 1) != 1) _exit(6);
      for (;;) RebuildIndexFromSpec(false, spec_);
    }
    TDataFile d;
    TIndexFile x;
    OpenDataAndIndex(d, x, spec_);
    if (!OpOk) _exit(2);
    if (write(ready, &go, 1) != 1) _exit(6);
    std::mt19937 rng(seed);
    for (;;) {
      const int k = static_cast<int>(rng() % kKeys);
      std::string key = KeyOf(k);
      shared_->InFlight = k;
      std::int32_t rec = shared_->Committed[k];
      if (rec == 0) {
        const std::string r = RecordOf(k);
        StoreNewRecord(d, rec, r.data());
        InsertKey(x, rec, key);
        if (!OpOk) _exit(4);
        shared_->Committed[k] = rec;
      } else {
        RemoveKey(x, rec, key);
        if (!OpOk) _exit(4);
        DeleteRecord(d, rec);
        shared_->Committed[k] = 0;
      }
      shared_->InFlight = -1;
      shared_->Done = shared_->Done + 1;
    }
  }

  // Kills a child at a random moment of its work and returns how it ended.
  int RunAndKill(bool rebuilds, std::mt19937& rng) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return -1;
    const unsigned seed = static_cast<unsigned>(rng());
    shared_->Done = 0;
    const pid_t pid = fork();
    if (pid == 0) Child(rebuilds, seed, ready[1]);
    close(ready[1]);
    char c = 0;
    const bool started = read(ready[0], &c, 1) == 1;  // the child is at work
    close(ready[0]);
    // On a loaded machine the child may not run at once: the random moment is
    // counted from its first finished change (waited for at most 5 s), so the
    // kills fall among its changes rather than before them.
    if (started && !rebuilds)
      for (int i = 0; i < 50000 && shared_->Done == 0; ++i) {
        struct timespec tick {0, 100000};
        nanosleep(&tick, nullptr);
      }
    const long pauseUs = started ? static_cast<long>(rng() % 3000) : 0;
    struct timespec ts {0, pauseUs * 1000};
    nanosleep(&ts, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;
    return status;
  }

  bool Marked() {
    const std::string bytes = ReadBytes(Path("k.idx"));
    return bytes.size() >= 23 &&
           bytes.compare(FileHeaderLayout::kUpdateMarkOfs, 4,
                         reinterpret_cast<const char*>(FileHeaderLayout::kUpdateMark), 4) == 0;
  }

  // Checks the index on disk: a whole tree whose entries are returned.
  std::vector<std::pair<std::string, std::int32_t>> WholeIndex() {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    TIndexFile x;
    OpenIndexFile(x, Path("k.idx"), kKeyLen, 0);
    EXPECT_TRUE(OpOk);
    std::int32_t rec = 0;
    std::string key;
    for (MoveToNextKey(x, rec, key); OpOk; MoveToNextKey(x, rec, key)) entries.emplace_back(key, rec);
    EXPECT_NE(x.LastFault, TIndexFault::kDamaged);
    CloseIndexFile(x);
    const std::string bytes = ReadBytes(Path("k.idx"));
    const int pageLen = IndexPageLen(kKeyLen);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(bytes.size() % static_cast<std::size_t>(pageLen), 0u);
    btree_test::CheckTree([&](std::int32_t n) { return raw + static_cast<std::size_t>(n) * pageLen; },
                          static_cast<std::int32_t>(bytes.size() / pageLen), GetInt32(raw, 8), GetInt32(raw, 0),
                          kKeyLen, false, entries.begin(), entries.end());
    return entries;
  }

  // The data file opens (never the stop of a wrong length) and its live keys.
  std::map<std::string, std::int32_t> LiveData() {
    std::map<std::string, std::int32_t> live;
    TDataFile d;
    OpenDataFile(d, Path("k.dat"), kRecLen);
    EXPECT_TRUE(OpOk);
    std::string b(kRecLen, '\0');
    for (std::int32_t r = 1; r < CountRecordSlots(d); ++r) {
      ReadRecord(d, r, b.data());
      if (RecordLive) live[b.substr(5, kKeyLen)] = r;
    }
    CloseDataFile(d);
    return live;
  }

  TShared* shared_ = nullptr;
  std::string spec_;
};

TEST_F(KillTest, StoresDeletesAndKeyChangesLeaveAWholeIndexOrOneReportedDamaged) {
  std::mt19937 rng(12);
  int reported = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    RunAndKill(false, rng);
    LiveData();
    if (Marked()) {
      // Stopped halfway through a change: every search says so.
      messages.clear();
      TIndexFile x;
      OpenIndexFile(x, Path("k.idx"), kKeyLen, 0);
      std::int32_t rec = 0;
      std::string key = KeyOf(0);
      FindExactKey(x, rec, key);
      EXPECT_FALSE(OpOk);
      EXPECT_EQ(x.LastFault, TIndexFault::kDamaged);
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages[0][0], std::string("Az indexállomány sérült!"_852));
      CloseIndexFile(x);
      ++reported;
      // The rebuild makes it whole again, from the data.
      RebuildIndexFromSpec(false, spec_);
      ASSERT_TRUE(OpOk);
      ASSERT_FALSE(Marked());
      std::map<std::string, std::int32_t> live = LiveData();
      for (int k = 0; k < kKeys; ++k) shared_->Committed[k] = live.count(KeyOf(k)) ? live[KeyOf(k)] : 0;
      // A record stored without its key is now indexed; one whose key was
      // removed but which was not yet deleted is back as well.
    }
    auto entries = WholeIndex();
    if (HasFatalFailure()) return;
    std::set<std::string> keys;
    for (auto& e : entries) keys.insert(e.first);
    for (int k = 0; k < kKeys; ++k) {
      if (k == shared_->InFlight) continue;  // either way
      EXPECT_EQ(keys.count(KeyOf(k)) == 1, shared_->Committed[k] != 0) << KeyOf(k);
    }
    // The child's view for the next round: what the index holds.
    std::map<std::string, std::int32_t> live = LiveData();
    for (int k = 0; k < kKeys; ++k) {
      std::int32_t rec = 0;
      for (auto& e : entries)
        if (e.first == KeyOf(k)) rec = e.second;
      if (rec != 0 && !live.count(KeyOf(k))) {
        // Its record went before the key could: put the record back in line.
        RebuildIndexFromSpec(false, spec_);
        rec = 0;
      }
      shared_->Committed[k] = rec;
    }
    shared_->InFlight = -1;
    if (HasFailure()) return;
  }
  EXPECT_GT(reported, 0) << "no kill fell inside a change";
}

TEST_F(KillTest, AStoppedRebuildLeavesTheOldIndexOrTheNewOneWhole) {
  // Records to index; the index is then rebuilt over and over and stopped.
  {
    TDataFile d;
    TIndexFile x;
    OpenDataAndIndex(d, x, spec_);
    for (int k = 0; k < kKeys; k += 2) {
      std::int32_t rec = 0;
      std::string key = KeyOf(k);
      const std::string r = RecordOf(k);
      StoreNewRecord(d, rec, r.data());
      InsertKey(x, rec, key);
    }
    std::int32_t dead = 0;
    StoreNewRecord(d, dead, RecordOf(1).data());
    DeleteRecord(d, dead);
    CloseIndexFile(x);
    CloseDataFile(d);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    RunAndKill(true, rng);
    std::map<std::string, std::int32_t> live = LiveData();
    ASSERT_FALSE(Marked());
    auto entries = WholeIndex();
    if (HasFatalFailure()) return;
    ASSERT_EQ(entries.size(), live.size());
    for (auto& e : entries) EXPECT_EQ(live[e.first], e.second) << e.first;
  }
  // The next rebuild clears away what the stopped ones left under their
  // temporary names.
  RebuildIndexFromSpec(false, spec_);
  ASSERT_TRUE(OpOk);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().rfind("k_", 0) == 0) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.size() << " left, e.g. " << left[0];
}

}  // namespace
