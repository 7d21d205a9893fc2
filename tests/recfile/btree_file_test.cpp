// Index files through the record engine: exact bytes, the operations' edge
// cases, damage, two handles on one file, and a randomized run on disk.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine_fixture.h"
#include "platform/cp852.h"
#include "recfile/indexfile.h"
#include "tests/recfile/btree_check.h"

using ::testing::ElementsAre;

namespace {

std::string Text(std::string_view s852) { return std::string(s852); }

// An item on disk: RecNo, ChildPage, key length, key padded to keyLength.
std::string Item(std::int32_t rec, std::int32_t child, const std::string& key, int keyLength) {
  return Le32(rec) + Le32(child) + std::string(1, static_cast<char>(key.size())) + key +
         std::string(static_cast<std::size_t>(keyLength) - key.size(), '\0');
}

// A page: count, LeftPage, the items given, zeros for the rest.
std::string Page(std::int32_t left, const std::vector<std::string>& items, int keyLength) {
  std::string p(1, static_cast<char>(items.size()));
  p += Le32(left);
  for (const auto& it : items) p += it;
  p.resize(static_cast<std::size_t>(IndexPageLen(keyLength)), '\0');
  return p;
}

// The header of an index: the record header, no update mark, the change
// counter (one step for every insertion or removal that changed pages).
std::string Header(std::int32_t freeHead, std::int32_t freeCount, std::int32_t root, std::int32_t slots,
                   int keyLength, std::int32_t changes = 0) {
  std::string h = HeaderBytes(freeHead, freeCount, root, slots) + std::string(4, '\0') + Le32(changes);
  h.resize(static_cast<std::size_t>(IndexPageLen(keyLength)), '\0');
  return h;
}

class IndexFileTest : public EngineTest {
 protected:
  void Insert(TIndexFile& x, std::int32_t rec, std::string key) {
    InsertKey(x, rec, key);
    ASSERT_TRUE(OpOk) << key;
  }
  // Every entry from a rewind onwards.
  std::vector<std::pair<std::string, std::int32_t>> All(TIndexFile& x) {
    std::vector<std::pair<std::string, std::int32_t>> v;
    RewindIndex(x);
    std::int32_t rec = 0;
    std::string key;
    for (MoveToNextKey(x, rec, key); OpOk; MoveToNextKey(x, rec, key)) v.emplace_back(key, rec);
    return v;
  }
  // Every entry of `want` (in key order) found by an exact search, and just
  // these entries stepping from a rewind.
  void ExpectFinds(TIndexFile& x, const std::vector<std::pair<std::string, std::int32_t>>& want) {
    int found = 0;
    for (const auto& [k0, r0] : want) {
      std::int32_t rec = 0;
      std::string k = k0;
      FindExactKey(x, rec, k);
      found += OpOk && rec == r0;
    }
    EXPECT_EQ(found, static_cast<int>(want.size()));
    EXPECT_EQ(All(x), want);
  }

  // The five-character keys of the damage tests: "k0000", "k0001" ...
  static constexpr int kKeyLength5 = 5;
  static std::string Key5(int i) { return "k" + std::to_string(10000 + i).substr(1); }
  static std::size_t PageLen5() { return static_cast<std::size_t>(IndexPageLen(kKeyLength5)); }
  // The bytes of an index of `keys` such keys, Key5(step * i) for record
  // i + 1, made in `name`.
  std::string IndexBytes5(const std::string& name, int keys, int step) {
    TIndexFile x;
    CreateIndexFile(x, Path(name), kKeyLength5, 0);
    for (int i = 0; i < keys; ++i) Insert(x, i + 1, Key5(step * i));
    CloseIndexFile(x);
    return ReadBytes(Path(name));
  }
  // The first leaf (a page whose left link is 0) of an index's bytes that is
  // not its root.
  static std::int32_t FirstLeaf5(const std::string& bytes) {
    std::int32_t n = 1;
    while (n == GetLe32(bytes, 8) || GetLe32(bytes, static_cast<std::size_t>(n) * PageLen5() + 1) != 0) ++n;
    return n;
  }
  // Stores Key5(2 * i + 1) for record 2000 + i in x, for i from `from` up
  // to 399. Every store that fails says why: f.idx damaged, one message a
  // refusal. The i stored are added to `stored`, the refusals to `refused`.
  void StoreOddKeys5(TIndexFile& x, int from, std::vector<int>& stored, std::size_t& refused) {
    for (int i = from; i < 400; ++i) {
      std::int32_t rec = 2000 + i;
      std::string k = Key5(2 * i + 1);
      InsertKey(x, rec, k);
      if (OpOk) {
        stored.push_back(i);
        continue;
      }
      ++refused;
      EXPECT_EQ(LastIndexFault, TIndexFault::kDamaged) << k;
      ASSERT_EQ(messages.size(), refused) << k;
      EXPECT_THAT(messages.back(), ElementsAre(Text("Az indexállomány sérült!"_852), "f.idx",
                                               Text("Építse újra az indexet!"_852)));
    }
  }
};

TEST_F(IndexFileTest, SmallIndexHasItsExactBytes) {
  TIndexFile x;
  CreateIndexFile(x, Path("t.idx"), 4, 0);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(x.DataFile.RecLen, 4 * 32 + 293);
  EXPECT_EQ(ReadBytes(Path("t.idx")), Header(-1, 0, 0, 1, 4));
  Insert(x, 7, "B");
  Insert(x, 3, "DD");
  Insert(x, 9, "A");
  Insert(x, 1, "CCCC");
  EXPECT_EQ(ReadBytes(Path("t.idx")),
            Header(-1, 0, 1, 2, 4, 4) +
                Page(0, {Item(9, 0, "A", 4), Item(7, 0, "B", 4), Item(1, 0, "CCCC", 4), Item(3, 0, "DD", 4)}, 4));

  // 33 keys: the 33rd splits the root leaf into pages 1 and 2 under a new
  // root, page 3, holding the 17th key.
  TIndexFile y;
  CreateIndexFile(y, Path("u.idx"), 2, 0);
  for (int i = 0; i < 33; ++i) Insert(y, 100 + i, std::string{'k', static_cast<char>('A' + i)});
  std::vector<std::string> left, right;
  for (int i = 0; i < 16; ++i) left.push_back(Item(100 + i, 0, std::string{'k', static_cast<char>('A' + i)}, 2));
  for (int i = 17; i < 33; ++i) right.push_back(Item(100 + i, 0, std::string{'k', static_cast<char>('A' + i)}, 2));
  // Items past the count keep what the page held before the split.
  std::string page1 = Page(0, left, 2);
  for (int i = 16; i < 32; ++i) {
    const std::string old = Item(100 + i, 0, std::string{'k', static_cast<char>('A' + i)}, 2);
    page1.replace(IndexItemOfs(2, i + 1), old.size(), old);
  }
  EXPECT_EQ(ReadBytes(Path("u.idx")), Header(-1, 0, 3, 4, 2, 33) + page1 + Page(0, right, 2) +
                                          Page(1, {Item(116, 2, "kQ", 2)}, 2));

  // Removing everything leaves an empty root and every page in the free list;
  // new keys reuse the page freed last.
  for (int i = 0; i < 33; ++i) {
    std::int32_t rec = 0;
    std::string key{'k', static_cast<char>('A' + i)};
    RemoveKey(y, rec, key);
    ASSERT_TRUE(OpOk);
    EXPECT_EQ(rec, 100 + i);
  }
  EXPECT_EQ(y.DataFile.IndexRoot, 0);
  EXPECT_EQ(y.DataFile.FreeCount, 3);
  const std::int32_t lastFreed = y.DataFile.FreeListHead;
  Insert(y, 5, "zz");
  EXPECT_EQ(y.RootPage, lastFreed);
  CloseIndexFile(y);
  CloseIndexFile(x);
}

TEST_F(IndexFileTest, OperationsAtTheirEdges) {
  TIndexFile x;
  CreateIndexFile(x, Path("e.idx"), 4, 1);
  ASSERT_TRUE(OpOk);
  std::int32_t rec = 0;
  std::string key = "A";
  // A new index: nothing to step to, nothing at or after a key.
  RewindIndex(x);
  MoveToNextKey(x, rec, key);
  EXPECT_FALSE(OpOk);
  FindKeyOrNext(x, rec, key);
  EXPECT_FALSE(OpOk);

  // Keys are cut to the key length, the caller's variable too.
  key = "ABCDE";
  rec = 1;
  InsertKey(x, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(key, "ABCD");

  // Duplicates stand in record order; the same pair is refused.
  Insert(x, 12, "K");
  Insert(x, 5, "K");
  rec = 5;
  key = "K";
  InsertKey(x, rec, key);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIndexFault, TIndexFault::kPresent);
  Insert(x, 8, "AC");
  Insert(x, 2, "AB9");
  Insert(x, 3, "\x82");  // code page 852 letters sort after ASCII
  EXPECT_THAT(All(x), ElementsAre(std::pair<std::string, std::int32_t>{"AB9", 2}, std::pair<std::string, std::int32_t>{"ABCD", 1},
                                  std::pair<std::string, std::int32_t>{"AC", 8}, std::pair<std::string, std::int32_t>{"K", 5},
                                  std::pair<std::string, std::int32_t>{"K", 12}, std::pair<std::string, std::int32_t>{"\x82", 3}));
  key = "K";
  FindExactKey(x, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(rec, 5);
  key = "K";
  rec = 12;
  FindKeyForRecord(x, rec, key);
  EXPECT_TRUE(OpOk);
  MoveToNextKey(x, rec, key);
  EXPECT_EQ(key, "\x82");
  // After the last entry: OpOk 0, and the call after that starts over.
  MoveToNextKey(x, rec, key);
  EXPECT_FALSE(OpOk);
  MoveToNextKey(x, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(key, "AB9");
  // The last entry below the prefix raised by one.
  key = "AB";
  FindLastKeyWithPrefix(x, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(key, "ABCD");
  key = "";
  FindLastKeyWithPrefix(x, rec, key);
  EXPECT_EQ(key, "\x82");
  // With duplicates a removal needs the record number.
  key = "K";
  rec = 12;
  RemoveKey(x, rec, key);
  EXPECT_TRUE(OpOk);
  key = "K";
  rec = 99;
  RemoveKey(x, rec, key);
  EXPECT_FALSE(OpOk);
  key = "K";
  FindExactKey(x, rec, key);
  EXPECT_EQ(rec, 5);
  // A missing key in an index with duplicates leaves the next key in Key.
  key = "B";
  FindExactKey(x, rec, key);
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(key, "K");
  CloseIndexFile(x);

  // A unique index removes by key and returns the record number.
  TIndexFile u;
  CreateIndexFile(u, Path("u.idx"), 3, 0);
  Insert(u, 42, "abc");
  key = "abc";
  rec = 0;
  RemoveKey(u, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(rec, 42);
  CloseIndexFile(u);

  // Reopened, the index keeps its root; read-only it refuses changes.
  TIndexFile r;
  SetNextOpenMode(OpenModeReadOnly, 0);
  OpenIndexFile(r, Path("e.idx"), 4, 1);
  RestoreNextOpenMode();
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(All(r).size(), 5u);
  key = "Z";
  rec = 77;
  InsertKey(r, rec, key);
  EXPECT_FALSE(OpOk);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().at(0), Text("Illegális file müvelet!"_852));
  CloseIndexFile(r);
}

TEST_F(IndexFileTest, RecordHelpersSkipDeletedRecords) {
  TDataFile d;
  TIndexFile x;
  OpenDataAndIndex(d, x, Path("dt") + " " + Path("dt") + " 30 0 1 3");
  ASSERT_TRUE(OpOk);
  for (int i = 0; i < 5; ++i) {
    std::string r = LiveRecord(30, static_cast<char>('a' + i));
    std::int32_t rec = 0;
    StoreNewRecord(d, rec, r.data());
    Insert(x, rec, std::string(3, static_cast<char>('a' + i)));
  }
  DeleteRecord(d, 2);
  DeleteRecord(d, 4);
  std::string buf(30, '\0');
  std::string key;
  std::int32_t rec = 0;
  std::vector<std::int32_t> seen;
  RewindIndex(x);
  for (ReadNextRecordByKey(x, key, d, rec, buf.data()); OpOk; ReadNextRecordByKey(x, key, d, rec, buf.data())) {
    seen.push_back(rec);
    SetRecordLock(d, rec, 1);
  }
  EXPECT_THAT(seen, ElementsAre(1, 3, 5));
  seen.clear();
  RewindIndex(x);
  for (ReadPrevRecordByKey(x, key, d, rec, buf.data()); OpOk; ReadPrevRecordByKey(x, key, d, rec, buf.data())) {
    seen.push_back(rec);
    SetRecordLock(d, rec, 1);
  }
  EXPECT_THAT(seen, ElementsAre(5, 3, 1));
  key = "bbb";
  FindRecordByKey(x, key, d, rec, buf.data());
  EXPECT_FALSE(OpOk);  // found, but the record is deleted
  key = "bbb";
  FindRecordByKeyOrNext(x, key, d, rec, buf.data());
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(rec, 3);
  EXPECT_EQ(buf[10], 'c');
  SetRecordLock(d, rec, 1);

  // An entry pointing past the data file is damage, not a fatal read.
  Insert(x, 900, "zzz");
  key = "zzz";
  FindRecordByKey(x, key, d, rec, buf.data());
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(LastIndexFault, TIndexFault::kDamaged);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().at(0), Text("Az indexállomány sérült!"_852));
  CloseIndexFile(x);
  CloseDataFile(d);
}

TEST_F(IndexFileTest, DamagedFileIsReportedAndLeftAsItWas) {
  TIndexFile x;
  CreateIndexFile(x, Path("d.idx"), 3, 0);
  for (int i = 0; i < 40; ++i) Insert(x, i + 1, std::string{'a', static_cast<char>('A' + i)});
  CloseIndexFile(x);
  std::string bytes = ReadBytes(Path("d.idx"));
  const std::size_t pageLen = static_cast<std::size_t>(IndexPageLen(3));
  struct Case {
    const char* what;
    std::size_t offset;
    std::string value;
  };
  const Case cases[] = {
      {"root item count 33", 3 * pageLen + 0, std::string(1, '\x21')},
      {"root child past the end", 3 * pageLen + 1, Le32(77)},
      {"leaf key length 9", 1 * pageLen + 5 + 8, std::string(1, '\x09')},
      {"header root past the end", 8, Le32(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string spoilt = bytes;
    spoilt.replace(c.offset, c.value.size(), c.value);
    WriteBytes(Path("d.idx"), spoilt);
    OpenIndexFile(x, Path("d.idx"), 3, 0);
    ASSERT_TRUE(OpOk);
    messages.clear();
    std::int32_t rec = 0;
    std::string key = "aB";
    FindKeyOrNext(x, rec, key);
    EXPECT_FALSE(OpOk);
    EXPECT_EQ(LastIndexFault, TIndexFault::kDamaged);
    key = "a";
    rec = 99;
    InsertKey(x, rec, key);
    EXPECT_FALSE(OpOk);
    RewindIndex(x);
    MoveToPrevKey(x, rec, key);
    MoveToNextKey(x, rec, key);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_THAT(messages[0], ElementsAre(Text("Az indexállomány sérült!"_852), "d.idx",
                                         Text("Építse újra az indexet!"_852)));
    CloseIndexFile(x);
    // The refused insert wrote no page (the header's lock byte aside).
    const std::string after = ReadBytes(Path("d.idx"));
    EXPECT_EQ(after.substr(pageLen), spoilt.substr(pageLen));
  }
}

TEST_F(IndexFileTest, TwoHandlesSeeEachOthersChangesAndAStalePathStepsOn) {
  TIndexFile a, b;
  CreateIndexFile(a, Path("s.idx"), 3, 0);
  OpenIndexFile(b, Path("s.idx"), 3, 0);
  ASSERT_TRUE(OpOk);
  for (int i = 0; i < 20; ++i) Insert(a, i + 1, std::string{'a', static_cast<char>('A' + i)});
  std::int32_t rec = 0;
  std::string key = "aN";
  FindExactKey(b, rec, key);  // item 14 of the single leaf
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(rec, 14);
  // Another station removes ten keys: b's saved position now lies past the
  // end of its page. The step goes on from the entry it stood on.
  for (int i = 0; i < 10; ++i) {
    key = std::string{'a', static_cast<char>('A' + i)};
    RemoveKey(a, rec, key);
  }
  messages.clear();
  MoveToNextKey(b, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(key, "aO");
  EXPECT_EQ(rec, 15);
  EXPECT_TRUE(messages.empty());
  // It removes the entry b stands on and adds keys before it: b steps back
  // to the entry that now precedes it.
  key = "aO";
  RemoveKey(a, rec, key);
  Insert(a, 30, "aKa");
  Insert(a, 31, "aNa");
  MoveToPrevKey(b, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(key, "aNa");
  EXPECT_EQ(rec, 31);
  MoveToNextKey(b, rec, key);
  EXPECT_TRUE(OpOk);
  EXPECT_EQ(key, "aP");
  EXPECT_TRUE(messages.empty());
  CloseIndexFile(b);
  CloseIndexFile(a);
}

TEST_F(IndexFileTest, EmptyIndexFileStartsOverWithTheSameSettings) {
  TIndexFile x;
  SetNextOpenMode(OpenModeExclusive, 1);
  CreateIndexFile(x, Path("m.idx"), 5, 1);
  RestoreNextOpenMode();
  ASSERT_TRUE(OpOk);
  for (int i = 1; i <= 40; ++i) Insert(x, i, "same");
  EmptyIndexFile(x);
  ASSERT_TRUE(OpOk);
  EXPECT_EQ(x.DataFile.OpenMode, OpenModeExclusive);
  EXPECT_EQ(OpenFileTable[static_cast<std::size_t>(x.DataFile.Slot)].Group, 1);
  EXPECT_TRUE(x.DuplicatesAllowed);
  EXPECT_EQ(x.RootPage, 0);
  EXPECT_TRUE(All(x).empty());
  Insert(x, 3, "same");
  Insert(x, 2, "same");
  EXPECT_THAT(All(x), ElementsAre(std::pair<std::string, std::int32_t>{"same", 2},
                                  std::pair<std::string, std::int32_t>{"same", 3}));
  CloseIndexFile(x);
  EXPECT_EQ(ReadBytes(Path("m.idx")).size(), 2u * static_cast<std::size_t>(IndexPageLen(5)));
}

// Damaged copies of one index that still look well-formed page by page:
// pages swapped, a page copied over another, one key byte flipped. Whatever
// a scan or search gives is right, or the index is reported damaged; the
// damage is always noticed somewhere.
TEST_F(IndexFileTest, DamageThatPutsEntriesOutOfOrderIsReported) {
  constexpr int kKeyLength = 5;
  constexpr int kKeys = 356;
  const std::size_t pageLen = static_cast<std::size_t>(IndexPageLen(kKeyLength));
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("k" + std::to_string(1000 + 3 * i).substr(0, 4));
  {
    TIndexFile x;
    CreateIndexFile(x, Path("o.idx"), kKeyLength, 0);
    std::vector<int> order(kKeys);
    for (int i = 0; i < kKeys; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (int i : order) Insert(x, i + 1, keys[static_cast<std::size_t>(i)]);
    CloseIndexFile(x);
  }
  const std::string bytes = ReadBytes(Path("o.idx"));
  const auto pages = static_cast<std::int32_t>(bytes.size() / pageLen);
  const std::int32_t root = GetLe32(bytes, 8);
  auto page = [&](std::int32_t n) { return bytes.substr(static_cast<std::size_t>(n) * pageLen, pageLen); };
  // Leaves other than the root, in page order; the second one's neighbours
  // in key order are other leaves.
  std::vector<std::int32_t> leaves;
  for (std::int32_t n = 1; n < pages; ++n)
    if (n != root && GetLe32(page(n), 1) == 0) leaves.push_back(n);
  ASSERT_GE(leaves.size(), 4u);
  const std::int32_t a = leaves[1], b = leaves[3];
  auto spoil = [&](std::int32_t n, const std::string& with) {
    std::string s = bytes;
    s.replace(static_cast<std::size_t>(n) * pageLen, pageLen, with);
    return s;
  };
  auto flip = [&](std::int32_t n, int item) {
    std::string s = bytes;
    s[static_cast<std::size_t>(n) * pageLen + IndexItemOfs(kKeyLength, item) + IndexPageLayout::kKeyOfs + 1] ^= 0x40;
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"two leaves swapped", spoil(b, page(a)).replace(static_cast<std::size_t>(a) * pageLen, pageLen, page(b))},
      {"a leaf copied over another", spoil(b, page(a))},
      {"a key byte flipped in a leaf", flip(a, 3)},
      {"a key byte flipped in the root", flip(root, 1)},
      {"the root swapped with a leaf",
       spoil(root, page(a)).replace(static_cast<std::size_t>(a) * pageLen, pageLen, page(root))},
      {"the header's root 0", std::string(bytes).replace(8, 4, Le32(0))},
  };
  for (const Case& c : cases) {
    for (std::int32_t mode : {OpenModeShared, OpenModeReadOnlyDenyWrite}) {
      SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
      ASSERT_NE(c.bytes, bytes);
      WriteBytes(Path("d.idx"), c.bytes);
      TIndexFile x;
      SetNextOpenMode(mode, 0);
      OpenIndexFile(x, Path("d.idx"), kKeyLength, 0);
      RestoreNextOpenMode();
      ASSERT_TRUE(OpOk);
      messages.clear();
      int reported = 0;
      // Scans both ways: the whole index in order, or a report.
      for (bool forward : {true, false}) {
        std::vector<std::string> seen;
        RewindIndex(x);
        std::int32_t rec = 0;
        std::string key;
        for (;;) {
          if (forward) MoveToNextKey(x, rec, key); else MoveToPrevKey(x, rec, key);
          if (!OpOk) break;
          seen.push_back(key);
        }
        if (LastIndexFault == TIndexFault::kDamaged) {
          ++reported;
        } else {
          if (!forward) std::reverse(seen.begin(), seen.end());
          EXPECT_EQ(seen, keys) << (forward ? "forward" : "backward");
        }
      }
      // Searches: the key's own record, or a report.
      for (int i = 0; i < kKeys; ++i) {
        std::int32_t rec = 0;
        std::string key = keys[static_cast<std::size_t>(i)];
        FindExactKey(x, rec, key);
        if (!OpOk && LastIndexFault == TIndexFault::kDamaged) {
          ++reported;
          continue;
        }
        EXPECT_TRUE(OpOk) << keys[static_cast<std::size_t>(i)];
        EXPECT_EQ(rec, i + 1) << keys[static_cast<std::size_t>(i)];
      }
      EXPECT_GT(reported, 0);
      ASSERT_FALSE(messages.empty());
      EXPECT_THAT(messages[0], ElementsAre(Text("Az indexállomány sérült!"_852), "d.idx",
                                           Text("Építse újra az indexet!"_852)));
      CloseIndexFile(x);
    }
  }
}

// A free list whose head names a leaf in use (byte 4 of a leaf, the high
// byte of its left link, reads as the free mark), whatever the header counts
// free: a leaf's first bytes read as a link into the file, so the chain goes
// on through pages in use. A change that needs a new page reports the index
// damaged before it writes anything, and no key is lost.
TEST_F(IndexFileTest, AFreeListNamingAPageInUseIsDamageWhateverItsCount) {
  constexpr int kKeyLength = kKeyLength5;
  const auto key = Key5;
  const std::string sound = IndexBytes5("f.idx", 1000, 2);
  const std::int32_t leaf = FirstLeaf5(sound);

  for (std::int32_t count : {1, 2, 3, 50}) {
    SCOPED_TRACE(count);
    WriteBytes(Path("f.idx"), std::string(sound).replace(0, 8, Le32(leaf) + Le32(count)));
    messages.clear();
    TIndexFile x;
    OpenIndexFile(x, Path("f.idx"), kKeyLength, 0);
    ASSERT_TRUE(OpOk);
    std::vector<int> stored;
    std::size_t refused = 0;
    ASSERT_NO_FATAL_FAILURE(StoreOddKeys5(x, 0, stored, refused));
    CloseIndexFile(x);
    EXPECT_GT(refused, 0u);

    // A fresh handle finds every old key and every key reported stored.
    TIndexFile y;
    OpenIndexFile(y, Path("f.idx"), kKeyLength, 0);
    ASSERT_TRUE(OpOk);
    int found = 0;
    for (int i = 0; i < 1000; ++i) {
      std::int32_t rec = 0;
      std::string k = key(2 * i);
      FindExactKey(y, rec, k);
      found += OpOk && rec == i + 1;
    }
    EXPECT_EQ(found, 1000);
    for (int i : stored) {
      std::int32_t rec = 0;
      std::string k = key(2 * i + 1);
      FindExactKey(y, rec, k);
      EXPECT_TRUE(OpOk && rec == 2000 + i) << k;
    }
    EXPECT_EQ(All(y).size(), 1000u + stored.size());
    EXPECT_NE(LastIndexFault, TIndexFault::kDamaged);
    CloseIndexFile(y);
  }
}

// A page the header counts in use that neither the tree nor the free list
// holds (left by a writer stopped during a split: a slot appended and never
// written, or the split's new page written and never linked) loses no key:
// beside a root that is a leaf, beside an empty tree and in a larger tree
// alike, every key is found and nothing is reported, in every mode that
// reads. A writer puts the page into the free list, so a key it still holds
// may be removed from the tree.
TEST_F(IndexFileTest, ALeakedPageLosesNoKeyAndIsNoDamage) {
  constexpr int kKeyLength = kKeyLength5;
  const std::size_t pageLen = PageLen5();
  const auto key = Key5;
  auto build = [&](int keys) { return IndexBytes5("b.idx", keys, 3); };
  // The file with `page` appended and counted by the header.
  auto leak = [&](std::string bytes, const std::string& page) {
    const std::int32_t slots = GetLe32(bytes, 12);
    return bytes.replace(12, 4, Le32(slots + 1)) + page;
  };
  auto page = [&](const std::string& bytes, std::int32_t n) {
    return bytes.substr(static_cast<std::size_t>(n) * pageLen, pageLen);
  };
  // What a stopped allocation leaves: the header's bytes, the live mark 0.
  auto appendedSlot = [&](const std::string& bytes) { return std::string(page(bytes, 0)).replace(4, 1, 1, '\0'); };
  auto aLeaf = [&](const std::string& bytes) { return page(bytes, FirstLeaf5(bytes)); };
  const std::string leafRoot = build(10), empty = build(0), larger = build(100);
  ASSERT_EQ(GetLe32(leafRoot, 12), 2);
  struct Case {
    const char* what;
    int keys;
    std::string bytes;
  };
  const Case cases[] = {
      {"a leaf root beside a copy of itself", 10, leak(leafRoot, page(leafRoot, 1))},
      {"a leaf root beside a slot appended", 10, leak(leafRoot, appendedSlot(leafRoot))},
      {"a leaf root beside an empty page", 10, leak(leafRoot, std::string(pageLen, '\0'))},
      {"root 0 beside a slot appended", 0, leak(empty, appendedSlot(empty))},
      {"root 0 beside an empty page", 0, leak(empty, std::string(pageLen, '\0'))},
      {"a larger tree beside a copy of a leaf", 100, leak(larger, aLeaf(larger))},
  };
  for (const Case& c : cases) {
    for (std::int32_t mode : {OpenModeShared, OpenModeReadOnly, OpenModeReadOnlyDenyWrite}) {
      SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
      WriteBytes(Path("l.idx"), c.bytes);
      messages.clear();
      TIndexFile x;
      SetNextOpenMode(mode, 0);
      OpenIndexFile(x, Path("l.idx"), kKeyLength, 0);
      RestoreNextOpenMode();
      ASSERT_TRUE(OpOk);
      std::vector<std::pair<std::string, std::int32_t>> want;
      for (int i = 0; i < c.keys; ++i) want.emplace_back(key(3 * i), i + 1);
      for (const auto& [k0, r0] : want) {
        std::int32_t rec = 0;
        std::string k = k0;
        FindExactKey(x, rec, k);
        EXPECT_TRUE(OpOk && rec == r0) << k0;
      }
      EXPECT_EQ(All(x), want);
      if (mode == OpenModeShared) {
        // Removing a key the leaked page may hold, then enough stores to
        // split the root and take pages from the free list.
        if (c.keys > 0) {
          std::int32_t rec = 0;
          std::string k = key(0);
          RemoveKey(x, rec, k);
          EXPECT_TRUE(OpOk);
          want.erase(want.begin());
        }
        for (int i = 0; i < 40; ++i) {
          Insert(x, 500 + i, key(3 * i + 1));
          want.emplace_back(key(3 * i + 1), 500 + i);
        }
        std::sort(want.begin(), want.end());
        CloseIndexFile(x);
        OpenIndexFile(x, Path("l.idx"), kKeyLength, 0);
        EXPECT_EQ(All(x), want);
      }
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0][0]);
      CloseIndexFile(x);
    }
  }
}

// A free list that ends before the header's count, or a count without a
// head, is damage: a change that needs a page reports it before it writes
// anything (the pages the chain runs through may be pages in use: a live
// leaf's first bytes read as a link to its item count), and a search beside
// a count without a head reports it (the count would hide pages out of the
// tree's reach). No key is lost. So it is for a handle opened on the
// damaged file and for one that found the list sound before and meets the
// damage after another writer's change.
TEST_F(IndexFileTest, AFreeListEndingBeforeItsCountIsDamage) {
  constexpr int kKeyLength = kKeyLength5;
  const std::size_t pageLen = PageLen5();
  const auto key = Key5;
  // 1,000 keys, 300 of them removed: a free list of pages merged away.
  std::string sound;
  {
    TIndexFile x;
    CreateIndexFile(x, Path("s.idx"), kKeyLength, 0);
    for (int i = 0; i < 1000; ++i) Insert(x, i + 1, key(2 * i));
    for (int i = 300; i < 600; ++i) {
      std::int32_t rec = 0;
      std::string k = key(2 * i);
      RemoveKey(x, rec, k);
      ASSERT_TRUE(OpOk);
    }
    CloseIndexFile(x);
    sound = ReadBytes(Path("s.idx"));
  }
  ASSERT_GT(GetLe32(sound, 4), 5);
  struct Case {
    const char* what;
    std::int32_t head, count;
  };
  // The cases over the file's bytes as they are.
  auto casesOf = [&](const std::string& bytes) {
    const std::int32_t slots = GetLe32(bytes, 12);
    auto link = [&](std::int32_t n) { return GetLe32(bytes, static_cast<std::size_t>(n) * pageLen); };
    // The length of the chain from page n to the end mark, 0 when it does
    // not end within the file.
    auto chainLength = [&](std::int32_t n) {
      std::int32_t len = 0;
      for (; n != -1 && len < slots; n = link(n)) {
        if (n < 1 || n >= slots) return 0;
        ++len;
      }
      return n == -1 ? len : 0;
    };
    // A live leaf (byte 4 is 0) whose chain ends at the end mark.
    std::int32_t leaf = 0;
    for (std::int32_t n = 1; n < slots && leaf == 0; ++n) {
      const std::string page = bytes.substr(static_cast<std::size_t>(n) * pageLen, pageLen);
      if (page[4] == 0 && GetLe32(page, 1) == 0 && page[0] != 0 && n != GetLe32(bytes, 8) && chainLength(n) > 1)
        leaf = n;
    }
    EXPECT_NE(leaf, 0);
    const std::int32_t head = GetLe32(bytes, 0), freeCount = GetLe32(bytes, 4);
    const std::int32_t middle = link(link(head));
    return std::vector<Case>{
        {"a live leaf, the chain one page short", leaf, chainLength(leaf) + 1},
        {"a live leaf, the chain five pages short", leaf, chainLength(leaf) + 5},
        {"a free page, the chain one page short", middle, chainLength(middle) + 1},
        {"the head, the chain one page short", head, freeCount + 1},
        {"no head, a count of 2", -1, 2},
    };
  };
  for (bool foundSoundBefore : {false, true}) {
    for (std::size_t at = 0; at < casesOf(sound).size(); ++at) {
      WriteBytes(Path("f.idx"), sound);
      messages.clear();
      TIndexFile x;
      OpenIndexFile(x, Path("f.idx"), kKeyLength, 0);
      ASSERT_TRUE(OpOk);
      int next = 0;  // stores made: key(2 * i + 1) for record 2000 + i
      std::vector<int> stored;
      if (foundSoundBefore) {
        // The handle takes a page (finding the list sound), another writer
        // takes one more; then the header is damaged.
        TIndexFile y;
        OpenIndexFile(y, Path("f.idx"), kKeyLength, 0);
        for (TIndexFile* w : {&x, &y}) {
          const std::int32_t freeBefore = w->DataFile.FreeCount;
          while (w->DataFile.FreeCount == freeBefore && next < 400) {
            Insert(*w, 2000 + next, key(2 * next + 1));
            stored.push_back(next++);
          }
        }
        CloseIndexFile(y);
      }
      const std::string before = ReadBytes(Path("f.idx"));
      const Case c = casesOf(before)[at];
      SCOPED_TRACE(std::string(c.what) + (foundSoundBefore ? ", the list found sound before" : ""));
      WriteBytes(Path("f.idx"), std::string(before).replace(0, 8, Le32(c.head) + Le32(c.count)));
      std::size_t refused = 0;
      ASSERT_NO_FATAL_FAILURE(StoreOddKeys5(x, next, stored, refused));
      CloseIndexFile(x);
      EXPECT_GT(refused, 0u);

      // No page was taken from the list; with the header as it was, a fresh
      // handle finds every old key and every key reported stored.
      const std::string after = ReadBytes(Path("f.idx"));
      EXPECT_EQ(after.substr(0, 8), Le32(c.head) + Le32(c.count));
      WriteBytes(Path("g.idx"), std::string(after).replace(0, 8, before.substr(0, 8)));
      TIndexFile y;
      OpenIndexFile(y, Path("g.idx"), kKeyLength, 0);
      ASSERT_TRUE(OpOk);
      int found = 0;
      for (int i = 0; i < 1000; ++i) {
        if (i >= 300 && i < 600) continue;
        std::int32_t rec = 0;
        std::string k = key(2 * i);
        FindExactKey(y, rec, k);
        found += OpOk && rec == i + 1;
      }
      EXPECT_EQ(found, 700);
      for (int i : stored) {
        std::int32_t rec = 0;
        std::string k = key(2 * i + 1);
        FindExactKey(y, rec, k);
        EXPECT_TRUE(OpOk && rec == 2000 + i) << k;
      }
      EXPECT_EQ(All(y).size(), 700u + stored.size());
      CloseIndexFile(y);
    }
  }
}

// A copy of a live leaf appended as a leaked page (a split's new page
// written before a writer without update marks stopped) beside a tree of
// several levels: removals that bring the tree down to one leaf lose no key
// and raise nothing, and every mode that reads finds the keys left. The
// writer's first change put the leaked page into the free list.
TEST_F(IndexFileTest, ALeakedPageBesideALargerTreeStaysHarmlessAsTheTreeShrinks) {
  constexpr int kKeyLength = kKeyLength5;
  const std::size_t pageLen = PageLen5();
  const auto key = Key5;
  struct Case {
    int keys, removed;
  };
  for (const Case c : {Case{100, 80}, Case{1000, 990}}) {
    const std::string built = IndexBytes5("b.idx", c.keys, 3);
    const std::int32_t slots = GetLe32(built, 12);
    const std::string leaked = std::string(built).replace(12, 4, Le32(slots + 1)) +
                               built.substr(static_cast<std::size_t>(FirstLeaf5(built)) * pageLen, pageLen);
    for (std::int32_t writer : {OpenModeShared, OpenModeExclusive}) {
      SCOPED_TRACE(std::to_string(c.keys) + " keys, writer mode " + std::to_string(writer));
      WriteBytes(Path("l.idx"), leaked);
      messages.clear();
      TIndexFile x;
      SetNextOpenMode(writer, 0);
      OpenIndexFile(x, Path("l.idx"), kKeyLength, 0);
      RestoreNextOpenMode();
      ASSERT_TRUE(OpOk);
      for (int i = 0; i < c.removed; ++i) {
        std::int32_t rec = 0;
        std::string k = key(3 * i);
        RemoveKey(x, rec, k);
        EXPECT_TRUE(OpOk && rec == i + 1) << k;
      }
      CloseIndexFile(x);
      std::vector<std::pair<std::string, std::int32_t>> want;
      for (int i = c.removed; i < c.keys; ++i) want.emplace_back(key(3 * i), i + 1);
      for (std::int32_t mode : {OpenModeShared, OpenModeReadOnly, OpenModeReadOnlyDenyWrite}) {
        SCOPED_TRACE(mode);
        TIndexFile y;
        SetNextOpenMode(mode, 0);
        OpenIndexFile(y, Path("l.idx"), kKeyLength, 0);
        RestoreNextOpenMode();
        ASSERT_TRUE(OpOk);
        ExpectFinds(y, want);
        if (mode == OpenModeShared) {
          Insert(y, 5000, key(1));
          std::int32_t rec = 0;
          std::string k = key(1);
          RemoveKey(y, rec, k);
          EXPECT_TRUE(OpOk);
        }
        CloseIndexFile(y);
      }
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0][0]);
    }
  }
}

// A copy of a leaf appended as a leaked page (a split's new page written
// before a writer without update marks stopped), after which a writer that
// does not look for leaked pages removed keys the copy still holds: the
// page now holds keys the tree lacks. That is no reason to refuse a change:
// stores and removals in modes 0 and 2 go on without a message, every key is
// found, and the page is left as it is.
TEST_F(IndexFileTest, ALeakedPageHoldingKeysTheTreeLacksStopsNoChange) {
  constexpr int kKeyLength = 8;
  const auto pageLen = static_cast<std::size_t>(IndexPageLen(kKeyLength));
  auto key = [](int i) {
    char k[16];
    std::snprintf(k, sizeof k, "K%07d", i);
    return std::string(k);
  };
  std::string full;
  {
    TIndexFile x;
    CreateIndexFile(x, Path("b.idx"), kKeyLength, 0);
    for (int i = 1; i <= 200; ++i) Insert(x, i, key(i));
    CloseIndexFile(x);
    full = ReadBytes(Path("b.idx"));
  }
  // The leaf holding key 100.
  std::int32_t leaf = 0;
  const std::int32_t slots = GetLe32(full, 12);
  for (std::int32_t n = 1; n < slots && leaf == 0; ++n) {
    const std::string page = full.substr(static_cast<std::size_t>(n) * pageLen, pageLen);
    for (int i = 0; i < page[0] && GetLe32(page, 1) == 0; ++i)
      if (page.substr(5 + static_cast<std::size_t>(i) * (kKeyLength + 9) + 9, kKeyLength) == key(100)) leaf = n;
  }
  ASSERT_NE(leaf, 0);
  const std::string copy = full.substr(static_cast<std::size_t>(leaf) * pageLen, pageLen);
  // The removals as that writer makes them: the tree's pages and header
  // change, the page beside them does not.
  {
    TIndexFile x;
    OpenIndexFile(x, Path("b.idx"), kKeyLength, 0);
    for (int i = 95; i <= 100; ++i) {
      std::int32_t rec = 0;
      std::string k = key(i);
      RemoveKey(x, rec, k);
      ASSERT_TRUE(OpOk) << k;
    }
    CloseIndexFile(x);
  }
  std::string leaked = ReadBytes(Path("b.idx"));
  ASSERT_EQ(GetLe32(leaked, 12), slots);
  leaked.replace(12, 4, Le32(slots + 1)) += copy;
  std::vector<std::pair<std::string, std::int32_t>> left;
  for (int i = 1; i <= 200; ++i)
    if (i < 95 || i > 100) left.emplace_back(key(i), i);
  for (std::int32_t mode : {OpenModeShared, OpenModeReadOnly, OpenModeExclusive}) {
    SCOPED_TRACE(mode);
    WriteBytes(Path("l.idx"), leaked);
    messages.clear();
    TIndexFile x;
    SetNextOpenMode(mode, 0);
    OpenIndexFile(x, Path("l.idx"), kKeyLength, 0);
    RestoreNextOpenMode();
    ASSERT_TRUE(OpOk);
    std::vector<std::pair<std::string, std::int32_t>> want = left;
    if (mode != OpenModeReadOnly) {
      std::int32_t rec = 300;
      std::string k = key(300);
      InsertKey(x, rec, k);
      EXPECT_TRUE(OpOk);
      want.emplace_back(key(300), 300);
      rec = 0;
      k = key(1);
      RemoveKey(x, rec, k);
      EXPECT_TRUE(OpOk && rec == 1);
      want.erase(want.begin());
    }
    ExpectFinds(x, want);
    CloseIndexFile(x);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0][0]);
    const std::string after = ReadBytes(Path("l.idx"));
    EXPECT_EQ(after.substr(static_cast<std::size_t>(slots) * pageLen), copy);
    TIndexFile y;
    OpenIndexFile(y, Path("l.idx"), kKeyLength, 0);
    ExpectFinds(y, want);
    CloseIndexFile(y);
  }
}

// What the leak must not hide: a root swapped with a leaf, or a root 0 in the
// header, leaves keys out of the tree's reach in small trees as in large
// ones; and a header whose free count no file can have (fewer pages in use
// than none) is damage as well. Every mode that reads reports them.
TEST_F(IndexFileTest, KeysOutOfReachAndImpossibleCountsAreDamageAtEveryTreeSize) {
  constexpr int kKeyLength = kKeyLength5;
  const std::size_t pageLen = PageLen5();
  const auto key = Key5;
  auto build = [&](int keys) { return IndexBytes5("b.idx", keys, 1); };
  // Swaps the root's contents with those of the first leaf.
  auto swapRoot = [&](std::string bytes) {
    const std::int32_t root = GetLe32(bytes, 8);
    const std::int32_t leaf = FirstLeaf5(bytes);
    const std::string r = bytes.substr(static_cast<std::size_t>(root) * pageLen, pageLen);
    const std::string l = bytes.substr(static_cast<std::size_t>(leaf) * pageLen, pageLen);
    bytes.replace(static_cast<std::size_t>(root) * pageLen, pageLen, l);
    return bytes.replace(static_cast<std::size_t>(leaf) * pageLen, pageLen, r);
  };
  const std::string leafRoot = build(10), small = build(40);
  ASSERT_EQ(GetLe32(small, 12), 4);  // two leaves under a root
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"the root swapped with a leaf", swapRoot(small)},
      {"root 0 beside a leaf", std::string(leafRoot).replace(8, 4, Le32(0))},
      {"root 0 beside a tree", std::string(small).replace(8, 4, Le32(0))},
      {"a free count of INT_MIN beside a leaf root", std::string(leafRoot).replace(4, 4, Le32(INT32_MIN))},
      {"a free count of INT_MIN in a tree", std::string(small).replace(4, 4, Le32(INT32_MIN))},
      {"more free pages than pages", std::string(small).replace(4, 4, Le32(4))},
      {"no free list head with a count of 2, the root swapped with a leaf",
       swapRoot(small).replace(0, 8, Le32(-1) + Le32(2))},
  };
  for (const Case& c : cases) {
    for (std::int32_t mode : {OpenModeShared, OpenModeReadOnly, OpenModeReadOnlyDenyWrite}) {
      SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
      WriteBytes(Path("d.idx"), c.bytes);
      messages.clear();
      TIndexFile x;
      SetNextOpenMode(mode, 0);
      OpenIndexFile(x, Path("d.idx"), kKeyLength, 0);
      RestoreNextOpenMode();
      ASSERT_TRUE(OpOk);
      std::int32_t rec = 0;
      std::string k = key(5);
      FindExactKey(x, rec, k);
      EXPECT_FALSE(OpOk);
      EXPECT_EQ(x.LastFault, TIndexFault::kDamaged);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_THAT(messages[0], ElementsAre(Text("Az indexállomány sérült!"_852), "d.idx",
                                           Text("Építse újra az indexet!"_852)));
      CloseIndexFile(x);
    }
  }
}

// A randomized run against std::multimap on a real file, with the invariants
// checked over the file's bytes.
// An index found through the search path is emptied where it was found, not
// created anew in the current folder.
TEST_F(IndexFileTest, EmptyIndexFileEmptiesTheFileThatWasFound) {
  EngineUi.LocateFile = [this](const std::string& name) { return name == "far.idx" ? Path("far.idx") : name; };
  TIndexFile x;
  CreateIndexFile(x, Path("far.idx"), 4, 0);
  CloseIndexFile(x);
  OpenIndexFile(x, "far.idx", 4, 0);
  ASSERT_TRUE(OpOk);
  for (int i = 1; i <= 40; ++i) Insert(x, i, std::to_string(1000 + i));
  EmptyIndexFile(x);
  ASSERT_TRUE(OpOk);
  const bool strayCreated = std::filesystem::exists("far.idx");
  if (strayCreated) std::filesystem::remove("far.idx");
  EXPECT_FALSE(strayCreated);
  EXPECT_TRUE(All(x).empty());
  CloseIndexFile(x);
  EXPECT_EQ(ReadBytes(Path("far.idx")).size(), static_cast<std::size_t>(IndexPageLen(4)));
}

TEST_F(IndexFileTest, RandomRunOnDiskAgreesWithMultimap) {
  // One writer, and two taking turns (each taking pages from the free list
  // and putting pages on it between the other's changes).
  struct Run {
    int writers;
    bool dups;
  };
  for (const Run run : {Run{1, false}, Run{1, true}, Run{2, false}, Run{2, true}}) {
    const int writers = run.writers;
    const bool dups = run.dups;
    SCOPED_TRACE(std::to_string(writers) + " writers, duplicates " + std::to_string(dups));
    const int keyLength = dups ? 11 : 30;
    TIndexFile x, other;
    const std::string name = Path(std::string(dups ? "rd" : "ru") + std::to_string(writers) + ".idx");
    CreateIndexFile(x, name, static_cast<std::int16_t>(keyLength), dups ? 1 : 0);
    ASSERT_TRUE(OpOk);
    if (writers == 2) OpenIndexFile(other, name, static_cast<std::int16_t>(keyLength), dups ? 1 : 0);
    std::mt19937 turns(11);
    TIndexFile* w = &x;
    std::multimap<std::string, std::int32_t> m;
    std::mt19937 rng(7);
    auto check = [&] {
      const std::string bytes = ReadBytes(name);
      const std::size_t len = static_cast<std::size_t>(IndexPageLen(keyLength));
      ASSERT_EQ(bytes.size() % len, 0u);
      const auto* base = reinterpret_cast<const std::uint8_t*>(bytes.data());
      btree_test::CheckTree([&](std::int32_t n) { return base + static_cast<std::size_t>(n) * len; },
                            static_cast<std::int32_t>(bytes.size() / len), GetLe32(bytes, 8), GetLe32(bytes, 0),
                            keyLength, dups, m.begin(), m.end());
    };
    for (int op = 0; op < 4000 && !HasFatalFailure(); ++op) {
      if (writers == 2 && turns() % 3 == 0) w = w == &x ? &other : &x;
      std::string key = std::to_string(rng() % (dups ? 40 : 3000));
      std::int32_t rec = static_cast<std::int32_t>(1 + rng() % 50);
      auto [lo, hi] = m.equal_range(key);
      auto at = lo;
      while (at != hi && at->second < rec) ++at;
      if (rng() % 100 < (m.size() < 1300 ? 70u : 30u)) {
        const bool present = dups ? (at != hi && at->second == rec) : lo != hi;
        InsertKey(*w, rec, key);
        ASSERT_EQ(OpOk, !present);
        if (!present) m.emplace_hint(at, key, rec);
      } else {
        auto victim = dups ? (at != hi && at->second == rec ? at : m.end()) : lo;
        if (victim == hi && !dups) victim = m.end();
        RemoveKey(*w, rec, key);
        ASSERT_EQ(OpOk, victim != m.end());
        if (victim != m.end()) {
          EXPECT_EQ(rec, victim->second);
          m.erase(victim);
        }
      }
      if (op % 100 == 0) check();
    }
    check();
    if (writers == 2) CloseIndexFile(other);
    CloseIndexFile(x);
    // Reopened, stepping backwards gives the same entries in reverse.
    OpenIndexFile(x, name, static_cast<std::int16_t>(keyLength), dups ? 1 : 0);
    std::vector<std::pair<std::string, std::int32_t>> back;
    RewindIndex(x);
    std::int32_t rec = 0;
    std::string key;
    for (MoveToPrevKey(x, rec, key); OpOk; MoveToPrevKey(x, rec, key)) back.emplace_back(key, rec);
    std::vector<std::pair<std::string, std::int32_t>> want(m.rbegin(), m.rend());
    EXPECT_EQ(back, want);
    CloseIndexFile(x);
  }
}

// Two handles on one file taking turns at random stores and removals: runs
// of up to 200 neighbouring keys stored or removed by one handle (splitting
// and merging pages, so each takes pages from the free list and puts pages
// on it between the other's changes), then, every other run, the other
// handle. Every store and removal agrees with a map, and nothing is reported:
// whatever the other took from the list and put back since a handle last
// looked, a sound list is never damage. (The seeds include runs where such a
// list was reported damaged: with the handles' own takes and put-backs left
// out of what they knew of the list, and, in one, at a chance meeting with
// what the handle knew.)
TEST_F(IndexFileTest, TwoWritersTakingTurnsNeverMeetDamageInASoundList) {
  constexpr int kKeyLength = 30;
  constexpr unsigned kKeys = 200;
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 14u, 34u, 61u}) {
    SCOPED_TRACE(seed);
    messages.clear();
    const std::string name = Path("t" + std::to_string(seed) + ".idx");
    TIndexFile a, b;
    CreateIndexFile(a, name, kKeyLength, 0);
    OpenIndexFile(b, name, kKeyLength, 0);
    ASSERT_TRUE(OpOk);
    std::mt19937 rng(seed);
    std::map<std::string, std::int32_t> m;
    TIndexFile* w = &a;
    for (int op = 0; op < 4000;) {
      if (rng() % 2 == 0) w = w == &a ? &b : &a;
      const unsigned start = rng() % kKeys, length = 1 + rng() % kKeys;
      const bool store = rng() % 100 < (m.size() < kKeys / 2 ? 70u : 30u);
      for (unsigned j = 0; j < length && op < 4000; ++j, ++op) {
        char k[40];
        std::snprintf(k, sizeof k, "K%029u", (start + j) % kKeys);
        std::string key = k;
        std::int32_t rec = static_cast<std::int32_t>(1 + rng() % 100000);
        const auto at = m.find(key);
        if (store) {
          InsertKey(*w, rec, key);
          ASSERT_EQ(OpOk, at == m.end()) << op << " " << key;
          if (OpOk) m.emplace(key, rec);
        } else {
          RemoveKey(*w, rec, key);
          ASSERT_EQ(OpOk, at != m.end()) << op << " " << key;
          if (OpOk) {
            EXPECT_EQ(rec, at->second);
            m.erase(at);
          }
        }
        ASSERT_TRUE(messages.empty()) << op << " " << key << ": " << messages[0][0];
      }
    }
    const std::vector<std::pair<std::string, std::int32_t>> want(m.begin(), m.end());
    EXPECT_EQ(All(a), want);
    EXPECT_EQ(All(b), want);
    CloseIndexFile(b);
    CloseIndexFile(a);
  }
}

}  // namespace
