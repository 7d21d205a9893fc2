// Record locks, the header lock, transactions and shared file locks between
// two handles of one file (two open files exclude each other as two
// workstations do).
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/cp852.h"
#include "platform/filelock.h"

using ::testing::ElementsAre;

namespace {

constexpr std::int16_t kLen = 32;

std::string Text(std::string_view s852) { return std::string(s852); }

class LockingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TDataFile f;
    CreateDataFile(f, Path("t.dat"), kLen);
    ASSERT_TRUE(OpOk);
    for (int i = 1; i <= 8; ++i) {
      std::string r = LiveRecord(kLen, static_cast<char>('a' + i));
      r[kLen - 1] = 'L';
      std::int32_t rec = 0;
      StoreNewRecord(f, rec, r.data());
    }
    CloseDataFile(f);
    OpenIn(mine, Path("t.dat"), kLen, OpenModeShared);
    ASSERT_TRUE(OpOk);
    OpenIn(theirs, Path("t.dat"), kLen, OpenModeShared);
    ASSERT_TRUE(OpOk);
  }
  void TearDown() override {
    CloseAllFiles();
    EngineTest::TearDown();
  }

  std::string buf = std::string(kLen, '\0');
  TDataFile mine, theirs;  // "this workstation" and "another workstation"
};

TEST_F(LockingTest, ARecordHeldElsewhereIsReadWithoutItsLockByteAndWaitedForWithTheBox) {
  std::string held(kLen, '\0');
  ReadRecordLocked(theirs, 7, held.data());
  EXPECT_TRUE(RecordLive);
  EXPECT_TRUE(IsRecordLocked(mine, 7));
  EXPECT_FALSE(IsRecordLocked(mine, 6));
  EXPECT_FALSE(IsRecordLocked(theirs, 7));  // its own lock does not count
  EXPECT_FALSE(IsRecordLocked(mine, -1));

  // A plain read does not wait: the first RecLen - 1 bytes arrive, the last
  // byte of the buffer stays as it was.
  std::string b(kLen, '#');
  ReadRecord(mine, 7, b.data());
  EXPECT_EQ(LastIoResult, 0);
  EXPECT_TRUE(RecordLive);
  EXPECT_EQ(b.substr(0, kLen - 1), held.substr(0, kLen - 1));
  EXPECT_EQ(b.back(), '#');
  EXPECT_TRUE(sleeps.empty());

  // A locked read waits, sleeping longer and longer, with the record-busy
  // box, until the other workstation writes the record back.
  onSleep = [&] {
    if (sleeps.size() == 4) {
      held[10] = 'W';
      WriteRecord(theirs, 7, held.data());
    }
  };
  ReadRecordLocked(mine, 7, b.data());
  EXPECT_EQ(b, held);
  EXPECT_THAT(sleeps, ElementsAre(1, 2, 4, 8));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxesOpen, 0);
  const TEngineBox& box = boxes[0];
  EXPECT_EQ(box.Left, 30);
  EXPECT_EQ(box.Top, 11);
  EXPECT_EQ(box.Right, 60);
  EXPECT_EQ(box.Bottom, 16);
  ASSERT_EQ(box.Lines.size(), 4u);
  EXPECT_EQ(box.Lines[0].Text, Text("Egy kis türelmet kérek"_852));
  EXPECT_EQ(box.Lines[1].Text, "a rekord foglalt !");
  EXPECT_EQ(box.Lines[2].Text, "File: t.dat");
  EXPECT_EQ(box.Lines[3].Text, "Rec.no: 7");
  EXPECT_TRUE(IsRecordLocked(theirs, 7));
  SetRecordLock(mine, 7, 1);
  EXPECT_FALSE(IsRecordLocked(theirs, 7));
}

TEST_F(LockingTest, WaitingForTheHeaderLockShowsNoBox) {
  RefreshHeaderWithLock(theirs);
  onSleep = [&] {
    if (sleeps.size() == 2) WriteFileHeader(theirs);
  };
  std::int32_t rec = 0;
  std::string r = LiveRecord(kLen, 'n');
  StoreNewRecord(mine, rec, r.data());
  EXPECT_EQ(rec, 9);
  EXPECT_EQ(sleeps.size(), 2u);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LockingTest, LocksApplyOnlyWhereTheyShould) {
  // Switched off: nothing is taken, not even the header lock.
  SetRecordLocking(false);
  SetRecordLock(mine, 3, 0);
  SetRecordLock(mine, 0, 0);
  ReadRecordLocked(mine, 4, buf.data());
  EXPECT_TRUE(mine.HeldLocks.empty());
  EXPECT_FALSE(IsRecordLocked(theirs, 3));
  SetRecordLocking(true);

  // Nested suspends need as many resumes.
  SuspendRecordLocking();
  SuspendRecordLocking();
  ResumeRecordLocking();
  EXPECT_FALSE(RecordLockingOn);
  ReadRecordLocked(mine, 4, buf.data());
  EXPECT_TRUE(mine.HeldLocks.empty());
  ResumeRecordLocking();
  EXPECT_TRUE(RecordLockingOn);
  EXPECT_EQ(LockingSuspendDepth, 0);
  ReadRecordLocked(mine, 4, buf.data());
  EXPECT_TRUE(IsRecordLocked(theirs, 4));
  // Locking a record already held returns at once; one write releases it.
  SetRecordLock(mine, 4, 0);
  WriteRecord(mine, 4, buf.data());
  EXPECT_FALSE(IsRecordLocked(theirs, 4));

  // A deleted record read with the lock is not live and not held.
  DeleteRecord(mine, 5);
  ReadRecordLocked(mine, 5, buf.data());
  EXPECT_FALSE(RecordLive);
  EXPECT_FALSE(IsRecordLocked(theirs, 5));

  // Exclusive files take the header lock but never a record lock.
  CloseAllFiles();
  OpenIn(mine, Path("t.dat"), kLen, OpenModeExclusive);
  ASSERT_TRUE(OpOk);
  ReadRecordLocked(mine, 2, buf.data());
  EXPECT_TRUE(mine.HeldLocks.empty());
  SetRecordLock(mine, 0, 0);
  EXPECT_THAT(mine.HeldLocks, ElementsAre(0));
  SetRecordLock(mine, 0, 1);
  EXPECT_TRUE(mine.HeldLocks.empty());
}

TEST_F(LockingTest, LockBytesAreComputedIn64Bits) {
  // Record 2^31 - 1 of 32-byte records lies past 2^36: the lock must land
  // there, not on a wrapped 32-bit offset.
  const std::int32_t far = 0x7FFFFFFF;
  SetRecordLock(mine, far, 0);
  EXPECT_EQ(LockByteOffset(mine, far), (std::int64_t{far} + 1) * kLen - 1);
  EXPECT_TRUE(IsRecordLocked(theirs, far));
  EXPECT_FALSE(IsRecordLocked(theirs, 0));
  SetRecordLock(mine, far, 1);
  EXPECT_FALSE(IsRecordLocked(theirs, far));
}

TEST_F(LockingTest, AWriteOverARecordHeldElsewhereWaitsThenStopsTheProgram) {
  std::string held(kLen, '\0');
  ReadRecordLocked(theirs, 3, held.data());
  BeginTransaction(mine);  // inside a transaction no record locks are taken
  std::string r = LiveRecord(kLen, 'w');
  // A short hold is waited out.
  onSleep = [&] {
    if (sleeps.size() == 3) SetRecordLock(theirs, 3, 1);
  };
  WriteRecord(mine, 3, r.data());
  ReadRecord(theirs, 3, buf.data());
  EXPECT_EQ(buf, r);

  // A hold that does not end stops the program with result 33.
  ReadRecordLocked(theirs, 3, held.data());
  onSleep = nullptr;
  sleeps.clear();
  EXPECT_THROW(WriteRecord(mine, 3, r.data()), FatalExit);
  EXPECT_EQ(LastIoResult, 33);
  EXPECT_EQ(fatal[1].substr(0, 28), "Record-access I/O error 33: ");
  EXPECT_EQ(fatal[3], "Record 3");
  int total = 0;
  for (int s : sleeps) total += s;
  EXPECT_GE(total, 2000);
  EXPECT_LT(total, 2100);
}

TEST_F(LockingTest, TransactionsExcludeEachOtherAndSharedFileLocks) {
  ASSERT_TRUE(BeginSharedFileLock(theirs));
  ASSERT_TRUE(BeginSharedFileLock(theirs));  // nested: counted once
  RefreshHeaderNoLock(mine);
  EXPECT_EQ(mine.SharedLockCount, 1);

  // Another's shared lock: the box says the file is held; Esc gives up.
  keys = {'x', 27};
  EXPECT_FALSE(BeginTransaction(mine));
  EXPECT_EQ(mine.TransDepth, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxesOpen, 0);
  EXPECT_EQ(boxes[0].Top, 12);
  EXPECT_EQ(boxes[0].Lines[0].Text, Text("   A file-t foglalják!   "_852));
  EXPECT_EQ(boxes[0].Lines[1].Text, Text("Várjon,vagy Esc-el vissza"_852));
  EXPECT_EQ(boxes[0].Lines[2].Column, 2);
  EXPECT_EQ(boxes[0].Lines[2].Text, "t.dat");
  EXPECT_FALSE(IsRecordLocked(theirs, 0));  // the header lock is not left behind

  EndSharedFileLock(theirs);
  RefreshHeaderNoLock(mine);
  EXPECT_EQ(mine.SharedLockCount, 1);
  // The wait ends when the outermost shared lock ends.
  onSleep = [&] {
    if (sleeps.size() == 2) EndSharedFileLock(theirs);
  };
  ASSERT_TRUE(BeginTransaction(mine));
  EXPECT_EQ(mine.TransDepth, 1);
  ASSERT_TRUE(BeginTransaction(mine));
  EXPECT_EQ(mine.TransDepth, 2);
  RefreshHeaderNoLock(theirs);
  EXPECT_EQ(theirs.TransactionOpen, 1);
  EXPECT_EQ(theirs.SharedLockCount, 0);

  // A running transaction keeps out shared locks and transactions.
  boxes.clear();
  onSleep = nullptr;
  keys = {27};
  EXPECT_FALSE(BeginSharedFileLock(theirs));
  EXPECT_EQ(boxes.at(0).Lines[0].Text, Text("   Tranzakció folyik!    "_852));
  keys = {27};
  EXPECT_FALSE(BeginTransaction(theirs));
  EXPECT_EQ(theirs.FileLockDepth, 0);

  EndTransaction(mine);
  RefreshHeaderNoLock(theirs);
  EXPECT_EQ(theirs.TransactionOpen, 1);  // still nested
  EndTransaction(mine);
  RefreshHeaderNoLock(theirs);
  EXPECT_EQ(theirs.TransactionOpen, 0);
  EXPECT_TRUE(messages.empty());

  // Misuse is reported and leaves the depths at 0.
  EndTransaction(mine);
  EndSharedFileLock(mine);
  EXPECT_EQ(mine.TransDepth, 0);
  EXPECT_EQ(mine.FileLockDepth, 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0], ElementsAre(Text("A programozó elrontotta"_852), Text("a tranzakció kezelést"_852),
                                       Text("Értesítse (kíméletesen)!"_852)));
}

TEST_F(LockingTest, CloseTakesBackItsOwnMarksButLeavesAnothersTransaction) {
  ASSERT_TRUE(BeginTransaction(theirs));
  std::int32_t slotsBefore = theirs.RecordSlots;
  CloseDataFile(mine);  // another's transaction is running: header untouched
  TDataFile probe;
  OpenIn(probe, Path("t.dat"), kLen, OpenModeShared);
  RefreshHeaderNoLock(probe);
  EXPECT_EQ(probe.TransactionOpen, 1);
  CloseDataFile(theirs);  // its own transaction: cleared
  RefreshHeaderNoLock(probe);
  EXPECT_EQ(probe.TransactionOpen, 0);
  EXPECT_EQ(probe.StoredSlots, slotsBefore);

  ASSERT_TRUE(BeginSharedFileLock(probe));
  OpenIn(mine, Path("t.dat"), kLen, OpenModeShared);
  ASSERT_TRUE(BeginSharedFileLock(mine));
  RefreshHeaderNoLock(mine);
  EXPECT_EQ(mine.SharedLockCount, 2);
  CloseDataFile(probe);
  RefreshHeaderNoLock(mine);
  EXPECT_EQ(mine.SharedLockCount, 1);
}

TEST_F(LockingTest, GroupTransactionsAreAllOrNothing) {
  TDataFile second, other;
  CreateDataFile(second, Path("u.dat"), kLen);
  CloseAllFiles();
  SetNextOpenMode(OpenModeShared, 1);
  OpenDataFile(mine, Path("t.dat"), kLen);
  OpenDataFile(second, Path("u.dat"), kLen);
  RestoreNextOpenMode();
  OpenIn(other, Path("u.dat"), kLen, OpenModeShared);
  ASSERT_TRUE(BeginTransaction(other));

  keys = {27};
  EXPECT_FALSE(BeginGroupTransaction());
  EXPECT_EQ(mine.TransDepth, 0);
  RefreshHeaderNoLock(mine);
  EXPECT_EQ(mine.TransactionOpen, 0);  // the first file's transaction was ended again

  EndTransaction(other);
  ASSERT_TRUE(BeginGroupTransaction());
  EXPECT_EQ(mine.TransDepth, 1);
  EXPECT_EQ(second.TransDepth, 1);
  EndGroupTransaction();
  EXPECT_EQ(mine.TransDepth, 0);
  EXPECT_EQ(second.TransDepth, 0);
  RefreshHeaderNoLock(other);
  EXPECT_EQ(other.TransactionOpen, 0);
}

TEST_F(LockingTest, FlushGivesUpLocksButKeepsTheShareLock) {
  ReadRecordLocked(mine, 2, buf.data());
  RefreshHeaderWithLock(mine);
  EXPECT_TRUE(IsRecordLocked(theirs, 2));
  EXPECT_TRUE(IsRecordLocked(theirs, 0));
  FlushDataFile(mine);
  EXPECT_FALSE(IsRecordLocked(theirs, 2));
  EXPECT_FALSE(IsRecordLocked(theirs, 0));
  EXPECT_TRUE(mine.HeldLocks.empty());
  TDataFile excl;
  OpenIn(excl, Path("t.dat"), kLen, OpenModeExclusive);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIoResult, 5);
  EXPECT_TRUE(platform::FileHeldByOtherPath(Path("t.dat")));
  CloseAllFiles();
  EXPECT_FALSE(platform::FileHeldByOtherPath(Path("t.dat")));
}

}  // namespace
