#include "recfile/datafile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/station.h"
#include "platform/cp852.h"
#include "platform/filelock.h"
#include "recfile/engine_ui.h"
#include "recfile/file_access.h"
#include "recfile/locking.h"

namespace {

using namespace FileHeaderLayout;

std::int32_t GetI32(const unsigned char* p) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                    static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

void PutI32(unsigned char* p, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

std::int16_t GetI16(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

void PutI16(unsigned char* p, std::int16_t value) {
  auto v = static_cast<std::uint16_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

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

// Takes a header read into the work buffer into the image: the two counters
// always, the other four (and RecordSlots) when any of them changed.
void TakeHeader(TDataFile& f, const unsigned char* p) {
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
    f.RecordSlots = stored;
  }
}

// The header of a new file: an empty free list, one slot, zeros after it.
void PutFreshHeader(unsigned char* p, std::int16_t recLen) {
  std::memset(p, 0, static_cast<std::size_t>(recLen));
  PutI32(p + kFreeListHeadOfs, -1);
  PutI32(p + kStoredSlotsOfs, 1);
}

bool HeaderInMemory(const TDataFile& f) {
  return f.OpenMode == OpenModeExclusive || f.OpenMode == OpenModeStationFile;
}

std::int32_t SavedOpenMode = 0;
std::int32_t SavedOpenGroup = 0;

std::string Number(long long n) { return std::to_string(n); }

[[noreturn]] void WrongRecordLength(const std::string& name) {
  EngineShowMessage({std::string("Hibás rekordhossz a(z) "_852) + name + std::string(" állománynál!"_852)});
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
int OpenStationFile(const std::string& stationName, std::int16_t recLen, int& fd, std::string& path) {
  int r = OpenRecordFileByName(stationName, RecordFileOpen::kCreateNew, fd, path);
  if (r == 80) r = OpenRecordFileByName(stationName, RecordFileOpen::kReadWrite, fd, path);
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
  if (!f.IsOpen()) {
    LastIoResult = 103;
    IoCheckAbort(f, recNo);
  }
  if (recNo < 0) {
    LastIoResult = 101;
    IoCheckAbort(f, recNo);
  }
  if (!HoldsRecordLock(f, recNo) && !WaitWhileLockedByOther(f, recNo, false)) {
    LastIoResult = 33;  // the record is held by another workstation
    IoCheckAbort(f, recNo);
  }
  LastIoResult = static_cast<std::int16_t>(WriteRecordBytes(
      f.Handle, buffer, static_cast<std::size_t>(f.RecLen), static_cast<std::int64_t>(recNo) * f.RecLen));
  IoCheckAbort(f, recNo);
  if (!keepLock && LocksApply(f, recNo)) DropRecordLock(f, recNo);
}

void DeleteImpl(TDataFile& f, std::int32_t recNo, const void* buffer) {
  if (f.OpenMode == OpenModeReadOnly) {
    ShowIllegalOperation(f);
    return;
  }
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

}  // namespace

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
  EngineShowMessage({std::string("Illegális file müvelet!"_852), BaseFileName(DataFile.Name)});
}

void IoCheckAbort(const TDataFile& DataFile, std::int32_t RecNo) {
  if (LastIoResult == 0) return;
  EngineFatalStop({"", "Record-access I/O error " + Number(LastIoResult), "File   " + BaseFileName(DataFile.Name),
                   "Record " + Number(RecNo), "Program aborted", std::string("Tovább..."_852)},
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
  PutImage(DataFile, Work());
  WriteRecordImpl(DataFile, 0, Work(), KeepLock);
}

std::int32_t AllocateRecordSlot(TDataFile& DataFile, bool KeepHeaderLock) {
  TDataFile& f = DataFile;
  if (f.OpenMode == OpenModeReadOnly) {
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
    recNo = f.RecordSlots;
    ++f.RecordSlots;
    if (LocksApply(f, recNo)) WaitRecordLock(f, recNo);
    // The new slot is written once to extend the file; its live mark stays 0
    // until the caller's data follow.
    Work()[RecordRules::kLiveMarkOfs] = 0;
    LastIoResult = static_cast<std::int16_t>(WriteRecordBytes(
        f.Handle, Work(), static_cast<std::size_t>(f.RecLen), static_cast<std::int64_t>(recNo) * f.RecLen));
    IoCheckAbort(f, recNo);
  }
  f.StoredSlots = f.RecordSlots;
  WriteFileHeader(f, KeepHeaderLock);
  if (damaged)
    EngineShowMessage({std::string("Hibás szabad-lista a(z) "_852) + f.Name + std::string(" állománynál!"_852)});
  return recNo;
}

void ReleaseRecordSlot(TDataFile& DataFile, std::int32_t RecNo, bool KeepHeaderLock) {
  TDataFile& f = DataFile;
  if (f.OpenMode == OpenModeReadOnly) {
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
  if (f.IsOpen()) CloseDataFile(f);
  OpOk = false;
  const std::int32_t mode = NextOpenMode;
  if (!ValidRecLen(RecLen)) WrongRecordLength(Name);

  std::string name;
  int fd = -1;
  std::string path;
  int r = 0;
  if (mode == OpenModeStationFile) {
    name = StationFileName(Name);
    r = OpenStationFile(name, RecLen, fd, path);
  } else {
    name = EngineLocateFile(Name);
    bool readOnly = mode == OpenModeReadOnly;
    r = OpenRecordFileByName(name, readOnly ? RecordFileOpen::kReadOnly : RecordFileOpen::kReadWrite, fd, path);
    if (r == 0) {
      r = platform::TakeShareLock(fd, readOnly                        ? platform::ShareMode::kReadOnly
                                      : mode == OpenModeExclusive ? platform::ShareMode::kDenyWrite
                                                                  : platform::ShareMode::kDenyNone);
      if (r != 0) {
        close(fd);
        fd = -1;
      }
    }
  }
  LastIoResult = static_cast<std::int16_t>(r);
  if (r != 0) {
    if (r != 2 && mode != OpenModeExclusive) EngineShowMessage({"Iostatus:" + Number(r)});
    return;
  }

  // The record length is checked on the file actually opened. Other
  // workstations append records only while they hold the header lock, so a
  // size that is not a whole number of records may be an append in progress:
  // it is judged again under a read lock on the header's lock byte.
  const std::int64_t headerLock = RecLen - 1;
  int headerLocked = platform::TryLockByte(fd, headerLock, platform::LockKind::kRead);
  std::int64_t size = RecordFileSize(fd);
  if (size >= 0 && size % RecLen != 0 && headerLocked != 0) {
    for (int pause = 1; headerLocked == 5; pause = std::min(pause * 2, 50)) {
      EngineSleep(pause);
      headerLocked = platform::TryLockByte(fd, headerLock, platform::LockKind::kRead);
    }
    size = RecordFileSize(fd);
  }
  if (size < 0 || size % RecLen != 0) {
    close(fd);
    WrongRecordLength(name);
  }
  f.Handle = fd;
  f.RecLen = RecLen;
  f.Name = name;
  f.Path = path;
  f.GivenName = Name;
  f.ReadOnly = mode == OpenModeReadOnly;
  f.OpenMode = mode;
  f.HeldLocks.clear();
  f.TransDepth = 0;
  f.FileLockDepth = 0;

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
  // Without the header lock the slot count is taken after the header: a size
  // read before it could miss a record that another workstation appended in
  // between while the header already counts it, and this handle's next append
  // would then land on that record.
  if (headerLocked == 0) {
    platform::UnlockByte(fd, headerLock);
  } else {
    size = RecordFileSize(fd);
    if (size < 0) {
      LastIoResult = 100;
      IoCheckAbort(f, 0);
    }
  }
  f.RecordSlots = static_cast<std::int32_t>(size / RecLen);
  OpOk = true;
  f.Slot = RegisterFile(f, NextOpenGroup);
}

void CreateDataFile(TDataFile& DataFile, const std::string& Name, std::int16_t RecLen) {
  if (NextOpenMode == OpenModeStationFile) {
    OpenDataFile(DataFile, Name, RecLen);
    return;
  }
  if (DataFile.IsOpen()) CloseDataFile(DataFile);
  if (!ValidRecLen(RecLen)) WrongRecordLength(Name);
  int fd = -1;
  std::string path;
  // Opened without truncation: the file is emptied only once no other open
  // holds it (an exclusive share lock), so a file in use is never destroyed.
  int r = OpenRecordFileByName(Name, RecordFileOpen::kOpenAlways, fd, path);
  if (r == 0) {
    r = platform::TakeShareLock(fd, platform::ShareMode::kDenyWrite);
    if (r == 0 && ftruncate(fd, 0) != 0) r = 101;
    if (r == 0) {
      std::vector<unsigned char> header(static_cast<std::size_t>(RecLen));
      PutFreshHeader(header.data(), RecLen);
      r = WriteRecordBytes(fd, header.data(), header.size(), 0);
    }
    if (close(fd) != 0 && r == 0) r = 101;
  }
  if (r != 0) {
    LastIoResult = static_cast<std::int16_t>(r);
    OpOk = false;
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
    if (EngineAskYesNo({std::string("A fájl megnyitása/létrehozása sikertelen"_852),
                        std::string("hibakód: "_852) + Number(LastIoResult), "",
                        std::string("Kilép a programból?"_852)})) {
      CloseAllFiles();
      EngineExit(EngineFatalExitCode);
    }
  }
}

void CloseDataFile(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  if (!f.IsOpen()) return;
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
    ReadRecord(f, 0, Work());  // the rest of the header record stays the file's own
  }
  if (update) {
    f.StoredSlots = f.RecordSlots;
    if (f.TransDepth > 0) {
      f.TransactionOpen = 0;
      f.TransDepth = 0;
    }
    if (f.FileLockDepth > 0 && f.SharedLockCount > 0) --f.SharedLockCount;
    if (mode == OpenModeShared || mode == OpenModeExclusive) {
      PutImage(f, Work());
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

void EmptyDataFile(TDataFile& DataFile) {
  TDataFile& f = DataFile;
  const std::string name = f.OpenMode == OpenModeStationFile ? f.GivenName : f.Name;
  const std::int16_t recLen = f.RecLen;
  const std::int32_t mode = f.OpenMode;
  const std::int32_t group = f.Slot > 0 ? OpenFileTable[static_cast<std::size_t>(f.Slot)].Group : 0;
  CloseDataFile(f);
  SetNextOpenMode(mode, group);
  CreateDataFile(f, mode == OpenModeStationFile ? name : EngineLocateFile(name), recLen);
  RestoreNextOpenMode();
}

// --- Records ----------------------------------------------------------------------

void ReadRecord(TDataFile& DataFile, std::int32_t RecNo, void* Buffer) {
  TDataFile& f = DataFile;
  if (!f.IsOpen()) {
    LastIoResult = 103;
    IoCheckAbort(f, RecNo);
  }
  const std::int64_t pos = static_cast<std::int64_t>(RecNo) * f.RecLen;
  const auto len = static_cast<std::size_t>(f.RecLen);
  if (RecNo < 0) {
    LastIoResult = 100;
  } else if (HoldsRecordLock(f, RecNo)) {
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
  if (!f.IsOpen()) {
    LastIoResult = 103;
    IoCheckAbort(f, RecNo);
  }
  if (RecNo < 0) {
    LastIoResult = 100;
    IoCheckAbort(f, RecNo);
  }
  const bool locking = LocksApply(f, RecNo);
  if (locking)
    WaitRecordLock(f, RecNo);
  else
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
  if (DataFile.OpenMode == OpenModeReadOnly) {
    ShowIllegalOperation(DataFile);
    return;
  }
  RefreshHeaderWithLock(DataFile);
  std::int32_t recNo = AllocateRecordSlot(DataFile, false);
  WriteRecord(DataFile, recNo, Buffer);
  RecNo = recNo;
}

void DeleteRecord(TDataFile& DataFile, std::int32_t RecNo) { DeleteImpl(DataFile, RecNo, nullptr); }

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
