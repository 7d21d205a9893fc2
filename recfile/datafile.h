// Record data files: files of fixed-length records shared by several
// workstations, with a header record and a free list.
//
// File format (.dat; index files .idx use the same header and record rules).
// A file is a sequence of records of RecLen bytes (MinRecordLen..MaxRecordLen);
// record R starts at byte R * RecLen, and the file size is a whole multiple of
// RecLen. All integers are little-endian.
//
// Record 0, the header (TFileHeaderRec, see FileHeaderLayout):
//   offset  width  field            meaning
//   0       4      FreeListHead     signed: first deleted record, -1 for none
//   4       4      FreeCount        signed: deleted records in the free list
//   8       4      IndexRoot        signed: index files the root page, 0 empty;
//                                   data files 0
//   12      4      StoredSlots      signed: record slots including record 0
//                                   (the number the next appended record gets)
//   16      1      TransactionOpen  1 while a workstation holds a transaction
//   17      2      SharedLockCount  signed: shared file locks held by stations
//   19      ..     -                not interpreted: zeros in a new file; a
//                                   header write stores there the rest of the
//                                   engine's work buffer
//   RecLen-1 1     lock byte        the header lock
//
// Records 1 and up belong to their owner, with two engine rules:
//   - byte 4 is the live mark: a record is in use while byte 4 is non-zero;
//   - the last byte (file offset (R + 1) * RecLen - 1) is the record's lock
//     byte: locking it locks the record. It is written and read with the
//     record but never interpreted.
// A deleted record keeps its other bytes and holds in bytes 0-3 the number of
// the next deleted record (-1 ends the chain) and 0 in byte 4. The free list
// is a stack: the record deleted last is reused first.
//
// Open modes (NextOpenMode at the moment of opening):
//   0 OpenModeShared     read/write, others read and write; the header is
//                        re-read under the header lock before every change
//                        and written back after it; record locks apply
//   1 OpenModeReadOnly   read only, others read and write; every write
//                        operation is refused with "Illegális file müvelet!"
//   2 OpenModeExclusive  read/write, others may only read (a writer elsewhere
//                        makes the open fail with 5); the header lives in
//                        memory and is written at close, under the header
//                        lock (readers' searches hold it shared); no record
//                        locks
//   3 OpenModeStationFile a private per-workstation file <first 6 characters
//                        of the base name><ComputerTag><extension> beside the
//                        name given, created new at open (held exclusively: a
//                        file of the same name in use elsewhere makes the open
//                        fail with 5) and erased at close; header in memory
//   4 OpenModeReadOnlyDenyWrite read only, others may only read: an open
//                        that writes, in any mode, fails with 5 while this
//                        one holds the file, and this one fails with 5 while
//                        a writer holds it. Nobody writes the file meanwhile,
//                        so the header lives in memory, reads test no locks,
//                        records are read a block at a time (a few blocks
//                        kept, so that reads walking several parts of the
//                        file in step hit them) and an index
//                        keeps its pages; writes are refused as in mode 1.
//                        For reading a file whose owner is known to be gone
//                        (last year's installation in the opener).
//
// Crash safety. A record is appended by first extending the file to whole
// records (ftruncate) and then writing it, so a stopped program never leaves a
// size that is not whole records; a partial tail past StoredSlots (left by an
// older program) is a torn append: an open cuts it off under the header lock
// and goes on (a read-only open leaves it and ignores it). A tail inside the
// slots the header counts is a wrong record length. A file of zero bytes (a
// create that was stopped) is reported as damaged ("A(z) <name> állomány
// sérült: nincs fejrekordja!") and not opened. Changes of a header run in a
// critical section (platform/deferred_signals.h): SIGTERM, SIGHUP, SIGINT
// and SIGTSTP wait for its end.
//
// Safety. Every write through a read-only handle (mode 1) is refused with
// "Illegális file müvelet!". A station file needs a workstation tag (an empty
// tag would make its name the shared file's name) and is opened without
// following a symbolic link, as is a file being created.
//
// Status. Besides the three globals, each handle keeps the status its own
// last call left (LastOpOk, LastRecordLive, LastIo), so a nested call on
// another file (a filter, the other payroll edition) cannot hide it;
// TEngineStateGuard keeps the globals and switches over a nested call.
//
// Every transfer stores its I/O result in LastIoResult and then calls
// IoCheckAbort, which stops the program on any failure: a failed read or write
// never returns to the caller. Opens report their result instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/reclayout.h"
#include "recfile/engine_status.h"

// Byte layout of the header record.
namespace FileHeaderLayout {
inline constexpr auto kLayout = LayoutFromWidths(19, {{"FreeListHead", 4},
                                                      {"FreeCount", 4},
                                                      {"IndexRoot", 4},
                                                      {"StoredSlots", 4},
                                                      {"TransactionOpen", 1},
                                                      {"SharedLockCount", 2}});
static_assert(kLayout.Valid());
inline constexpr std::size_t kFreeListHeadOfs = kLayout.Field("FreeListHead").Ofs, kFreeListHeadLen = 4;
inline constexpr std::size_t kFreeCountOfs = kLayout.Field("FreeCount").Ofs, kFreeCountLen = 4;
inline constexpr std::size_t kIndexRootOfs = kLayout.Field("IndexRoot").Ofs, kIndexRootLen = 4;
inline constexpr std::size_t kStoredSlotsOfs = kLayout.Field("StoredSlots").Ofs, kStoredSlotsLen = 4;
inline constexpr std::size_t kTransactionOpenOfs = kLayout.Field("TransactionOpen").Ofs, kTransactionOpenLen = 1;
inline constexpr std::size_t kSharedLockCountOfs = kLayout.Field("SharedLockCount").Ofs, kSharedLockCountLen = 2;
inline constexpr std::size_t kHeaderLen = kLayout.RecLen;
static_assert(kLayout.Field("FreeCount").Len == kFreeCountLen && kLayout.Field("SharedLockCount").Len == kSharedLockCountLen);

// The update mark of index files, in the bytes after the header that nothing
// else interprets: the four bytes below while pages of the index are being
// changed, zeros once the change is complete (the header write that ends it).
// An index found marked while a workstation holds it exclusively is that
// workstation's, in use (an exclusive handle keeps the mark from its first
// change to its close); found marked otherwise, it was left halfway by a
// program that was stopped, and is damaged. Data files never carry it.
inline constexpr std::size_t kUpdateMarkOfs = kHeaderLen, kUpdateMarkLen = 4;
inline constexpr unsigned char kUpdateMark[kUpdateMarkLen] = {0xA5, 'U', 'P', 0x5A};

// The change counter of index files, right after the mark: an unsigned
// 32-bit number advanced by every change of the index's pages (with the mark
// that opens the change, under the header lock). A process that keeps pages
// it read may use them while the counter stands where it stood when they
// were read; a new file starts at 0, and an index created or emptied over
// an existing file goes on one past the file's value. Data files never
// carry it.
// The counter only ever moves forward on disk, whatever the mix of open
// modes: every open takes it from the header, a change raises it by one from
// there with the mark (an exclusive handle once, at its first change, and
// writes that value back at its close: while the mark is on disk nobody else
// takes pages from the file, so nobody holds that value with pages of
// another state).
inline constexpr std::size_t kChangeCounterOfs = kUpdateMarkOfs + kUpdateMarkLen, kChangeCounterLen = 4;
static_assert(kChangeCounterOfs == 23);
}  // namespace FileHeaderLayout

// The engine's rules inside every data record.
namespace RecordRules {
inline constexpr std::size_t kFreeLinkOfs = 0, kFreeLinkLen = 4;  // deleted: next free record
inline constexpr std::size_t kLiveMarkOfs = 4;                     // non-zero while in use
}  // namespace RecordRules

inline constexpr std::int32_t OpenModeShared = 0;
inline constexpr std::int32_t OpenModeReadOnly = 1;
inline constexpr std::int32_t OpenModeExclusive = 2;
inline constexpr std::int32_t OpenModeStationFile = 3;
inline constexpr std::int32_t OpenModeReadOnlyDenyWrite = 4;

// The handle of an open record file. The caller declares and owns it; the
// engine fills it. It is registered by address in the open-file table, so it
// can be neither copied nor moved. Destroying a handle that is still open
// closes its descriptor without writing the header (its locks go with it).
struct TDataFile {
  // The runtime file record.
  int Handle = -1;           // descriptor, -1 when closed
  std::int16_t RecLen = 0;   // used for every seek and transfer
  std::string Name;          // the name as opened (code page 852)
  // The header image: record 0 as this workstation last saw or changed it.
  std::int32_t FreeListHead = -1;
  std::int32_t FreeCount = 0;
  std::int32_t IndexRoot = 0;
  std::int32_t StoredSlots = 0;
  std::uint8_t TransactionOpen = 0;
  std::int16_t SharedLockCount = 0;
  // The slot count this workstation works with.
  std::int32_t RecordSlots = 0;
  std::int32_t OpenMode = 0;
  std::int16_t Slot = 0;           // open-file table entry, 0 when unregistered
  std::int16_t TransDepth = 0;     // this workstation's transaction nesting
  std::int16_t FileLockDepth = 0;  // this workstation's shared file lock nesting

  // Linux side.
  std::string Path;        // the Linux path of the open file
  std::string GivenName;   // the name given to the open (a station file's base)
  bool ReadOnly = false;   // descriptor open for reading only
  std::vector<std::int32_t> HeldLocks;  // lock bytes this handle holds
  // Index files: the header carries the update mark (FileHeaderLayout).
  bool UpdateMarks = false;
  bool UpdateMarked = false;  // this handle has marked a change in progress
  bool MarkSeen = false;      // the header last read carried the mark
  bool KeepMark = false;      // the index is damaged: the mark stays until a rebuild
  std::uint32_t ChangeCounter = 0;  // index files: the change counter as last read or advanced
  // Mode 4: blocks of whole records read from the file (aligned on the
  // block size; the least recently used goes first when a new one is read).
  struct TReadBlock {
    std::int64_t Pos = -1;  // file offset of its first byte
    std::vector<unsigned char> Bytes;
    std::uint64_t Used = 0;
  };
  std::vector<TReadBlock> ReadBlocks;
  std::uint64_t ReadClock = 0;

  // This handle's own status: the engine's status globals as the last call
  // on this handle left them (the globals mirror the last call on any file).
  bool LastOpOk = false;
  bool LastRecordLive = false;
  std::int16_t LastIo = 0;

  TDataFile() = default;
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;
  ~TDataFile();
  bool IsOpen() const { return Handle >= 0; }
};

// Whether no other open may write the file while this handle holds it
// (modes 2, 3 and 4): the header lives in memory and reads need no lock test.
inline bool NobodyElseWrites(const TDataFile& f) {
  return f.OpenMode == OpenModeExclusive || f.OpenMode == OpenModeStationFile ||
         f.OpenMode == OpenModeReadOnlyDenyWrite;
}

// --- Open-file table --------------------------------------------------------

inline constexpr int OpenFileTableSize = 255;

struct TOpenFileEntry {
  TDataFile* File = nullptr;  // none = free
  std::uint8_t Kind = 0;      // 0 data file, 1 index file
  std::int32_t Group = 0;     // 1: joins group transactions
  // For an index file: its owner and how CloseAllFiles closes it.
  void* Owner = nullptr;
  void (*CloseOwner)(void* owner) = nullptr;
};

// Entries 1..255 (entry 0 is never used).
inline std::array<TOpenFileEntry, OpenFileTableSize + 1> OpenFileTable{};
inline std::int16_t OpenFileHighWater = 0;
inline std::int16_t OpenFileCount = 0;

// Marks the table entry of an open file as an index file owned by `owner`;
// CloseAllFiles then closes it through closeOwner(owner).
void MarkIndexFile(TDataFile& DataFile, void* owner, void (*closeOwner)(void* owner));

// --- Open settings ----------------------------------------------------------

inline std::int32_t NextOpenMode = 0;
inline std::int32_t NextOpenGroup = 0;

// Saves the current pair, then sets mode and group for the next opens.
void SetNextOpenMode(std::int32_t Mode, std::int32_t Group);
// Brings back the pair saved by the last SetNextOpenMode.
void RestoreNextOpenMode();
// Both 0.
void ResetNextOpenMode();
void SetFileGroup(TDataFile& DataFile, std::int32_t Group);

// NextOpenMode and NextOpenGroup set for the opens made in its lifetime and
// put back at its end, without touching the pair SetNextOpenMode saved: the
// engine's own opens (emptying a file, the rebuild) use it, so a caller's
// saved mode is never lost.
class TNextOpenModeScope {
 public:
  TNextOpenModeScope(std::int32_t Mode, std::int32_t Group) : mode_(NextOpenMode), group_(NextOpenGroup) {
    NextOpenMode = Mode;
    NextOpenGroup = Group;
  }
  ~TNextOpenModeScope() {
    NextOpenMode = mode_;
    NextOpenGroup = group_;
  }
  TNextOpenModeScope(const TNextOpenModeScope&) = delete;
  TNextOpenModeScope& operator=(const TNextOpenModeScope&) = delete;

 private:
  std::int32_t mode_, group_;
};
void ClearFileGroups();

// --- Engine state -----------------------------------------------------------

// The buffer through which the engine reads and writes header records,
// allocates records and deletes them.
inline std::array<unsigned char, MaxRecordLen> RecordWorkBuffer{};

// Start-up: clears the open-file table and switches record locking on.
void StartRecordEngine();
// Shut-down: closes nothing (owners close their files) and clears the table.
void StopRecordEngine();

// --- Files ------------------------------------------------------------------

// Opens an existing file in the mode NextOpenMode. OpOk := opened;
// LastIoResult := the open's result (2 missing, 3 folder missing, 5 denied or
// in use elsewhere). A result other than 0 and 2 is shown as "Iostatus:" and
// the number (not in mode 2). A size that is not a multiple of RecLen stops
// the program with "Hibás rekordhossz a(z) <name> állománynál!".
void OpenDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen);

// Creates the file (emptying an existing one that no other open holds, not
// even a reader) with a fresh header, then opens it as OpenDataFile does. An
// index that existed (UpdateMarks set by CreateIndexFile) keeps its change
// counter going: one past the value on disk; a new file starts at 0. When it
// cannot be created, OpOk := 0 and LastIoResult := the result, without a
// message; while another open holds it, after the message "A file-t
// foglalják!" and its name (result 5). The file is then left as it was.
// Mode 3: OpenDataFile.
void CreateDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen);

// Opens, creating the file only when it is missing (result 2); after any other
// failure asks "A fájl megnyitása/létrehozása sikertelen ... Kilép a
// programból?": Igen closes all files and ends the program (non-zero exit),
// Nem tries again.
void OpenOrCreateDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen);

// Writes the header back where the mode asks for it, closes, erases a
// station file, frees the table entry. Takes back this workstation's
// transaction mark and one shared lock from the header. In mode 2 the
// header is written under the header lock, waited for as a writer in mode 0
// waits for it (readers' searches hold it shared); when the lock cannot be
// had at all (the lock call fails), nothing is written, the fault is
// reported ("Record-access I/O error", the file, "Record 0"), OpOk = 0 and
// LastIoResult = the result, the handle is closed and the program goes on.
void CloseDataFile(TDataFile& DataFile);
// The same with pages the caller keeps unwritten (an index): WritePages
// writes them once the close holds what it needs to write the header, right
// before the header; a close that cannot write calls it not at all.
void CloseDataFile(TDataFile& DataFile, const std::function<void()>& WritePages);

// Closes every registered file (index files through their owner) and clears
// the table.
void CloseAllFiles();

// Closes the file and creates it again empty under the same name, record
// length, open mode and group flag. While another open holds the file (even
// only to read), the emptying is refused with "A file-t foglalják!" and the
// name (OpOk = 0, LastIoResult = 5) and the handle stays open as it was.
void EmptyDataFile(TDataFile& DataFile);

// The test an emptying makes first: whether another open holds the file so
// that it cannot be created again now (this handle's own locks do not
// count). When it does: the message "A file-t foglalják!" and the name,
// OpOk = 0, LastIoResult = 5, and true. A station file is never held by
// another.
bool EmptyingRefusedInUse(TDataFile& DataFile);

// Reads record RecNo into Buffer (RecLen bytes). Holds its lock byte only for
// the read; when another workstation holds the record, reads its first
// RecLen - 1 bytes without waiting (the last byte of Buffer stays as it was).
// LastIoResult, RecordLive.
void ReadRecord(TDataFile& DataFile, std::int32_t RecNo, void* Buffer);

// Reads record RecNo and keeps it locked when it is live (when locks apply;
// waits for the lock). A deleted record's lock is released at once.
void ReadRecordLocked(TDataFile& DataFile, std::int32_t RecNo, void* Buffer);

// The same with a buffer whose length is checked: one shorter than the
// file's record length is refused (the fatal report, I/O result 100 or 101)
// before anything is transferred.
void ReadRecord(TDataFile& DataFile, std::int32_t RecNo, std::span<unsigned char> Buffer);
void ReadRecordLocked(TDataFile& DataFile, std::int32_t RecNo, std::span<unsigned char> Buffer);
void WriteRecord(TDataFile& DataFile, std::int32_t RecNo, std::span<const unsigned char> Buffer);
void StoreNewRecord(TDataFile& DataFile, std::int32_t& RecNo, std::span<const unsigned char> Buffer);

// Writes record RecNo (RecLen bytes, the lock byte included), then releases
// its lock when locks apply. A record another workstation holds is waited for
// a short while, then the write stops the program (I/O result 33).
void WriteRecord(TDataFile& DataFile, std::int32_t RecNo, const void* Buffer);
// The same, keeping the lock.
void WriteRecordKeepLock(TDataFile& DataFile, std::int32_t RecNo, const void* Buffer);

// Takes a free slot (the free list first, else appended), writes Buffer there
// and returns its number in RecNo. A damaged free-list head (out of range,
// not marked free, or with a link out of range) is not used: the record is
// appended, the free list is dropped (its slots stay unused) and the damage is
// reported. Mode 1: refused with the message, RecNo unchanged. OpOk untouched.
void StoreNewRecord(TDataFile& DataFile, std::int32_t& RecNo, const void* Buffer);

// Puts record RecNo into the free list. A record that is not live (or out of
// range) is left alone and the free list is not touched. Mode 1: refused.
void DeleteRecord(TDataFile& DataFile, std::int32_t RecNo);
// The same, writing Buffer (with the free-list link and the live mark set) as
// the deleted record.
void DeleteRecordFromBuffer(TDataFile& DataFile, std::int32_t RecNo, const void* Buffer);

// RecordSlots after refreshing the header (no lock kept).
std::int32_t CountRecordSlots(TDataFile& DataFile);
// RecordSlots - FreeCount - 1 (the live records) after refreshing the header.
std::int32_t CountUsedRecords(TDataFile& DataFile);

// Makes written data visible to other workstations and gives up the record
// and header locks this handle holds (the file stays open in its own share
// mode). No status is set.
void FlushDataFile(TDataFile& DataFile);

// Nothing while LastIoResult = 0; otherwise the fatal report ("Record-access
// I/O error " and the result, "File   " and the name without folder,
// "Record " and RecNo, "Program aborted", "Tovább..."), a wait for a key and
// the end of the program with a non-zero exit code.
void IoCheckAbort(const TDataFile& DataFile, std::int32_t RecNo);

// The number of occupied entries of the open-file table.
std::int16_t CountOpenFiles();

// --- Header steps (also used by the index files) ----------------------------
// In modes 2, 3 and 4 the header lives in memory and these do nothing.

// Reads record 0 with ReadRecordLocked (keeping the header lock) and takes it
// into the image: TransactionOpen and SharedLockCount always; the other four,
// and RecordSlots := StoredSlots, when any of them changed.
void RefreshHeaderWithLock(TDataFile& DataFile);
// The same with ReadRecord (the header lock is held only during the read).
void RefreshHeaderNoLock(TDataFile& DataFile);
// Copies the image over the start of the work buffer and writes record 0 from
// it, releasing the header lock (or keeping it).
void WriteFileHeader(TDataFile& DataFile, bool KeepLock = false);

// Record allocation on a header image refreshed with the lock by the caller:
// reuses the free-list head (when it is sound) or appends a slot (locked),
// then writes the header, keeping the header lock when asked. Returns the
// record number. Mode 1: refused with the message, returns 0.
std::int32_t AllocateRecordSlot(TDataFile& DataFile, bool KeepHeaderLock);

// Puts record RecNo into the free list without a header refresh of its own
// (the caller refreshed with the lock): reads it into the work buffer, links
// it, writes it, writes the header keeping the header lock when asked. Mode 1:
// refused with the message.
void ReleaseRecordSlot(TDataFile& DataFile, std::int32_t RecNo, bool KeepHeaderLock);

// A file of `size` bytes that is not whole records, held by the caller with
// the header lock (or alone): a partial tail past the slots the header counts
// is cut off (size becomes whole records) and 1 returned; a tail inside them
// gives -1 (a wrong record length); whole records give 0.
int CutTornAppend(int fd, std::int16_t recLen, std::int64_t& size);

// Index files: marks the header "update in progress" on disk before the
// first page of a change is written (once per change; the header write that
// ends the change clears it).
void MarkUpdateInProgress(TDataFile& DataFile);

// The engine's status globals and switches, saved at construction and put
// back at destruction: a nested call (a filter callback, the other edition's
// lookup) leaves its caller's view of the engine as it was.
class TEngineStateGuard {
 public:
  TEngineStateGuard();
  ~TEngineStateGuard();
  TEngineStateGuard(const TEngineStateGuard&) = delete;
  TEngineStateGuard& operator=(const TEngineStateGuard&) = delete;

 private:
  bool opOk_, recordLive_, lockingOn_;
  std::int16_t lastIo_, suspendDepth_;
  std::uint8_t indexFault_;
  std::int32_t nextMode_, nextGroup_;
};

// The message for a write operation on a read-only file: "Illegális file
// müvelet!" and the file name without its folder.
void ShowIllegalOperation(const TDataFile& DataFile);

// The file name without its folder.
std::string BaseFileName(const std::string& name);
