/*
 * Turns record numbers into byte locks on the open file and builds whole-file transactions and
 * shared file locks on top of them. Record locks go through TryRecordLock, which notes each
 * success in HeldLocks; DropRecordLock releases only what is noted there. The waiting functions
 * repeat such a try with growing pauses while the result is 5. Transactions and shared file locks
 * hold no byte for their duration: they leave a mark or a count in the file header, changed under
 * the header lock, while TransDepth and FileLockDepth count nesting in this handle.
 */
#include "recfile/locking.h"

#include <algorithm>

#include "platform/cp852.h"
#include "platform/deferred_signals.h"
#include "platform/filelock.h"
#include "recfile/engine_ui.h"

namespace {

// Pauses between two tries of a lock: 1 ms, doubling up to 50 ms.
class Backoff {
 public:
  // Returns the pause before doubling it, so the sequence is 1, 2, 4, 8, 16, 32, 50, 50 and so on;
  // the first six pauses add up to 63 ms.
  int Next() {
    int d = next_;
    next_ = std::min(next_ * 2, 50);
    return d;
  }

 private:
  int next_ = 1;
};

// How long a write waits for a record that another workstation holds before
// it gives up (a reader's momentary lock is gone long before).
constexpr int kWriteWaitLimitMs = 2000;

// Handles opened read-only can share a lock byte with one another, while a handle that may write
// asks for it alone.
platform::LockKind KindFor(const TDataFile& f) {
  return f.ReadOnly ? platform::LockKind::kRead : platform::LockKind::kWrite;
}


}  // namespace

TEngineBox RecordBusyBoxFor(const std::string& name, std::int32_t recNo) {
  TEngineBox box;
  box.Left = 30;
  box.Top = 11;
  box.Right = 60;
  box.Bottom = 16;
  // The cut to 24 characters includes the "File: " prefix, which leaves 18 for the name.
  box.Lines = {
      {1, 1, 30, std::string("Egy kis türelmet kérek"_852)},
      {2, 1, 30, std::string("a rekord foglalt !"_852)},
      {3, 1, 30, ("File: " + BaseFileName(name)).substr(0, 24)},
      {4, 1, 30, "Rec.no: " + std::to_string(recNo)},
  };
  return box;
}

namespace {

TEngineBox TransactionBox(const TDataFile& f, bool transactionOpen) {
  TEngineBox box;
  box.Left = 30;
  box.Top = 12;
  box.Right = 60;
  box.Bottom = 16;
  box.Lines = {
      {1, 1, 0,
       transactionOpen ? std::string("   Tranzakció folyik!    "_852) : std::string("   A file-t foglalják!   "_852)},
      {2, 1, 0, std::string("Várjon,vagy Esc-el vissza"_852)},
      {3, 2, 0, BaseFileName(f.Name).substr(0, 24)},
  };
  return box;
}

// Reads every waiting key; true when one of them was Esc.
bool EscWaiting() {
  // Keys before an Esc are consumed and lost; keys after it stay queued, because the loop stops
  // there. -1 means that no key is waiting.
  for (int key = EnginePollKey(); key != -1; key = EnginePollKey())
    if (key == 27) return true;
  return false;
}

TEngineBox RecordBusyBox(const TDataFile& f, std::int32_t recNo) { return RecordBusyBoxFor(f.Name, recNo); }

// Group transactions take only files this workstation may change: a file
// opened read-only (another edition's, last year's) is left out.
bool JoinsGroup(const TOpenFileEntry& e) {
  return e.File != nullptr && e.Group == 1 && e.File->OpenMode != OpenModeReadOnly && !e.File->ReadOnly;
}

// Only informs the user: the End functions that call it carry on and put their counters right
// themselves.
void ShowMisuse() {
  EngineShowMessage({std::string("A programozó elrontotta"_852), std::string("a tranzakció kezelést"_852),
                     std::string("Értesítse (kíméletesen)!"_852)});
}

}  // namespace

bool LocksApply(const TDataFile& DataFile, std::int32_t RecNo) {
  // The header lock applies even inside a transaction, since the header must still be read and
  // written there; record locks are skipped then.
  return RecordLockingOn && (RecNo == 0 || (DataFile.OpenMode == OpenModeShared && DataFile.TransDepth <= 0));
}

std::int64_t LockByteOffset(const TDataFile& DataFile, std::int32_t RecNo) {
  // This is the last byte of the record: with RecLen 100, record 0 gives 99 and record 3, which
  // fills bytes 300 to 399, gives 399. The cast comes first so that the product cannot overflow 32
  // bits.
  return (static_cast<std::int64_t>(RecNo) + 1) * DataFile.RecLen - 1;
}

bool HoldsRecordLock(const TDataFile& DataFile, std::int32_t RecNo) {
  return std::find(DataFile.HeldLocks.begin(), DataFile.HeldLocks.end(), RecNo) != DataFile.HeldLocks.end();
}

int TryRecordLock(TDataFile& DataFile, std::int32_t RecNo) {
  // Keeps one entry per record in HeldLocks, so locks do not nest: a single DropRecordLock
  // releases the byte however often it was asked for.
  if (HoldsRecordLock(DataFile, RecNo)) return 0;
  if (RecNo < 0 || !DataFile.IsOpen()) return 103;
  int r = platform::TryLockByte(DataFile.Handle, LockByteOffset(DataFile, RecNo), KindFor(DataFile));
  if (r == 0) DataFile.HeldLocks.push_back(RecNo);
  return r;
}

void DropRecordLock(TDataFile& DataFile, std::int32_t RecNo) {
  auto it = std::find(DataFile.HeldLocks.begin(), DataFile.HeldLocks.end(), RecNo);
  if (it == DataFile.HeldLocks.end()) return;
  DataFile.HeldLocks.erase(it);
  platform::UnlockByte(DataFile.Handle, LockByteOffset(DataFile, RecNo));
}

void WaitRecordLock(TDataFile& DataFile, std::int32_t RecNo) {
  if (const int r = AwaitRecordLock(DataFile, RecNo); r != 0) {
    LastIoResult = static_cast<std::int16_t>(r);
    IoCheckAbort(DataFile, RecNo);
  }
}

// Repeats the try only for result 5; any other failure ends the wait at once and is returned.
int AwaitRecordLock(TDataFile& DataFile, std::int32_t RecNo) {
  int r = TryRecordLock(DataFile, RecNo);
  bool boxShown = false;
  int waited = 0;
  Backoff pause;
  // A writer waiting for the header claims its turn: new searches wait
  // behind it.
  const bool claimsTurn = RecNo == 0 && KindFor(DataFile) == platform::LockKind::kWrite;
  bool turnHeld = false;
  while (r == 5) {
    // Tried again on each round until it succeeds, because another waiting writer may hold the
    // turn. Failing to get it does not stop the tries for the header itself.
    if (claimsTurn && !turnHeld)
      turnHeld = platform::TryLockByte(DataFile.Handle, kWriterTurnOffset, platform::LockKind::kWrite) == 0;
    // A record wait shows the box at once; a header wait only once it has
    // lasted a few seconds (the holder may be stopped), so that the user
    // knows why nothing moves.
    if (!boxShown && (RecNo != 0 || waited >= kHeaderWaitBoxMs)) {
      EngineShowWaitBox(RecordBusyBox(DataFile, RecNo));
      boxShown = true;
    }
    const int d = pause.Next();
    EngineSleep(d);
    waited += d;
    r = TryRecordLock(DataFile, RecNo);
  }
  // Given back only after the last try, so that no new search slips in between the turn and the
  // header lock.
  if (turnHeld) platform::UnlockByte(DataFile.Handle, kWriterTurnOffset);
  if (boxShown) EngineHideWaitBox();
  return r;
}

// Only tests the byte and takes nothing, so another workstation may lock it right after a true
// result. A negative record number or a closed file counts as free.
bool WaitWhileLockedByOther(TDataFile& DataFile, std::int32_t RecNo, bool Reading) {
  if (RecNo < 0 || !DataFile.IsOpen()) return true;
  const auto kind = Reading ? platform::LockKind::kRead : platform::LockKind::kWrite;
  const std::int64_t offset = LockByteOffset(DataFile, RecNo);
  bool boxShown = false;
  int waited = 0;
  Backoff pause;
  while (platform::ByteLockedByOther(DataFile.Handle, offset, kind)) {
    // Tested before each pause, so the write gives up after 63 + 39 * 50 = 2013 ms of sleep. No
    // box needs hiding here, since only reads show one.
    if (!Reading && waited >= kWriteWaitLimitMs) return false;
    if (Reading && !boxShown && RecNo != 0) {
      EngineShowWaitBox(RecordBusyBox(DataFile, RecNo));
      boxShown = true;
    }
    int d = pause.Next();
    EngineSleep(d);
    waited += d;
  }
  if (boxShown) EngineHideWaitBox();
  return true;
}

void SetRecordLock(TDataFile& DataFile, std::int32_t RecNo, int Release) {
  if (RecNo < 0 || !LocksApply(DataFile, RecNo)) return;
  if (Release != 0)
    DropRecordLock(DataFile, RecNo);
  else
    WaitRecordLock(DataFile, RecNo);
}

bool IsRecordLocked(const TDataFile& DataFile, std::int32_t RecNo) {
  if (RecNo < 0 || !DataFile.IsOpen()) return false;
  // Asks as a reader would, so a read lock held by another workstation does not count as locked.
  return platform::ByteLockedByOther(DataFile.Handle, LockByteOffset(DataFile, RecNo), platform::LockKind::kRead);
}

void SuspendRecordLocking() {
  ++LockingSuspendDepth;
  RecordLockingOn = false;
}

// Locks return only with the outermost resume: after two suspends the depth goes 2, 1, 0 and the
// flag is set at 0. A resume without a suspend is clamped to 0 and leaves locking on.
void ResumeRecordLocking() {
  --LockingSuspendDepth;
  if (LockingSuspendDepth <= 0) {
    LockingSuspendDepth = 0;
    RecordLockingOn = true;
  } else {
    RecordLockingOn = false;
  }
}

void SetRecordLocking(bool On) {
  RecordLockingOn = On;
  // Switching off counts as one suspend, so a single ResumeRecordLocking switches locking on
  // again.
  LockingSuspendDepth = On ? 0 : 1;
}

bool BeginTransaction(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  platform::CriticalSection section;
  // A shared file lock of this handle already keeps other transactions out, and waiting for its
  // own count to reach 0 would never end. TransDepth stays as it is, and EndTransaction likewise
  // does nothing while FileLockDepth is above 0.
  if (f.FileLockDepth > 0) return true;
  if (f.TransDepth <= 0) {
    bool boxShown = false;
    Backoff pause;
    for (;;) {
      RefreshHeaderWithLock(f);
      // Test and mark happen under one hold of the header lock; otherwise two workstations could
      // both find the file free.
      if (f.TransactionOpen == 0 && f.SharedLockCount <= 0) {
        f.TransactionOpen = 1;
        WriteFileHeader(f, false);
        break;
      }
      // The header lock must go before the pause, or the holder could not get at the header to
      // clear its mark.
      SetRecordLock(f, 0, 1);
      if (!boxShown) {
        EngineShowWaitBox(TransactionBox(f, f.TransactionOpen == 1));
        boxShown = true;
      }
      if (EscWaiting()) {
        EngineHideWaitBox();
        return false;
      }
      EngineSleep(pause.Next());
    }
    if (boxShown) EngineHideWaitBox();
  }
  ++f.TransDepth;
  return true;
}

void EndTransaction(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  platform::CriticalSection section;
  if (f.TransDepth <= 0 && f.FileLockDepth <= 0) ShowMisuse();
  if (f.FileLockDepth <= 0) {
    --f.TransDepth;
    // Only the step from 1 to 0 touches the header. An end without a begin goes from 0 to -1,
    // leaves another workstation's mark alone and is set back to 0 below.
    if (f.TransDepth == 0) {
      RefreshHeaderWithLock(f);
      f.TransactionOpen = 0;
      WriteFileHeader(f, false);
    }
  }
  if (f.TransDepth < 0) f.TransDepth = 0;
  if (f.FileLockDepth < 0) f.FileLockDepth = 0;
}

bool BeginGroupTransaction() {
  for (int i = 1; i <= OpenFileHighWater && i <= OpenFileTableSize; ++i) {
    const auto& e = OpenFileTable[static_cast<std::size_t>(i)];
    if (!JoinsGroup(e)) continue;
    if (!BeginTransaction(*e.File)) {
      // Undoes the entries before the refused one; JoinsGroup picks the same files again, so files
      // that never joined are not ended. The table is used from index 1.
      for (int j = 1; j < i; ++j) {
        const auto& before = OpenFileTable[static_cast<std::size_t>(j)];
        if (JoinsGroup(before)) EndTransaction(*before.File);
      }
      return false;
    }
  }
  return true;
}

void EndGroupTransaction() {
  for (int i = 1; i <= OpenFileHighWater && i <= OpenFileTableSize; ++i) {
    const auto& e = OpenFileTable[static_cast<std::size_t>(i)];
    if (JoinsGroup(e)) EndTransaction(*e.File);
  }
}

bool BeginSharedFileLock(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  platform::CriticalSection section;
  if (f.TransDepth > 0) return true;
  if (f.FileLockDepth <= 0) {
    bool boxShown = false;
    Backoff pause;
    for (;;) {
      RefreshHeaderWithLock(f);
      // Other shared locks are no obstacle, so SharedLockCount is not tested: a count of 2 simply
      // becomes 3. Nested calls raise only FileLockDepth.
      if (f.TransactionOpen == 0) {
        ++f.SharedLockCount;
        WriteFileHeader(f, false);
        break;
      }
      SetRecordLock(f, 0, 1);
      if (!boxShown) {
        EngineShowWaitBox(TransactionBox(f, true));
        boxShown = true;
      }
      if (EscWaiting()) {
        EngineHideWaitBox();
        return false;
      }
      EngineSleep(pause.Next());
    }
    if (boxShown) EngineHideWaitBox();
  }
  ++f.FileLockDepth;
  return true;
}

void EndSharedFileLock(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  platform::CriticalSection section;
  if (f.TransDepth <= 0 && f.FileLockDepth <= 0) ShowMisuse();
  if (f.TransDepth <= 0) {
    --f.FileLockDepth;
    if (f.FileLockDepth == 0) {
      RefreshHeaderWithLock(f);
      // A count that is already 0 in the header stays 0 instead of turning negative.
      if (f.SharedLockCount > 0) --f.SharedLockCount;
      WriteFileHeader(f, false);
    }
  }
  if (f.TransDepth < 0) f.TransDepth = 0;
  if (f.FileLockDepth < 0) f.FileLockDepth = 0;
}

bool TakeSearchLock(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  // A file nobody else writes has no change to wait for.
  if (!f.IsOpen() || HoldsRecordLock(f, 0) || NobodyElseWrites(f)) return false;
  const std::int64_t offset = LockByteOffset(f, 0);
  // Behind a writer that waits for its turn, then the shared lock.
  const auto tryLock = [&] {
    // The turn is only tested, not taken, so searches do not hold each other up; 5 sends the
    // caller into the same wait as a held header.
    if (platform::ByteLockedByOther(f.Handle, kWriterTurnOffset, platform::LockKind::kRead)) return 5;
    return platform::TryLockByte(f.Handle, offset, platform::LockKind::kRead);
  };
  int r = tryLock();
  bool boxShown = false;
  int waited = 0;
  Backoff pause;
  while (r == 5) {
    if (!boxShown && waited >= kHeaderWaitBoxMs) {
      EngineShowWaitBox(RecordBusyBox(f, 0));
      boxShown = true;
    }
    const int d = pause.Next();
    EngineSleep(d);
    waited += d;
    r = tryLock();
  }
  if (boxShown) EngineHideWaitBox();
  if (r != 0) return false;  // the lock call itself failed: search without it
  // Noted by hand because TryRecordLock would ask for a write lock on a writable handle. HeldLocks
  // does not keep the kind: until the release, TryRecordLock for record 0 returns 0 although the
  // byte is held only for reading.
  f.HeldLocks.push_back(0);
  return true;
}

void ReleaseSearchLock(TDataFile& DataFile, bool Taken) {
  // With Taken false, a header lock that the caller held before the search stays in place.
  if (Taken) DropRecordLock(DataFile, 0);
}
