// Record data files: byte layout, the free list, open modes and their errors.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/cp852.h"
#include "platform/io_result.h"
#include "recfile/engine_faults.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Checks record data files by driving the engine through real files in the fixture's folder and
// comparing the bytes on disk, the slot counts and the messages shown. Most tests build t.dat with
// MakeFile, act on it through one or more TDataFile handles, and then read the file back with
// ReadBytes, so both the handle and the disk are judged. Results travel through engine globals
// (OpOk, LastIoResult, RecordLive), which must be checked before the next engine call changes
// them. Fatal stops arrive as FatalExit exceptions, except in the last test, which lets a child
// process really end.
constexpr std::int16_t kLen = 24;

// Gives an owning std::string from a _852 literal, so expected texts can be joined with + and
// compared with the bytes of the engine's messages.
std::string Text(std::string_view s852) { return std::string(s852); }

// Adds MakeFile to the engine fixture. An ASSERT that fails inside MakeFile returns only from
// MakeFile, so the calling test runs on with whatever file it left.
class DataFileTest : public EngineTest {
 protected:
  // A new shared file "t.dat" with records 1..n filled 'a', 'b', ...
  void MakeFile(TDataFile& f, int n) {
    // The handle is left open on return; tests that need another open mode close it first and
    // reopen with OpenIn.
    CreateDataFile(f, Path("t.dat"), kLen);
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < n; ++i) {
      std::int32_t rec = 0;
      // The fill letter follows the record number, 1 is 'a', 2 is 'b', so a record that lands in
      // the wrong slot shows up in a byte comparison.
      std::string r = LiveRecord(kLen, static_cast<char>('a' + i));
      StoreNewRecord(f, rec, r.data());
      ASSERT_EQ(rec, i + 1);
    }
  }
};

TEST_F(DataFileTest, NewGrownDeletedReusedAndEmptiedFilesHaveTheirExactBytes) {
  TDataFile f;
  CreateDataFile(f, Path("t.dat"), kLen);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(LastIoResult, 0);
  // The header proper takes 19 bytes and slot 0 is one record long, so 24 - 19 = 5 bytes are left
  // over; a fresh file has zeros there.
  const std::string z5(5, '\0');
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(-1, 0, 0, 1) + z5);
  // The header counts as a slot, so an empty file has one slot and no used records.
  EXPECT_EQ(f.RecordSlots, 1);
  EXPECT_EQ(CountUsedRecords(f), 0);

  std::string a = LiveRecord(kLen, 'a'), b = LiveRecord(kLen, 'b'), c = LiveRecord(kLen, 'c');
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, a.data());
  EXPECT_EQ(rec, 1);  // the first stored record gets number 1
  StoreNewRecord(f, rec, b.data());
  StoreNewRecord(f, rec, c.data());
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(-1, 0, 0, 4) + z5 + a + b + c);

  // A deleted record keeps its bytes but the link (bytes 0-3) and byte 4; a
  // header write carries the rest of the work buffer (the record just
  // deleted) into bytes 19 and up.
  DeleteRecord(f, 2);
  // Record 2 is the first one deleted, so its link is -1, the end of the free list; bytes 5 and up
  // stay as they were stored.
  std::string b2 = Le32(-1) + std::string(1, '\0') + b.substr(5);
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(2, 1, 0, 4) + b.substr(19) + a + b2 + c);
  DeleteRecord(f, 3);
  // Record 3 goes on top of the list: its link names the former head, 2, and the header's head
  // becomes 3.
  std::string c2 = Le32(2) + std::string(1, '\0') + c.substr(5);
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(3, 2, 0, 4) + c.substr(19) + a + b2 + c2);
  // Used records are slots less the header less the free ones: 4 - 1 - 2 = 1.
  EXPECT_EQ(CountUsedRecords(f), 1);

  // Re-stores take the most recently deleted slot first.
  std::string d = LiveRecord(kLen, 'd'), e = LiveRecord(kLen, 'e');
  StoreNewRecord(f, rec, d.data());
  EXPECT_EQ(rec, 3);
  // Taking slot 3 moves its link, 2, into the header. The tail still shows the end of the old
  // record 3, not of the record just stored.
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(2, 1, 0, 4) + c.substr(19) + a + b2 + d);
  StoreNewRecord(f, rec, e.data());
  EXPECT_EQ(rec, 2);
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(-1, 0, 0, 4) + b.substr(19) + a + e + d);
  // The free list is empty again, so the record is appended as number 4, the slot count before the
  // store.
  StoreNewRecord(f, rec, a.data());
  EXPECT_EQ(rec, 4);

  // Emptying shrinks the file back to a fresh header.
  EmptyDataFile(f);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(ReadBytes(Path("t.dat")), HeaderBytes(-1, 0, 0, 1) + z5);
  EXPECT_EQ(CountRecordSlots(f), 1);
  CloseDataFile(f);
  EXPECT_EQ(CountOpenFiles(), 0);
}

TEST_F(DataFileTest, FreeListIsAStackAndCountsOnlyLiveRecords) {
  TDataFile f;
  MakeFile(f, 6);
  // The list now runs 3 and then, after the next delete, 5 before 3; the stores below must hand
  // out 5, then 3, and only then append 7.
  DeleteRecord(f, 3);
  DeleteRecord(f, 5);
  EXPECT_EQ(CountUsedRecords(f), 4);
  // Deleting never lowers the slot count: six records and the header stay 7 slots, of which 7 - 1
  // - 2 = 4 are in use.
  EXPECT_EQ(CountRecordSlots(f), 7);
  std::string r = LiveRecord(kLen, 'x');
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, r.data());
  EXPECT_EQ(rec, 5);
  StoreNewRecord(f, rec, r.data());
  EXPECT_EQ(rec, 3);
  StoreNewRecord(f, rec, r.data());
  EXPECT_EQ(rec, 7);
  EXPECT_EQ(CountUsedRecords(f), 7);

  std::string buf(kLen, '\0');
  ReadRecord(f, 0, buf.data());
  EXPECT_TRUE(RecordLive);  // the header always reads as live
  DeleteRecord(f, 4);
  ReadRecord(f, 4, buf.data());
  EXPECT_FALSE(RecordLive);
}

TEST_F(DataFileTest, DeletingARecordThatIsNotLiveLeavesTheFreeListAlone) {
  TDataFile f;
  MakeFile(f, 4);
  DeleteRecord(f, 3);
  // Taken after the one valid delete, so the comparison below covers the head, the free count and
  // record 3's link together.
  const std::string before = ReadBytes(Path("t.dat"));
  DeleteRecord(f, 3);  // already deleted
  DeleteRecord(f, 0);  // the header
  DeleteRecord(f, 9);  // past the end
  DeleteRecord(f, -1);
  EXPECT_EQ(ReadBytes(Path("t.dat")), before);
  EXPECT_EQ(f.FreeCount, 1);
  std::string r = LiveRecord(kLen, 'x');
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, r.data());
  // Had the second delete of 3 been carried out, record 3 would link to itself and be handed out
  // for both stores, one record overwriting the other.
  EXPECT_EQ(rec, 3);
  StoreNewRecord(f, rec, r.data());
  EXPECT_EQ(rec, 5);  // not 3 a second time
  // The header lock is not left behind by the refused deletes.
  TDataFile other;
  // The lock is looked for through a second handle, as another workstation would see it.
  OpenIn(other, Path("t.dat"), kLen, OpenModeShared);
  EXPECT_FALSE(IsRecordLocked(other, 0));

  // DeleteRecordFromBuffer writes the buffer given, with the link and mark.
  std::string g = LiveRecord(kLen, 'g');
  DeleteRecordFromBuffer(f, 1, g.data());
  std::string bytes = ReadBytes(Path("t.dat"));
  // Both stores above used up the free list and appended, so record 1 is the only free slot and
  // its link is -1. From byte 5 on the slot holds g, not the old 'a' record.
  EXPECT_EQ(bytes.substr(kLen, kLen), Le32(-1) + std::string(1, '\0') + g.substr(5));
  DeleteRecordFromBuffer(f, 1, g.data());  // not live any more: nothing changes
  EXPECT_EQ(ReadBytes(Path("t.dat")), bytes);
}

// One way to spoil a free list that holds just record 2: head is written over header bytes 0-3,
// link over record 2's bytes 0-3, and markHeadLive sets record 2's live byte again. The text in
// what also names the test.
struct DamageCase {
  const char* what;
  std::int32_t head;
  bool markHeadLive;
  std::int32_t link;
};

class FreeListDamageTest : public DataFileTest, public ::testing::WithParamInterface<DamageCase> {};

// Runs for each DamageCase. A free-list head that can't be trusted must cost only the free slots,
// never a live record, so the store has to append instead.
TEST_P(FreeListDamageTest, ADamagedHeadIsNeverReusedTheRecordIsAppendedAndTheDamageReported) {
  const DamageCase& c = GetParam();
  {
    TDataFile f;
    MakeFile(f, 4);
    DeleteRecord(f, 2);
    // Closed before the bytes are changed by hand, so that the damaged header is read by a fresh
    // open.
    CloseDataFile(f);
  }
  // Damage the header's head and record 2's link as the case says.
  std::string bytes = ReadBytes(Path("t.dat"));
  bytes.replace(0, 4, Le32(c.head));
  bytes.replace(2 * kLen, 4, Le32(c.link));
  if (c.markHeadLive) bytes[2 * kLen + 4] = 1;
  WriteBytes(Path("t.dat"), bytes);

  TDataFile f;
  OpenIn(f, Path("t.dat"), kLen, OpenModeShared);
  ASSERT_TRUE(OpOk);
  std::string r = LiveRecord(kLen, 'n');
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, r.data());
  // Four records and the header make 5 slots, so an append gets number 5; a reused slot would give
  // 99, 0, 3 or 2, depending on the case.
  EXPECT_EQ(rec, 5) << c.what;
  ASSERT_EQ(messages.size(), 1u) << c.what;
  EXPECT_THAT(messages[0][0], HasSubstr(Text("Hibás szabad-lista a(z) "_852))) << c.what;
  std::string after = ReadBytes(Path("t.dat"));
  // The live records must be untouched. Record 2 is left out because it is the slot that was
  // damaged.
  for (int i : {1, 3, 4}) EXPECT_EQ(after.substr(i * kLen, kLen), bytes.substr(i * kLen, kLen)) << c.what;
  // The head is reset to -1 on disk, so other handles do not follow the bad list either.
  EXPECT_EQ(GetLe32(after, 0), -1);
  // The dropped list is not used again: the next store appends as well.
  StoreNewRecord(f, rec, r.data());
  EXPECT_EQ(rec, 6);
  EXPECT_EQ(messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeListDamageTest,
                         ::testing::Values(DamageCase{"head past the end", 99, false, -1},
                                           DamageCase{"head is the header", 0, false, -1},
                                           DamageCase{"head is a live record", 3, false, -1},
                                           DamageCase{"head not marked free", 2, true, -1},
                                           DamageCase{"link past the end", 2, false, 40},
                                           DamageCase{"link to itself", 2, false, 2}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           // Test names may hold only letters, digits and underscores, so the
                           // spaces of the description are replaced.
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST_F(DataFileTest, MissingFileIsSilentOtherOpenFailuresAreShownAndNothingIsCreated) {
  TDataFile f;
  OpenDataFile(f, Path("missing.dat"), kLen);
  EXPECT_FALSE(OpOk);
  // Result 2 means the file itself is missing, 3 that its folder is, and 5 that access is refused,
  // as for a folder or a file in use.
  EXPECT_EQ(LastIoResult, 2);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(std::filesystem::exists(Path("missing.dat")));

  OpenDataFile(f, Path("nofolder/x.dat"), kLen);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], ElementsAre("Iostatus:3"));

  ASSERT_EQ(mkdir(Path("folder.dat").c_str(), 0755), 0);
  messages.clear();
  OpenDataFile(f, Path("folder.dat"), kLen);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  EXPECT_THAT(messages, ElementsAre(ElementsAre("Iostatus:5")));

  // OpenOrCreate creates only a missing file; a folder in the way is asked
  // about (Nem tries again, Igen leaves the program) and stays a folder.
  answers = {false, true};
  EXPECT_THROW(OpenOrCreateDataFile(f, Path("folder.dat"), kLen), FatalExit);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_THAT(questions[0], ElementsAre(Text("A fájl megnyitása/létrehozása sikertelen"_852),
                                        Text("hibakód: "_852) + "5", "", Text("Kilép a programból?"_852)));
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder.dat")));

  OpenOrCreateDataFile(f, Path("new.dat"), kLen);
  EXPECT_TRUE(OpOk);
  // One record length, so the new file holds the header slot and nothing else.
  EXPECT_EQ(ReadBytes(Path("new.dat")).size(), static_cast<std::size_t>(kLen));
  CloseDataFile(f);
}

TEST_F(DataFileTest, NamesAreFoundWithoutRegardToCaseAndCreateReusesTheExistingName) {
  TDataFile f;
  MakeFile(f, 2);
  CloseDataFile(f);
  OpenDataFile(f, Path("T.DAT"), kLen);
  ASSERT_TRUE(OpOk);
  // The handle keeps the name found on disk, not the spelling that was asked for.
  EXPECT_EQ(f.Path, Path("t.dat"));
  EXPECT_EQ(CountUsedRecords(f), 2);
  CloseDataFile(f);
  CreateDataFile(f, Path("T.Dat"), kLen);
  ASSERT_TRUE(OpOk);
  CloseDataFile(f);
  // On a file system that ignores case, T.Dat exists as another spelling of t.dat; only a separate
  // second file is an error.
  EXPECT_FALSE(std::filesystem::exists(Path("T.Dat")) && !std::filesystem::equivalent(Path("T.Dat"), Path("t.dat")));
  // The two records are gone from t.dat, which shows that the create emptied the existing file.
  EXPECT_EQ(ReadBytes(Path("t.dat")).size(), static_cast<std::size_t>(kLen));
}

// Creating empties an existing file, so a refusal has to come before any byte changes.
TEST_F(DataFileTest, CreateRefusesAFolderAndAFileInUseAndLeavesThemAsTheyWere) {
  TDataFile f, g;
  ASSERT_EQ(mkdir(Path("folder.dat").c_str(), 0755), 0);
  CreateDataFile(f, Path("folder.dat"), kLen);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  EXPECT_TRUE(messages.empty());

  CreateDataFile(f, Path("nofolder/x.dat"), kLen);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 3);

  MakeFile(f, 3);
  const std::string before = ReadBytes(Path("t.dat"));
  CreateDataFile(g, Path("t.dat"), kLen);  // f holds the file open
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  EXPECT_EQ(ReadBytes(Path("t.dat")), before);
}

TEST_F(DataFileTest, ShareModesExcludeEachOtherAsOpensBetweenWorkstationsDo) {
  TDataFile f;
  MakeFile(f, 1);
  CloseDataFile(f);

  // One pair of opens of the same file, in order. A pair can differ when turned round: a refused
  // exclusive open stays silent, while a refused shared or deny-write open shows a message.
  struct Case {
    std::int32_t first, second;
    bool secondOpens;
    bool message;  // a failure shown as "Iostatus:5"
  };
  // Plain read-only goes with every mode here, exclusive included, in either order. Deny-write
  // readers go with each other but with no handle that may write.
  const Case cases[] = {
      {OpenModeShared, OpenModeShared, true, false},     {OpenModeShared, OpenModeReadOnly, true, false},
      {OpenModeShared, OpenModeExclusive, false, false}, {OpenModeExclusive, OpenModeShared, false, true},
      {OpenModeExclusive, OpenModeExclusive, false, false}, {OpenModeExclusive, OpenModeReadOnly, true, false},
      {OpenModeReadOnly, OpenModeExclusive, true, false},
      // A reader that lets nobody write beside it, and the opens around it.
      {OpenModeReadOnlyDenyWrite, OpenModeShared, false, true},
      {OpenModeReadOnlyDenyWrite, OpenModeExclusive, false, false},
      {OpenModeReadOnlyDenyWrite, OpenModeReadOnly, true, false},
      {OpenModeReadOnlyDenyWrite, OpenModeReadOnlyDenyWrite, true, false},
      {OpenModeShared, OpenModeReadOnlyDenyWrite, false, true},
      {OpenModeExclusive, OpenModeReadOnlyDenyWrite, false, true},
      {OpenModeReadOnly, OpenModeReadOnlyDenyWrite, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    messages.clear();
    TDataFile a, b;
    OpenIn(a, Path("t.dat"), kLen, c.first);
    ASSERT_TRUE(OpOk);
    OpenIn(b, Path("t.dat"), kLen, c.second);
    EXPECT_EQ(OpOk, c.secondOpens);
    EXPECT_EQ(LastIoResult, c.secondOpens ? 0 : 5);
    EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
    // Called after a refused open as well, so closing a handle that did not open has to be
    // harmless.
    CloseDataFile(b);
    CloseDataFile(a);
  }
}

TEST_F(DataFileTest, WrongRecordLengthStopsInEveryModeWithTheMessage) {
  // 30 bytes, and the header counts two slots: the tail lies inside them.
  WriteBytes(Path("odd.dat"), HeaderBytes(-1, 0, 0, 2) + std::string(11, '\0'));
  for (std::int32_t mode : {OpenModeShared, OpenModeReadOnly, OpenModeExclusive}) {
    SCOPED_TRACE(mode);
    messages.clear();
    TDataFile f;
    try {
      OpenIn(f, Path("odd.dat"), kLen, mode);
      ADD_FAILURE() << "no stop";
    } catch (const FatalExit& e) {
      // The exception cuts OpenIn short, so the open mode is put back here before the next pass.
      RestoreNextOpenMode();
      EXPECT_NE(e.code, 0);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0][0], Text("Hibás rekordhossz a(z) "_852) + Path("odd.dat") + Text(" állománynál!"_852));
    EXPECT_FALSE(f.IsOpen());
  }
}

TEST_F(DataFileTest, AHeaderCountingMoreSlotsThanTheFileHoldsIsDamageInEveryMode) {
  // Cut at a record boundary: the header counts 4 slots, the file holds 3.
  WriteBytes(Path("cut.dat"), HeaderBytes(-1, 0, 0, 4) + std::string(kLen - 19, '\0') + LiveRecord(kLen, 'a') +
                                  LiveRecord(kLen, 'b'));
  const std::string before = ReadBytes(Path("cut.dat"));
  for (std::int32_t mode : {OpenModeShared, OpenModeReadOnly, OpenModeReadOnlyDenyWrite, OpenModeExclusive}) {
    SCOPED_TRACE(mode);
    messages.clear();
    // Made before the open, so that Moved reports a fault raised by this pass and not by an
    // earlier one.
    const TEngineFaultWatch faults;
    TDataFile f;
    OpenIn(f, Path("cut.dat"), kLen, mode);
    EXPECT_FALSE(OpOk);
    EXPECT_NE(LastIoResult, 0);
    // 2 would pass for a missing file, which is silent and which OpenOrCreateDataFile answers by
    // creating one.
    EXPECT_NE(LastIoResult, 2);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(faults.Moved());
    EXPECT_THAT(LastEngineFault().File, HasSubstr("cut.dat"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0][0], HasSubstr(Path("cut.dat")));
    EXPECT_EQ(ReadBytes(Path("cut.dat")), before);
  }
}

// A size that does not fit the header may be an append under way rather than damage, so the open
// has to wait for the header lock before it decides.
TEST_F(DataFileTest, ASizeCaughtInTheMiddleOfAnAppendIsJudgedOnceTheAppendEnds) {
  TDataFile f, writer;
  MakeFile(f, 2);
  CloseDataFile(f);
  OpenIn(writer, Path("t.dat"), kLen, OpenModeShared);
  RefreshHeaderWithLock(writer);  // another workstation is appending
  std::string bytes = ReadBytes(Path("t.dat"));
  std::string rec = LiveRecord(kLen, 'z');
  // Three slots of 24 bytes plus 10 make 82 bytes, while the header still counts 3 slots: the
  // state halfway through an append.
  WriteBytes(Path("t.dat"), bytes + rec.substr(0, 10));
  // The hook stands in for the other workstation and runs while the open waits. At the third sleep
  // it writes the finished 96 bytes with a count of 4 and only then lets go of the header, so the
  // waiting open finds a complete file.
  onSleep = [&] {
    if (sleeps.size() == 3) {
      WriteBytes(Path("t.dat"), HeaderBytes(-1, 0, 0, 4) + bytes.substr(19, kLen - 19) + bytes.substr(kLen) + rec);
      SetRecordLock(writer, 0, 1);
    }
  };
  OpenIn(f, Path("t.dat"), kLen, OpenModeShared);
  ASSERT_TRUE(OpOk);
  EXPECT_TRUE(messages.empty());
  // The count must come from the header as it stands after the wait, not from the 3 slots read
  // before it.
  EXPECT_EQ(f.RecordSlots, 4);
  EXPECT_EQ(f.StoredSlots, 4);
}

TEST_F(DataFileTest, ReadOnlyFilesRefuseEveryWriteOperation) {
  TDataFile f;
  MakeFile(f, 2);
  CloseDataFile(f);
  const std::string before = ReadBytes(Path("t.dat"));
  for (std::int32_t mode : {OpenModeReadOnly, OpenModeReadOnlyDenyWrite}) {
    SCOPED_TRACE(mode);
    messages.clear();
    OpenIn(f, Path("t.dat"), kLen, mode);
    ASSERT_TRUE(OpOk);
    std::string r = LiveRecord(kLen, 'x');
    // 77 is a marker: a refused store must leave the caller's record number alone.
    std::int32_t rec = 77;
    StoreNewRecord(f, rec, r.data());
    EXPECT_EQ(rec, 77);
    DeleteRecord(f, 1);
    DeleteRecordFromBuffer(f, 2, r.data());
    // One message for each of the three refused calls, naming the file without its folder.
    ASSERT_EQ(messages.size(), 3u);
    for (const auto& m : messages) EXPECT_THAT(m, ElementsAre(Text("Illegális file müvelet!"_852), "t.dat"));
    std::string buf(kLen, '\0');
    ReadRecordLocked(f, 1, buf.data());
    EXPECT_EQ(buf, LiveRecord(kLen, 'a'));
    CloseDataFile(f);
    EXPECT_EQ(ReadBytes(Path("t.dat")), before);
  }
}

// A handle that lets nobody write beside it reads records from blocks of the
// file: every record comes out as the file holds it, live or deleted, in any
// order and across the blocks' edges, and its slot counts are the file's.
TEST_F(DataFileTest, AReaderThatLetsNobodyWriteReadsEveryRecordAsTheFileHoldsIt) {
  constexpr std::int16_t kBig = 6000;  // ten records to a block: more blocks than a handle keeps
  const int n = 400;
  {
    TDataFile w;
    CreateDataFile(w, Path("b.dat"), kBig);
    ASSERT_TRUE(OpOk);
    for (int i = 0; i < n; ++i) {
      std::int32_t rec = 0;
      std::string r = LiveRecord(kBig, static_cast<char>('!' + i % 90));
      // The fill letters repeat after 90 records, so the number in bytes 8-11 keeps records such
      // as 1 and 91 apart.
      r.replace(8, 4, Le32(i));
      StoreNewRecord(w, rec, r.data());
    }
    // Deletes 5, 12, 19 and so on up to 397, the records whose number leaves 5 when divided by 7;
    // the live check below relies on this.
    for (int i = 5; i <= n; i += 7) DeleteRecord(w, i);
    CloseDataFile(w);
  }
  const std::string bytes = ReadBytes(Path("b.dat"));
  TDataFile f;
  OpenIn(f, Path("b.dat"), kBig, OpenModeReadOnlyDenyWrite);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(CountRecordSlots(f), n + 1);
  // (400 - 5) / 7 is 56, plus one makes 57 deleted records, so 343 remain in use.
  EXPECT_EQ(CountUsedRecords(f), n - (n - 5) / 7 - 1);
  std::vector<std::int32_t> order;
  for (int i = 1; i <= n; ++i) order.push_back(i);          // forward
  for (int i = n; i >= 0; --i) order.push_back(i);          // backward, the header too
  // 97 and 400 share no factor, so this visits each record once, jumping 97 records and so several
  // blocks at a time.
  for (int i = 0; i < n; ++i) order.push_back((i * 97) % n + 1);  // scattered
  std::string buf(kBig, '\0');
  // Odd numbers and the header go through ReadRecord, the other even numbers through
  // ReadRecordLocked; both must return the same bytes as the file.
  for (std::int32_t r : order) {
    SCOPED_TRACE(r);
    (r % 2 || r == 0 ? ReadRecord(f, r, buf.data()) : ReadRecordLocked(f, r, buf.data()));
    ASSERT_EQ(buf, bytes.substr(static_cast<std::size_t>(r) * kBig, kBig));
    EXPECT_EQ(RecordLive, r == 0 || r % 7 != 5);
  }
  // ReadRecordLocked leaves no lock behind in this mode, where nobody can write anyway.
  EXPECT_TRUE(f.HeldLocks.empty());
  EXPECT_TRUE(messages.empty());
  CloseDataFile(f);
  EXPECT_EQ(ReadBytes(Path("b.dat")), bytes);
}

TEST_F(DataFileTest, ExclusiveModeKeepsTheHeaderInMemoryUntilClose) {
  TDataFile f;
  MakeFile(f, 1);
  CloseDataFile(f);
  OpenIn(f, Path("t.dat"), kLen, OpenModeExclusive);
  ASSERT_TRUE(OpOk);
  std::string r = LiveRecord(kLen, 'x');
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, r.data());
  StoreNewRecord(f, rec, r.data());
  DeleteRecord(f, 2);
  // Still the header from before the open, with 2 slots, although two records were appended and
  // one deleted since.
  EXPECT_EQ(ReadBytes(Path("t.dat")).substr(0, 19), HeaderBytes(-1, 0, 0, 2));
  EXPECT_TRUE(f.HeldLocks.empty());
  CloseDataFile(f);
  // The close writes it all at once: head 2, one free, 4 slots. The five tail bytes stay zero
  // here, unlike after a delete in shared mode.
  EXPECT_EQ(ReadBytes(Path("t.dat")).substr(0, kLen), HeaderBytes(2, 1, 0, 4) + std::string(5, '\0'));
}

TEST_F(DataFileTest, StationFilesArePrivateCreatedFreshAndErasedAtClose) {
  TDataFile f;
  // The mode stays set for each open below, the clash and the takeover included, until
  // RestoreNextOpenMode at the end.
  SetNextOpenMode(OpenModeStationFile, 0);
  OpenDataFile(f, Path("listanev.dat"), kLen);
  ASSERT_TRUE(OpOk);
  // The name is cut to listan before the station tag 3F0A is added; the shorter lista further down
  // is kept whole.
  EXPECT_EQ(f.Name, Path("listan3F0A.dat"));
  EXPECT_EQ(ReadBytes(Path("listan3F0A.dat")), HeaderBytes(-1, 0, 0, 1) + std::string(5, '\0'));
  std::string r = LiveRecord(kLen, 'x');
  std::int32_t rec = 0;
  StoreNewRecord(f, rec, r.data());
  EXPECT_EQ(rec, 1);

  // A workstation whose tag is the same cannot take the file over.
  TDataFile clash;
  OpenDataFile(clash, Path("listanev.dat"), kLen);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  // Still the header and one record, so the refused open did not empty the file of its present
  // user.
  EXPECT_EQ(ReadBytes(Path("listan3F0A.dat")).size(), 2u * kLen);

  CloseDataFile(f);
  EXPECT_FALSE(std::filesystem::exists(Path("listan3F0A.dat")));

  // A file left behind by a stopped program is taken over, empty.
  WriteBytes(Path("lista3F0A.dat"), std::string(3 * kLen, 'z'));
  OpenDataFile(f, Path("lista.dat"), kLen);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(CountRecordSlots(f), 1);
  EmptyDataFile(f);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(f.Name, Path("lista3F0A.dat"));
  CloseDataFile(f);
  EXPECT_FALSE(std::filesystem::exists(Path("lista3F0A.dat")));
  RestoreNextOpenMode();
}

TEST_F(DataFileTest, OpenFileTableRegistersGroupsAndOverflows) {
  TDataFile a, b;
  MakeFile(a, 1);
  EXPECT_EQ(a.Slot, 1);
  // The second argument is the group that the table entry is filed under.
  SetNextOpenMode(OpenModeReadOnly, 1);
  OpenDataFile(b, Path("t.dat"), kLen);
  RestoreNextOpenMode();
  EXPECT_EQ(NextOpenMode, 0);
  EXPECT_EQ(b.Slot, 2);
  EXPECT_EQ(b.OpenMode, OpenModeReadOnly);
  EXPECT_EQ(OpenFileTable[2].Group, 1);
  ClearFileGroups();
  EXPECT_EQ(OpenFileTable[2].Group, 0);
  CloseDataFile(a);
  EXPECT_EQ(CountOpenFiles(), 1);

  std::vector<std::unique_ptr<TDataFile>> many;
  // After a is closed only b is registered, so 254 of these 255 files fill the table and the last
  // finds no entry.
  for (int i = 0; i < 255; ++i) {
    many.push_back(std::make_unique<TDataFile>());
    OpenIn(*many.back(), Path("t.dat"), kLen, OpenModeReadOnly);
  }
  EXPECT_EQ(many.front()->Slot, 1);  // the first free entry
  // Slot 0 means not registered: the file is open and usable, but CloseAllFiles does not know it,
  // so the test closes it itself.
  EXPECT_EQ(many.back()->Slot, 0);
  EXPECT_TRUE(many.back()->IsOpen());
  EXPECT_THAT(messages, ElementsAre(ElementsAre(Text("Túl sok file!"_852))));
  EXPECT_EQ(OpenFileHighWater, 255);
  CloseAllFiles();
  EXPECT_FALSE(b.IsOpen());
  EXPECT_FALSE(many.front()->IsOpen());
  EXPECT_TRUE(many.back()->IsOpen());  // unregistered: left to its owner
  CloseDataFile(*many.back());
}

TEST_F(DataFileTest, AFailedTransferIsFatal) {
  TDataFile f;
  MakeFile(f, 1);
  std::string buf(kLen, '\0');
  try {
    // The file ends at byte 48 and record 5 would start at byte 120, so there is nothing to read.
    ReadRecord(f, 5, buf.data());
    ADD_FAILURE() << "no stop";
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // The result with its reason, the file with its folder.
  EXPECT_THAT(fatal, ElementsAre("", std::string("Record-access I/O error 100: ") + std::strerror(EIO),
                                 "File   " + Path("t.dat"), "Record 5", "Program aborted", Text("Tovább..."_852)));
}

// The result code alone cannot pick the reason: an earlier errno that gave 101 must not be quoted
// for a later 101 that came without one.
TEST_F(DataFileTest, AFatalReportGivesTheReasonOfItsOwnFailureNeverAnEarlierOne) {
  TDataFile f;
  MakeFile(f, 1);
  // An earlier failure of this thread with the same result, and its reason.
  ASSERT_EQ(platform::IoResultFromErrno(EDQUOT), 101);
  std::string buf(kLen, '\0');
  EXPECT_THROW(WriteRecord(f, -1, buf.data()), FatalExit);  // a failure without an errno of its own
  ASSERT_EQ(fatal.size(), 6u);
  // The first 29 characters are the fixed text up to the reason; what follows may be anything but
  // the EDQUOT text.
  EXPECT_EQ(fatal[1].substr(0, 29), "Record-access I/O error 101: ");
  EXPECT_EQ(fatal[1].find(std::strerror(EDQUOT)), std::string::npos) << fatal[1];
}

using DataFileDeathTest = DataFileTest;

TEST_F(DataFileDeathTest, TheFatalStopEndsTheProgramWithANonZeroExitCode) {
  TDataFile f;
  MakeFile(f, 1);
  std::string buf(kLen, '\0');
  // The block runs in a child process, so replacing EngineUi there does not touch this one. The
  // fresh TEngineUi drops the fixture's hooks, which would throw FatalExit instead of exiting, and
  // the empty WaitKey keeps the child from waiting for a key.
  EXPECT_EXIT(
      {
        EngineUi = TEngineUi{};
        EngineUi.WaitKey = [] {};
        ReadRecord(f, 9, buf.data());
      },
      ::testing::ExitedWithCode(1),
      "Record-access I/O error 100: .*\nFile   .*/t.dat\nRecord 9\nProgram aborted\nTovább");
}

}  // namespace
