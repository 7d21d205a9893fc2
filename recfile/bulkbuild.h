// Building a whole index at once, bottom-up, from entries already in index
// order: what the rebuild does with the sorted keys of a data file.
//
// The result is an ordinary index (btree_page.h): every page holds between
// PageHalf and PageItems items except a root, leaves carry child page 0, and
// each inner item's child page holds the keys between it and the next item.
// Entries are spread evenly over as few pages as a level needs, so pages are
// nearly full (insertion one key at a time leaves them about half full).
// Leaves are written first, then each level above them, so a page is on disk
// before any page that points to it; the top page becomes the root.
//
// The index must be empty and open for writing (the rebuild holds it
// exclusively under a name of its own). Entries come in the index's order:
// by key, and with duplicates by record number as well; the caller drops the
// ones a unique index refuses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recfile/indexfile.h"

class TIndexBulkBuilder {
 public:
  explicit TIndexBulkBuilder(TIndexFile& index);

  // The next entry; the key is cut to the index's key length.
  void Add(std::int32_t recNo, std::string_view key);
  // Entries added so far.
  std::size_t Count() const { return recNos_.size(); }
  // Writes every page and makes the top one the root (0 for no entries).
  // False, with nothing made the root, when the tree would need more than
  // MaxTreeDepth levels.
  bool Finish();

 private:
  struct TLevelItem {
    std::int32_t RecNo;
    std::int32_t Child;
    std::uint32_t Entry;  // index of the entry whose key it carries
  };
  std::int32_t WritePage(std::int32_t leftPage, const TLevelItem* items, int count);

  TIndexFile& index_;
  std::size_t keyLength_;
  std::string keys_;                  // keyLength_ bytes an entry
  std::vector<std::uint8_t> keyLens_;
  std::vector<std::int32_t> recNos_;
  std::vector<std::uint8_t> raw_;
  TIndexPage page_;
};
