// Record locking and transactions between workstations.
//
// A record R is locked by locking its lock byte, the byte at file offset
// (R + 1) * RecLen - 1 (computed in 64 bits); record 0's lock byte is the
// header lock, which serialises every change of a file's header. The locks are
// open-file-description locks (platform/filelock.h): a write lock through a
// descriptor open for writing, a read lock through a read-only one.
//
// Locks apply to record R of a file when RecordLockingOn is set and either
// R = 0 (the header lock, in every open mode) or the file is open shared
// (mode 0) outside this workstation's own transaction (TransDepth <= 0).
//
// Waiting for a lock never spins: it sleeps between tries (a few milliseconds,
// growing), and a wait for a record other than the header shows the
// record-busy box. Record and header waits cannot be abandoned; the waits of
// BeginTransaction and BeginSharedFileLock end with Esc.
//
// Two counters in each file's header coordinate whole-file work:
// TransactionOpen (a workstation holds a transaction) and SharedLockCount
// (workstations holding a shared file lock). A transaction excludes other
// transactions and shared file locks; a shared file lock excludes
// transactions; neither excludes record reads and writes of others.
#pragma once

#include <cstdint>
#include <string>

#include "platform/filelock.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"

// Record and header locks are taken only while this is set; 0 at program
// start, set by StartRecordEngine.
inline bool RecordLockingOn = false;
// Nesting of SuspendRecordLocking.
inline std::int16_t LockingSuspendDepth = 0;

// Whether locks apply to record RecNo of the file (see above).
bool LocksApply(const TDataFile& DataFile, std::int32_t RecNo);

// The file offset of record RecNo's lock byte.
std::int64_t LockByteOffset(const TDataFile& DataFile, std::int32_t RecNo);

// Release = 0: takes the lock byte of RecNo, waiting as long as needed (with
// the record-busy box for records other than 0); Release = 1: releases it.
// Nothing when locks do not apply. No status is set. Taking a lock this
// handle already holds returns at once.
void SetRecordLock(TDataFile& DataFile, std::int32_t RecNo, int Release);

// True when another workstation holds the lock byte of RecNo; false for
// RecNo < 0.
bool IsRecordLocked(const TDataFile& DataFile, std::int32_t RecNo);

// Whether this handle holds the lock byte of RecNo.
bool HoldsRecordLock(const TDataFile& DataFile, std::int32_t RecNo);

void SuspendRecordLocking();
void ResumeRecordLocking();
void SetRecordLocking(bool On);

// Waits until no workstation holds a transaction or a shared file lock on the
// file, then marks the transaction in the header. False when the user gives
// up with Esc. Nested calls count.
bool BeginTransaction(TDataFile& DataFile);
// Ends this workstation's transaction; the outermost end clears the mark.
void EndTransaction(TDataFile& DataFile);
// BeginTransaction on every open file whose group flag is 1, all or nothing.
bool BeginGroupTransaction();
void EndGroupTransaction();
// Waits until no workstation holds a transaction on the file, then counts a
// shared lock in the header. False on Esc. Nested calls count once.
bool BeginSharedFileLock(TDataFile& DataFile);
void EndSharedFileLock(TDataFile& DataFile);

// --- Engine internals shared with the data-file layer -----------------------

// After how long a wait for a header lock shows the record-busy box.
inline constexpr int kHeaderWaitBoxMs = 3000;
// The record-busy box for record RecNo of the file `name`.
TEngineBox RecordBusyBoxFor(const std::string& name, std::int32_t RecNo);

// A writer's turn: a writer that finds the header lock held takes a write
// lock on this reserved byte while it waits (one writer at a time), and a
// search waits while another workstation holds it before it takes its shared
// lock. So the searches that hold the header when a writer comes end, new
// ones wait behind the writer, and the writer gets the lock however many
// workstations search; it gives the byte back once it holds the header.
inline constexpr std::int64_t kWriterTurnOffset = platform::kShareLockOffset + 3;

// The holder of an index's update mark: an exclusive session (mode 2) takes a
// write lock on this reserved byte before it puts the mark on disk and keeps
// it until its close. A mark found while another open holds this byte is
// that live session's (the index is in use); any other mark was left by a
// change that was cut off (the index is damaged), whoever else holds the
// file meanwhile.
inline constexpr std::int64_t kMarkHolderOffset = platform::kShareLockOffset + 4;

// Searches: a shared lock on the header's lock byte for their duration, so
// that they never see an index halfway through another workstation's change
// (a change holds the header lock exclusively, and so does an exclusive
// session while it writes its update mark and while it closes). Waits while
// a writer holds it or waits for it (kWriterTurnOffset). Returns whether it
// took the lock (false when this handle holds the header lock already, or
// when nobody else may write the file); ReleaseSearchLock gives it back.
bool TakeSearchLock(TDataFile& DataFile);
void ReleaseSearchLock(TDataFile& DataFile, bool Taken);

// Tries once to take the lock byte through this handle: 0, 5 when another
// workstation holds it, else an I/O result. Records a success in HeldLocks.
int TryRecordLock(TDataFile& DataFile, std::int32_t RecNo);
// Takes the lock byte, waiting as long as needed (record-busy box for RecNo
// other than 0). A failure of the lock call itself is fatal.
void WaitRecordLock(TDataFile& DataFile, std::int32_t RecNo);
// The same wait, with the writer's turn and the box, but a failure of the
// lock call is returned (its I/O result, nothing taken) instead of stopping
// the program; 0 once the lock is held.
int AwaitRecordLock(TDataFile& DataFile, std::int32_t RecNo);
// Releases the lock byte if this handle holds it.
void DropRecordLock(TDataFile& DataFile, std::int32_t RecNo);
// Waits while another workstation holds the lock byte in a way that stops a
// read (Reading) or a write of it. A write gives up after a short while and
// returns false; a read waits as long as needed.
bool WaitWhileLockedByOther(TDataFile& DataFile, std::int32_t RecNo, bool Reading);
