// Test helpers for B-tree files: a page file kept in memory and a checker of
// every tree invariant over the raw page records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recfile/btree.h"

namespace btree_test {

inline std::int32_t I32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);  // little-endian host
  return v;
}

// A tree whose page records live in memory, with a free list as the file has.
struct MemoryTree final : TIndexTree {
  std::vector<std::vector<std::uint8_t>> Pages{1};  // record 0 unused
  std::int32_t FreeHead = -1;
  std::int32_t FreeCount = 0;
  int Reads = 0;

  MemoryTree(int keyLength, bool duplicates) {
    KeyLength = static_cast<std::int16_t>(keyLength);
    DuplicatesAllowed = duplicates;
  }
  ~MemoryTree() { DiscardIndexPages(*this); }

  void ReadPageRecord(std::int32_t n, std::uint8_t* bytes) override {
    ++Reads;
    std::memcpy(bytes, Pages.at(static_cast<std::size_t>(n)).data(), static_cast<std::size_t>(PageLen()));
  }
  void WritePageRecord(std::int32_t n, const std::uint8_t* bytes) override {
    std::memcpy(Pages.at(static_cast<std::size_t>(n)).data(), bytes, static_cast<std::size_t>(PageLen()));
  }
  void ReleasePageLock(std::int32_t) override {}
  std::int32_t AllocatePageRecord() override {
    if (FreeHead == -1) {
      Pages.emplace_back(static_cast<std::size_t>(PageLen()), 0);
      return static_cast<std::int32_t>(Pages.size() - 1);
    }
    const std::int32_t n = FreeHead;
    FreeHead = I32(Pages[static_cast<std::size_t>(n)].data());
    --FreeCount;
    return n;
  }
  void FreePageRecord(std::int32_t n) override {
    auto& p = Pages.at(static_cast<std::size_t>(n));
    std::memcpy(p.data(), &FreeHead, 4);
    p[4] = 0;
    FreeHead = n;
    ++FreeCount;
  }
  bool PageNumberInRange(std::int32_t n) override {
    return n >= 1 && static_cast<std::size_t>(n) < Pages.size();
  }
  std::int32_t StoredRoot() override { return RootPage; }
};

// Checks every invariant of the tree stored in `page` (raw records by number,
// `slots` of them, record 0 the header) whose root is `root`, and that its
// entries in order are [first, last) (pairs of key and record number). Pages
// not in the tree must be exactly the free list starting at `freeHead`.
template <class It>
void CheckTree(const std::function<const std::uint8_t*(std::int32_t)>& page, std::int32_t slots,
               std::int32_t root, std::int32_t freeHead, int keyLength, bool duplicates, It first,
               It last) {
  using namespace IndexPageLayout;
  std::vector<char> seen(static_cast<std::size_t>(slots), 0);
  std::size_t at = 0;  // entries seen
  It expected = first;
  int leafDepth = -1;
  std::string_view prevKey;
  std::int32_t prevRec = 0;
  bool havePrev = false;
  // Walks a subtree in order; lo/hi bounds are implied by the global order test.
  std::function<void(std::int32_t, int, bool)> walk = [&](std::int32_t p, int depth, bool isRoot) {
    ASSERT_GE(p, 1);
    ASSERT_LT(p, slots);
    ASSERT_FALSE(seen[static_cast<std::size_t>(p)]) << "page " << p << " linked twice";
    seen[static_cast<std::size_t>(p)] = 1;
    ASSERT_LE(depth, MaxTreeDepth);
    const std::uint8_t* b = page(p);
    const int count = b[kItemCountOfs];
    const std::int32_t left = I32(b + kLeftPageOfs);
    ASSERT_LE(count, PageItems);
    if (isRoot) ASSERT_GE(count, 1); else ASSERT_GE(count, PageHalf) << "page " << p;
    const bool leaf = left == 0;
    if (leaf) {
      if (leafDepth == -1) leafDepth = depth;
      ASSERT_EQ(leafDepth, depth) << "leaves at different depths";
    } else {
      walk(left, depth + 1, false);
    }
    for (int i = 1; i <= count; ++i) {
      const std::uint8_t* it = b + IndexItemOfs(keyLength, i);
      const std::int32_t rec = I32(it + kRecNoOfs);
      const std::int32_t child = I32(it + kChildPageOfs);
      const int len = it[kKeyLenOfs];
      ASSERT_LE(len, keyLength);
      ASSERT_EQ(child == 0, leaf);
      std::string_view key(reinterpret_cast<const char*>(it + kKeyOfs), static_cast<std::size_t>(len));
      if (havePrev) {
        ASSERT_LT(CompareKeys(prevKey, key, prevRec, rec, duplicates), 0) << "order";
      }
      ASSERT_TRUE(expected != last) << "more entries than expected";
      if (std::string_view(expected->first) != key || expected->second != rec)
        FAIL() << "entry " << at << " differs";
      ++expected;
      ++at;
      prevKey = key;
      prevRec = rec;
      havePrev = true;
      if (!leaf) walk(child, depth + 1, false);
    }
  };
  if (root != 0) walk(root, 1, true);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(expected == last) << "fewer entries than expected (" << at << ")";
  // Every other page is in the free list.
  int freeCount = 0;
  for (std::int32_t f = freeHead; f != -1; f = I32(page(f))) {
    ASSERT_GE(f, 1);
    ASSERT_LT(f, slots);
    ASSERT_FALSE(seen[static_cast<std::size_t>(f)]) << "free page " << f << " in use or listed twice";
    seen[static_cast<std::size_t>(f)] = 1;
    ASSERT_EQ(page(f)[4], 0);
    ++freeCount;
  }
  for (std::int32_t p = 1; p < slots; ++p) ASSERT_TRUE(seen[static_cast<std::size_t>(p)]) << "page " << p << " lost";
}

template <class Container>
void CheckMemoryTree(MemoryTree& t, const Container& expected) {
  CheckTree([&](std::int32_t n) { return t.Pages[static_cast<std::size_t>(n)].data(); },
            static_cast<std::int32_t>(t.Pages.size()), t.RootPage, t.FreeHead, t.KeyLength,
            t.DuplicatesAllowed, expected.begin(), expected.end());
}

}  // namespace btree_test
