// The record engine under the ways it is really used: a missing or damaged
// index, files held by others during a rebuild, readers beside a writer,
// planted symbolic links, read-only handles, torn appends, and both payroll
// editions' files open in one process.
#include <sched.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/io_result.h"
#include "platform/protected_files.h"
#include "recfile/engine_faults.h"
#include "recfile/indexfile.h"
#include "recfile/rebuild.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr std::int16_t kLen = 40;

std::string Text(std::string_view s852) { return std::string(s852); }

// A live record whose key (bytes 6-13, 1-based) is `key`.
std::string Keyed(const std::string& key) {
  std::string r = LiveRecord(kLen, '.');
  r.replace(5, 8, key);
  return r;
}

class HardeningTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QuietRebuildUi();
    ReindexAutoDelete = false;
  }
  void TearDown() override {
    RebuildUi = TRebuildUi{};
    EngineTest::TearDown();
  }

  std::string Spec(const std::string& name, int duplicates = 0) const {
    return Path(name) + " " + Path(name) + " 40 " + std::to_string(duplicates) + " 6 8";
  }

  // A data file with records of the keys given (no index).
  void MakeData(const std::string& name, const std::vector<std::string>& keys) {
    TDataFile d;
    CreateDataFile(d, Path(name + ".dat"), kLen);
    ASSERT_TRUE(OpOk);
    for (const auto& k : keys) {
      std::int32_t rec = 0;
      StoreNewRecord(d, rec, Keyed(k).data());
    }
    CloseDataFile(d);
  }

  static std::int32_t Find(TIndexFile& x, const std::string& k) {
    std::int32_t rec = 0;
    std::string key = k;
    FindExactKey(x, rec, key);
    return OpOk ? rec : 0;
  }
};

// --- A missing or damaged index ------------------------------------------------

TEST_F(HardeningTest, AMissingIndexIsRebuiltBesideRecordsAndMadeEmptyOnlyBesideNone) {
  MakeData("m", {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC"});
  TDataFile d;
  TIndexFile x;
  OpenDataAndIndex(d, x, Spec("m"));
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(Find(x, "BBBBBBBB"), 2);
  EXPECT_EQ(Find(x, "CCCCCCCC"), 3);
  CloseIndexFile(x);
  CloseDataFile(d);

  // A new data file gets an empty index beside it.
  OpenDataAndIndex(d, x, Spec("n"));
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(std::filesystem::exists(Path("n.idx")));
  EXPECT_EQ(Find(x, "AAAAAAAA"), 0);
  CloseIndexFile(x);
  CloseDataFile(d);

  // A specification that is not sound opens nothing.
  messages.clear();
  OpenDataAndIndex(d, x, Path("m") + " " + Path("m") + " 40 0 6");
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(d.IsOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0], Text("Hibás indexleírás:"_852));
}

TEST_F(HardeningTest, AnIndexLeftMarkedHalfwayIsReportedDamagedByEveryOperationUntilRebuilt) {
  MakeData("m", {"AAAAAAAA", "BBBBBBBB"});
  {
    TDataFile d;
    TIndexFile x;
    OpenDataAndIndex(d, x, Spec("m"));
    CloseIndexFile(x);
    CloseDataFile(d);
  }
  // What a program stopped inside a change leaves: the mark after the header.
  std::string bytes = ReadBytes(Path("m.idx"));
  bytes.replace(FileHeaderLayout::kUpdateMarkOfs, 4, reinterpret_cast<const char*>(FileHeaderLayout::kUpdateMark), 4);
  WriteBytes(Path("m.idx"), bytes);

  TIndexFile x;
  OpenIndexFile(x, Path("m.idx"), 8, 0);
  ASSERT_TRUE(OpOk);
  struct Case {
    const char* what;
    std::function<void()> op;
  } cases[] = {
      {"search", [&] { Find(x, "AAAAAAAA"); }},
      {"step", [&] {
         std::int32_t rec = 0;
         std::string key;
         RewindIndex(x);
         MoveToNextKey(x, rec, key);
       }},
      {"insert", [&] {
         std::int32_t rec = 7;
         std::string key = "ZZZZZZZZ";
         InsertKey(x, rec, key);
       }},
      {"remove", [&] {
         std::int32_t rec = 0;
         std::string key = "AAAAAAAA";
         RemoveKey(x, rec, key);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    c.op();
    EXPECT_FALSE(OpOk);
    EXPECT_EQ(x.LastFault, TIndexFault::kDamaged);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][0], Text("Az indexállomány sérült!"_852));
  }
  CloseIndexFile(x);
  EXPECT_EQ(ReadBytes(Path("m.idx")).substr(0, 23), bytes.substr(0, 23));  // the mark stays

  RebuildIndexFromSpec(false, Spec("m"));
  ASSERT_TRUE(OpOk);
  OpenIndexFile(x, Path("m.idx"), 8, 0);
  EXPECT_EQ(Find(x, "BBBBBBBB"), 2);
  CloseIndexFile(x);
}

// --- The rebuild beside other holders ------------------------------------------

TEST_F(HardeningTest, ARebuildIsRefusedNamingTheFileWhileAnyoneElseHoldsTheDataOrTheIndex) {
  MakeData("m", {"AAAAAAAA", "BBBBBBBB"});
  RebuildIndexFromSpec(false, Spec("m"));
  ASSERT_TRUE(OpOk);
  struct Case {
    const char* file;
    std::int32_t mode;
  } cases[] = {{"m.dat", OpenModeShared}, {"m.dat", OpenModeReadOnly}, {"m.dat", OpenModeExclusive},
               {"m.idx", OpenModeShared}, {"m.idx", OpenModeReadOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(c.mode));
    const std::string dataBefore = ReadBytes(Path("m.dat"));
    const std::string indexBefore = ReadBytes(Path("m.idx"));
    TDataFile holder;
    OpenIn(holder, Path(c.file), c.file == std::string("m.dat") ? kLen : static_cast<std::int16_t>(IndexPageLen(8)),
           c.mode);
    ASSERT_TRUE(OpOk);
    messages.clear();
    RebuildIndexFromSpec(false, Spec("m"));
    EXPECT_FALSE(OpOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], ElementsAre(Text("Az index nem építhető újra:"_852),
                                         Text("a(z) "_852) + c.file + Text(" állományt más is használja."_852)));
    EXPECT_EQ(ReadBytes(Path("m.dat")), dataBefore);
    EXPECT_EQ(ReadBytes(Path("m.idx")), indexBefore);
    CloseDataFile(holder);
  }
  RebuildIndexFromSpec(false, Spec("m"));
  EXPECT_TRUE(OpOk);
}

TEST_F(HardeningTest, AHeaderRewrittenBehindAWriterNeverMakesItAppendOverLiveRecords) {
  MakeData("m", {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC"});
  TDataFile d;
  OpenIn(d, Path("m.dat"), kLen, OpenModeShared);
  // Another program lowers the header's slot count below the file's size.
  std::string bytes = ReadBytes(Path("m.dat"));
  bytes.replace(0, 19, HeaderBytes(-1, 0, 0, 2));
  WriteBytes(Path("m.dat"), bytes);
  std::int32_t rec = 0;
  StoreNewRecord(d, rec, Keyed("DDDDDDDD").data());
  EXPECT_EQ(rec, 4);
  std::string b(kLen, '\0');
  ReadRecord(d, 2, b.data());
  EXPECT_EQ(b.substr(5, 8), "BBBBBBBB");
  CloseDataFile(d);
}

TEST_F(HardeningTest, AHeaderWaitThatLastsShowsTheWaitBox) {
  MakeData("m", {"AAAAAAAA"});
  TDataFile holder, waiter;
  OpenIn(holder, Path("m.dat"), kLen, OpenModeShared);
  OpenIn(waiter, Path("m.dat"), kLen, OpenModeShared);
  RefreshHeaderWithLock(holder);  // a station stopped while it holds the header
  bool released = false;
  onSleep = [&] {
    if (!boxes.empty() && !released) {
      released = true;
      WriteFileHeader(holder);
    }
  };
  std::int32_t rec = 0;
  StoreNewRecord(waiter, rec, Keyed("BBBBBBBB").data());
  EXPECT_EQ(rec, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Lines[3].Text, "Rec.no: 0");
  EXPECT_EQ(boxesOpen, 0);
  int waited = 0;
  for (int ms : sleeps) waited += ms;
  EXPECT_GE(waited, 3000);
  CloseDataFile(waiter);
  CloseDataFile(holder);
}

// --- Readers beside a writer ---------------------------------------------------

TEST_F(HardeningTest, ReadersBesideAWriterFindEveryKeyAndRaiseNoFalseDamage) {
  // Stable keys that are always there, and keys the writer adds and removes
  // (splitting and merging the pages around the stable ones).
  {
    TIndexFile x;
    CreateIndexFile(x, Path("r.idx"), 8, 0);
    for (int i = 0; i < 400; i += 4) {
      std::int32_t rec = i + 1;
      char k[16];
      std::snprintf(k, sizeof k, "S%07d", i);
      std::string key = k;
      InsertKey(x, rec, key);
    }
    CloseIndexFile(x);
  }
  // The writer's changes so far, in memory shared with it.
  auto* changes = static_cast<std::atomic<long>*>(
      mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(changes, MAP_FAILED);
  changes->store(0);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    StartEndlessChild(parent);
    TIndexFile x;
    OpenIndexFile(x, Path("r.idx"), 8, 0);
    std::mt19937 rng(5);
    for (;;) {
      for (int i = 0; i < 400; ++i) {
        char k[16];
        std::snprintf(k, sizeof k, "S%07d", static_cast<int>(rng() % 400) | 1);
        std::string key = k;
        std::int32_t rec = 1000 + i;
        InsertKey(x, rec, key);
        if (!OpOk) RemoveKey(x, rec, key);
        ++*changes;
      }
    }
  }
  // A fixed amount of work on both sides: the searches go on, round after
  // round, until they have made their rounds and the writer has made its
  // changes beside them. The bounds are far beyond what a loaded machine
  // needs; only a search starved by the writer's turns, or a writer that
  // stopped, reaches them.
  constexpr int kRounds = 10;     // of 100 searches
  constexpr long kChanges = 400;  // by the writer while the searches run
  constexpr auto kSearchBound = std::chrono::seconds(30);
  constexpr auto kRunBound = std::chrono::seconds(120);
  const auto runStart = std::chrono::steady_clock::now();
  const auto overRun = [&] { return std::chrono::steady_clock::now() - runStart > kRunBound; };
  while (changes->load() == 0 && !overRun()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const long changesBefore = changes->load();

  TIndexFile x;
  OpenIndexFile(x, Path("r.idx"), 8, 0);
  // The searches wait behind a writer that never pauses, giving it the
  // processor; a search that waits past its bound ends the run there.
  auto searchStart = std::chrono::steady_clock::now();
  auto longest = std::chrono::steady_clock::duration::zero();
  onSleep = [&] {
    sleeps.clear();  // bounded by the time below, not by the fixture's count of pauses
    if (std::chrono::steady_clock::now() - searchStart > kSearchBound) throw FatalExit{-2};
    sched_yield();
  };
  int rounds = 0, missed = 0;
  long changesBeside = 0;
  bool starved = false;
  try {
    for (; (rounds < kRounds || changesBeside < kChanges) && !overRun(); ++rounds) {
      for (int i = 0; i < 400; i += 4) {
        char k[16];
        std::snprintf(k, sizeof k, "S%07d", i);
        searchStart = std::chrono::steady_clock::now();
        if (Find(x, k) != i + 1) ++missed;
        longest = std::max(longest, std::chrono::steady_clock::now() - searchStart);
      }
      changesBeside = changes->load() - changesBefore;
    }
  } catch (const FatalExit&) {
    starved = true;
  }
  onSleep = nullptr;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  munmap(changes, sizeof(std::atomic<long>));
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
  CloseIndexFile(x);
  EXPECT_FALSE(starved) << "a search waited more than "
                        << std::chrono::duration_cast<std::chrono::seconds>(kSearchBound).count() << " s";
  EXPECT_LT(longest, kSearchBound);
  EXPECT_GE(rounds, kRounds) << "search rounds done within "
                             << std::chrono::duration_cast<std::chrono::seconds>(kRunBound).count() << " s";
  EXPECT_GE(changesBeside, kChanges) << "the writer's changes beside the searches";
  EXPECT_EQ(missed, 0);
  EXPECT_TRUE(messages.empty()) << Text(messages.empty() ? "" : messages[0][0]);
}

// --- Planted links -------------------------------------------------------------

TEST_F(HardeningTest, APlantedLinkIsNeverWrittenThrough) {
  const std::string victim = Path("victim.txt");
  const std::string precious = "another user's file\n";
  struct Case {
    const char* link;
    std::function<void()> act;
  } cases[] = {
      {"lista3F0A.dat", [&] {
         TDataFile f;
         OpenIn(f, Path("lista.dat"), kLen, OpenModeStationFile);
         EXPECT_FALSE(OpOk);
         CloseDataFile(f);
       }},
      {"uj.dat", [&] {
         TDataFile f;
         CreateDataFile(f, Path("uj.dat"), kLen);
         EXPECT_FALSE(OpOk);
       }},
      {"m_hiba.txt", [&] {
         MakeData("m", {"AAAAAAAA", "AAAAAAAA"});  // a refused key: the error list is written
         answers = {false};
         RebuildIndexFromSpec(false, Spec("m"));
         EXPECT_TRUE(OpOk);
         EXPECT_FALSE(std::filesystem::is_symlink(Path("m_hiba.txt")));
         EXPECT_THAT(ReadBytes(Path("m_hiba.txt")), HasSubstr("  kulcs:AAAAAAAA"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    WriteBytes(victim, precious);
    std::filesystem::create_symlink(victim, Path(c.link));
    c.act();
    EXPECT_EQ(ReadBytes(victim), precious);
    std::filesystem::remove(Path(c.link));
  }
}

// --- Second names of protected files --------------------------------------------

// A file the run protects (last year's) under a second name (a hard link) at
// a name the engine creates, empties, rebuilds or repairs: every road refuses
// it before its first byte, naming the protection's reason, and the file
// keeps its bytes under both names.
TEST_F(HardeningTest, ASecondNameOfAProtectedFileIsRefusedOnEveryRoadThatWrites) {
  std::filesystem::create_directories(Path("old"));
  const std::string victim = Path("old/mber.par");
  // Bytes every road would change: a header marked mid-transaction, a
  // record, a torn tail.
  const std::string precious =
      HeaderBytes(-1, 0, 0, 2, 1, 1) + std::string(kLen - 19, 'h') + Keyed("AAAAAAAA") + "torn";
  WriteBytes(victim, precious);
  struct stat st {};
  ASSERT_EQ(stat(victim.c_str(), &st), 0);
  const std::string why852 = Text("a 2024. évi program vagy a telepítő állománya"_852);
  const platform::ProtectedFiles protectedFiles({platform::FileId{st.st_dev, st.st_ino}}, platform::NameToUtf8(why852));
  auto refusedHere = [&] {
    EXPECT_FALSE(OpOk);
    EXPECT_EQ(LastIoResult, 5);
    EXPECT_EQ(platform::NameFromUtf8(platform::IoReasonText(5)), why852);
  };
  auto rebuildRefused = [&](const std::string& file) {
    RebuildIndexFromSpec(false, Spec("m"));
    EXPECT_FALSE(OpOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at(1), Path(file) + Text(" - hibakód: 5 ("_852) + why852 + ")");
  };
  std::string screen;
  struct Case {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"lista3F0A.dat", [&] {  // the station file of lista.dat
         TDataFile f;
         OpenIn(f, Path("lista.dat"), kLen, OpenModeStationFile);
         refusedHere();
         CloseDataFile(f);
       }},
      {"uj.dat", [&] {
         TDataFile f;
         CreateDataFile(f, Path("uj.dat"), kLen);
         refusedHere();
       }},
      {"uj.idx", [&] {
         TIndexFile x;
         CreateIndexFile(x, Path("uj.idx"), 8, 0);
         refusedHere();
       }},
      {"uj2.dat", [&] {  // an existing file opened to write, its torn tail not cut
         TDataFile f;
         OpenIn(f, Path("uj2.dat"), kLen, OpenModeShared);
         refusedHere();
       }},
      {"m.dat", [&] { rebuildRefused("m.dat"); }},  // the rebuild's data file
      {"m.idx", [&] {  // the rebuild's old index, which the new one would replace
         MakeData("m", {"BBBBBBBB"});
         rebuildRefused("m.idx");
         std::filesystem::remove(Path("m.dat"));
       }},
      {"stale.dat", [&] {  // the clean-up of stale header marks
         RebuildUi.Write = [&](const std::string& t) { screen += t; };
         RebuildUi.NewLine = [&] { screen += '\n'; };
         ClearStaleHeaderFlags(Path("stale*.dat"), "", "");
         QuietRebuildUi();
         EXPECT_EQ(screen, "    1. stale.dat (" + why852 + "), kihagyva\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    std::filesystem::create_hard_link(victim, Path(c.name));
    c.act();
    EXPECT_EQ(ReadBytes(victim), precious);
    EXPECT_EQ(ReadBytes(Path(c.name)), precious);
    EXPECT_EQ(std::filesystem::hard_link_count(victim), 2u);
    std::filesystem::remove(Path(c.name));
  }
}

// --- Read-only handles, the workstation tag, torn files ------------------------

TEST_F(HardeningTest, EveryWriteThroughAReadOnlyHandleIsRefused) {
  MakeData("m", {"AAAAAAAA"});
  RebuildIndexFromSpec(false, Spec("m"));
  const std::string data = ReadBytes(Path("m.dat")), index = ReadBytes(Path("m.idx"));
  TDataFile d;
  TIndexFile x;
  SetNextOpenMode(OpenModeReadOnly, 0);
  OpenDataFile(d, Path("m.dat"), kLen);
  OpenIndexFile(x, Path("m.idx"), 8, 0);
  RestoreNextOpenMode();
  struct Case {
    const char* what;
    std::function<void()> op;
  } cases[] = {
      {"EmptyDataFile", [&] { EmptyDataFile(d); }},
      {"EmptyIndexFile", [&] { EmptyIndexFile(x); }},
      {"WriteRecord", [&] { WriteRecord(d, 1, Keyed("ZZZZZZZZ").data()); }},
      {"DeleteRecord", [&] { DeleteRecord(d, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    c.op();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][0], Text("Illegális file müvelet!"_852));
    EXPECT_EQ(ReadBytes(Path("m.dat")), data);
    EXPECT_EQ(ReadBytes(Path("m.idx")), index);
  }
  EXPECT_TRUE(d.IsOpen());
  EXPECT_TRUE(x.DataFile.IsOpen());
}

TEST_F(HardeningTest, WithoutAWorkstationTagAStationFileIsRefusedAndTheSharedFileKept) {
  MakeData("lista", {"AAAAAAAA"});
  const std::string shared = ReadBytes(Path("lista.dat"));
  ComputerTag.clear();
  TDataFile f;
  OpenIn(f, Path("lista.dat"), kLen, OpenModeStationFile);
  EXPECT_FALSE(OpOk);
  EXPECT_FALSE(f.IsOpen());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0][0], Text("Nincs munkaállomás-azonosító:"_852));
  CloseDataFile(f);
  EXPECT_EQ(ReadBytes(Path("lista.dat")), shared);
}

TEST_F(HardeningTest, ATornAppendIsCutOffAndAZeroByteFileIsReportedDamaged) {
  MakeData("m", {"AAAAAAAA"});  // header and one record: 80 bytes
  const std::string whole = ReadBytes(Path("m.dat"));
  WriteBytes(Path("m.dat"), whole + Keyed("BBBBBBBB").substr(0, 13));

  TDataFile f;
  OpenIn(f, Path("m.dat"), kLen, OpenModeReadOnly);  // read-only: ignored, left
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(CountRecordSlots(f), 2);
  CloseDataFile(f);
  EXPECT_EQ(ReadBytes(Path("m.dat")).size(), whole.size() + 13);

  OpenIn(f, Path("m.dat"), kLen, OpenModeShared);  // cut off
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(ReadBytes(Path("m.dat")), whole);
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, Keyed("CCCCCCCC").data());
  EXPECT_EQ(rec, 2);
  CloseDataFile(f);
  EXPECT_TRUE(messages.empty());

  WriteBytes(Path("z.dat"), "");
  OpenIn(f, Path("z.dat"), kLen, OpenModeShared);
  EXPECT_FALSE(OpOk);
  EXPECT_TRUE(fatal.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0][0], Text("A(z) "_852) + Path("z.dat") + Text(" állomány sérült: nincs fejrekordja!"_852));
}

// Every fault the engine reports is counted with the file it names, and no
// state guard takes the count back; an answer of "not found" or "no more
// entries" is no fault.
TEST_F(HardeningTest, EveryReportedFaultIsCountedWithItsFile) {
  MakeData("m", {"AAAAAAAA", "BBBBBBBB"});
  RebuildIndexFromSpec(false, Spec("m"));
  const std::string marked = [&] {
    std::string b = ReadBytes(Path("m.idx"));
    b.replace(FileHeaderLayout::kUpdateMarkOfs, 4, reinterpret_cast<const char*>(FileHeaderLayout::kUpdateMark), 4);
    return b;
  }();
  const std::string data = ReadBytes(Path("m.dat"));
  TDataFile d;
  TIndexFile x;
  struct Case {
    const char* what;
    std::function<void()> op;
    std::string file;  // empty: no fault
  } cases[] = {
      {"key not found", [&] {
         OpenIndexFile(x, Path("m.idx"), 8, 0);
         Find(x, "CCCCCCCC");
         CloseIndexFile(x);
       }, ""},
      {"missing file", [&] { OpenDataFile(d, Path("none.dat"), kLen); }, ""},
      {"damaged index", [&] {
         WriteBytes(Path("n.idx"), marked);
         OpenIndexFile(x, Path("n.idx"), 8, 0);
         TEngineStateGuard guard;
         Find(x, "AAAAAAAA");
       }, Path("n.idx")},
      {"write through a read-only handle", [&] {
         OpenIn(d, Path("m.dat"), kLen, OpenModeReadOnly);
         DeleteRecord(d, 1);
       }, Path("m.dat")},
      {"file without a header", [&] {
         WriteBytes(Path("z.dat"), "");
         OpenDataFile(d, Path("z.dat"), kLen);
       }, Path("z.dat")},
      {"file cut inside a record", [&] {
         WriteBytes(Path("c.dat"), data.substr(0, data.size() - kLen / 2));
         EXPECT_THROW(OpenIn(d, Path("c.dat"), kLen, OpenModeReadOnly), FatalExit);
       }, Path("c.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = EngineFaultCount();
    const TEngineFaultWatch watch;
    c.op();
    CloseAllFiles();
    ResetNextOpenMode();
    EXPECT_EQ(watch.Moved(), !c.file.empty());
    if (c.file.empty()) continue;
    EXPECT_EQ(EngineFaultCount(), before + 1);
    EXPECT_EQ(LastEngineFault().File, c.file);
    EXPECT_FALSE(LastEngineFault().What.empty());
  }
}

TEST_F(HardeningTest, ABufferShorterThanTheRecordIsRefusedBeforeAnyTransfer) {
  MakeData("m", {"AAAAAAAA"});
  TDataFile f;
  OpenIn(f, Path("m.dat"), kLen, OpenModeShared);
  std::vector<unsigned char> small(kLen - 1, 0xEE);
  EXPECT_THROW(ReadRecord(f, 1, std::span<unsigned char>(small)), FatalExit);
  EXPECT_EQ(small, std::vector<unsigned char>(kLen - 1, 0xEE));
  std::vector<unsigned char> right(kLen);
  ReadRecord(f, 1, std::span<unsigned char>(right));
  EXPECT_EQ(std::string(right.begin() + 5, right.begin() + 13), "AAAAAAAA");
  CloseDataFile(f);
}

// --- Both editions in one process ----------------------------------------------

TEST_F(HardeningTest, BothEditionsFilesOpenAtOnceWithAGroupTransactionOnOne) {
  MakeData("e25", {"AAAAAAAA"});
  MakeData("e24", {"BBBBBBBB"});
  TDataFile cur, last;
  SetNextOpenMode(OpenModeShared, 1);
  OpenDataFile(cur, Path("e25.dat"), kLen);
  RestoreNextOpenMode();
  SetNextOpenMode(OpenModeReadOnly, 1);  // last year's file, in the same group
  OpenDataFile(last, Path("e24.dat"), kLen);
  RestoreNextOpenMode();
  const std::string lastBytes = ReadBytes(Path("e24.dat"));

  ASSERT_TRUE(BeginGroupTransaction());
  EXPECT_EQ(ReadBytes(Path("e25.dat"))[FileHeaderLayout::kTransactionOpenOfs], 1);
  EXPECT_EQ(cur.TransDepth, 1);
  EXPECT_EQ(last.TransDepth, 0);
  EndGroupTransaction();
  EXPECT_EQ(ReadBytes(Path("e25.dat"))[FileHeaderLayout::kTransactionOpenOfs], 0);
  EXPECT_EQ(ReadBytes(Path("e24.dat")), lastBytes);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fatal.empty());

  // Each handle keeps its own last status: a read of the other edition's
  // live record does not hide that this one's was deleted.
  DeleteRecord(cur, 1);
  std::string b(kLen, '\0');
  ReadRecord(cur, 1, b.data());
  ReadRecord(last, 1, b.data());
  EXPECT_TRUE(RecordLive);
  EXPECT_FALSE(cur.LastRecordLive);
  EXPECT_TRUE(last.LastRecordLive);
  {
    // A nested call under a guard leaves the caller's globals as they were.
    TEngineStateGuard guard;
    ReadRecord(cur, 1, b.data());
    SetRecordLocking(false);
  }
  EXPECT_TRUE(RecordLive);
  EXPECT_TRUE(RecordLockingOn);
  CloseDataFile(last);
  CloseDataFile(cur);
}

TEST_F(HardeningTest, TheCallersSavedOpenModeOutlivesTheEnginesOwnOpens) {
  MakeData("m", {"AAAAAAAA"});
  TDataFile d;
  TIndexFile x;
  OpenIn(d, Path("m.dat"), kLen, OpenModeShared);
  CreateIndexFile(x, Path("m.idx"), 8, 0);
  ASSERT_EQ(NextOpenMode, 0);
  SetNextOpenMode(OpenModeReadOnly, 1);  // saves (0, 0)
  EmptyDataFile(d);
  EmptyIndexFile(x);
  EXPECT_EQ(d.OpenMode, OpenModeShared);
  EXPECT_EQ(x.DataFile.OpenMode, OpenModeShared);
  EXPECT_EQ(NextOpenMode, OpenModeReadOnly);
  CloseIndexFile(x);
  CloseDataFile(d);
  RebuildIndexFromSpec(false, Spec("m"));
  EXPECT_EQ(NextOpenMode, OpenModeReadOnly);
  RestoreNextOpenMode();
  EXPECT_EQ(NextOpenMode, 0);
  EXPECT_EQ(NextOpenGroup, 0);
}

}  // namespace
