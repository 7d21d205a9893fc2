#include "recfile/datafile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/recfield.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/deferred_signals.h"
#include "platform/file_names.h"
#include "platform/filelock.h"
#include "platform/io_result.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_ui.h"
#include "recfile/file_access.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"

namespace {

using namespace FileHeaderLayout;

std::int32_t GetI32(const unsigned char* p) { return GetInt32(p, 0); }
void PutI32(unsigned char* p, std::int32_t value) { PutInt32(p, 0, value); }
std::int16_t GetI16(const unsigned char* p) { return GetInt16(p, 0); }
void PutI16(unsigned char* p, std::int16_t value) { PutInt16(p, 0, value); }

// Copies the status globals into the handle when the call ends.
class TMirror {
 public:
  explicit TMirror(TDataFile& f) : f_(f) {}
  ~TMirror() {
    f_.LastOpOk = OpOk;
    f_.LastRecordLive = RecordLive;
    f_.LastIo = LastIoResult;
  }
  TMirror(const TMirror&) = delete;
  TMirror& operator=(const TMirror&) = delete;

 private:
  TDataFile& f_;
};

unsigned char* Work() { return RecordWorkBuffer.data(); }

// The 19 header bytes of the image.
void PutImage(const TDataFile& f, unsigned char* p) {
  PutI32(p + kFreeListHeadOfs, f.FreeListHead);
  PutI32(p + kFreeCountOfs, f.FreeCount);
  PutI32(p + kIndexRootOfs, f.IndexRoot);
  PutI32(p + kStoredSlotsOfs, f.StoredSlots);
  p[kTransactionOpenOfs] = f.TransactionOpen;
  PutI16(p + kSharedLockCountOfs, f.SharedLockCount);
}

bool MarkFits(const TDataFile& f) {
  return f.UpdateMarks && static_cast<std::size_t>(f.RecLen) > kChangeCounterOfs + kChangeCounterLen;
}

// The image and, in an index file, the update mark as this handle stands.
void PutHeaderBytes(const TDataFile& f, unsigned char* p) {
  PutImage(f, p);
  if (!MarkFits(f)) return;
  if (f.UpdateMarked)
    std::memcpy(p + kUpdateMarkOfs, kUpdateMark, kUpdateMarkLen);
  else
    std::memset(p + kUpdateMarkOfs, 0, kUpdateMarkLen);
  PutInt32(p, kChangeCounterOfs, static_cast<std::int32_t>(f.ChangeCounter));
}

bool CarriesMark(const TDataFile& f, const unsigned char* p) {
  return MarkFits(f) && std::memcmp(p + kUpdateMarkOfs, kUpdateMark, kUpdateMarkLen) == 0;
}

// The file's size in whole records (a partial tail not counted), -1 when it
// cannot be read.
std::int32_t WholeRecords(const TDataFile& f) {
  const std::int64_t size = RecordFileSize(f.Handle);
  return size < 0 ? -1 : static_cast<std::int32_t>(size / f.RecLen);
}

// Takes a header read into the work buffer into the image: the two counters
// always, the other four (and RecordSlots) when any of them changed.
void TakeHeader(TDataFile& f, const unsigned char* p) {
  f.MarkSeen = CarriesMark(f, p);
  if (MarkFits(f)) f.ChangeCounter = static_cast<std::uint32_t>(GetInt32(p, kChangeCounterOfs));
  f.TransactionOpen = p[kTransactionOpenOfs];
  f.SharedLockCount = GetI16(p + kSharedLockCountOfs);
  std::int32_t head = GetI32(p + kFreeListHeadOfs);
  std::int32_t count = GetI32(p + kFreeCountOfs);
  std::int32_t root = GetI32(p + kIndexRootOfs);
  std::int32_t stored = GetI32(p + kStoredSlotsOfs);
  if (head != f.FreeListHead || count != f.FreeCount || root != f.IndexRoot || stored != f.StoredSlots) {
    f.FreeListHead = head;
    f.FreeCount = count;
    f.IndexRoot = root;
    f.StoredSlots = stored;
    // Never fewer slots than the file holds: a record appended past the
    // header's count (a program stopped before its header write) is not
    // appended over.
    f.RecordSlots = std::max(stored, WholeRecords(f));
  }
}

// The header of a new file: an empty free list, one slot, zeros after it.
void PutFreshHeader(unsigned char* p, std::int16_t recLen) {
  std::memset(p, 0, static_cast<std::size_t>(recLen));
  PutI32(p + kFreeListHeadOfs, -1);
  PutI32(p + kStoredSlotsOfs, 1);
}

bool HeaderInMemory(const TDataFile& f) { return NobodyElseWrites(f); }

// Mode 4: blocks of at most kReadBlockBytes, aligned on whole blocks, and at
// most kReadBlocks of them kept a handle.
constexpr std::size_t kReadBlockBytes = 64 * 1024;
constexpr std::size_t kReadBlocks = 32;

// Mode 4: record recNo from the block that holds it, read when it is not
// kept. 0 or an I/O result.
int ReadThroughBlock(TDataFile& f, std::int32_t recNo, void* buffer) {
  const auto len = static_cast<std::size_t>(f.RecLen);
  const std::int64_t pos = static_cast<std::int64_t>(recNo) * f.RecLen;
  const std::int64_t records = static_cast<std::int64_t>(std::max<std::size_t>(1, kReadBlockBytes / len));
  const std::int64_t blockPos = recNo / records * records * f.RecLen;
  TDataFile::TReadBlock* block = nullptr;
  for (auto& b : f.ReadBlocks)
    if (b.Pos == blockPos) block = &b;
  if (block == nullptr) {
    const std::int64_t size = RecordFileSize(f.Handle);
    const std::int64_t take =
        size < blockPos ? 0 : std::min<std::int64_t>((size - blockPos) / f.RecLen, records) * f.RecLen;
    if (pos + static_cast<std::int64_t>(len) > blockPos + take)
      return ReadRecordBytes(f.Handle, buffer, len, pos);  // past the end: the plain read's result
    if (f.ReadBlocks.size() < kReadBlocks) {
      block = &f.ReadBlocks.emplace_back();
    } else {
      block = &*std::min_element(f.ReadBlocks.begin(), f.ReadBlocks.end(),
                                 [](const auto& a, const auto& b) { return a.Used < b.Used; });
    }
    block->Pos = -1;
    block->Bytes.resize(static_cast<std::size_t>(take));
    if (int r = ReadRecordBytes(f.Handle, block->Bytes.data(), block->Bytes.size(), blockPos); r != 0) return r;
    block->Pos = blockPos;
  }
  if (pos + static_cast<std::int64_t>(len) > block->Pos + static_cast<std::int64_t>(block->Bytes.size()))
    return ReadRecordBytes(f.Handle, buffer, len, pos);  // the file's end cut the block
  block->Used = ++f.ReadClock;
  std::memcpy(buffer, block->Bytes.data() + (pos - block->Pos), len);
  return 0;
}

std::int32_t SavedOpenMode = 0;
std::int32_t SavedOpenGroup = 0;

std::string Number(long long n) { return std::to_string(n); }

// A result the engine sets itself, recorded with its own reason (`err`, or
// none: the usual one), so that a message never gives an earlier failure's.
std::int16_t NotedIo(int io, int err = 0) { return static_cast<std::int16_t>(platform::NoteIoResult(io, err)); }

[[noreturn]] void WrongRecordLength(const std::string& name) {
  const std::string what = std::string("Hibás rekordhossz a(z) "_852) + name + std::string(" állománynál!"_852);
  NoteEngineFault(name, what);
  EngineShowMessage({what});
  EngineExit(EngineFatalExitCode);
}

bool ValidRecLen(std::int16_t recLen) { return recLen >= MinRecordLen && recLen <= MaxRecordLen; }

// The station file name: the folder of the name given, the first 6
// characters of its base name, the workstation tag and its extension.
std::string StationFileName(const std::string& name) {
  auto sep = name.find_last_of("\\/:");
  std::string folder = sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
  std::string base = sep == std::string::npos ? name : name.substr(sep + 1);
  auto dot = base.find_last_of('.');
  std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
  return folder + stem.substr(0, 6) + ComputerTag + ext;
}

// Creates the station file with a fresh header and keeps it open, held
// exclusively. A file of that name left behind by a stopped program is taken
// over; one that another open holds (a workstation whose tag is the same) is
// not touched: result 5.
// A symbolic link under the station name is refused (5), never followed.
int OpenStationFile(const std::string& stationName, std::int16_t recLen, int& fd, std::string& path) {
  int r = OpenRecordFileNoFollow(stationName, RecordFileOpen::kCreateNew, fd, path);
  if (r == 80) r = OpenRecordFileNoFollow(stationName, RecordFileOpen::kReadWrite, fd, path);
  if (r != 0) return r;
  r = platform::TakeShareLock(fd, platform::ShareMode::kDenyWrite);
  if (r == 0 && ftruncate(fd, 0) != 0) r = 101;
  if (r == 0) {
    std::vector<unsigned char> header(static_cast<std::size_t>(recLen));
    PutFreshHeader(header.data(), recLen);
    r = WriteRecordBytes(fd, header.data(), header.size(), 0);
  }
  if (r != 0) {
    close(fd);
    fd = -1;
  }
  return r;
}

std::int16_t RegisterFile(TDataFile& f, std::int32_t group) {
  for (int i = 1; i <= OpenFileTableSize; ++i) {
    if (OpenFileTable[static_cast<std::size_t>(i)].File == nullptr) {
      OpenFileTable[static_cast<std::size_t>(i)] = TOpenFileEntry{&f, 0, group, nullptr, nullptr};
      OpenFileHighWater = std::max<std::int16_t>(OpenFileHighWater, static_cast<std::int16_t>(i));
      ++OpenFileCount;
      return static_cast<std::int16_t>(i);
    }
  }
  OpenFileHighWater = OpenFileTableSize;
  NoteEngineFault(f, "Túl sok file!"_852);
  EngineShowMessage({std::string("Túl sok file!"_852)});
  return 0;
}

void UnregisterFile(TDataFile& f) {
  if (f.Slot > 0 && f.Slot <= OpenFileTableSize && OpenFileTable[static_cast<std::size_t>(f.Slot)].File == &f) {
    OpenFileTable[static_cast<std::size_t>(f.Slot)] = TOpenFileEntry{};
    if (OpenFileCount > 0) --OpenFileCount;
  }
  f.Slot = 0;
}

void WriteRecordImpl(TDataFile& f, std::int32_t recNo, const void* buffer, bool keepLock) {
  TMirror mirror(f);
  if (!f.IsOpen()) {
    LastIoResult = NotedIo(103);
    IoCheckAbort(f, recNo);
  }
  if (recNo < 0) {
    LastIoResult = NotedIo(101);
    IoCheckAbort(f, recNo);
  }
  if (f.ReadOnly) {
    ShowIllegalOperation(f);
    return;
  }
  if (!HoldsRecordLock(f, recNo) && !WaitWhileLockedByOther(f, recNo, false)) {
    LastIoResult = NotedIo(33, EAGAIN);  // the record is held by another workstation
    IoCheckAbort(f, recNo);
  }
  LastIoResult = static_cast<std::int16_t>(WriteRecordBytes(
      f.Handle, buffer, static_cast<std::size_t>(f.RecLen), static_cast<std::int64_t>(recNo) * f.RecLen));
  IoCheckAbort(f, recNo);
  if (!keepLock && LocksApply(f, recNo)) DropRecordLock(f, recNo);
}

void DeleteImpl(TDataFile& f, std::int32_t recNo, const void* buffer) {
  TMirror mirror(f);
  if (f.OpenMode == OpenModeReadOnly || f.ReadOnly) {
    ShowIllegalOperation(f);
    return;
  }
  platform::CriticalSection section;
  RefreshHeaderWithLock(f);
  bool live = false;
  if (recNo >= 1 && recNo < f.RecordSlots) {
    ReadRecord(f, recNo, Work());
    live = RecordLive;
  }
  if (!live) {
    // Not in use (already deleted, or no record at all): the free list stays
    // as it is, so a record is never chained twice.
    if (LocksApply(f, 0)) DropRecordLock(f, 0);
    return;
  }
  if (buffer != nullptr) std::memmove(Work(), buffer, static_cast<std::size_t>(f.RecLen));
  PutI32(Work() + RecordRules::kFreeLinkOfs, f.FreeListHead);
  Work()[RecordRules::kLiveMarkOfs] = 0;
  WriteRecord(f, recNo, Work());
  f.FreeListHead = recNo;
  ++f.FreeCount;
  f.StoredSlots = f.RecordSlots;
  WriteFileHeader(f, false);
}

// How long an open waits for the header lock before it judges a size that
// is not whole records, and after how long a header wait shows the box.
constexpr int kOpenHeaderWaitMs = 5000;

// A file that is not whole records: a partial tail past the slots the header
// counts is a torn append and is cut off (when the descriptor can write and
// the header lock is held exclusively); a tail inside them means a wrong
// record length. Returns the size to work with, or -1 for a wrong length.
std::int64_t JudgePartialTail(int fd, std::int16_t recLen, std::int64_t size, bool canCut) {
  unsigned char header[kHeaderLen];
  if (size < static_cast<std::int64_t>(recLen) || ReadRecordBytes(fd, header, sizeof header, 0) != 0) return -1;
  const std::int64_t stored = GetI32(header + kStoredSlotsOfs);
  const std::int64_t whole = size / recLen;
  if (stored < 1 || stored > whole) return -1;
  if (canCut && ftruncate(fd, static_cast<off_t>(whole * recLen)) == 0) return whole * recLen;
  return whole * recLen;
}

}  // namespace

int CutTornAppend(int fd, std::int16_t recLen, std::int64_t& size) {
  if (recLen <= 0 || size % recLen == 0) return 0;
  const std::int64_t judged = JudgePartialTail(fd, recLen, size, true);
  if (judged < 0) return -1;
  size = judged;
  return 1;
}

TEngineStateGuard::TEngineStateGuard()
    : opOk_(OpOk),
      recordLive_(RecordLive),
      lockingOn_(RecordLockingOn),
      lastIo_(LastIoResult),
      suspendDepth_(LockingSuspendDepth),
      indexFault_(static_cast<std::uint8_t>(LastIndexFault)),
      nextMode_(NextOpenMode),
      nextGroup_(NextOpenGroup) {}

TEngineStateGuard::~TEngineStateGuard() {
  OpOk = opOk_;
  RecordLive = recordLive_;
  RecordLockingOn = lockingOn_;
  LastIoResult = lastIo_;
  LockingSuspendDepth = suspendDepth_;
  LastIndexFault = static_cast<TIndexFault>(indexFault_);
  NextOpenMode = nextMode_;
  NextOpenGroup = nextGroup_;
}

void MarkUpdateInProgress(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  if (!MarkFits(f) || f.UpdateMarked || f.ReadOnly || !f.IsOpen()) return;
  f.UpdateMarked = true;
  // An exclusive session keeps its mark on disk until its close: it holds
  // the mark's lock byte first, so that a reader who finds the mark finds
  // its holder alive (a failed lock leaves the mark reading as damage).
  if (f.OpenMode == OpenModeExclusive) platform::TryLockByte(f.Handle, kMarkHolderOffset, platform::LockKind::kWrite);
  // It writes the mark under the header lock, waited for as any writer
  // waits (its turn, the box): a search holds that lock shared from its
  // header read to its last page, so a search that read the header before
  // the mark ends before the session writes anything, and every later one
  // finds the mark and reads no page the session may be changing.
  const bool takesHeader = f.OpenMode == OpenModeExclusive && !HoldsRecordLock(f, 0);
  if (takesHeader) WaitRecordLock(f, 0);
  // A change of the pages begins: the counter moves with the mark, so a
  // process holding pages read before sees them outdated from now on.
  ++f.ChangeCounter;
  // The header bytes, the mark and the counter only: the rest of record 0,
  // its lock byte included, stays as it is. In modes 2 and 3 the header
  // otherwise lives in memory, but the mark goes to disk all the same.
  unsigned char bytes[kChangeCounterOfs + kChangeCounterLen];
  PutImage(f, bytes);
  std::memcpy(bytes + kUpdateMarkOfs, kUpdateMark, kUpdateMarkLen);
  PutInt32(bytes, kChangeCounterOfs, static_cast<std::int32_t>(f.ChangeCounter));
  LastIoResult = static_cast<std::int16_t>(WriteRecordBytes(f.Handle, bytes, sizeof bytes, 0));
  IoCheckAbort(f, 0);
  if (takesHeader) DropRecordLock(f, 0);
}

TDataFile::~TDataFile() {
  if (Handle < 0) return;
  if (OpenMode == OpenModeStationFile && !Path.empty()) RemoveRecordFilePath(Path);
  close(Handle);
  Handle = -1;
  UnregisterFile(*this);
}

std::string BaseFileName(const std::string& name) {
  auto sep = name.find_last_of("\\/:");
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

void ShowIllegalOperation(const TDataFile& DataFile) {
  NoteEngineFault(DataFile, "Illegális file müvelet!"_852);
  EngineShowMessage({std::string("Illegális file müvelet!"_852), BaseFileName(DataFile.Name)});
}

namespace {

// The I/O error in LastIoResult with the system's reason, counted as a fault
// of the file.
std::string NoteIoFault(const TDataFile& f) {
  const std::string error = "Record-access I/O error " + Number(LastIoResult) + ": " +
                            platform::NameFromUtf8(platform::IoReasonText(LastIoResult));
  NoteEngineFault(f, error);
  return error;
}

}  // namespace

void IoCheckAbort(const TDataFile& DataFile, std::int32_t RecNo) {
  if (LastIoResult == 0) return;
  // The result with the system's reason, and the file with its folder.
  const std::string error = NoteIoFault(DataFile);
  EngineFatalStop({"", error, "File   " + LastEngineFault().File, "Record " + Number(RecNo), "Program aborted",
                   std::string("Tovább..."_852)},
                  EngineFatalExitCode);
}

// --- Table and settings -------------------------------------------------------

void MarkIndexFile(TDataFile& DataFile, void* owner, void (*closeOwner)(void* owner)) {
  if (DataFile.Slot <= 0) return;
  auto& e = OpenFileTable[static_cast<std::size_t>(DataFile.Slot)];
  e.Kind = 1;
  e.Owner = owner;
  e.CloseOwner = closeOwner;
}

void SetNextOpenMode(std::int32_t Mode, std::int32_t Group) {
  SavedOpenMode = NextOpenMode;
  SavedOpenGroup = NextOpenGroup;
  NextOpenMode = Mode;
  NextOpenGroup = Group;
}

void RestoreNextOpenMode() {
  NextOpenMode = SavedOpenMode;
  NextOpenGroup = SavedOpenGroup;
}

void ResetNextOpenMode() {
  NextOpenMode = 0;
  NextOpenGroup = 0;
}

void SetFileGroup(TDataFile& DataFile, std::int32_t Group) {
  if (DataFile.Slot > 0) OpenFileTable[static_cast<std::size_t>(DataFile.Slot)].Group = Group;
}

void ClearFileGroups() {
  for (auto& e : OpenFileTable) e.Group = 0;
}

std::int16_t CountOpenFiles() {
  std::int16_t n = 0;
  for (int i = 1; i <= OpenFileTableSize; ++i)
    if (OpenFileTable[static_cast<std::size_t>(i)].File != nullptr) ++n;
  return n;
}

void StartRecordEngine() {
  OpenFileTable = {};
  OpenFileHighWater = 0;
  OpenFileCount = 0;
  RecordWorkBuffer.fill(0);
  ResetNextOpenMode();
  SavedOpenMode = 0;
  SavedOpenGroup = 0;
  RecordLockingOn = true;
  LockingSuspendDepth = 0;
}

void StopRecordEngine() {
  OpenFileTable = {};
  OpenFileHighWater = 0;
  OpenFileCount = 0;
  RecordLockingOn = false;
}

// --- Header steps ---------------------------------------------------------------

void RefreshHeaderWithLock(TDataFile& DataFile) {
  if (HeaderInMemory(DataFile)) return;
  ReadRecordLocked(DataFile, 0, Work());
  TakeHeader(DataFile, Work());
}

void RefreshHeaderNoLock(TDataFile& DataFile) {
  if (HeaderInMemory(DataFile)) return;
  ReadRecord(DataFile, 0, Work());
  TakeHeader(DataFile, Work());
}

void WriteFileHeader(TDataFile& DataFile, bool KeepLock) {
  if (HeaderInMemory(DataFile)) return;
  PutHeaderBytes(DataFile, Work());
  WriteRecordImpl(DataFile, 0, Work(), KeepLock);
}

std::int32_t AllocateRecordSlot(TDataFile& DataFile, bool KeepHeaderLock) {
  TDataFile& f = DataFile;
  if (f.OpenMode == OpenModeReadOnly || f.ReadOnly) {
    ShowIllegalOperation(f);
    return 0;
  }
  std::int32_t recNo = 0;
  bool reused = false;
  bool damaged = false;
  if (f.FreeListHead != -1) {
    // The head is reused only when it is a record of the file, marked free,
    // and its link is the end of the chain or another record of the file.
    std::int32_t head = f.FreeListHead;
    bool sound = head >= 1 && head < f.RecordSlots;
    if (sound) {
      bool heldBefore = HoldsRecordLock(f, head);
      ReadRecordLocked(f, head, Work());
      std::int32_t link = GetI32(Work() + RecordRules::kFreeLinkOfs);
      if (RecordLive) {
        sound = false;
        if (!heldBefore) SetRecordLock(f, head, 1);
      } else if (!(link == -1 || (link >= 1 && link < f.RecordSlots && link != head))) {
        sound = false;
      }
      if (sound) {
        recNo = head;
        reused = true;
        f.FreeListHead = link;
        f.FreeCount = f.FreeCount > 0 ? f.FreeCount - 1 : 0;
      }
    }
    if (!sound) {
      damaged = true;
      f.FreeListHead = -1;
      f.FreeCount = 0;
    }
  }
  if (!reused) {
    // Never over a record that the file holds past the header's count.
    recNo = std::max(f.RecordSlots, WholeRecords(f));
    f.RecordSlots = recNo + 1;
    if (LocksApply(f, recNo)) WaitRecordLock(f, recNo);
    // The file grows by one whole record first (zeros: not live), then the
    // slot is written once; a program stopped in between leaves whole
    // records, never a partial one. The live mark stays 0 until the
    // caller's data follow.
    const std::int64_t end = (static_cast<std::int64_t>(recNo) + 1) * f.RecLen;
    LastIoResult = ftruncate(f.Handle, static_cast<off_t>(end)) == 0 ? 0 : NotedIo(101, errno);
    IoCheckAbort(f, recNo);
    // (A file nobody else reads through its header lock, modes 2 and 3, has
    // the zeros of the extension as its slot until the caller writes it.)
    if (!HeaderInMemory(f)) {
      Work()[RecordRules::kLiveMarkOfs] = 0;
      LastIoResult = static_cast<std::int16_t>(WriteRecordBytes(
          f.Handle, Work(), static_cast<std::size_t>(f.RecLen), static_cast<std::int64_t>(recNo) * f.RecLen));
      IoCheckAbort(f, recNo);
    }
  }
  f.StoredSlots = f.RecordSlots;
  WriteFileHeader(f, KeepHeaderLock);
  if (damaged) {
    const std::string what =
        std::string("Hibás szabad-lista a(z) "_852) + f.Name + std::string(" állománynál!"_852);
    NoteEngineFault(f, what);
    EngineShowMessage({what});
  }
  return recNo;
}

void ReleaseRecordSlot(TDataFile& DataFile, std::int32_t RecNo, bool KeepHeaderLock) {
  TDataFile& f = DataFile;
  if (f.OpenMode == OpenModeReadOnly || f.ReadOnly) {
    ShowIllegalOperation(f);
    return;
  }
  if (RecNo < 1 || RecNo >= f.RecordSlots) return;
  ReadRecord(f, RecNo, Work());
  PutI32(Work() + RecordRules::kFreeLinkOfs, f.FreeListHead);
  Work()[RecordRules::kLiveMarkOfs] = 0;
  WriteRecord(f, RecNo, Work());
  f.FreeListHead = RecNo;
  ++f.FreeCount;
  f.StoredSlots = f.RecordSlots;
  WriteFileHeader(f, KeepHeaderLock);
}

// --- Opening and closing ----------------------------------------------------------

void OpenDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen) {
  TDataFile& f = DataFile;
  TMirror mirror(f);
  if (f.IsOpen()) CloseDataFile(f);
  OpOk = false;
  const std::int32_t mode = NextOpenMode;
  if (!ValidRecLen(RecLen)) WrongRecordLength(Name);

  std::string name;
  int fd = -1;
  std::string path;
  int r = 0;
  if (mode == OpenModeStationFile) {
    if (ComputerTag.empty()) {
      // Without a tag the station name would be the shared file's own name:
      // the open would empty it and the close erase it.
      EngineShowMessage({std::string("Nincs munkaállomás-azonosító:"_852),
                         std::string("a(z) "_852) + BaseFileName(Name) + std::string(" munkafájlja nem nyitható meg!"_852)});
      LastIoResult = NotedIo(5);
      return;
    }
    name = StationFileName(Name);
    r = OpenStationFile(name, RecLen, fd, path);
  } else {
    name = EngineLocateFile(Name);
    bool readOnly = mode == OpenModeReadOnly || mode == OpenModeReadOnlyDenyWrite;
    r = OpenRecordFileByName(name, readOnly ? RecordFileOpen::kReadOnly : RecordFileOpen::kReadWrite, fd, path);
    if (r == 0) {
      r = platform::TakeShareLock(fd, mode == OpenModeReadOnlyDenyWrite ? platform::ShareMode::kReaderDenyWrite
                                      : readOnly                        ? platform::ShareMode::kReader
                                      : mode == OpenModeExclusive       ? platform::ShareMode::kDenyWrite
                                                                        : platform::ShareMode::kDenyNone);
      if (r != 0) {
        close(fd);
        fd = -1;
      }
    }
  }
  LastIoResult = static_cast<std::int16_t>(r);
  if (r != 0) {
    if (r != 2 && mode != OpenModeExclusive) {
      NoteEngineFault(name, "Iostatus:" + Number(r));
      EngineShowMessage({"Iostatus:" + Number(r)});
    }
    return;
  }

  // The size is judged under the header lock: other workstations append only
  // while they hold it. The wait is bounded (with the wait box after a few
  // seconds, like a header wait); a writable open takes the lock
  // exclusively, so that it may cut off a torn append.
  const bool writable = mode != OpenModeReadOnly && mode != OpenModeReadOnlyDenyWrite;
  const auto lockKind = writable ? platform::LockKind::kWrite : platform::LockKind::kRead;
  const std::int64_t headerLock = RecLen - 1;
  int headerLocked = platform::TryLockByte(fd, headerLock, lockKind);
  std::int64_t size = RecordFileSize(fd);
  if (size >= 0 && size % RecLen != 0 && headerLocked != 0) {
    bool boxShown = false;
    int waited = 0;
    for (int pause = 1; headerLocked == 5 && waited < kOpenHeaderWaitMs; pause = std::min(pause * 2, 50)) {
      if (!boxShown && waited >= kHeaderWaitBoxMs) {
        EngineShowWaitBox(RecordBusyBoxFor(name, 0));
        boxShown = true;
      }
      EngineSleep(pause);
      waited += pause;
      headerLocked = platform::TryLockByte(fd, headerLock, lockKind);
    }
    if (boxShown) EngineHideWaitBox();
    size = RecordFileSize(fd);
  }
  if (size == 0) {
    // A create that was stopped before its header was written.
    if (headerLocked == 0) platform::UnlockByte(fd, headerLock);
    close(fd);
    const std::string what =
        std::string("A(z) "_852) + name + std::string(" állomány sérült: nincs fejrekordja!"_852);
    NoteEngineFault(name, what);
    EngineShowMessage({what});
    LastIoResult = NotedIo(100);
    return;
  }
  if (size > 0 && size % RecLen != 0) {
    platform::CriticalSection section;
    const std::int64_t judged = JudgePartialTail(fd, RecLen, size, writable && headerLocked == 0);
    if (judged < 0) {
      close(fd);
      WrongRecordLength(name);
    }
    size = judged;
  }
  if (size < 0) {
    close(fd);
    WrongRecordLength(name);
  }
  f.Handle = fd;
  f.RecLen = RecLen;
  f.Name = name;
  f.Path = path;
  f.GivenName = Name;
  f.ReadOnly = !writable;
  f.ReadBlocks.clear();
  f.ReadClock = 0;
  f.OpenMode = mode;
  f.HeldLocks.clear();
  f.TransDepth = 0;
  f.FileLockDepth = 0;
  f.UpdateMarked = false;
  f.KeepMark = false;

  // The header: read whole under the header lock, else (another workstation
  // is changing it) without its lock byte.
  LastIoResult = static_cast<std::int16_t>(
      ReadRecordBytes(fd, Work(), static_cast<std::size_t>(RecLen) - (headerLocked == 0 ? 0 : 1), 0));
  IoCheckAbort(f, 0);
  RecordLive = true;
  f.FreeListHead = GetI32(Work() + kFreeListHeadOfs);
  f.FreeCount = GetI32(Work() + kFreeCountOfs);
  f.IndexRoot = GetI32(Work() + kIndexRootOfs);
  f.StoredSlots = GetI32(Work() + kStoredSlotsOfs);
  f.SharedLockCount = GetI16(Work() + kSharedLockCountOfs);
  f.TransactionOpen = 0;
  // The change counter continues from the file's: in the modes that keep the
  // header in memory it is never read again, and a change made through this
  // handle must move it past every value another handle may hold.
  f.ChangeCounter = MarkFits(f) ? static_cast<std::uint32_t>(GetInt32(Work(), kChangeCounterOfs)) : 0;
  // An update mark counts only when no other workstation holds the header
  // (one that does may be in the middle of its change).
  f.MarkSeen = headerLocked == 0 && CarriesMark(f, Work());
  // Without the header lock the slot count is taken after the header: a size
  // read before it could miss a record that another workstation appended in
  // between while the header already counts it, and this handle's next append
  // would then land on that record.
  if (headerLocked == 0) {
    platform::UnlockByte(fd, headerLock);
  } else {
    size = RecordFileSize(fd);
    if (size < 0) {
      LastIoResult = NotedIo(100);
      IoCheckAbort(f, 0);
    }
  }
  // An append grows the file by its whole record before the header counts
  // the new slot, so a header that counts more slots than the file holds
  // means records are missing (a file cut short, or copied in part): damage,
  // reported as such, never a shorter file read as if it were whole.
  if (f.StoredSlots > size / RecLen) {
    const std::string what =
        std::string("A(z) "_852) + name +
        std::string(" állomány sérült: kevesebb rekordot tartalmaz, mint amennyit a fejrekordja számol!"_852);
    NoteEngineFault(f, what);
    close(fd);
    f.Handle = -1;
    EngineShowMessage({what});
    LastIoResult = NotedIo(100);
    return;
  }
  f.RecordSlots = static_cast<std::int32_t>(size / RecLen);
  OpOk = true;
  f.Slot = RegisterFile(f, NextOpenGroup);
}

void CreateDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen) {
  TMirror mirror(DataFile);
  if (NextOpenMode == OpenModeStationFile) {
    OpenDataFile(DataFile, Name, RecLen);
    return;
  }
  if (DataFile.IsOpen()) CloseDataFile(DataFile);
  if (!ValidRecLen(RecLen)) WrongRecordLength(Name);
  int fd = -1;
  std::string path;
  // Opened without truncation: the file is emptied only once no other open
  // holds it, not even a reader (a sole share lock), so a file in use is
  // never destroyed. A symbolic link under the name is refused, never
  // followed (it could make the engine empty another user's file).
  int r = OpenRecordFileNoFollow(Name, RecordFileOpen::kOpenAlways, fd, path);
  bool inUse = false;
  if (r == 0) {
    platform::CriticalSection section;
    r = platform::TakeShareLock(fd, platform::ShareMode::kSole);
    inUse = r == 5;
    std::vector<unsigned char> header(static_cast<std::size_t>(RecLen));
    PutFreshHeader(header.data(), RecLen);
    // An index that existed continues its change counter: a process that
    // kept pages of it under some counter value must not meet that value
    // again on the emptied file. A file that did not exist starts at 0.
    if (r == 0 && DataFile.UpdateMarks && static_cast<std::size_t>(RecLen) > kChangeCounterOfs + kChangeCounterLen &&
        RecordFileSize(fd) >= static_cast<std::int64_t>(kChangeCounterOfs + kChangeCounterLen)) {
      unsigned char old[kChangeCounterOfs + kChangeCounterLen];
      r = ReadRecordBytes(fd, old, sizeof old, 0);
      const auto counter = static_cast<std::uint32_t>(GetInt32(old, kChangeCounterOfs));
      PutInt32(header.data(), kChangeCounterOfs, static_cast<std::int32_t>(counter + 1));
    }
    if (r == 0 && ftruncate(fd, 0) != 0) r = 101;
    if (r == 0) r = WriteRecordBytes(fd, header.data(), header.size(), 0);
    if (close(fd) != 0 && r == 0) r = 101;
  }
  if (r != 0) {
    LastIoResult = static_cast<std::int16_t>(r);
    OpOk = false;
    if (inUse) {
      const std::string shown = BaseFileName(Name);
      NoteEngineFault(Name, "A file-t foglalják!"_852);
      EngineShowMessage({std::string("A file-t foglalják!"_852), shown});
    }
    return;
  }
  OpOk = true;
  OpenDataFile(DataFile, Name, RecLen);
}

void OpenOrCreateDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen) {
  for (;;) {
    OpenDataFile(DataFile, Name, RecLen);
    if (!OpOk && LastIoResult == 2) CreateDataFile(DataFile, Name, RecLen);
    if (OpOk) return;
    NoteEngineFault(Name, "A fájl megnyitása/létrehozása sikertelen"_852);
    if (EngineAskYesNo({std::string("A fájl megnyitása/létrehozása sikertelen"_852),
                        std::string("hibakód: "_852) + Number(LastIoResult), "",
                        std::string("Kilép a programból?"_852)})) {
      CloseAllFiles();
      EngineExit(EngineFatalExitCode);
    }
  }
}

void CloseDataFile(TDataFile& DataFile) { CloseDataFile(DataFile, nullptr); }

void CloseDataFile(TDataFile& DataFile, const std::function<void()>& WritePages) {
  TDataFile& f = DataFile;
  if (!f.IsOpen()) return;
  platform::CriticalSection section;
  const bool lockingWas = RecordLockingOn;
  RecordLockingOn = true;  // the header lock is taken even while locking is suspended
  const std::int32_t mode = f.OpenMode;
  bool update = true;
  if (mode == OpenModeShared || mode == OpenModeReadOnly) {
    ReadRecord(f, 0, Work());
    // Another workstation's transaction is running: its mark stays.
    if (Work()[kTransactionOpenOfs] == 1 && f.TransDepth <= 0 && f.FileLockDepth <= 0)
      update = false;
    else
      RefreshHeaderWithLock(f);
  } else if (mode == OpenModeExclusive) {
    // Readers may search the file meanwhile: its pages and its header are
    // written under the header lock, waited for as any writer waits (its
    // turn, the box after a few seconds, as long as a search holds it).
    // When the lock cannot be had at all, the close writes nothing: no page
    // half written, the header as the file has it (an index keeps its mark,
    // so it reads as left halfway, never as a tree it is not), the fault
    // reported, the handle closed, and the program goes on.
    if (const int r = HoldsRecordLock(f, 0) ? 0 : AwaitRecordLock(f, 0); r != 0) {
      LastIoResult = static_cast<std::int16_t>(r);
      const std::string error = NoteIoFault(f);
      const std::string file = LastEngineFault().File;
      close(f.Handle);
      f.Handle = -1;
      f.HeldLocks.clear();
      f.TransDepth = 0;
      f.FileLockDepth = 0;
      RecordLockingOn = lockingWas;
      UnregisterFile(f);
      OpOk = false;
      EngineShowMessage({error, "File   " + file, "Record 0"});
      return;
    }
    ReadRecord(f, 0, Work());  // the rest of the header record stays the file's own
  }
  if (WritePages) WritePages();
  if (update) {
    f.StoredSlots = f.RecordSlots;
    if (f.TransDepth > 0) {
      f.TransactionOpen = 0;
      f.TransDepth = 0;
    }
    if (f.FileLockDepth > 0 && f.SharedLockCount > 0) --f.SharedLockCount;
    // A change of this handle is complete by now; a mark of damage stays.
    f.UpdateMarked = f.KeepMark || f.MarkSeen;
    if (mode == OpenModeShared || mode == OpenModeExclusive) {
      PutHeaderBytes(f, Work());
      WriteRecordImpl(f, 0, Work(), false);
    }
  }
  if (mode == OpenModeStationFile) RemoveRecordFilePath(f.Path);  // erased while still held
  int r = close(f.Handle) == 0 ? 0 : 101;
  f.Handle = -1;
  f.HeldLocks.clear();
  f.TransDepth = 0;
  f.FileLockDepth = 0;
  RecordLockingOn = lockingWas;
  LastIoResult = static_cast<std::int16_t>(r);
  UnregisterFile(f);
  IoCheckAbort(f, 0);
}

void CloseAllFiles() {
  for (int i = 1; i <= OpenFileHighWater && i <= OpenFileTableSize; ++i) {
    TOpenFileEntry e = OpenFileTable[static_cast<std::size_t>(i)];
    if (e.File == nullptr) continue;
    if (e.Kind == 1 && e.CloseOwner != nullptr)
      e.CloseOwner(e.Owner);
    else
      CloseDataFile(*e.File);
  }
  OpenFileTable = {};
  OpenFileHighWater = 0;
  OpenFileCount = 0;
}

bool EmptyingRefusedInUse(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  if (!f.IsOpen() || f.OpenMode == OpenModeStationFile) return false;
  // The bytes the sole open of CreateDataFile locks or tests; this handle's
  // own locks do not count.
  bool held = false;
  for (std::int64_t byte : {platform::kShareLockOffset, platform::kReaderLockOffset, platform::kDenyWriteLockOffset})
    held = held || platform::ByteLockedByOther(f.Handle, byte, platform::LockKind::kWrite);
  if (!held) return false;
  TMirror mirror(f);
  OpOk = false;
  LastIoResult = 5;
  NoteEngineFault(f.Name, "A file-t foglalják!"_852);
  EngineShowMessage({std::string("A file-t foglalják!"_852), BaseFileName(f.Name)});
  return true;
}

void EmptyDataFile(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  if (f.IsOpen() && (f.OpenMode == OpenModeReadOnly || f.ReadOnly)) {
    ShowIllegalOperation(f);
    return;
  }
  if (EmptyingRefusedInUse(f)) return;
  const std::string name = f.OpenMode == OpenModeStationFile ? f.GivenName : f.Name;
  const std::int16_t recLen = f.RecLen;
  const std::int32_t mode = f.OpenMode;
  const std::int32_t group = f.Slot > 0 ? OpenFileTable[static_cast<std::size_t>(f.Slot)].Group : 0;
  const bool wasOpen = f.IsOpen();
  CloseDataFile(f);
  TNextOpenModeScope scope(mode, group);
  const std::string target = mode == OpenModeStationFile ? name : EngineLocateFile(name);
  CreateDataFile(f, target, recLen);
  // Another open came in between the test and the creation: the file was
  // left as it was, and so is the handle.
  if (!OpOk && LastIoResult == 5 && wasOpen) {
    OpenDataFile(f, target, recLen);
    TMirror mirror(f);
    OpOk = false;
    LastIoResult = 5;
  }
}

// --- Records ----------------------------------------------------------------------

void ReadRecord(TDataFile& DataFile, std::int32_t RecNo, void* Buffer) {
  TDataFile& f = DataFile;
  TMirror mirror(f);
  if (!f.IsOpen()) {
    LastIoResult = NotedIo(103);
    IoCheckAbort(f, RecNo);
  }
  const std::int64_t pos = static_cast<std::int64_t>(RecNo) * f.RecLen;
  const auto len = static_cast<std::size_t>(f.RecLen);
  if (RecNo < 0) {
    LastIoResult = NotedIo(100);
  } else if (f.OpenMode == OpenModeReadOnlyDenyWrite && !f.UpdateMarks) {
    // Nobody writes the file: records come from the block read last (index
    // pages, read in tree order, keep their own cache).
    LastIoResult = static_cast<std::int16_t>(ReadThroughBlock(f, RecNo, Buffer));
  } else if (HoldsRecordLock(f, RecNo) || HeaderInMemory(f)) {
    // A lock of our own, or a file nobody else writes (exclusive and station
    // modes): nothing can change the record under the read.
    LastIoResult = static_cast<std::int16_t>(ReadRecordBytes(f.Handle, Buffer, len, pos));
  } else {
    // A read lock for the duration of the read; a record another
    // workstation holds is read without its lock byte.
    const std::int64_t lockByte = LockByteOffset(f, RecNo);
    int r = platform::TryLockByte(f.Handle, lockByte, platform::LockKind::kRead);
    if (r == 0) {
      LastIoResult = static_cast<std::int16_t>(ReadRecordBytes(f.Handle, Buffer, len, pos));
      platform::UnlockByte(f.Handle, lockByte);
    } else if (r == 5) {
      LastIoResult = ReadRecordBytes(f.Handle, Buffer, len - 1, pos) == 0 ? 0 : 100;
    } else {
      LastIoResult = static_cast<std::int16_t>(r);
    }
  }
  IoCheckAbort(f, RecNo);
  RecordLive = RecNo == 0 || static_cast<const unsigned char*>(Buffer)[RecordRules::kLiveMarkOfs] != 0;
}

void ReadRecordLocked(TDataFile& DataFile, std::int32_t RecNo, void* Buffer) {
  TDataFile& f = DataFile;
  TMirror mirror(f);
  if (!f.IsOpen()) {
    LastIoResult = NotedIo(103);
    IoCheckAbort(f, RecNo);
  }
  if (RecNo < 0) {
    LastIoResult = NotedIo(100);
    IoCheckAbort(f, RecNo);
  }
  const bool locking = LocksApply(f, RecNo);
  if (!locking && f.OpenMode == OpenModeReadOnlyDenyWrite) {
    // Nothing to lock or wait for: the plain read.
    ReadRecord(f, RecNo, Buffer);
    return;
  }
  if (locking)
    WaitRecordLock(f, RecNo);
  else if (!HeaderInMemory(f))
    WaitWhileLockedByOther(f, RecNo, true);  // a read of a held record would fail: wait it out
  LastIoResult = static_cast<std::int16_t>(ReadRecordBytes(f.Handle, Buffer, static_cast<std::size_t>(f.RecLen),
                                                           static_cast<std::int64_t>(RecNo) * f.RecLen));
  IoCheckAbort(f, RecNo);
  RecordLive = RecNo == 0 || static_cast<const unsigned char*>(Buffer)[RecordRules::kLiveMarkOfs] != 0;
  if (!RecordLive && locking) DropRecordLock(f, RecNo);
}

void WriteRecord(TDataFile& DataFile, std::int32_t RecNo, const void* Buffer) {
  WriteRecordImpl(DataFile, RecNo, Buffer, false);
}

void WriteRecordKeepLock(TDataFile& DataFile, std::int32_t RecNo, const void* Buffer) {
  WriteRecordImpl(DataFile, RecNo, Buffer, true);
}

void StoreNewRecord(TDataFile& DataFile, std::int32_t& RecNo, const void* Buffer) {
  TMirror mirror(DataFile);
  if (DataFile.OpenMode == OpenModeReadOnly || DataFile.ReadOnly) {
    ShowIllegalOperation(DataFile);
    return;
  }
  platform::CriticalSection section;
  RefreshHeaderWithLock(DataFile);
  std::int32_t recNo = AllocateRecordSlot(DataFile, false);
  WriteRecord(DataFile, recNo, Buffer);
  RecNo = recNo;
}

void DeleteRecord(TDataFile& DataFile, std::int32_t RecNo) { DeleteImpl(DataFile, RecNo, nullptr); }

namespace {

// A caller's buffer shorter than the file's records is refused before any
// transfer: the engine would read or write past its end.
void CheckBuffer(TDataFile& f, std::int32_t recNo, std::size_t size, std::int16_t io) {
  if (f.IsOpen() && size >= static_cast<std::size_t>(f.RecLen)) return;
  LastIoResult = f.IsOpen() ? io : 103;
  IoCheckAbort(f, recNo);
}

}  // namespace

void ReadRecord(TDataFile& DataFile, std::int32_t RecNo, std::span<unsigned char> Buffer) {
  CheckBuffer(DataFile, RecNo, Buffer.size(), 100);
  ReadRecord(DataFile, RecNo, static_cast<void*>(Buffer.data()));
}

void ReadRecordLocked(TDataFile& DataFile, std::int32_t RecNo, std::span<unsigned char> Buffer) {
  CheckBuffer(DataFile, RecNo, Buffer.size(), 100);
  ReadRecordLocked(DataFile, RecNo, static_cast<void*>(Buffer.data()));
}

void WriteRecord(TDataFile& DataFile, std::int32_t RecNo, std::span<const unsigned char> Buffer) {
  CheckBuffer(DataFile, RecNo, Buffer.size(), 101);
  WriteRecord(DataFile, RecNo, static_cast<const void*>(Buffer.data()));
}

void StoreNewRecord(TDataFile& DataFile, std::int32_t& RecNo, std::span<const unsigned char> Buffer) {
  CheckBuffer(DataFile, RecNo, Buffer.size(), 101);
  StoreNewRecord(DataFile, RecNo, static_cast<const void*>(Buffer.data()));
}

void DeleteRecordFromBuffer(TDataFile& DataFile, std::int32_t RecNo, const void* Buffer) {
  DeleteImpl(DataFile, RecNo, Buffer);
}

std::int32_t CountRecordSlots(TDataFile& DataFile) {
  RefreshHeaderNoLock(DataFile);
  return DataFile.RecordSlots;
}

std::int32_t CountUsedRecords(TDataFile& DataFile) {
  RefreshHeaderNoLock(DataFile);
  return DataFile.RecordSlots - DataFile.FreeCount - 1;
}

void FlushDataFile(TDataFile& DataFile) {
  if (!DataFile.IsOpen()) return;
  // Writes reach other processes at once; what a close and re-open would
  // also do is give up every record and header lock of the handle. The
  // share lock stays, so the file is never open unguarded.
  platform::UnlockRange(DataFile.Handle, 0, platform::kShareLockOffset);
  DataFile.HeldLocks.clear();
}
