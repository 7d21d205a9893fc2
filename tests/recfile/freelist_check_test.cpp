// The free-list check alone, over hand-made lists: what a handle found
// before, then the list as another writer left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "recfile/btree.h"
#include "recfile/freelist_check.h"

namespace {

// A file of 10 page records: the free pages with their links, every other
// page in use.
struct TFakeFile {
  std::int32_t root = 0;
  std::map<std::int32_t, std::int32_t> freeLinks;
  std::int32_t head = -1, count = 0;

  // Makes `pages` (head first) the free list.
  void List(const std::vector<std::int32_t>& pages) {
    freeLinks.clear();
    for (std::size_t i = 0; i < pages.size(); ++i) freeLinks[pages[i]] = i + 1 < pages.size() ? pages[i + 1] : -1;
    head = pages.empty() ? -1 : pages.front();
    count = static_cast<std::int32_t>(pages.size());
  }
  TFreeListCheck::TFile View() const {
    TFreeListCheck::TFile f;
    f.Head = head;
    f.Count = count;
    f.Slots = 10;
    f.Root = root;
    f.ReadFree = [this](std::int32_t n, std::int32_t& link) {
      const auto at = freeLinks.find(n);
      link = at == freeLinks.end() ? 0 : at->second;
      return at != freeLinks.end();
    };
    f.KeptChanged = [](std::int32_t) { return false; };
    return f;
  }
};

std::vector<std::int32_t> OnList(const TFreeListCheck& check) {
  std::vector<std::int32_t> pages;
  for (std::int32_t n = 0; n < 10; ++n)
    if (check.OnList(n)) pages.push_back(n);
  return pages;
}

// Another writer took pages from the list this handle found and put others
// back (or the handle took and put some itself): every list left is sound by
// a whole walk, so the check never calls it damaged, and afterwards knows
// exactly the pages on it.
TEST(FreeListCheckTest, AListSoundByAWholeWalkIsNeverDamageWhatTheHandleFoundBefore) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> before;
    std::int32_t rootBefore;
    std::vector<std::int32_t> taken, put;  // by this handle, before the other writer
    std::vector<std::int32_t> after;
    std::int32_t rootAfter;
  };
  const Case cases[] = {
      {"all four taken, 6 3 2 4 put back", {1, 2, 3, 4}, 5, {}, {}, {4, 2, 3, 6}, 5},
      {"the root taken from the list, 4 8 7 put back", {7, 8, 9}, 1, {}, {}, {7, 8, 4}, 9},
      {"two taken, one put", {1, 2, 3, 4}, 5, {}, {}, {7, 3, 4}, 5},
      {"every page taken", {1, 2, 3}, 5, {}, {}, {}, 5},
      {"the handle took 1 and put 6, the other took 6 and 2 and put 1",
       {1, 2, 3}, 5, {1}, {6}, {1, 3}, 5},
      {"the handle took 1 and put it back, the other put 4", {1, 2, 3}, 5, {1}, {1}, {4, 1, 2, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeFile file;
    file.root = c.rootBefore;
    file.List(c.before);
    TFreeListCheck check;
    check.Check(file.View(), true);
    std::vector<std::int32_t> list = c.before;
    for (std::int32_t n : c.taken) {
      ASSERT_EQ(list.front(), n);
      list.erase(list.begin());
      check.Taken(n);
    }
    for (std::int32_t n : c.put) {
      list.insert(list.begin(), n);
      check.Put(n);
    }
    file.root = c.rootAfter;
    file.List(c.after);
    EXPECT_NO_THROW(check.Check(file.View(), false));
    std::vector<std::int32_t> want = c.after;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(OnList(check), want);
  }
}

// What the handle found before never hides damage that a whole walk finds.
TEST(FreeListCheckTest, DamageIsReportedAsAWholeWalkFindsIt) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> after;
    std::int32_t head, count, root;
  };
  const Case cases[] = {
      {"the list ends before its count", {4, 2, 3}, 4, 4, 5},
      {"the list runs past its count", {4, 2, 3, 6}, 4, 3, 5},
      {"a count without a head", {}, -1, 2, 5},
      {"the list runs through the root", {7, 2, 3, 4}, 7, 4, 3},
      {"the head names a page in use", {}, 8, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeFile file;
    file.root = 5;
    file.List({1, 2, 3, 4});
    TFreeListCheck check;
    check.Check(file.View(), true);
    file.List(c.after);
    file.head = c.head;
    file.count = c.count;
    file.root = c.root;
    EXPECT_THROW(check.Check(file.View(), false), TIndexDamaged);
  }
}

}  // namespace
