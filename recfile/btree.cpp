#include "recfile/btree.h"

#include <cstring>
#include <optional>

namespace {

// Page cache: three slots shared by every index. A slot keeps the page both
// unpacked (for the algorithms) and as the record bytes last read or written,
// so that packing keeps the bytes of unused items as the file had them.
struct TPageCacheSlot {
  TIndexPage Page;
  TIndexTree* Owner = nullptr;
  std::int32_t PageNo = 0;
  bool Dirty = false;
  bool Fresh = false;  // allocated by the operation in progress
  std::uint8_t Raw[IndexPageLen(MaxKeyLength)] = {};
};

constexpr int kCacheSlots = 3;
TPageCacheSlot PageCache[kCacheSlots];
int PageCacheOrder[kCacheSlots] = {0, 1, 2};  // least recently used first

void Touch(int slot) {
  int at = 0;
  while (PageCacheOrder[at] != slot) ++at;
  for (; at + 1 < kCacheSlots; ++at) PageCacheOrder[at] = PageCacheOrder[at + 1];
  PageCacheOrder[kCacheSlots - 1] = slot;
}

// Frees a slot: a dirty page is packed and written when `write`, a clean one
// has its lock byte released.
void FreeSlot(int slot, bool write) {
  TPageCacheSlot& c = PageCache[slot];
  if (c.Owner == nullptr) return;
  TIndexTree* owner = c.Owner;
  c.Owner = nullptr;
  if (c.Dirty && write) {
    PackIndexPage(c.Page, owner->KeyLength, c.Raw);
    owner->WritePageRecord(c.PageNo, c.Raw);
  } else {
    owner->ReleasePageLock(c.PageNo);
  }
  c.Dirty = false;
}

[[noreturn]] void Damaged(const char* what) { throw TIndexDamaged(what); }

// Whether entry a stands before entry b in the index's order: by key, and
// with duplicates by record number among equal keys. Equal keys stand apart
// only where duplicates are allowed.
bool Before(const TIndexTree& t, const TIndexItem& a, const TIndexItem& b) {
  return CompareKeys(a.KeyView(), b.KeyView(), a.RecNo, b.RecNo, t.DuplicatesAllowed) < 0;
}

// The items of a page stand in the index's order.
bool PageInOrder(const TIndexTree& t, const TIndexPage& pg) {
  for (int i = 2; i <= pg.ItemCount; ++i)
    if (!Before(t, pg.Items[i - 1], pg.Items[i])) return false;
  return true;
}

// Fetches a page of the tree into the cache and returns its slot.
int Fetch(TIndexTree& t, std::int32_t pageNo) {
  for (int s = 0; s < kCacheSlots; ++s) {
    if (PageCache[s].Owner == &t && PageCache[s].PageNo == pageNo) {
      Touch(s);
      return s;
    }
  }
  if (!t.PageNumberInRange(pageNo)) Damaged("page number outside the file");
  const int s = PageCacheOrder[0];
  FreeSlot(s, true);
  TPageCacheSlot& c = PageCache[s];
  t.ReadPageRecord(pageNo, c.Raw);
  if (!UnpackIndexPage(c.Raw, t.KeyLength, c.Page)) {
    t.ReleasePageLock(pageNo);
    t.ForgetKeptPage(pageNo);
    Damaged("page contents impossible");
  }
  if (!t.LastReadKept() && !PageInOrder(t, c.Page)) {
    t.ReleasePageLock(pageNo);
    t.ForgetKeptPage(pageNo);
    Damaged("keys of a page out of order");
  }
  c.Owner = &t;
  c.PageNo = pageNo;
  c.Dirty = false;
  c.Fresh = false;
  Touch(s);
  return s;
}

TIndexPage& Pg(int slot) { return PageCache[slot].Page; }
void MarkDirty(int slot) { PageCache[slot].Dirty = true; }

// The root a descent starts from, against the pages the file counts in use:
// an empty tree holds no page, and a root that is a leaf is the only page.
// More pages in use than that are looked at: keys out of the tree's reach
// are damage, a leaked page is not.
void CheckEmptyTree(TIndexTree& t) {
  if (t.PagesInUse() > 0) t.CheckPagesBesideTree(0, nullptr);
}
void CheckRoot(TIndexTree& t, std::int32_t rootNo, const TIndexPage& root) {
  const std::int32_t inUse = t.PagesInUse();
  if (root.LeftPage == 0 && inUse > 1) t.CheckPagesBesideTree(rootNo, &root);
}

// The entries a page met on a descent may hold: those after the separator
// left of it and before the separator right of it in the pages above (no
// bound at the tree's edges). Separators are copied: the pages above may
// leave the cache on the way down.
class TDescentBounds {
 public:
  // Checks the page against the bounds; a page outside them is damage.
  void Check(const TIndexTree& t, const TIndexPage& pg) const {
    if (pg.ItemCount == 0) return;
    if (hasLow_ && !Before(t, low_, pg.Items[1])) Damaged("page below its parent's separator");
    if (hasHigh_ && !Before(t, pg.Items[pg.ItemCount], high_)) Damaged("page above its parent's separator");
  }
  // Narrows the bounds to the child after item r of the page.
  void Narrow(const TIndexPage& pg, int r) {
    if (r >= 1) {
      Copy(low_, pg.Items[r]);
      hasLow_ = true;
    }
    if (r < pg.ItemCount) {
      Copy(high_, pg.Items[r + 1]);
      hasHigh_ = true;
    }
  }

 private:
  static void Copy(TIndexItem& to, const TIndexItem& from) {
    to.RecNo = from.RecNo;
    to.SetKey(from.KeyView());
  }
  bool hasLow_ = false, hasHigh_ = false;
  TIndexItem low_, high_;
};

// A new page record in a cache slot, empty and dirty. The page is taken
// before the slot gives up its page: a free list found damaged stops the
// change before it writes anything more.
int NewPage(TIndexTree& t, std::int32_t& pageNo) {
  const int s = PageCacheOrder[0];
  pageNo = t.AllocatePageRecord();
  FreeSlot(s, true);
  TPageCacheSlot& c = PageCache[s];
  std::memset(c.Raw, 0, sizeof c.Raw);
  c.Page.ItemCount = 0;
  c.Page.LeftPage = 0;
  c.Owner = &t;
  c.PageNo = pageNo;
  c.Dirty = true;
  c.Fresh = true;
  Touch(s);
  return s;
}

// Puts a page into the free list and drops its slot without writing it.
void ReturnPage(TIndexTree& t, std::int32_t pageNo) {
  for (int s = 0; s < kCacheSlots; ++s) {
    if (PageCache[s].Owner == &t && PageCache[s].PageNo == pageNo) {
      PageCache[s].Owner = nullptr;
      PageCache[s].Dirty = false;
    }
  }
  t.FreePageRecord(pageNo);
}

void RemoveItem(TIndexPage& pg, int i) {
  for (int k = i; k < pg.ItemCount; ++k) pg.Items[k] = pg.Items[k + 1];
  --pg.ItemCount;
}

// Repairs the child after item s of page p, which fell below PageHalf items,
// by borrowing from a sibling or merging with it. True when p underflows.
bool Repair(TIndexTree& t, std::int32_t p, int s) {
  const int ps = Fetch(t, p);
  if (Pg(ps).ItemCount == 0 || s > Pg(ps).ItemCount) Damaged("inner page without items");
  const std::int32_t qn = Pg(ps).ChildAfter(s);
  const bool rightSibling = s < Pg(ps).ItemCount;
  const int sep = rightSibling ? s + 1 : s;  // the separator item between q and b
  const std::int32_t bn = rightSibling ? Pg(ps).Items[sep].ChildPage : Pg(ps).ChildAfter(s - 1);
  if (qn == bn || qn == p || bn == p) Damaged("page linked twice");
  const int qs = Fetch(t, qn);
  const int bs = Fetch(t, bn);
  TIndexPage& P = Pg(ps);
  TIndexPage& Q = Pg(qs);
  TIndexPage& B = Pg(bs);
  const int q = Q.ItemCount;  // below PageHalf
  const int n = B.ItemCount;
  const int mb = (n - q) / 2;
  MarkDirty(ps);
  MarkDirty(qs);
  MarkDirty(bs);
  if (rightSibling) {
    Q.Items[q + 1] = P.Items[sep];
    Q.Items[q + 1].ChildPage = B.LeftPage;
    if (mb > 0) {
      for (int i = 1; i <= mb - 1; ++i) Q.Items[q + 1 + i] = B.Items[i];
      TIndexItem up = B.Items[mb];
      B.LeftPage = up.ChildPage;
      up.ChildPage = bn;
      P.Items[sep] = up;
      for (int i = mb + 1; i <= n; ++i) B.Items[i - mb] = B.Items[i];
      B.ItemCount = static_cast<std::uint8_t>(n - mb);
      Q.ItemCount = static_cast<std::uint8_t>(q + mb);
      return false;
    }
    for (int i = 1; i <= n; ++i) Q.Items[q + 1 + i] = B.Items[i];
    Q.ItemCount = static_cast<std::uint8_t>(q + 1 + n);
    RemoveItem(P, sep);
    const bool under = P.ItemCount < PageHalf;
    ReturnPage(t, bn);
    return under;
  }
  // q is the last child of p; b is the one before it.
  if (mb > 0) {
    for (int i = q; i >= 1; --i) Q.Items[i + mb] = Q.Items[i];
    Q.Items[mb] = P.Items[sep];
    Q.Items[mb].ChildPage = Q.LeftPage;
    for (int j = 1; j <= mb - 1; ++j) Q.Items[j] = B.Items[n - mb + 1 + j];
    TIndexItem up = B.Items[n - mb + 1];
    Q.LeftPage = up.ChildPage;
    up.ChildPage = qn;
    P.Items[sep] = up;
    B.ItemCount = static_cast<std::uint8_t>(n - mb);
    Q.ItemCount = static_cast<std::uint8_t>(q + mb);
    return false;
  }
  B.Items[n + 1] = P.Items[sep];
  B.Items[n + 1].ChildPage = Q.LeftPage;
  for (int i = 1; i <= q; ++i) B.Items[n + 1 + i] = Q.Items[i];
  B.ItemCount = static_cast<std::uint8_t>(n + 1 + q);
  RemoveItem(P, sep);
  const bool under = P.ItemCount < PageHalf;
  ReturnPage(t, qn);
  return under;
}

// Removes the greatest entry under page q and puts it in place of item m of
// page target. True when q underflows.
bool DeletePredecessor(TIndexTree& t, std::int32_t q, std::int32_t target, int m, int level) {
  if (level > MaxTreeDepth) Damaged("tree deeper than the search path");
  const int qs = Fetch(t, q);
  const int last = Pg(qs).ItemCount;
  if (last == 0) Damaged("inner page without items");
  const std::int32_t child = Pg(qs).Items[last].ChildPage;
  if (child != 0) {
    if (DeletePredecessor(t, child, target, m, level + 1)) return Repair(t, q, last);
    return false;
  }
  TIndexItem item = Pg(qs).Items[last];
  --Pg(qs).ItemCount;
  MarkDirty(qs);
  const bool under = Pg(qs).ItemCount < PageHalf;
  const int ts = Fetch(t, target);
  if (m > Pg(ts).ItemCount) Damaged("page changed under the deletion");
  item.ChildPage = Pg(ts).Items[m].ChildPage;
  Pg(ts).Items[m] = item;
  MarkDirty(ts);
  return under;
}

// Deletes (key, recNo) from the subtree of page p. True when p underflows.
bool DeleteFrom(TIndexTree& t, std::int32_t p, std::string_view key, std::int32_t& recNo,
                int level, bool& found, TDescentBounds bounds = {}) {
  if (p == 0) {
    if (level == 1) CheckEmptyTree(t);
    found = false;
    return false;
  }
  if (level > MaxTreeDepth) Damaged("tree deeper than the search path");
  const int s = Fetch(t, p);
  if (level == 1) CheckRoot(t, p, Pg(s));
  bounds.Check(t, Pg(s));
  bool match = false;
  const int r = SearchIndexPage(Pg(s), key, recNo, t.DuplicatesAllowed, match);
  if (match) {
    found = true;
    recNo = Pg(s).Items[r].RecNo;
    const std::int32_t child = Pg(s).ChildAfter(r - 1);
    if (child == 0) {
      RemoveItem(Pg(s), r);
      MarkDirty(s);
      return Pg(s).ItemCount < PageHalf;
    }
    if (DeletePredecessor(t, child, p, r, level + 1)) return Repair(t, p, r - 1);
    return false;
  }
  const std::int32_t child = Pg(s).ChildAfter(r);
  bounds.Narrow(Pg(s), r);
  if (DeleteFrom(t, child, key, recNo, level + 1, found, bounds)) return Repair(t, p, r);
  return false;
}

// Fetches the page of path level d and checks the level's item position.
int FetchLevel(TIndexTree& t, int d) {
  const int s = Fetch(t, t.KeyPath[d].PageNo);
  if (t.KeyPath[d].ItemIndex < 0 || t.KeyPath[d].ItemIndex > Pg(s).ItemCount)
    Damaged("search path does not fit the page");
  return s;
}

void Push(TIndexTree& t, std::int32_t page, int index) {
  if (t.KeyPathDepth >= MaxTreeDepth) Damaged("tree deeper than the search path");
  ++t.KeyPathDepth;
  t.KeyPath[t.KeyPathDepth].PageNo = page;
  t.KeyPath[t.KeyPathDepth].ItemIndex = static_cast<std::int16_t>(index);
}

// A saved path that no longer fits the pages it names.
struct TPathStale {};
[[noreturn]] void Stale() { throw TPathStale{}; }

// How often a step starts again from a fresh search before a path that keeps
// failing its checks counts as damage.
constexpr int kStepAttempts = 3;

// Remembers the entry the path stands on (its top level's item).
void SavePosition(TIndexTree& t) {
  if (t.KeyPathDepth <= 0) return;
  const int s = FetchLevel(t, t.KeyPathDepth);
  const int i = t.KeyPath[t.KeyPathDepth].ItemIndex;
  if (i < 1) Damaged("search path stands before its page");
  t.PosKey.assign(Pg(s).Items[i].KeyView());
  t.PosRecNo = Pg(s).Items[i].RecNo;
}

// Search for a position with record number n: true on an exact match (recNo
// receives its record number), the path then stands on it; otherwise on the
// greatest entry below (key, n), or nowhere.
bool SearchPath(TIndexTree& t, std::string_view key, std::int32_t n, std::int32_t& recNo) {
  t.KeyPathDepth = 0;
  bool found = false;
  TDescentBounds bounds;
  if (t.RootPage == 0) CheckEmptyTree(t);
  for (std::int32_t p = t.RootPage; p != 0 && !found;) {
    Push(t, p, 0);
    const int s = Fetch(t, p);
    if (t.KeyPathDepth == 1) CheckRoot(t, p, Pg(s));
    bounds.Check(t, Pg(s));
    bool match = false;
    const int r = SearchIndexPage(Pg(s), key, n, t.DuplicatesAllowed, match);
    if (match) {
      recNo = Pg(s).Items[r].RecNo;
      found = true;
    }
    t.KeyPath[t.KeyPathDepth].ItemIndex = static_cast<std::int16_t>(r);
    p = Pg(s).ChildAfter(r);
    if (p != 0 && !found) bounds.Narrow(Pg(s), r);
  }
  if (!found) {
    while (t.KeyPathDepth > 1 && t.KeyPath[t.KeyPathDepth].ItemIndex == 0) --t.KeyPathDepth;
    if (t.KeyPathDepth >= 1 && t.KeyPath[t.KeyPathDepth].ItemIndex == 0) t.KeyPathDepth = 0;
  }
  SavePosition(t);
  return found;
}

// Searches the tree afresh for the entry the saved path stood on: true when
// it is still there (the path stands on it); otherwise the path stands on
// the greatest entry below it, or nowhere.
bool Reposition(TIndexTree& t) {
  const std::string key = t.PosKey;
  const std::int32_t n = t.PosRecNo;
  t.RootPage = t.StoredRoot();
  std::int32_t recNo = 0;
  return SearchPath(t, key, t.DuplicatesAllowed ? n : 0, recNo);
}

// Fetches a page the saved path names. A page that is no longer one of the
// file, or no longer a page at all, has been freed or rewritten since the
// path was made: the path is stale (a fresh search finds real damage).
int FetchPathPage(TIndexTree& t, std::int32_t pageNo) {
  try {
    return Fetch(t, pageNo);
  } catch (const TIndexDamaged&) {
    Stale();
  }
}

// Checks a saved path against the tree as it is now: its first level is the
// root, every level leads to the next, and its top level stands on the entry
// it stood on. (Checking the top page alone would not do: a page freed since
// keeps its old items and can still look like a leaf.) Returns the top's slot.
int FetchSavedTop(TIndexTree& t) {
  if (t.KeyPathDepth < 1 || t.KeyPathDepth > MaxTreeDepth) Stale();
  if (t.KeyPath[1].PageNo != t.StoredRoot()) Stale();
  int s = -1;
  // A tree nobody can change keeps the path as saved: its top alone.
  for (int d = t.Unchanging() ? t.KeyPathDepth : 1; d <= t.KeyPathDepth; ++d) {
    const TKeyPathLevel& level = t.KeyPath[d];
    s = FetchPathPage(t, level.PageNo);
    const TIndexPage& pg = Pg(s);
    if (level.ItemIndex < (d == t.KeyPathDepth ? 1 : 0) || level.ItemIndex > pg.ItemCount) Stale();
    if (d < t.KeyPathDepth && pg.ChildAfter(level.ItemIndex) != t.KeyPath[d + 1].PageNo) Stale();
  }
  const TIndexItem& it = Pg(s).Items[t.KeyPath[t.KeyPathDepth].ItemIndex];
  if (it.RecNo != t.PosRecNo || it.KeyView() != t.PosKey) Stale();
  return s;
}

// Drops the top level and fetches the new top, which must still lead to the
// page dropped.
int Climb(TIndexTree& t) {
  const std::int32_t dropped = t.KeyPath[t.KeyPathDepth].PageNo;
  --t.KeyPathDepth;
  const TKeyPathLevel& level = t.KeyPath[t.KeyPathDepth];
  const int s = FetchPathPage(t, level.PageNo);
  if (level.ItemIndex < 0 || level.ItemIndex > Pg(s).ItemCount || Pg(s).ChildAfter(level.ItemIndex) != dropped)
    Stale();
  return s;
}

// A step from a position must land past it (next) or before it (previous)
// in the index's order. The path it set out from has been checked against
// the tree as it is now, and nobody changes the tree during the step: a
// landing out of order is the tree's own damage.
void CheckLanding(const TIndexTree& t, bool fromPosition, const TIndexItem& it, int direction) {
  if (!fromPosition) return;
  const int c = CompareKeys(it.KeyView(), t.PosKey, it.RecNo, t.PosRecNo, t.DuplicatesAllowed);
  if (c * direction <= 0) Damaged("step out of key order");
}

// One step to the next entry (steps 1-4 of the algorithm).
bool StepNext(TIndexTree& t, std::int32_t& recNo, std::string& key) {
  const bool fromPosition = t.KeyPathDepth > 0;
  std::int32_t p = 0;
  TDescentBounds bounds;
  if (t.KeyPathDepth > 0) {
    const int s = FetchSavedTop(t);
    p = Pg(s).ChildAfter(t.KeyPath[t.KeyPathDepth].ItemIndex);
    if (p != 0) bounds.Narrow(Pg(s), t.KeyPath[t.KeyPathDepth].ItemIndex);
  } else {
    t.RootPage = t.StoredRoot();
    p = t.RootPage;
    if (p == 0) CheckEmptyTree(t);
  }
  while (p != 0) {
    Push(t, p, 0);
    const int s = Fetch(t, p);
    if (!fromPosition && t.KeyPathDepth == 1) CheckRoot(t, p, Pg(s));
    bounds.Check(t, Pg(s));
    p = Pg(s).LeftPage;
    if (p != 0) bounds.Narrow(Pg(s), 0);
  }
  if (t.KeyPathDepth > 0) {
    int s = FetchLevel(t, t.KeyPathDepth);
    while (t.KeyPathDepth > 1 && t.KeyPath[t.KeyPathDepth].ItemIndex == Pg(s).ItemCount) s = Climb(t);
    TKeyPathLevel& top = t.KeyPath[t.KeyPathDepth];
    if (top.ItemIndex < Pg(s).ItemCount) {
      ++top.ItemIndex;
      const TIndexItem& it = Pg(s).Items[top.ItemIndex];
      CheckLanding(t, fromPosition, it, 1);
      recNo = it.RecNo;
      key.assign(it.KeyView());
      t.PosKey = key;
      t.PosRecNo = recNo;
      return true;
    }
    t.KeyPathDepth = 0;
  }
  return false;
}

// One step to the previous entry.
bool StepPrev(TIndexTree& t, std::int32_t& recNo, std::string& key) {
  const bool fromPosition = t.KeyPathDepth > 0;
  std::int32_t p = 0;
  TDescentBounds bounds;
  if (t.KeyPathDepth > 0) {
    const int s = FetchSavedTop(t);
    TKeyPathLevel& top = t.KeyPath[t.KeyPathDepth];
    --top.ItemIndex;
    p = Pg(s).ChildAfter(top.ItemIndex);
    if (p != 0) bounds.Narrow(Pg(s), top.ItemIndex);
  } else {
    t.RootPage = t.StoredRoot();
    p = t.RootPage;
    if (p == 0) CheckEmptyTree(t);
  }
  while (p != 0) {
    const int s = Fetch(t, p);
    if (!fromPosition && t.KeyPathDepth == 0) CheckRoot(t, p, Pg(s));
    bounds.Check(t, Pg(s));
    Push(t, p, Pg(s).ItemCount);
    p = Pg(s).ChildAfter(Pg(s).ItemCount);
    if (p != 0) bounds.Narrow(Pg(s), Pg(s).ItemCount);
  }
  if (t.KeyPathDepth > 0) {
    int s = FetchLevel(t, t.KeyPathDepth);
    while (t.KeyPathDepth > 1 && t.KeyPath[t.KeyPathDepth].ItemIndex == 0) s = Climb(t);
    const TKeyPathLevel& top = t.KeyPath[t.KeyPathDepth];
    if (top.ItemIndex > 0) {
      const TIndexItem& it = Pg(s).Items[top.ItemIndex];
      CheckLanding(t, fromPosition, it, -1);
      recNo = it.RecNo;
      key.assign(it.KeyView());
      t.PosKey = key;
      t.PosRecNo = recNo;
      return true;
    }
    t.KeyPathDepth = 0;
  }
  return false;
}

// Runs a step; when it set out from a saved path that no longer fits the
// tree, searches afresh for the entry the path stood on and tries again.
// `gone` handles the entry having disappeared meanwhile (the path then stands
// on the greatest entry below it, or nowhere). Damage met on the way down
// from a page that still holds the entry is the tree's own and is reported.
template <class Step, class Gone>
bool StepFromPath(TIndexTree& t, Step step, Gone gone) {
  for (int attempt = 1;; ++attempt) {
    const bool fromSavedPath = t.KeyPathDepth != 0;
    try {
      return step();
    } catch (const TPathStale&) {
      if (!fromSavedPath || attempt == kStepAttempts) Damaged("search path does not fit the index");
    }
    if (!Reposition(t)) {
      std::optional<bool> result = gone();
      if (result) return *result;
    }
  }
}

}  // namespace

void TIndexPageIo::CheckPagesBesideTree(std::int32_t /*rootNo*/, const TIndexPage* /*root*/) {
  Damaged("pages in use beside the tree");
}

void ReleaseIndexPages(TIndexTree& tree) {
  // New pages first: a page is on disk before any page that points to it.
  for (int s = 0; s < kCacheSlots; ++s)
    if (PageCache[s].Owner == &tree && PageCache[s].Fresh) FreeSlot(s, true);
  for (int s = 0; s < kCacheSlots; ++s)
    if (PageCache[s].Owner == &tree) FreeSlot(s, true);
}

void DiscardIndexPages(TIndexTree& tree) {
  for (int s = 0; s < kCacheSlots; ++s)
    if (PageCache[s].Owner == &tree) FreeSlot(s, false);
}

bool TreeInsert(TIndexTree& t, std::int32_t recNo, std::string_view key) {
  struct Level {
    std::int32_t page;
    int r;
  } path[MaxTreeDepth];
  int depth = 0;
  bool allFull = true;
  TDescentBounds bounds;
  if (t.RootPage == 0) CheckEmptyTree(t);
  for (std::int32_t p = t.RootPage; p != 0;) {
    if (depth == MaxTreeDepth) Damaged("tree deeper than the search path");
    const int s = Fetch(t, p);
    if (depth == 0) CheckRoot(t, p, Pg(s));
    bounds.Check(t, Pg(s));
    bool match = false;
    const int r = SearchIndexPage(Pg(s), key, recNo, t.DuplicatesAllowed, match);
    if (match) return false;
    if (Pg(s).ItemCount < PageItems) allFull = false;
    path[depth++] = {p, r};
    p = Pg(s).ChildAfter(r);
    if (p != 0) bounds.Narrow(Pg(s), r);
  }
  if (depth == MaxTreeDepth && allFull) throw TIndexFull("index full");

  TIndexItem x;
  x.RecNo = recNo;
  x.ChildPage = 0;
  x.SetKey(key);
  for (int level = depth - 1; level >= 0; --level) {
    const int s = Fetch(t, path[level].page);
    TIndexPage& pg = Pg(s);
    const int r = path[level].r;
    MarkDirty(s);
    if (pg.ItemCount < PageItems) {
      for (int i = pg.ItemCount; i > r; --i) pg.Items[i + 1] = pg.Items[i];
      pg.Items[r + 1] = x;
      ++pg.ItemCount;
      return true;
    }
    // Split: of the 33 items in order the first 16 stay, the 17th goes up,
    // the last 16 go to a new page.
    TIndexItem all[PageItems + 2];
    for (int i = 1; i <= r; ++i) all[i] = pg.Items[i];
    all[r + 1] = x;
    for (int i = r + 1; i <= PageItems; ++i) all[i + 1] = pg.Items[i];
    for (int i = 1; i <= PageHalf; ++i) pg.Items[i] = all[i];
    pg.ItemCount = PageHalf;
    TIndexItem middle = all[PageHalf + 1];
    std::int32_t np = 0;
    TIndexPage& npg = Pg(NewPage(t, np));
    npg.LeftPage = middle.ChildPage;
    for (int i = 1; i <= PageHalf; ++i) npg.Items[i] = all[PageHalf + 1 + i];
    npg.ItemCount = PageHalf;
    middle.ChildPage = np;
    x = middle;
  }
  std::int32_t np = 0;
  TIndexPage& root = Pg(NewPage(t, np));
  root.ItemCount = 1;
  root.LeftPage = t.RootPage;
  root.Items[1] = x;
  t.RootPage = np;
  return true;
}

bool TreeRemove(TIndexTree& t, std::int32_t& recNo, std::string_view key) {
  bool found = false;
  const bool under = DeleteFrom(t, t.RootPage, key, recNo, 1, found);
  if (found && under) {
    const int s = Fetch(t, t.RootPage);
    if (Pg(s).ItemCount == 0) {
      const std::int32_t old = t.RootPage;
      t.RootPage = Pg(s).LeftPage;
      ReturnPage(t, old);
    }
  }
  return found;
}

void MarkTreePages(TIndexTree& t, std::vector<bool>& inTree, bool readLeaves) {
  if (t.RootPage == 0) return;
  int height = 0;
  for (std::int32_t p = t.RootPage; p != 0; p = Pg(Fetch(t, p)).LeftPage)
    if (++height > MaxTreeDepth) Damaged("tree deeper than the search path");
  auto mark = [&](std::int32_t p) {
    if (!t.PageNumberInRange(p)) Damaged("page number outside the file");
    const auto at = static_cast<std::size_t>(p);
    if (at >= inTree.size()) inTree.resize(at + 1, false);
    if (inTree[at]) Damaged("page linked twice");
    inTree[at] = true;
  };
  std::vector<std::int32_t> level{t.RootPage}, next;
  mark(t.RootPage);
  for (int depth = 1; !level.empty() && (readLeaves || depth < height); ++depth) {
    if (depth > MaxTreeDepth) Damaged("tree deeper than the search path");
    next.clear();
    for (std::int32_t p : level) {
      const TIndexPage& pg = Pg(Fetch(t, p));
      if (pg.LeftPage == 0) continue;  // a leaf
      mark(pg.LeftPage);
      next.push_back(pg.LeftPage);
      for (int i = 1; i <= pg.ItemCount; ++i) {
        mark(pg.Items[i].ChildPage);
        next.push_back(pg.Items[i].ChildPage);
      }
    }
    level.swap(next);
  }
}

bool TreeHoldsEntry(TIndexTree& t, std::string_view key, std::int32_t recNo) {
  int depth = 0;
  for (std::int32_t p = t.RootPage; p != 0;) {
    if (++depth > MaxTreeDepth) Damaged("tree deeper than the search path");
    const int s = Fetch(t, p);
    bool match = false;
    const int r = SearchIndexPage(Pg(s), key, recNo, t.DuplicatesAllowed, match);
    if (match) return Pg(s).Items[r].RecNo == recNo;
    p = Pg(s).ChildAfter(r);
  }
  return false;
}

bool TreeSearch(TIndexTree& t, std::string_view key, std::int32_t& recNo) {
  return SearchPath(t, key, 0, recNo);
}

bool TreeNext(TIndexTree& t, std::int32_t& recNo, std::string& key) {
  // An entry that is gone leaves the path on the greatest entry below it (or
  // nowhere), from which the next step gives the entry that followed it.
  return StepFromPath(t, [&] { return StepNext(t, recNo, key); }, [] { return std::optional<bool>(); });
}

bool TreePrev(TIndexTree& t, std::int32_t& recNo, std::string& key) {
  // An entry that is gone leaves the path on the greatest entry below it:
  // that is the previous entry. With no entry below it there is none.
  return StepFromPath(t, [&] { return StepPrev(t, recNo, key); }, [&] {
    if (t.KeyPathDepth == 0) return std::optional<bool>(false);
    recNo = t.PosRecNo;
    key = t.PosKey;
    return std::optional<bool>(true);
  });
}
