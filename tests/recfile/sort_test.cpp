// The disk-paged sort: its memory limit, the work file, and sorted output.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/station.h"
#include "recfile/sort.h"

namespace {

// Gives each test its own empty directory as SortWorkFolder and checks afterwards that the sort
// left nothing in it. The helpers build keyed items, run them through RunSort's callbacks and
// compare what comes out with what went in.
class SortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStationFromName("SORTBOX");
    char tmpl[] = "/tmp/mrv_sort_XXXXXX";
    // mkdtemp fills in the X characters in place, so the template has to be a writable array and
    // not a string literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SortWorkFolder = dir_;
  }
  void TearDown() override {
    SortWorkFolder.clear();
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "the work file outlived the sort";
    std::filesystem::remove_all(dir_);
  }

  // Sorts `items` (each itemSize bytes, the first 4 bytes an int key) and
  // returns the result code; `out` receives the items handed out.
  std::int16_t Sort(int itemSize, const std::vector<std::vector<std::uint8_t>>& items,
                    std::vector<std::vector<std::uint8_t>>& out) {
    out.clear();
    // RunSort takes the input, the comparison and the output as callbacks. The comparison reads 4
    // bytes of each item, so itemSize must be at least 4 here.
    return RunSort(
        static_cast<std::int16_t>(itemSize),
        [&] { for (const auto& it : items) SortRelease(it.data()); },
        [](const void* x, const void* y) { return std::memcmp(x, y, 4) < 0; },
        [&] {
          while (!SortEndOfItems()) {
            // SortReturn writes into the buffer it is given, so a full item's room is made first.
            // SortEndOfItems is asked before each return, which keeps an empty sort from adding an
            // item.
            out.emplace_back(static_cast<std::size_t>(itemSize), 0);
            SortReturn(out.back().data());
          }
        });
  }

  static std::vector<std::vector<std::uint8_t>> Items(int n, int itemSize, int distinct, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<std::uint8_t>> v;
    for (int i = 0; i < n; ++i) {
      std::vector<std::uint8_t> it(static_cast<std::size_t>(itemSize));
      // A small `distinct` forces duplicate keys, and 1 makes them all equal. Key 258 is stored as
      // the bytes 0, 0, 1, 2.
      const std::uint32_t k = static_cast<std::uint32_t>(rng() % static_cast<unsigned>(distinct));
      // Big-endian so that memcmp orders by value.
      for (int b = 0; b < 4 && b < itemSize; ++b) it[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(k >> (24 - 8 * b));
      // The rest of the item depends on its input position, so items with equal keys can still be
      // told apart when one is lost or doubled. The pattern repeats after 256 items.
      for (std::size_t b = 4; b < it.size(); ++b) it[b] = static_cast<std::uint8_t>(i + static_cast<int>(b));
      v.push_back(std::move(it));
    }
    return v;
  }

  // The output is a permutation of the input in key order.
  static void ExpectSorted(std::vector<std::vector<std::uint8_t>> in, const std::vector<std::vector<std::uint8_t>>& out) {
    ASSERT_EQ(in.size(), out.size());
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LE(std::memcmp(out[i - 1].data(), out[i].data(), 4), 0) << i;
    // Both sides are sorted by their full bytes before comparing, so the order among items with
    // equal keys is left open.
    auto sortedOut = out;
    std::sort(in.begin(), in.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(in, sortedOut);
  }

  std::string dir_;
};

TEST_F(SortTest, ItemSizeOneIsRefusedWithoutInput) {
  bool called = false;
  EXPECT_EQ(RunSort(1, [&] { called = true; }, [](const void*, const void*) { return false; }, [] {}), SortBadItemSize);
  EXPECT_FALSE(called);
}

TEST_F(SortTest, ItemTooLargeForAPage) {
  EXPECT_EQ(RunSort(30000, [] {}, [](const void*, const void*) { return false; }, [] {}), SortNoMemory);
}

TEST_F(SortTest, EmptyInputEndsAtOnce) {
  std::vector<std::vector<std::uint8_t>> out;
  bool endAtOnce = false;
  EXPECT_EQ(RunSort(8, [] {}, [](const void*, const void*) { return false; },
                    [&] { endAtOnce = SortEndOfItems(); }),
            SortOk);
  EXPECT_TRUE(endAtOnce);
}

TEST_F(SortTest, WorkFileStartsWithTheHundredTwentyFirstItemOf507Bytes) {
  std::vector<std::vector<std::uint8_t>> out;
  // 120 items are 60840 bytes and stay in memory; one more makes 61347 and brings in the work
  // file.
  auto in = Items(120, 507, 1000, 1);
  ASSERT_EQ(Sort(507, in, out), SortOk);
  EXPECT_FALSE(SortWorkFileUsed);
  ExpectSorted(in, out);
  in = Items(121, 507, 1000, 2);
  ASSERT_EQ(Sort(507, in, out), SortOk);
  EXPECT_TRUE(SortWorkFileUsed);
  ExpectSorted(in, out);
}

TEST_F(SortTest, LargeSortsThroughTheWorkFile) {
  struct Case {
    int n, itemSize, distinct;
  };
  // The cases cover nearly unique keys, 4-byte items that are nothing but key, items of 2000
  // bytes, and one key shared by all 9000 items.
  for (Case c : {Case{20000, 507, 1 << 30}, Case{30000, 4, 7}, Case{5000, 2000, 50}, Case{9000, 507, 1}}) {
    SCOPED_TRACE(c.itemSize);
    std::vector<std::vector<std::uint8_t>> out;
    auto in = Items(c.n, c.itemSize, c.distinct, static_cast<unsigned>(c.n));
    ASSERT_EQ(Sort(c.itemSize, in, out), SortOk);
    EXPECT_TRUE(SortWorkFileUsed);
    ExpectSorted(in, out);
  }
}

TEST_F(SortTest, WorkFileThatCannotBeCreated) {
  SortWorkFolder = dir_ + "/missing";
  std::vector<std::vector<std::uint8_t>> out;
  bool outputCalled = false;
  // 500 items are well past the 120 that fit in memory, so the sort has to create its work file
  // and fails in the absent folder.
  auto in = Items(500, 507, 100, 3);
  EXPECT_EQ(RunSort(507, [&] { for (const auto& it : in) SortRelease(it.data()); },
                    [](const void* x, const void* y) { return std::memcmp(x, y, 4) < 0; },
                    [&] { outputCalled = true; }),
            SortCreateError);
  EXPECT_FALSE(outputCalled);
  SortWorkFolder = dir_;
}

}  // namespace
