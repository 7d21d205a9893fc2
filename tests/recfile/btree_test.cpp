// The tree algorithms over a page file in memory: splits, merges, stepping,
// a randomized run against std::multimap, and damaged pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "recfile/btree.h"
#include "tests/recfile/btree_check.h"

using btree_test::CheckMemoryTree;
using btree_test::MemoryTree;

namespace {

// Zero padding makes byte order agree with numeric order for 0 to 999: "009" sorts before "010",
// where "9" would sort after "10".
std::string Key3(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", i);
  return b;
}

// Both ends are included, and each record number equals the number in its key. A `from` above `to`
// gives an empty list.
std::vector<std::pair<std::string, std::int32_t>> Entries(int from, int to) {
  std::vector<std::pair<std::string, std::int32_t>> v;
  for (int i = from; i <= to; ++i) v.emplace_back(Key3(i), i);
  return v;
}

// A page holds 32 items, so the first 32 keys stay in page 1. The 33rd splits it around the middle
// key: 001 to 016 stay left, 017 moves up, and 018 to 033 go right. An entry in the root is not
// repeated in a leaf.
TEST(BTree, ThirtyThirdKeySplitsTheRootLeaf) {
  MemoryTree t(3, false);
  for (int i = 1; i <= 32; ++i) ASSERT_TRUE(TreeInsert(t, i, Key3(i)));
  ReleaseIndexPages(t);
  EXPECT_EQ(t.RootPage, 1);
  ASSERT_TRUE(TreeInsert(t, 33, Key3(33)));
  ReleaseIndexPages(t);
  // Pages 1 and 2 are the leaves, page 3 the new root holding key 17.
  EXPECT_EQ(t.RootPage, 3);
  // Page numbers index `Pages` directly and 0 means "no page", so three tree pages need four
  // slots.
  ASSERT_EQ(t.Pages.size(), 4u);
  TIndexPage root;
  ASSERT_TRUE(UnpackIndexPage(t.Pages[3].data(), 3, root));
  ASSERT_EQ(root.ItemCount, 1);
  EXPECT_EQ(root.LeftPage, 1);
  EXPECT_EQ(root.Items[1].KeyView(), "017");
  EXPECT_EQ(root.Items[1].ChildPage, 2);
  CheckMemoryTree(t, Entries(1, 33));
  // A present key is refused and changes nothing.
  EXPECT_FALSE(TreeInsert(t, 99, Key3(5)));
  ReleaseIndexPages(t);
  CheckMemoryTree(t, Entries(1, 33));
}

// With duplicates the record number is part of an entry's identity: K/12 and K/5 can both be
// stored, but a second K/5 is refused. Removal likewise needs the exact pair, so K/99 finds
// nothing.
TEST(BTree, DuplicatesStandInRecordOrder) {
  MemoryTree t(4, true);
  ASSERT_TRUE(TreeInsert(t, 12, "K"));
  ASSERT_TRUE(TreeInsert(t, 5, "K"));
  EXPECT_FALSE(TreeInsert(t, 5, "K"));
  ASSERT_TRUE(TreeInsert(t, 7, "J"));
  ReleaseIndexPages(t);
  CheckMemoryTree(t, std::vector<std::pair<std::string, std::int32_t>>{{"J", 7}, {"K", 5}, {"K", 12}});
  std::int32_t rec = 12;
  ASSERT_TRUE(TreeRemove(t, rec, "K"));
  ReleaseIndexPages(t);
  CheckMemoryTree(t, std::vector<std::pair<std::string, std::int32_t>>{{"J", 7}, {"K", 5}});
  rec = 99;
  EXPECT_FALSE(TreeRemove(t, rec, "K"));
  ReleaseIndexPages(t);
}

TEST(BTree, RemovingEverythingFreesEveryPageAndPagesAreReused) {
  MemoryTree t(3, false);
  for (int i = 1; i <= 600; ++i) ASSERT_TRUE(TreeInsert(t, i, Key3(i % 1000)));
  ReleaseIndexPages(t);
  const std::size_t pages = t.Pages.size();
  // Removing from the top keeps emptying the rightmost part of the tree, which forces merges until
  // no root is left.
  for (int i = 600; i >= 1; --i) {
    std::int32_t rec = -1;  // any record number: unique index removes by key
    ASSERT_TRUE(TreeRemove(t, rec, Key3(i)));
    // `rec` works both ways: the call replaces the -1 with the record number that was stored under
    // the key.
    EXPECT_EQ(rec, i);
    ReleaseIndexPages(t);
  }
  EXPECT_EQ(t.RootPage, 0);
  EXPECT_EQ(t.FreeCount, static_cast<std::int32_t>(pages - 1));
  CheckMemoryTree(t, std::vector<std::pair<std::string, std::int32_t>>{});
  // The free list gives back its most recently freed page first, so the next insert must take this
  // page as its root without lengthening the file.
  const std::int32_t lastFreed = t.FreeHead;
  ASSERT_TRUE(TreeInsert(t, 1, "x"));
  ReleaseIndexPages(t);
  EXPECT_EQ(t.RootPage, lastFreed);
  EXPECT_EQ(t.Pages.size(), pages);
}

TEST(BTree, UnsignedByteOrder) {
  MemoryTree t(2, false);
  // Where char is signed, a plain char comparison would put \xA0 and \xFF before "Z". The last key
  // needs an explicit length because it contains a zero byte, and the empty key is valid and sorts
  // first.
  const std::string keys[] = {"\xA0", "Z", "a", "\x01", "", std::string("\xFF\x00", 2)};
  std::int32_t n = 0;
  for (const auto& k : keys) ASSERT_TRUE(TreeInsert(t, ++n, k));
  ReleaseIndexPages(t);
  std::vector<std::string> seen;
  std::int32_t rec;
  std::string key;
  // Depth 0 means the path has no position, so the first TreeNext starts at the lowest entry.
  t.KeyPathDepth = 0;
  while (TreeNext(t, rec, key)) seen.push_back(key);
  ReleaseIndexPages(t);
  EXPECT_EQ(seen, (std::vector<std::string>{"", "\x01", "Z", "a", "\xA0", std::string("\xFF\x00", 2)}));
}

// Randomized run ------------------------------------------------------------

struct Config {
  const char* name;
  int keyLength;
  bool duplicates;
  int prefixMax;   // length of a shared prefix of 'P's, 0..prefixMax
  int tailMax;     // 0..tailMax characters from the alphabet after it
  int recMax;      // record numbers 1..recMax
  int high;        // the size the tree grows to before it shrinks
};

// GoogleTest finds this by overload lookup and uses it to show the parameter by name instead of as
// raw bytes.
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

int OperationCount() {
  // atoi gives 0 for text that is not a number, and the run then performs no operations.
  if (const char* e = std::getenv("MRV_BTREE_OPS")) return std::atoi(e);
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
  return 10000;  // sanitizer and debug builds: the same paths, fewer rounds
#else
  return 100000;
#endif
}

using Model = std::multimap<std::string, std::int32_t>;
using Entry = std::pair<std::string, std::int32_t>;

// Applies the same random operations to a tree and to a multimap and compares them. The rule
// throughout is that `t_` and `m_` hold the same entries, and that equal keys in `m_` stand in
// record order, which the multimap does not ensure by itself.
class RandomRun {
 public:
  RandomRun(const Config& c, std::uint64_t seed) : c_(c), t_(c.keyLength, c.duplicates), rng_(seed) {}

  void Run(int ops) {
    bool& grow = grow_;
    int low = 0;
    // An ASSERT inside a helper only leaves that helper, so the loop has to look for a fatal
    // failure itself.
    for (int op = 0; op < ops && !::testing::Test::HasFatalFailure(); ++op) {
      if (grow && static_cast<int>(m_.size()) >= c_.high) grow = false;
      if (!grow && static_cast<int>(m_.size()) <= low) {
        grow = true;
        // The lower turning point alternates. With `high` 1500 the tree shrinks to 0, grows back,
        // shrinks to 500, grows back, then shrinks to 0 again, so both empty and partly filled
        // trees start to regrow.
        low = low == 0 ? c_.high / 3 : 0;
      }
      const int kind = Uniform(0, 99);
      if (kind < 60) {
        // Growing means three inserts to one removal on average, and shrinking the reverse, so
        // both kinds of change occur in either phase.
        if (Uniform(0, 99) < (grow ? 75 : 25)) Insert(); else Remove();
        ReleaseIndexPages(t_);
        CheckMemoryTree(t_, m_);
        int height = 0;
        // Bytes 1 to 4 of a page hold its left child, which is 0 in a leaf. Following them from
        // the root counts the levels; an empty tree gives 0.
        for (std::int32_t p = t_.RootPage; p != 0; ++height)
          p = btree_test::I32(t_.Pages[static_cast<std::size_t>(p)].data() + 1);
        maxHeight_ = std::max(maxHeight_, height);
      } else {
        Search();
        ReleaseIndexPages(t_);
      }
    }
    if (ops >= 10000) {
      EXPECT_GE(maxHeight_, 3) << "the run never grew a three-level tree";
    }
  }

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string RandomKey() {
    // Few letters make keys collide and share long beginnings. The last two are negative where
    // char is signed, which exposes any signed comparison.
    static const char alphabet[] = {'A', 'B', '\x82', '\xFF'};
    std::string k(static_cast<std::size_t>(Uniform(0, c_.prefixMax)), 'P');
    const int tail = Uniform(0, c_.tailMax);
    for (int i = 0; i < tail; ++i) k += alphabet[Uniform(0, 3)];
    // A prefix and tail can together exceed the key length, as in the long configurations, so the
    // key is cut to fit. Both parts may also be empty, giving the empty key.
    if (static_cast<int>(k.size()) > c_.keyLength) k.resize(static_cast<std::size_t>(c_.keyLength));
    return k;
  }

  void Insert() {
    const std::string k = RandomKey();
    const std::int32_t r = Uniform(1, c_.recMax);
    auto [lo, hi] = m_.equal_range(k);
    auto at = lo;
    while (at != hi && at->second < r) ++at;
    // After the walk, `at` is the first equal key whose record is not below `r`. With K/5 and K/12
    // stored, inserting K/7 stops at K/12. A unique index ignores the record, so one equal key is
    // enough to refuse.
    const bool present = c_.duplicates ? (at != hi && at->second == r) : lo != hi;
    ASSERT_EQ(TreeInsert(t_, r, k), !present) << "insert";
    // The hint puts the entry directly before `at`, which keeps equal keys in record order; a
    // plain insert would append it after them.
    if (!present) m_.emplace_hint(at, k, r);
  }

  void Remove() {
    if (m_.empty()) return;
    Model::iterator victim;
    std::string k;
    std::int32_t r;
    // Seven times in ten an existing entry is chosen, wrapping to the first if the random key lies
    // past the end. Otherwise key and record are random, so removals of absent entries are tested
    // too.
    if (Uniform(0, 9) < 7) {
      victim = m_.lower_bound(RandomKey());
      if (victim == m_.end()) victim = m_.begin();
      k = victim->first;
      // A unique index removes by key alone, so an arbitrary record number is passed and the
      // stored one must come back.
      r = c_.duplicates ? victim->second : Uniform(1, c_.recMax);
    } else {
      k = RandomKey();
      r = Uniform(1, c_.recMax);
      auto [lo, hi] = m_.equal_range(k);
      victim = m_.end();
      for (auto it = lo; it != hi; ++it)
        if (!c_.duplicates || it->second == r) victim = it;
    }
    std::int32_t got = r;
    ASSERT_EQ(TreeRemove(t_, got, k), victim != m_.end()) << "remove";
    if (victim != m_.end()) {
      // The comparison has to come before the erase, which invalidates `victim`.
      ASSERT_EQ(got, victim->second);
      m_.erase(victim);
    }
  }

  // A search, then up to 40 steps in either direction, each compared with
  // the model. Now and then a key is inserted or removed between two steps,
  // as another workstation would: the step must still give the entry that
  // now follows (or precedes) the one the path stood on.
  void Search() {
    // This is a copy, not an iterator, so it stays usable after its entry is removed. No value
    // means no position: next then gives the first entry and previous the last, also after
    // stepping off either end.
    std::optional<Entry> pos;  // the entry the path stands on
    if (Uniform(0, 9) == 0) {
      t_.KeyPathDepth = 0;  // rewind
    } else {
      const std::string k = RandomKey();
      std::int32_t rec = -7;
      const bool found = TreeSearch(t_, k, rec);
      auto lb = m_.lower_bound(k);
      // With duplicates a search by key alone never reports a hit; it stops before the first equal
      // key, so the next step gives that one.
      const bool expectFound = !c_.duplicates && lb != m_.end() && lb->first == k;
      ASSERT_EQ(found, expectFound) << "search";
      if (found) {
        ASSERT_EQ(rec, lb->second);
        pos = *lb;
      } else if (lb != m_.begin()) {
        // After a miss the path stands on the entry below the key. Searching B between A and C
        // leaves it on A: next gives C, and previous gives what precedes A.
        pos = *std::prev(lb);
      }
    }
    const int steps = Uniform(1, 40);
    std::int32_t rec;
    std::string key;
    for (int s = 0; s < steps; ++s) {
      bool changed = false;
      if (Uniform(0, 5) == 0) {
        changed = true;
        if (Uniform(0, 99) < (grow_ ? 75 : 25)) Insert(); else Remove();
        ReleaseIndexPages(t_);
        if (::testing::Test::HasFatalFailure()) return;
      }
      const bool forward = Uniform(0, 1) == 0;
      const bool ok = forward ? TreeNext(t_, rec, key) : TreePrev(t_, rec, key);
      const auto expected = forward ? After(pos) : Before(pos);
      ASSERT_EQ(ok, expected.has_value()) << "step " << s << (forward ? " next" : " prev") << " from "
                                          << (pos ? pos->first + "/" + std::to_string(pos->second) : "-")
                                          << " got " << key << "/" << rec << " changed " << changed << Dump();
      if (ok) {
        ASSERT_EQ(key, expected->first);
        ASSERT_EQ(rec, expected->second);
      }
      pos = expected;
    }
  }

  // Describes the saved path for a failure message, one group per level: page number, item index,
  // item count and left child. The limit on `d` keeps a depth beyond MaxTreeDepth from reading
  // past the path array.
  std::string Dump() {
    std::string o = " depth " + std::to_string(t_.KeyPathDepth) + " root " + std::to_string(t_.RootPage) + " path";
    for (int d = 1; d <= t_.KeyPathDepth && d <= MaxTreeDepth; ++d) {
      const auto& pg = t_.Pages[static_cast<std::size_t>(t_.KeyPath[d].PageNo)];
      o += " " + std::to_string(t_.KeyPath[d].PageNo) + ":" + std::to_string(t_.KeyPath[d].ItemIndex) + "/" +
           std::to_string(pg[0]) + "(left " + std::to_string(btree_test::I32(pg.data() + 1)) + ")";
    }
    return o;
  }
  // Entry order of the index: by key, then (with duplicates) record number.
  bool Below(const Entry& a, const Entry& b) const {
    // std::string compares chars as unsigned bytes, the same order the tree must keep.
    if (a.first != b.first) return a.first < b.first;
    return c_.duplicates && a.second < b.second;
  }
  // The first entry after `pos` (the first of all without a position).
  std::optional<Entry> After(const std::optional<Entry>& pos) const {
    if (!pos) return m_.empty() ? std::nullopt : std::optional<Entry>(*m_.begin());
    // Starting at the first equal key and skipping what is not above `pos` works even if `pos` is
    // gone: from a removed K/7, with K/5 and K/12 left, the result is K/12.
    auto it = m_.lower_bound(pos->first);
    while (it != m_.end() && !Below(*pos, *it)) ++it;
    return it == m_.end() ? std::nullopt : std::optional<Entry>(*it);
  }
  // The last entry before `pos` (the last of all without a position).
  std::optional<Entry> Before(const std::optional<Entry>& pos) const {
    if (!pos) return m_.empty() ? std::nullopt : std::optional<Entry>(*m_.rbegin());
    // Starts past the last equal key and walks back, so lower record numbers under the same key
    // are found before smaller keys.
    for (auto it = m_.upper_bound(pos->first); it != m_.begin();)
      if (--it; Below(*it, *pos)) return *it;
    return std::nullopt;
  }

  Config c_;
  MemoryTree t_;
  Model m_;
  std::mt19937_64 rng_;
  int maxHeight_ = 0;
  bool grow_ = true;  // growing towards Config::high, else shrinking
};

class BTreeRandom : public ::testing::TestWithParam<Config> {};

TEST_P(BTreeRandom, AgreesWithMultimapAndKeepsEveryInvariant) {
  // The seed is fixed, so a failure repeats with the same operation count and standard library.
  RandomRun run(GetParam(), 20260101 + static_cast<std::uint64_t>(GetParam().keyLength));
  run.Run(OperationCount());
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, BTreeRandom,
    ::testing::Values(Config{"ShortUnique", 6, false, 0, 6, 1000000, 1500},
                      Config{"ShortDuplicates", 6, true, 0, 3, 60, 1500},
                      Config{"LongUnique", MaxKeyLength, false, MaxKeyLength, 5, 1000000, 1200},
                      Config{"LongDuplicates", MaxKeyLength, true, MaxKeyLength, 2, 30, 1200},
                      Config{"OneByteDuplicates", 1, true, 0, 1, 400, 1200}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged pages ---------------------------------------------------------------

MemoryTree* Grown(MemoryTree& t, int n) {
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns one.
  for (int i = 1; i <= n; ++i) EXPECT_TRUE(TreeInsert(t, i, Key3(i)));
  ReleaseIndexPages(t);
  return &t;
}

TEST(BTreeDamage, ImpossiblePagesAreReportedNotFollowed) {
  struct Case {
    const char* what;
    void (*spoil)(MemoryTree&);
  };
  // The offsets follow the page layout: byte 0 is the item count, bytes 1 to 4 the left child with
  // the low byte first, and items start at byte 5, with the child at offset 4 and the key length
  // at offset 8.
  const Case cases[] = {
      {"item count above 32", [](MemoryTree& t) { t.Pages[3][0] = 200; }},
      {"child past the file", [](MemoryTree& t) { t.Pages[3][1] = 99; }},
      {"negative child", [](MemoryTree& t) { std::memset(&t.Pages[3][1], 0xFF, 4); }},
      {"key longer than the key length", [](MemoryTree& t) { t.Pages[1][5 + 8] = 200; }},
      {"leaf and inner items mixed", [](MemoryTree& t) { t.Pages[1][5 + 4] = 2; }},
      {"page linked to itself", [](MemoryTree& t) { t.Pages[3][1] = 3; t.Pages[3][2] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryTree t(3, false);
    Grown(t, 40);  // pages 1 and 2 leaves, 3 the root
    c.spoil(t);
    std::int32_t rec = 0;
    std::string key;
    // Reports whether the call threw TIndexDamaged. Either way it drops the loaded pages and the
    // path, so each attempt meets the damage afresh.
    auto attempt = [&](auto&& f) {
      bool damaged = false;
      try {
        f();
      } catch (const TIndexDamaged&) {
        damaged = true;
      }
      DiscardIndexPages(t);
      t.KeyPathDepth = 0;
      return damaged;
    };
    // Key 001 leads from root page 3 to its left child, page 1, so this search passes every page
    // the cases spoil. The insert of 000 and the removal of 001 below take the same way.
    EXPECT_TRUE(attempt([&] { TreeSearch(t, "001", rec); }));
    EXPECT_TRUE(attempt([&] { while (TreeNext(t, rec, key)) {} }));
    // The backward walk starts at the other end of the tree, and for the two cases that spoil an
    // item in page 1 either outcome is accepted.
    EXPECT_TRUE(attempt([&] { while (TreePrev(t, rec, key)) {} }) ||
                std::string(c.what) == "key longer than the key length" ||
                std::string(c.what) == "leaf and inner items mixed");
    EXPECT_TRUE(attempt([&] { TreeInsert(t, 50, "000"); }));
    rec = 0;
    EXPECT_TRUE(attempt([&] { TreeRemove(t, rec, "001"); }));
  }
}

// A saved path that no longer fits the tree (another workstation changed it
// between two steps) starts again from the entry it stood on.
TEST(BTreeStalePath, StepsFromTheEntryThePathStoodOn) {
  struct Case {
    const char* what;
    void (*change)(MemoryTree&);
    int next, prev;  // expected entries, 0 for none
  };
  // With 40 keys the right leaf holds 018 to 040, 23 items, and 030 is its item 13. Index 31 is
  // therefore past the end, and three keys inserted after 020 move 030 to item 16.
  const Case cases[] = {
      {"position past the end of its page", [](MemoryTree& t) { t.KeyPath[t.KeyPathDepth].ItemIndex = 31; }, 31, 29},
      {"path deeper than the limit", [](MemoryTree& t) { t.KeyPathDepth = MaxTreeDepth + 3; }, 31, 29},
      {"path naming a page past the file", [](MemoryTree& t) { t.KeyPath[1].PageNo = 99; }, 31, 29},
      {"the entry itself removed",
       [](MemoryTree& t) {
         std::int32_t r = 0;
         ASSERT_TRUE(TreeRemove(t, r, Key3(30)));
       },
       31, 29},
      {"keys inserted before it in its page",
       [](MemoryTree& t) {
         for (const char* k : {"020a", "020b", "020c"}) ASSERT_TRUE(TreeInsert(t, 100, std::string(k, 3) + k[3]));
       },
       31, 29},
      {"most keys removed, pages merged and freed",
       [](MemoryTree& t) {
         for (int i = 1; i <= 40; ++i) {
           // Only 030 and 040 survive, so from 030 the next entry is 040 and there is none before
           // it.
           if (i == 30 || i == 40) continue;
           std::int32_t r = 0;
           ASSERT_TRUE(TreeRemove(t, r, Key3(i)));
         }
       },
       40, 0},
  };
  for (const Case& c : cases) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (forward ? ", next" : ", previous"));
      // Length 4 leaves room for keys such as 020a.
      MemoryTree t(4, false);
      for (int i = 1; i <= 40; ++i) ASSERT_TRUE(TreeInsert(t, i, Key3(i)));
      ReleaseIndexPages(t);
      std::int32_t rec = 0;
      std::string key;
      // Places the path on 030, the entry from which both directions are expected to continue
      // after the change.
      ASSERT_TRUE(TreeSearch(t, Key3(30), rec));
      ReleaseIndexPages(t);
      c.change(t);
      ReleaseIndexPages(t);
      const int want = forward ? c.next : c.prev;
      bool ok = false;
      ASSERT_NO_THROW(ok = forward ? TreeNext(t, rec, key) : TreePrev(t, rec, key));
      ReleaseIndexPages(t);
      ASSERT_EQ(ok, want != 0);
      if (ok) {
        EXPECT_EQ(key, Key3(want));
        EXPECT_EQ(rec, want);
      }
    }
  }
}

// Damage is still damage when a step meets it on a fresh path.
TEST(BTreeStalePath, DamageBelowTheEntryIsReported) {
  MemoryTree t(3, false);
  Grown(t, 40);  // pages 1 and 2 leaves, 3 the root holding 017
  std::int32_t rec = 0;
  std::string key;
  // Key 017 is in the root itself, so the path still fits the tree and the step back must descend
  // through the root's left child. That link is then the one spoiled.
  ASSERT_TRUE(TreeSearch(t, Key3(17), rec));
  ReleaseIndexPages(t);
  t.Pages[3][1] = 99;  // the root's left page now lies past the file
  EXPECT_THROW(TreePrev(t, rec, key), TIndexDamaged);
  DiscardIndexPages(t);
}

}  // namespace
