#include "recfile/indexfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/recfield.h"
#include "platform/cp852.h"
#include "platform/deferred_signals.h"
#include "platform/filelock.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_ui.h"
#include "recfile/file_access.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"

namespace {

// A file nobody else writes keeps its changed pages in memory until a flush
// or close (pagecache.h): the update mark on disk covers them meanwhile.
bool KeepsDirtyPages(const TIndexFile& f) {
  return f.DataFile.OpenMode == OpenModeExclusive || f.DataFile.OpenMode == OpenModeStationFile;
}

void WriteBackPages(TIndexFile& f) {
  if (!f.DataFile.IsOpen()) return;
  f.PageCache.WriteBack([&](std::int32_t pageNo, const std::uint8_t* bytes) { WriteRecord(f.DataFile, pageNo, bytes); });
}

// Drops the pages of an operation that met damage (or of a handle being
// opened anew), writing back what the handle kept changed, and forgets the
// cache.
void ForgetPages(TIndexFile& f) {
  DiscardIndexPages(f);
  WriteBackPages(f);
  f.PageCache.Clear();
}


// Copies the status of the call into the handle when it ends.
class TIndexMirror {
 public:
  explicit TIndexMirror(TIndexFile& f) : f_(f) {}
  ~TIndexMirror() {
    f_.DataFile.LastOpOk = OpOk;
    f_.DataFile.LastRecordLive = RecordLive;
    f_.DataFile.LastIo = LastIoResult;
    f_.LastFault = LastIndexFault;
  }
  TIndexMirror(const TIndexMirror&) = delete;
  TIndexMirror& operator=(const TIndexMirror&) = delete;

 private:
  TIndexFile& f_;
};

// Thrown when the index is marked by a workstation that holds it
// exclusively and is still at work on it.
struct TIndexInUse {};

// Header reads a mark whose counter keeps moving may take before the index
// counts as in use: sessions keep making marks and ending.
constexpr int kMarkReads = 16;

// The header as read last carried the update mark. While another open holds
// the mark's lock byte (kMarkHolderOffset: the exclusive session that made
// the mark, its program alive) its pages are on their way: the index is in
// use. A holder's close writes the header without the mark and then lets go
// of the lock byte, so a mark read before that close and tested after it
// finds no holder: the header is read again. Only a mark that stays as it
// was (the same change counter) with no holder was left by a change cut off
// halfway (the program stopped), so the pages cannot be trusted, whoever
// else holds the file now. A header read again goes into the image, so the
// operation works on the file as it is now.
void CheckUpdateMark(TIndexFile& f) {
  TDataFile& df = f.DataFile;
  for (int reads = 1; df.MarkSeen; ++reads) {
    if (IndexUpdateMarkSeenHook != nullptr) IndexUpdateMarkSeenHook();
    if (platform::ByteLockedByOther(df.Handle, kMarkHolderOffset, platform::LockKind::kRead)) throw TIndexInUse{};
    const std::uint32_t counter = df.ChangeCounter;
    // (A handle whose header lives in memory reads nothing again: the mark
    // and the counter stay, and so does the verdict.)
    RefreshHeaderNoLock(df);
    if (!df.MarkSeen) return;
    if (df.ChangeCounter == counter) throw TIndexDamaged("index left halfway through a change");
    if (reads == kMarkReads) throw TIndexInUse{};
  }
}

void CloseIndexOwner(void* owner) { CloseIndexFile(*static_cast<TIndexFile*>(owner)); }

void SetUp(TIndexFile& f, std::int16_t keyLength, std::int16_t duplicates) {
  f.DuplicatesAllowed = duplicates != 0;
  f.KeyLength = keyLength;
  f.KeyPathDepth = 0;
  f.FreeListSound = false;
  f.FreeList.Forget();
  f.PagesBesideTreeSound = false;
  f.LeaksSwept = false;
}

bool KeyLengthValid(std::int16_t keyLength) { return keyLength >= 1 && keyLength <= MaxKeyLength; }

void CutKey(const TIndexFile& f, std::string& key) {
  if (key.size() > static_cast<std::size_t>(f.KeyLength)) key.resize(static_cast<std::size_t>(f.KeyLength));
}

// Slots of the file as the header shows them, or as its size shows them when
// another workstation has appended since.
std::int32_t SlotLimit(const TDataFile& df) {
  std::int32_t limit = df.RecordSlots;
  if (df.Handle >= 0 && df.RecLen > 0) {
    const std::int64_t size = RecordFileSize(df.Handle);
    if (size >= 0 && size / df.RecLen > limit) limit = static_cast<std::int32_t>(size / df.RecLen);
  }
  return limit;
}

// Page records the file holds now (whatever its header counts): the pages a
// walk over the file may read.
std::int32_t RecordsInFile(const TDataFile& df) {
  const std::int64_t size = df.Handle >= 0 && df.RecLen > 0 ? RecordFileSize(df.Handle) : -1;
  return size < 0 ? df.RecordSlots : static_cast<std::int32_t>(std::min<std::int64_t>(size / df.RecLen, INT32_MAX));
}

void ReportDamaged(TIndexFile& f) {
  LastIndexFault = TIndexFault::kDamaged;
  OpOk = false;
  f.KeyPathDepth = 0;
  NoteEngineFault(f.DataFile, "Az indexállomány sérült!"_852);
  EngineShowMessage({std::string("Az indexállomány sérült!"_852), BaseFileName(f.DataFile.Name),
                     std::string("Építse újra az indexet!"_852)});
}

// Another workstation holds the index exclusively and is changing it: the
// operation fails without a request to rebuild.
void ReportInUse(TIndexFile& f) {
  LastIndexFault = TIndexFault::kInUse;
  OpOk = false;
  f.KeyPathDepth = 0;
  NoteEngineFault(f.DataFile, "A file-t foglalják!"_852);
  EngineShowMessage({std::string("A file-t foglalják!"_852), BaseFileName(f.DataFile.Name)});
}

void ReportFull(TIndexFile& f) {
  LastIndexFault = TIndexFault::kFull;
  OpOk = false;
  NoteEngineFault(f.DataFile, "Az indexállomány betelt!"_852);
  EngineShowMessage({std::string("Az indexállomány betelt!"_852), BaseFileName(f.DataFile.Name)});
}

// Runs a search or step with record locking suspended; the index's pages are
// released at the end, and damage is reported.
// The search holds a shared lock on the index's header lock byte throughout,
// so that it never meets pages halfway through another workstation's change.
template <class F>
bool Searching(TIndexFile& f, F&& body) {
  TIndexMirror mirror(f);
  SuspendRecordLocking();
  const bool locked = TakeSearchLock(f.DataFile);
  bool damaged = false, inUse = false;
  try {
    body();
  } catch (const TIndexDamaged&) {
    damaged = true;
  } catch (const TIndexInUse&) {
    inUse = true;
  }
  // Pages of an index nobody may write (mode 4) stay unpacked for the next
  // step, which would only unpack them again; others are released.
  if (damaged)
    ForgetPages(f);
  else if (f.DataFile.OpenMode != OpenModeReadOnlyDenyWrite)
    ReleaseIndexPages(f);
  ReleaseSearchLock(f.DataFile, locked);
  ResumeRecordLocking();
  if (damaged) ReportDamaged(f);
  if (inUse) ReportInUse(f);
  return !damaged && !inUse;
}

void RefreshRoot(TIndexFile& f) {
  RefreshHeaderNoLock(f.DataFile);
  CheckUpdateMark(f);
  f.RootPage = f.DataFile.IndexRoot;
}

// The read of the record-level helpers.
bool ReadIndexedRecord(TIndexFile& f, TDataFile& df, std::int32_t recNo, void* buffer) {
  if (recNo < 1 || (recNo >= df.RecordSlots && recNo >= SlotLimit(df))) {
    ReportDamaged(f);
    return false;
  }
  if (RecordLockingOn) ReadRecordLocked(df, recNo, buffer); else ReadRecord(df, recNo, buffer);
  return true;
}

}  // namespace

// --- Page file -------------------------------------------------------------

TIndexFile::~TIndexFile() { DiscardIndexPages(*this); }


// Every operation has read the header (and with it the change counter)
// before its first page, so the counter the cache is synced with is the
// file's as of this operation.
void TIndexFile::ReadPageRecord(std::int32_t pageNo, std::uint8_t* bytes) {
  PageCache.Sync(DataFile.ChangeCounter);
  if (const std::uint8_t* kept = PageCache.Find(pageNo)) {
    std::memcpy(bytes, kept, static_cast<std::size_t>(DataFile.RecLen));
    LastReadFromCache = true;
    return;
  }
  LastReadFromCache = false;
  ReadRecordLocked(DataFile, pageNo, bytes);
  PageCache.Put(pageNo, bytes, static_cast<std::size_t>(DataFile.RecLen));
}

namespace {
TIndexFile::TFileState FileState(const TIndexFile& f, std::int32_t root) {
  const TDataFile& df = f.DataFile;
  return {df.ChangeCounter, df.FreeListHead, df.FreeCount, root, df.RecordSlots};
}

// Whether the free list is as this handle last found it sound.
bool FreeListKnownSound(const TIndexFile& f) {
  return f.FreeListSound && f.FreeListSoundAt == FileState(f, 0);
}

// After a change of the free list by this handle: a list that was sound
// before is sound still (a page taken from its head, or one of the tree's
// pages put on it).
void FollowFreeList(TIndexFile& f, bool wasSound) {
  f.FreeListSound = wasSound;
  if (wasSound) f.FreeListSoundAt = FileState(f, 0);
}

// Opens this handle's change (the mark and the counter) keeping its cache,
// and its verdict on the free list.
void BeginPageChange(TIndexFile& f) {
  const std::uint32_t before = f.DataFile.ChangeCounter;
  const bool sound = FreeListKnownSound(f);
  MarkUpdateInProgress(f.DataFile);
  f.PageCache.Follow(before, f.DataFile.ChangeCounter);
  FollowFreeList(f, sound);
}
}  // namespace

void TIndexFile::WritePageRecord(std::int32_t pageNo, const std::uint8_t* bytes) {
  BeginPageChange(*this);
  const auto len = static_cast<std::size_t>(DataFile.RecLen);
  if (KeepsDirtyPages(*this)) {
    PageCache.Put(pageNo, bytes, len, true);
    if (PageCache.DirtyBytes() > kIndexPageCacheBudget / 2) WriteBackPages(*this);
    return;
  }
  WriteRecord(DataFile, pageNo, bytes);
  PageCache.Put(pageNo, bytes, len);
}

void TIndexFile::ReleasePageLock(std::int32_t pageNo) {
  if (HoldsRecordLock(DataFile, pageNo)) SetRecordLock(DataFile, pageNo, 1);
}

namespace {
// Finds the free list sound (freelist_check.h): from what this handle found
// before, or, when `whole`, walking every page of it.
void VerifyFreeList(TIndexFile& f, bool whole) {
  TDataFile& df = f.DataFile;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(df.RecLen));
  TFreeListCheck::TFile file;
  file.Head = df.FreeListHead;
  file.Count = df.FreeCount;
  file.Slots = std::min(df.RecordSlots, RecordsInFile(df));
  file.Root = f.RootPage;
  file.ReadFree = [&](std::int32_t n, std::int32_t& link) {
    ReadRecord(df, n, bytes.data());
    link = GetInt32(bytes.data(), RecordRules::kFreeLinkOfs);
    return !RecordLive;
  };
  file.KeptChanged = [&](std::int32_t n) { return f.PageCache.IsDirty(n); };
  f.FreeList.Check(file, whole);
}

// The free list must be sound before a page is taken from it: found so once
// for each state of the file (this handle's own allocations and releases
// keep it so), whichever writer changed it last. A header whose count does
// not match its list, a list through pages in use included, is damage,
// reported before anything is written.
void CheckFreeList(TIndexFile& f) {
  if (FreeListKnownSound(f)) return;
  VerifyFreeList(f, false);
  FollowFreeList(f, true);
}
}  // namespace

std::int32_t TIndexFile::AllocatePageRecord() {
  CheckFreeList(*this);
  const bool sound = FreeListKnownSound(*this);
  const std::int32_t head = DataFile.FreeListHead;
  BeginPageChange(*this);
  const std::int32_t n = AllocateRecordSlot(DataFile, true);
  if (n < 1) throw TIndexDamaged("no page could be allocated");
  PageCache.Erase(n);
  if (head != -1) FreeList.Taken(n);
  FollowFreeList(*this, sound);
  return n;
}

void TIndexFile::FreePageRecord(std::int32_t pageNo) {
  // The list as this handle knows it follows the page put on it: found again
  // first when another writer changed it since (damage found then is left for
  // the change that takes a page from the list).
  bool sound = FreeListKnownSound(*this);
  if (!sound) {
    try {
      VerifyFreeList(*this, false);
      sound = true;
    } catch (const TIndexDamaged&) {
      FreeList.Forget();
    }
  }
  BeginPageChange(*this);
  // A freed page keeps its last bytes (but the free link and the live mark).
  if (PageCache.IsDirty(pageNo)) WriteRecord(DataFile, pageNo, PageCache.Find(pageNo));
  PageCache.Erase(pageNo);
  ReleaseRecordSlot(DataFile, pageNo, true);
  if (DataFile.FreeListHead == pageNo) FreeList.Put(pageNo); else FreeList.Forget();
  FollowFreeList(*this, sound);
}

std::int32_t TIndexFile::PagesInUse() {
  // A count without a head (or a head without a count) would hide pages in
  // use from the checks below.
  if ((DataFile.FreeListHead == -1) != (DataFile.FreeCount == 0))
    throw TIndexDamaged("free list does not match its count");
  // Counted wide: a header's count may be anything.
  const std::int64_t inUse = std::int64_t{DataFile.StoredSlots} - 1 - DataFile.FreeCount;
  if (DataFile.FreeCount < 0 || inUse < 0) throw TIndexDamaged("header counts fewer pages than none");
  return static_cast<std::int32_t>(inUse);
}

// The header counts more pages in use than the tree of one leaf (or none)
// holds. Every page record outside the tree and the free list is looked at:
// one whose keys the tree does not hold is damage (keys out of reach: the
// root swapped with a leaf, or a root 0 in the header); one that holds no key
// (no items, or bytes no page could hold, such as a slot appended by a writer
// stopped before it wrote the page) or only keys the tree holds (a split's
// new page written before a stop) is a leaked page. A search reads the pages
// once for each state of the file; a change puts the leaked pages into the
// free list (the header then counts them free, and the check is not needed
// again; a handle's first change has put them there already, at any tree
// size: SweepLeakedPages).
void TIndexFile::CheckPagesBesideTree(std::int32_t rootNo, const TIndexPage* root) {
  // (A change looks again: the pages it finds leaked go to the free list.)
  if (!Changing && PagesBesideTreeSound && PagesBesideTreeSoundAt == FileState(*this, rootNo)) return;
  VerifyFreeList(*this, true);
  FollowFreeList(*this, true);
  const std::int32_t limit = RecordsInFile(DataFile);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(DataFile.RecLen));
  auto page = std::make_unique<TIndexPage>();
  std::vector<std::int32_t> leaked;
  for (std::int32_t n = 1; n < limit; ++n) {
    if (n == rootNo || FreeList.OnList(n)) continue;
    // (A page this handle keeps changed is read as it keeps it.)
    if (PageCache.IsDirty(n))
      std::memcpy(bytes.data(), PageCache.Find(n), bytes.size());
    else
      ReadRecord(DataFile, n, bytes.data());
    if (UnpackIndexPage(bytes.data(), KeyLength, *page)) {
      for (int i = 1; i <= page->ItemCount; ++i) {
        const TIndexItem& it = page->Items[i];
        bool match = false;
        const int at = root == nullptr ? 0 : SearchIndexPage(*root, it.KeyView(), it.RecNo, DuplicatesAllowed, match);
        if (!match || root->Items[at].RecNo != it.RecNo) throw TIndexDamaged("keys out of the tree's reach");
      }
    }
    leaked.push_back(n);
  }
  if (Changing) {
    for (std::int32_t n : leaked)
      if (n < DataFile.RecordSlots) FreePageRecord(n);
  }
  PagesBesideTreeSound = true;
  PagesBesideTreeSoundAt = FileState(*this, rootNo);
}

bool TIndexFile::PageNumberInRange(std::int32_t pageNo) {
  return pageNo >= 1 && (pageNo < DataFile.RecordSlots || pageNo < SlotLimit(DataFile));
}

std::int32_t TIndexFile::StoredRoot() {
  RefreshHeaderNoLock(DataFile);
  CheckUpdateMark(*this);
  return DataFile.IndexRoot;
}

// --- Files -----------------------------------------------------------------

void CreateIndexFile(TIndexFile& IndexFile, const std::string& Name, std::int16_t KeyLength,
                     std::int16_t Duplicates) {
  if (!KeyLengthValid(KeyLength)) {
    OpOk = false;
    return;
  }
  ForgetPages(IndexFile);
  SetUp(IndexFile, KeyLength, Duplicates);
  IndexFile.RootPage = 0;
  IndexFile.DataFile.UpdateMarks = NextOpenMode != OpenModeStationFile;
  CreateDataFile(IndexFile.DataFile, Name, static_cast<std::int16_t>(IndexPageLen(KeyLength)));
  if (OpOk) MarkIndexFile(IndexFile.DataFile, &IndexFile, CloseIndexOwner);
}

void OpenIndexFile(TIndexFile& IndexFile, const std::string& Name, std::int16_t KeyLength,
                   std::int16_t Duplicates) {
  if (!KeyLengthValid(KeyLength)) {
    OpOk = false;
    return;
  }
  ForgetPages(IndexFile);
  SetUp(IndexFile, KeyLength, Duplicates);
  IndexFile.DataFile.UpdateMarks = NextOpenMode != OpenModeStationFile;
  OpenDataFile(IndexFile.DataFile, Name, static_cast<std::int16_t>(IndexPageLen(KeyLength)));
  IndexFile.RootPage = OpOk ? IndexFile.DataFile.IndexRoot : 0;
  if (OpOk) MarkIndexFile(IndexFile.DataFile, &IndexFile, CloseIndexOwner);
}

void OpenOrCreateIndexFile(TIndexFile& IndexFile, const std::string& Name, std::int16_t KeyLength,
                           std::int16_t Duplicates) {
  OpenIndexFile(IndexFile, Name, KeyLength, Duplicates);
  if (!OpOk && LastIoResult == 2) CreateIndexFile(IndexFile, Name, KeyLength, Duplicates);
}

void OpenDataAndIndex(TDataFile& DataFile, TIndexFile& IndexFile, const std::string& RebuildSpec) {
  TRebuildSpec spec;
  OpOk = false;
  if (!ParseRebuildSpec(RebuildSpec, spec)) return;
  const std::string dataName = spec.DataName + ".dat";
  const std::string indexName = spec.IndexName + ".idx";
  const auto recLen = static_cast<std::int16_t>(spec.RecLen);
  const auto keyLength = static_cast<std::int16_t>(spec.KeyLength);
  const auto duplicates = static_cast<std::int16_t>(spec.Duplicates);
  OpenOrCreateDataFile(DataFile, dataName, recLen);
  if (!OpOk) return;
  OpenIndexFile(IndexFile, indexName, keyLength, duplicates);
  if (OpOk || LastIoResult != 2) return;
  // The index is missing. Beside records it is rebuilt, never made empty:
  // an empty index would hide every record and let duplicates in.
  if (CountRecordSlots(DataFile) <= 1) {
    CreateIndexFile(IndexFile, indexName, keyLength, duplicates);
    return;
  }
  const std::int32_t mode = DataFile.OpenMode;
  const std::int32_t group = DataFile.Slot > 0 ? OpenFileTable[static_cast<std::size_t>(DataFile.Slot)].Group : 0;
  const std::string openedName = DataFile.GivenName;
  CloseDataFile(DataFile);  // the rebuild holds the data file alone
  RebuildIndexFromSpec(true, RebuildSpec);
  const bool rebuilt = OpOk;
  TNextOpenModeScope scope(mode, group);
  OpenDataFile(DataFile, openedName, recLen);
  if (!OpOk || !rebuilt) {
    OpOk = false;
    return;
  }
  OpenIndexFile(IndexFile, indexName, keyLength, duplicates);
}

void CloseIndexFile(TIndexFile& IndexFile) {
  ReleaseIndexPages(IndexFile);
  IndexFile.DataFile.IndexRoot = IndexFile.RootPage;
  IndexFile.KeyPathDepth = 0;
  // The kept pages are written with the header that ends their change (in
  // mode 2 under the header lock); a close that cannot write drops them.
  CloseDataFile(IndexFile.DataFile, [&] { WriteBackPages(IndexFile); });
  IndexFile.PageCache.Clear();
}

void EmptyIndexFile(TIndexFile& IndexFile) {
  if (IndexFile.DataFile.IsOpen() &&
      (IndexFile.DataFile.OpenMode == OpenModeReadOnly || IndexFile.DataFile.ReadOnly)) {
    ShowIllegalOperation(IndexFile.DataFile);
    return;
  }
  if (EmptyingRefusedInUse(IndexFile.DataFile)) return;
  // The file as opened (found through the search path); a station file is
  // made again from the name it was given.
  const std::string name = IndexFile.DataFile.OpenMode == OpenModeStationFile ? IndexFile.DataFile.GivenName
                                                                              : IndexFile.DataFile.Name;
  const std::int16_t keyLength = IndexFile.KeyLength;
  const std::int16_t duplicates = IndexFile.DuplicatesAllowed ? 1 : 0;
  const std::int32_t mode = IndexFile.DataFile.OpenMode;
  const std::int16_t slot = IndexFile.DataFile.Slot;
  const std::int32_t group = slot > 0 ? OpenFileTable[static_cast<std::size_t>(slot)].Group : 0;
  const bool wasOpen = IndexFile.DataFile.IsOpen();
  CloseIndexFile(IndexFile);
  TNextOpenModeScope scope(mode, group);
  CreateIndexFile(IndexFile, name, keyLength, duplicates);
  // Another open came in between the test and the creation: the file was
  // left as it was, and so is the handle.
  if (!OpOk && LastIoResult == 5 && wasOpen) {
    OpenIndexFile(IndexFile, name, keyLength, duplicates);
    OpOk = false;
    LastIoResult = 5;
  }
}

void FlushIndexFile(TIndexFile& IndexFile) {
  ReleaseIndexPages(IndexFile);
  WriteBackPages(IndexFile);
  FlushDataFile(IndexFile.DataFile);
}

// --- Changes -----------------------------------------------------------------

namespace {

// Pages the header counts in use that neither the tree nor the free list
// holds are left by a writer without update marks stopped during a change (a
// slot appended and never written, a split's new page written and never
// linked), at whatever size the tree had; a writer with marks that stops
// leaves its mark, and the index is damaged until it is rebuilt. Such a page
// holds no key, or only keys the tree holds, until later removals take them
// out of the tree: then, once the tree is down to one leaf, it could not be
// told from a leaf cut off from the tree. So a handle's first change, at any
// tree size, looks for them and puts them into the free list while the tree
// still holds their keys. It reads the pages above the leaves and walks the
// free list whole; only when pages lie beside both does it read the leaves
// as well (so that no page a leaf-level page leads to counts as leaked) and
// look at those pages. A page holding a key the tree does not hold is left as
// it is, neither reused nor reported: a writer that does not look for leaked
// pages (last year's program) may have removed keys a leaked copy of a leaf
// still holds, and a page beside the tree is never a reason to refuse a
// change. A page on the free list that the tree holds is damage. After that
// the handle's own changes leave no page outside both, and other writers are
// ones with marks (a file without marks is a station's own).
void SweepLeakedPages(TIndexFile& f) {
  TDataFile& df = f.DataFile;
  const std::int32_t limit = RecordsInFile(df);
  VerifyFreeList(f, true);
  FollowFreeList(f, true);
  std::vector<bool> inTree(static_cast<std::size_t>(std::max(limit, 1)), false);
  std::vector<std::int32_t> beside;
  auto findBeside = [&] {
    beside.clear();
    for (std::int32_t n = 1; n < limit; ++n) {
      const bool tree = static_cast<std::size_t>(n) < inTree.size() && inTree[static_cast<std::size_t>(n)];
      if (tree && f.FreeList.OnList(n)) throw TIndexDamaged("free list names a page in use");
      if (!tree && !f.FreeList.OnList(n)) beside.push_back(n);
    }
  };
  MarkTreePages(f, inTree, false);
  findBeside();
  if (beside.empty()) return;
  inTree.assign(inTree.size(), false);
  MarkTreePages(f, inTree, true);
  findBeside();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(df.RecLen));
  auto page = std::make_unique<TIndexPage>();
  std::vector<std::int32_t> leaked;
  for (std::int32_t n : beside) {
    if (n >= df.RecordSlots) continue;
    if (f.PageCache.IsDirty(n))
      std::memcpy(bytes.data(), f.PageCache.Find(n), bytes.size());
    else
      ReadRecord(df, n, bytes.data());
    bool treeHoldsAll = true;
    if (UnpackIndexPage(bytes.data(), f.KeyLength, *page)) {
      for (int i = 1; i <= page->ItemCount && treeHoldsAll; ++i) {
        const TIndexItem& it = page->Items[i];
        treeHoldsAll = TreeHoldsEntry(f, it.KeyView(), it.RecNo);
      }
    }
    if (treeHoldsAll) leaked.push_back(n);
  }
  for (std::int32_t n : leaked) f.FreePageRecord(n);
}

// Runs an insertion or removal under the header lock.
// The change runs in a critical section (the signals that end the program
// wait for its end) and under the header lock, taken even while record
// locking is suspended. Before its first page is written the header is
// marked "update in progress"; the final header write clears the mark once
// every page is written, new pages before the pages that point to them. A
// change that meets damage after it began writing leaves the mark, so the
// index stays reported as damaged until it is rebuilt.
template <class F>
void Changing(TIndexFile& f, std::string& key, F&& body) {
  TIndexMirror mirror(f);
  LastIndexFault = TIndexFault::kNone;
  if (f.DataFile.OpenMode == OpenModeReadOnly || f.DataFile.ReadOnly) {
    ShowIllegalOperation(f.DataFile);
    LastIndexFault = TIndexFault::kReadOnly;
    OpOk = false;
    return;
  }
  CutKey(f, key);
  OpOk = true;
  platform::CriticalSection section;
  struct TChangeScope {
    TIndexFile& f;
    explicit TChangeScope(TIndexFile& file) : f(file) { f.Changing = true; }
    ~TChangeScope() { f.Changing = false; }
  } changeScope(f);
  const bool lockingWas = RecordLockingOn;
  RecordLockingOn = true;
  RefreshHeaderWithLock(f.DataFile);
  f.RootPage = f.DataFile.IndexRoot;
  bool damaged = false, full = false, inUse = false;
  try {
    CheckUpdateMark(f);
    if (!f.LeaksSwept) {
      SweepLeakedPages(f);
      f.LeaksSwept = true;
    }
    if (!body()) OpOk = false;
  } catch (const TIndexDamaged&) {
    damaged = true;
  } catch (const TIndexFull&) {
    full = true;
  } catch (const TIndexInUse&) {
    inUse = true;
  }
  f.DataFile.IndexRoot = f.RootPage;
  if (damaged) ForgetPages(f); else ReleaseIndexPages(f);
  // Damage keeps the mark (one found, or one this change leaves behind).
  if (damaged && (f.DataFile.UpdateMarked || f.DataFile.MarkSeen)) f.DataFile.KeepMark = true;
  if (f.DataFile.KeepMark) {
    f.DataFile.UpdateMarked = true;
  } else if (f.DataFile.OpenMode != OpenModeExclusive) {
    f.DataFile.UpdateMarked = false;  // in mode 2 the mark stays on disk until the close writes the header
  }
  WriteFileHeader(f.DataFile);  // releases the header lock
  RecordLockingOn = lockingWas;
  if (damaged) ReportDamaged(f);
  if (full) ReportFull(f);
  if (inUse) ReportInUse(f);
}

}  // namespace

void InsertKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  Changing(IndexFile, Key, [&] {
    if (TreeInsert(IndexFile, RecNo, Key)) return true;
    LastIndexFault = TIndexFault::kPresent;
    return false;
  });
}

void RemoveKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  Changing(IndexFile, Key, [&] {
    if (TreeRemove(IndexFile, RecNo, Key)) return true;
    LastIndexFault = TIndexFault::kAbsent;
    return false;
  });
}

// --- Searches and steps -------------------------------------------------------

void FindExactKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  LastIndexFault = TIndexFault::kNone;
  CutKey(IndexFile, Key);
  OpOk = false;
  Searching(IndexFile, [&] {
    IndexFile.KeyPathDepth = 0;
    RefreshRoot(IndexFile);
    bool found = TreeSearch(IndexFile, Key, RecNo);
    if (!found && IndexFile.DuplicatesAllowed) {
      const std::string wanted = Key;
      found = TreeNext(IndexFile, RecNo, Key) && Key == wanted;
    }
    OpOk = found;
  });
  if (!OpOk && LastIndexFault == TIndexFault::kNone) LastIndexFault = TIndexFault::kAbsent;
}

void FindKeyOrNext(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  LastIndexFault = TIndexFault::kNone;
  CutKey(IndexFile, Key);
  OpOk = false;
  Searching(IndexFile, [&] {
    IndexFile.KeyPathDepth = 0;
    RefreshRoot(IndexFile);
    OpOk = TreeSearch(IndexFile, Key, RecNo) || TreeNext(IndexFile, RecNo, Key);
  });
  if (!OpOk && LastIndexFault == TIndexFault::kNone) LastIndexFault = TIndexFault::kAbsent;
}

void MoveToNextKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  LastIndexFault = TIndexFault::kNone;
  OpOk = false;
  Searching(IndexFile, [&] { OpOk = TreeNext(IndexFile, RecNo, Key); });
}

void MoveToPrevKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  LastIndexFault = TIndexFault::kNone;
  OpOk = false;
  Searching(IndexFile, [&] { OpOk = TreePrev(IndexFile, RecNo, Key); });
}

void RewindIndex(TIndexFile& IndexFile) { IndexFile.KeyPathDepth = 0; }

void FindKeyForRecord(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  CutKey(IndexFile, Key);
  const std::string wantedKey = Key;
  const std::int32_t wantedRec = RecNo;
  FindExactKey(IndexFile, RecNo, Key);
  while (OpOk && Key == wantedKey && RecNo != wantedRec) MoveToNextKey(IndexFile, RecNo, Key);
  if (LastIndexFault == TIndexFault::kDamaged || LastIndexFault == TIndexFault::kInUse) return;
  OpOk = OpOk && Key == wantedKey && RecNo == wantedRec;
}

void FindLastKeyWithPrefix(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key) {
  CutKey(IndexFile, Key);
  if (Key.empty()) {
    Key.assign(1, '\xFF');
  } else {
    Key.back() = static_cast<char>(static_cast<unsigned char>(Key.back()) + 1);
  }
  FindKeyOrNext(IndexFile, RecNo, Key);
  if (LastIndexFault == TIndexFault::kDamaged || LastIndexFault == TIndexFault::kInUse) return;
  MoveToPrevKey(IndexFile, RecNo, Key);
}

// --- Record-level helpers -----------------------------------------------------

void ReadNextRecordByKey(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                         std::int32_t& RecNo, void* Buffer) {
  for (;;) {
    MoveToNextKey(IndexFile, RecNo, Key);
    if (!OpOk) return;
    if (!ReadIndexedRecord(IndexFile, DataFile, RecNo, Buffer)) return;
    if (RecordLive) return;
  }
}

void ReadPrevRecordByKey(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                         std::int32_t& RecNo, void* Buffer) {
  for (;;) {
    MoveToPrevKey(IndexFile, RecNo, Key);
    if (!OpOk) return;
    if (!ReadIndexedRecord(IndexFile, DataFile, RecNo, Buffer)) return;
    if (RecordLive) return;
  }
}

void FindRecordByKey(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                     std::int32_t& RecNo, void* Buffer) {
  FindExactKey(IndexFile, RecNo, Key);
  if (!OpOk) return;
  if (!ReadIndexedRecord(IndexFile, DataFile, RecNo, Buffer)) return;
  OpOk = RecordLive;
}

void FindRecordByKeyOrNext(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                           std::int32_t& RecNo, void* Buffer) {
  FindKeyOrNext(IndexFile, RecNo, Key);
  if (!OpOk) return;
  if (!ReadIndexedRecord(IndexFile, DataFile, RecNo, Buffer)) return;
  if (!RecordLive) ReadNextRecordByKey(IndexFile, Key, DataFile, RecNo, Buffer);
}
