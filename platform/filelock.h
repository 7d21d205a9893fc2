// Byte-range locks between processes, and the share modes built on them.
//
// Every lock here is a Linux open-file-description lock (F_OFD_SETLK,
// F_OFD_GETLK): it belongs to the open file (the descriptor and its
// duplicates), not to the process, so two opens of the same file in one
// process exclude each other just as two workstations do, and closing some
// other descriptor of the file never drops them. Locks never wait in the
// kernel; callers that must wait try again with their own pauses.
//
// Windows share modes are emulated by a lock on one reserved byte far past
// any end of file (kShareLockOffset, 2^40): an open that lets others read and
// write (a writer) holds a read lock there, an open that lets others only read
// (exclusive) holds a write lock. The two exclude each other. A reader that
// must count as a holder (kReader) takes a read lock on the byte after it
// (kReaderLockOffset), which neither writers nor exclusive opens touch; a
// sole open (kSole: maintenance that rewrites the file under everyone) takes
// write locks on both bytes and so excludes every other open but the plain
// kReadOnly one. A reader that lets others only read (kReaderDenyWrite) holds
// a read lock on the reader byte and on the byte after it
// (kDenyWriteLockOffset), then tests the share byte: any writer there makes
// its open fail. Every writer (kDenyNone, kDenyWrite, kSole) tests that byte
// after taking its own lock, and fails when such a reader holds it: each side
// locks before it tests, so of two opens at the same moment at least one sees
// the other. Linux locks do not stop reads and writes: the record engine, the
// only writer of record files, tests the locks itself.
//
// Results are I/O result codes: 0 success, 5 a conflicting lock is held by
// another open file, others (31, 103 ...) for failures of the system call.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The reserved byte that stands for the file's share mode.
inline constexpr std::int64_t kShareLockOffset = std::int64_t{1} << 40;
// The byte readers lock so that a sole open sees them.
inline constexpr std::int64_t kReaderLockOffset = kShareLockOffset + 1;
// The byte readers that let others only read lock, so that writers see them.
inline constexpr std::int64_t kDenyWriteLockOffset = kShareLockOffset + 2;

enum class LockKind {
  kRead,   // shared: excludes write locks of others (the only kind a read-only descriptor can take)
  kWrite,  // exclusive: excludes every lock of others (needs a descriptor open for writing)
};

// Tries once to lock the byte at `offset`. Re-locking a byte this open file
// already holds succeeds at once (and changes its kind to `kind`).
int TryLockByte(int fd, std::int64_t offset, LockKind kind);

// Releases this open file's lock on the byte (nothing when it holds none).
int UnlockByte(int fd, std::int64_t offset);

// Releases every lock of this open file on [offset, offset + length).
int UnlockRange(int fd, std::int64_t offset, std::int64_t length);

// Whether another open file holds a lock on the byte that would conflict with
// a lock of kind `kind` taken through `fd`: for kRead only a foreign write
// lock counts, for kWrite any foreign lock. Locks of this open file never
// count. False when the test itself fails.
bool ByteLockedByOther(int fd, std::int64_t offset, LockKind kind);

// The share lock of an open.
enum class ShareMode {
  kReadOnly,   // others may read and write; takes no share lock
  kDenyNone,   // a writer that lets others read and write: read lock on the share byte
  kDenyWrite,  // a writer that lets others only read: write lock on the share byte
  kReader,     // a reader that others may read and write beside, counted as a holder: read lock on the reader byte
  kSole,       // no other writer or counted reader: write locks on both bytes (needs a writable descriptor)
  kReaderDenyWrite,  // a counted reader beside which nobody may write: read locks on the reader byte and
                     // the deny-write byte (a read-only descriptor does)
};

// Takes the share lock for `mode` on a freshly opened descriptor. 0, or 5 when
// the file is open elsewhere in a mode that excludes this one.
int TakeShareLock(int fd, ShareMode mode);

// Whether a writer (any share lock) other than `fd`'s own open file has the
// file open: the "is this file in use" test.
bool FileHeldByOther(int fd);

// The same test for a file by its Linux path; false when the file cannot be
// opened (a missing file is in nobody's use).
bool FileHeldByOtherPath(const std::string& path);

}  // namespace platform
