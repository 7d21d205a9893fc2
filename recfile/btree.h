// B-tree algorithms over index pages: the three-slot page cache shared by all
// indexes, search for a position, stepping both ways, insertion with page
// splits and deletion with borrowing and merging.
//
// The algorithms know an index only as a TIndexTree: its key length, whether
// duplicate keys are allowed, its root, the saved search path, and the page
// file underneath (TIndexPageIo). The index file layer (indexfile.h) supplies
// the page file through the record engine; tests supply one kept in memory.
//
// Every page that comes in is checked before it is used: item count, key
// lengths, child page numbers (inside the file, leaf and inner pages not
// mixed), the order of its items (by key, and by record number among equal
// keys, which only an index with duplicates may hold), and the depth of every
// descent (at most MaxTreeDepth levels). Every descent of a search, insertion
// or removal also checks that each page's items lie between the separators
// that led to it in the pages above, and every step checks that it lands past
// the entry it set out from (before it, stepping back). A failed check throws
// TIndexDamaged; nothing is read or written outside a buffer. The format has
// no checksums: these checks catch pages swapped, copied over one another or
// with a changed key wherever that puts entries out of order, not a page
// that is wrong yet self-consistent where it stands.
// The root a descent starts from is checked against the pages the file counts
// in use (PagesInUse, a count the header cannot make is damage): a root 0
// while pages are in use, or a root that is a leaf while more than one page
// is in use, has the other pages looked at (CheckPagesBesideTree). A page
// there that holds keys the tree does not hold is damage (a root swapped with
// a leaf, or a root 0 in the header: keys out of reach); one that holds no
// keys, or only keys the tree holds, is a page leaked by a writer stopped
// during a split, and no damage.
//
// The saved search path names pages by number, and another workstation (or
// this one, through InsertKey and RemoveKey) may change those pages between
// two steps. A step therefore first checks the path against the tree as it
// is now: its first level must be the root, each level must lead to the next,
// and the item it stands on must still be the entry it stood on (PosKey,
// PosRecNo). A path that no longer fits is not damage: the step searches the
// tree afresh for the entry it stood on and steps from there, so it gives the
// entry that now follows (or precedes) it. Only a check that fails on a fresh
// path, or damage met below a path that passed, reports damage.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "recfile/btree_page.h"

// The page file under one index: whole page records by number.
class TIndexPageIo {
 public:
  // Reads page record `pageNo` (PageLen bytes) into `bytes`.
  virtual void ReadPageRecord(std::int32_t pageNo, std::uint8_t* bytes) = 0;
  // Writes page record `pageNo` and releases its lock byte.
  virtual void WritePageRecord(std::int32_t pageNo, const std::uint8_t* bytes) = 0;
  // Releases the lock byte of a page read earlier.
  virtual void ReleasePageLock(std::int32_t pageNo) = 0;
  // Takes a page record: the head of the free list, else a new one at the end.
  virtual std::int32_t AllocatePageRecord() = 0;
  // Puts a page record into the free list.
  virtual void FreePageRecord(std::int32_t pageNo) = 0;
  // True when `pageNo` names a page record of the file (1 .. slots - 1).
  virtual bool PageNumberInRange(std::int32_t pageNo) = 0;
  // The root as the file's header shows it now (read without locks).
  virtual std::int32_t StoredRoot() = 0;
  // True when the page record read last came from pages this handle keeps
  // in memory, all of which passed the page checks when they came in (or
  // were written by this handle): their item order need not be checked again.
  virtual bool LastReadKept() { return false; }
  // Forgets the kept bytes of a page record that failed the page checks.
  virtual void ForgetKeptPage(std::int32_t /*pageNo*/) {}
  // True when nobody can change the tree while it is open (no writer may
  // open the file): a saved search path then stays as it was saved, and a
  // step fetches only its top page instead of checking every level.
  virtual bool Unchanging() { return false; }
  // Pages of the file in use as its header counts them (every page record
  // but the free ones), or -1 when the file does not say. A count the header
  // cannot make (fewer than none, or free pages without a head of the free
  // list) throws TIndexDamaged.
  virtual std::int32_t PagesInUse() { return -1; }
  // Called when the header counts more pages in use than the tree holds, the
  // tree being the single leaf `root` (page rootNo) or empty (root null):
  // throws TIndexDamaged when a page record outside the tree and the free
  // list holds a key the tree does not hold. This one reports damage (it
  // cannot look at the other pages).
  virtual void CheckPagesBesideTree(std::int32_t rootNo, const TIndexPage* root);

 protected:
  ~TIndexPageIo() = default;
};

struct TKeyPathLevel {
  std::int32_t PageNo = 0;
  std::int16_t ItemIndex = 0;  // 0 = before item 1
};

// The state of one index the tree algorithms work on.
struct TIndexTree : TIndexPageIo {
  bool DuplicatesAllowed = false;
  std::int16_t KeyLength = 0;      // 1..MaxKeyLength
  std::int32_t RootPage = 0;       // 0 = empty tree
  std::int16_t KeyPathDepth = 0;   // 0 = no position
  TKeyPathLevel KeyPath[MaxTreeDepth + 1];  // levels 1..KeyPathDepth
  // The entry the saved path stands on (meaningful while KeyPathDepth > 0).
  std::string PosKey;
  std::int32_t PosRecNo = 0;

  int PageLen() const { return IndexPageLen(KeyLength); }

 protected:
  ~TIndexTree() = default;
};

// A damaged index: a page or a saved path that cannot be right.
struct TIndexDamaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An insertion that would make the tree deeper than the saved path can hold.
struct TIndexFull : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Page cache ---------------------------------------------------------------

// Writes back the tree's dirty cached pages, releases the locks of its clean
// ones and frees their slots. Ends every operation.
void ReleaseIndexPages(TIndexTree& tree);
// Frees the tree's slots without writing anything (after a failed check).
void DiscardIndexPages(TIndexTree& tree);

// Tree operations ---------------------------------------------------------
// Keys given are already cut to the key length. All may throw TIndexDamaged;
// the caller releases the pages in every case.

// Inserts (key, recNo). False when the key (unique index) or the key with this
// record number (duplicates) is present. Throws TIndexFull, before changing
// anything, when the root would have to split at MaxTreeDepth levels.
bool TreeInsert(TIndexTree& tree, std::int32_t recNo, std::string_view key);

// Removes the entry: by key alone in a unique index (recNo receives the
// entry's record number), by key and recNo with duplicates. False when absent.
bool TreeRemove(TIndexTree& tree, std::int32_t& recNo, std::string_view key);

// Search for a position (record number 0): true on an exact match (recNo
// receives its record number), the path then stands on it; otherwise the path
// stands on the greatest entry below key, or is empty.
bool TreeSearch(TIndexTree& tree, std::string_view key, std::int32_t& recNo);

// Steps to the entry after / before the saved position (the first / last entry
// without a position). False, with the path emptied, past the end. A saved
// path that no longer fits the tree is replaced by a fresh search for the
// entry it stood on (see above).
bool TreeNext(TIndexTree& tree, std::int32_t& recNo, std::string& key);
bool TreePrev(TIndexTree& tree, std::int32_t& recNo, std::string& key);

// Marks the pages of the tree in `inTree` (by page number; grown as needed).
// Without `readLeaves` only the pages above the leaves are read, the leaves'
// level being where the leftmost descent ends; with it every page is read and
// every child followed, whatever its level. A page reached twice, a child
// outside the file or a tree deeper than MaxTreeDepth throws TIndexDamaged.
void MarkTreePages(TIndexTree& tree, std::vector<bool>& inTree, bool readLeaves);

// Whether the tree holds the entry (key, recNo), found by a descent from the
// root that leaves the saved path as it was.
bool TreeHoldsEntry(TIndexTree& tree, std::string_view key, std::int32_t recNo);
