// B-tree index files (.idx): the handle TIndexFile and the operations of the
// record engine on indexes.
//
// An index file is a record file (datafile.h: same header, free list, open
// modes and locks) whose records 1.. are tree pages laid out as in
// btree_page.h, with record length IndexPageLen(KeyLength); the header's
// IndexRoot is the root page, 0 for an empty index. Keys are byte strings
// (code page 852) of at most KeyLength bytes compared as unsigned bytes; with
// duplicates an entry is its key and its record number together, and equal
// keys stand in ascending record-number order.
//
// Status: every operation reports through OpOk (and the data-file layer's
// LastIoResult / RecordLive). LastIndexFault tells why a key operation failed.
//
// Damage: pages are checked before use (see btree.h). A saved search path
// that another workstation's change has made stale is not damage: the step
// searches afresh for the entry the path stood on and goes on from there. A
// damaged index is reported with the message "Az indexállomány sérült!", the
// file name and "Építse újra az indexet!"; the operation then
// fails with OpOk = 0 and LastIndexFault = kDamaged, the saved path is
// emptied, and nothing is read or written outside a buffer. An entry whose
// record number lies outside the data file counts as damage as well. So does a
// free list that does not hold together (freelist_check.h: a list that ends
// before the header's count or runs past it, or a count without a head),
// found when a change is about to take a page from it, before anything is
// written: walked whole once by a handle, then only as far as other writers
// changed it (and whole again before anything is called damage). A page the
// header counts that neither the tree nor the free list holds (leaked by a
// writer without update marks stopped during a split) is no damage at any
// tree size: a handle's first change puts it into the free list (one holding
// a key the tree does not hold is left as it is).
// An index marked by a workstation that holds it exclusively (open mode 2,
// still running) is not damaged but in use: the operation fails with OpOk =
// 0 and LastIndexFault = kInUse after the message "A file-t foglalják!" and
// the file name, and nothing asks for a rebuild.
//
// Locking: InsertKey and RemoveKey hold the index's header lock exclusively
// from their first header refresh to their last header write (even while
// record locking is suspended); searches and steps run with record locking
// suspended and hold a shared lock on the header lock byte, so they never
// meet a change halfway. An exclusive session (mode 2), which keeps its
// header and changed pages in memory, writes its update mark and, at its
// close, its pages and header under the header lock, taken as InsertKey
// takes it: a search that read the header before the mark ends before the
// session writes anything, and every later one finds the mark (in use).
// Pages read by one operation are kept for the next
// while the header's change counter stands (pagecache.h); a change by any
// process moves it, so a search never works on pages older than the header
// it read under its lock.
//
// Crash safety: a change marks the header "update in progress" (bytes 19-22,
// FileHeaderLayout::kUpdateMark) before its first page write and clears the
// mark with its final header write, after every page (new pages first). An
// index found marked, its session gone (the header read again shows the same
// mark), was cut off in the middle of a change: every search and change on it
// reports it damaged until it is rebuilt. A change runs in a
// critical section, so SIGTERM, SIGHUP, SIGINT and SIGTSTP wait for its end.
#pragma once

#include <cstdint>
#include <string>

#include "recfile/btree.h"
#include "recfile/datafile.h"
#include "recfile/freelist_check.h"
#include "recfile/pagecache.h"

enum class TIndexFault : std::uint8_t {
  kNone,
  kPresent,   // InsertKey: the entry is already there
  kAbsent,    // not found / no such entry
  kReadOnly,  // a change on an index open read-only
  kDamaged,   // impossible page contents
  kFull,      // the tree cannot grow by another level (MaxTreeDepth)
  kInUse,     // another workstation holds the index exclusively and is changing it
};

// Why the last key operation failed (kNone after success).
inline TIndexFault LastIndexFault = TIndexFault::kNone;

// The handle of an open index file. The caller declares and owns it.
struct TIndexFile final : TIndexTree {
  TDataFile DataFile;  // the page file
  // Why this handle's last key operation failed (LastIndexFault mirrors the
  // last call on any index).
  TIndexFault LastFault = TIndexFault::kNone;
  // Pages kept between operations (pagecache.h).
  TIndexPageCache PageCache;

  TIndexFile() = default;
  TIndexFile(const TIndexFile&) = delete;
  TIndexFile& operator=(const TIndexFile&) = delete;
  ~TIndexFile();

  void ReadPageRecord(std::int32_t pageNo, std::uint8_t* bytes) override;
  void WritePageRecord(std::int32_t pageNo, const std::uint8_t* bytes) override;
  void ReleasePageLock(std::int32_t pageNo) override;
  std::int32_t AllocatePageRecord() override;
  void FreePageRecord(std::int32_t pageNo) override;
  bool PageNumberInRange(std::int32_t pageNo) override;
  std::int32_t StoredRoot() override;
  bool LastReadKept() override { return LastReadFromCache; }
  void ForgetKeptPage(std::int32_t pageNo) override {
    if (!PageCache.IsDirty(pageNo)) PageCache.Erase(pageNo);
  }
  bool Unchanging() override { return DataFile.OpenMode == OpenModeReadOnlyDenyWrite; }
  std::int32_t PagesInUse() override;
  void CheckPagesBesideTree(std::int32_t rootNo, const TIndexPage* root) override;
  // Whether ReadPageRecord took its bytes from PageCache.
  bool LastReadFromCache = false;

  // The file as the header shows it, for the checks this handle keeps the
  // outcome of until the file changes.
  struct TFileState {
    std::uint32_t Counter = 0;
    std::int32_t FreeListHead = -1, FreeCount = 0, Root = 0, Slots = 0;
    bool operator==(const TFileState&) const = default;
  };
  // The free list was found sound at this state (the handle's own
  // allocations and releases keep it so), and the list as the handle knows
  // it (followed through its own allocations and releases).
  bool FreeListSound = false;
  TFileState FreeListSoundAt;
  TFreeListCheck FreeList;
  // This handle's first change has put the pages the file held beside the
  // tree and the free list into the free list (leaked pages).
  bool LeaksSwept = false;
  // The pages beside a tree of one leaf (or none) were found to hold no key
  // out of the tree's reach at this state.
  bool PagesBesideTreeSound = false;
  TFileState PagesBesideTreeSoundAt;
  // An insertion or removal is running: leaked pages found go back into the
  // free list.
  bool Changing = false;
};

// Called by a search or change that read a header carrying the update mark,
// before it tests whether the session that made the mark still holds it
// (tests end that session there).
inline void (*IndexUpdateMarkSeenHook)() = nullptr;

// Creates (or empties) the index file with record length
// IndexPageLen(KeyLength) and opens it; status as CreateDataFile. KeyLength
// outside 1..MaxKeyLength: OpOk = 0, LastIoResult untouched, no file.
void CreateIndexFile(TIndexFile& IndexFile, const std::string& Name, std::int16_t KeyLength,
                     std::int16_t Duplicates);
// Opens an existing index file; status as OpenDataFile (LastIoResult 2 =
// missing). The root comes from the header.
void OpenIndexFile(TIndexFile& IndexFile, const std::string& Name, std::int16_t KeyLength,
                   std::int16_t Duplicates);
// OpenIndexFile; when the file is missing (2), CreateIndexFile. No message.
void OpenOrCreateIndexFile(TIndexFile& IndexFile, const std::string& Name, std::int16_t KeyLength,
                           std::int16_t Duplicates);
// Opens a data file and one of its indexes as the index's rebuild
// specification describes them ("Datafile Indexfile Rh D Kp Kh [Kp Kh]...",
// rebuild.h): OpenOrCreateDataFile(Datafile + ".dat", Rh), then the index
// Indexfile + ".idx" with the key length the parts add up to and D. A
// missing index is created empty only beside a data file without records;
// beside one that holds records it is rebuilt from the data (a rebuild
// refused because another workstation holds the files leaves OpOk = 0 with
// its message). A specification that is not sound: the message of the
// rebuild, OpOk = 0, nothing opened.
void OpenDataAndIndex(TDataFile& DataFile, TIndexFile& IndexFile, const std::string& RebuildSpec);
// Writes back the index's cached pages, stores the root in the header image
// and closes the page file (CloseDataFile).
void CloseIndexFile(TIndexFile& IndexFile);
// Closes the index and creates it again empty with the same name, key length,
// duplicates flag, open mode and group flag. Refused beside another open as
// EmptyDataFile is: the handle stays open as it was.
void EmptyIndexFile(TIndexFile& IndexFile);
// FlushDataFile on the page file.
void FlushIndexFile(TIndexFile& IndexFile);

// Adds (Key, RecNo); Key is first cut in place to KeyLength. OpOk = 1, or 0
// when the key (unique index) or the key with this record number
// (duplicates) is there already (LastIndexFault kPresent). Refused with the
// message "Illegális file müvelet!" on a read-only index. Does not move the
// saved path.
void InsertKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);
// Removes an entry: by key alone in a unique index (RecNo receives its record
// number), by key and RecNo with duplicates. OpOk = found.
void RemoveKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);

// Exact search; RecNo := the entry's record number (the first of equal keys
// with duplicates); the path stands on the entry. OpOk = found.
void FindExactKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);
// The first entry whose key is >= Key; RecNo and Key receive it.
void FindKeyOrNext(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);
// The entry after / before the saved position; the first / last entry when
// there is none. Past the end OpOk = 0 and the path is empty, so the call
// after that starts over.
void MoveToNextKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);
void MoveToPrevKey(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);
// Forgets the saved position.
void RewindIndex(TIndexFile& IndexFile);
// Positions on the entry with exactly this key and record number.
void FindKeyForRecord(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);
// The last entry whose key is below Key with its last character raised by one
// (an empty Key becomes the single character 255). The caller checks that the
// key found begins with its prefix.
void FindLastKeyWithPrefix(TIndexFile& IndexFile, std::int32_t& RecNo, std::string& Key);

// Record-level helpers: a key step and a read of record RecNo of DataFile into
// Buffer (ReadRecordLocked while RecordLockingOn, else ReadRecord, so a live
// record stays locked for the caller when locking is on).
//   ReadNextRecordByKey / ReadPrevRecordByKey: step until a live record or the
//     end; OpOk = a live record was reached.
//   FindRecordByKey: FindExactKey and the read; OpOk = found and live.
//   FindRecordByKeyOrNext: FindKeyOrNext and the read, continuing with
//     ReadNextRecordByKey past deleted records.
void ReadNextRecordByKey(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                         std::int32_t& RecNo, void* Buffer);
void ReadPrevRecordByKey(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                         std::int32_t& RecNo, void* Buffer);
void FindRecordByKey(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                     std::int32_t& RecNo, void* Buffer);
void FindRecordByKeyOrNext(TIndexFile& IndexFile, std::string& Key, TDataFile& DataFile,
                           std::int32_t& RecNo, void* Buffer);
