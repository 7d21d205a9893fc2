#include "recfile/bulkbuild.h"

#include <algorithm>
#include <cstring>

TIndexBulkBuilder::TIndexBulkBuilder(TIndexFile& index)
    : index_(index), keyLength_(static_cast<std::size_t>(index.KeyLength)) {
  raw_.assign(static_cast<std::size_t>(index.PageLen()), 0);
}

void TIndexBulkBuilder::Add(std::int32_t recNo, std::string_view key) {
  if (key.size() > keyLength_) key = key.substr(0, keyLength_);
  const std::size_t at = keys_.size();
  keys_.resize(at + keyLength_, '\0');
  std::memcpy(keys_.data() + at, key.data(), key.size());
  keyLens_.push_back(static_cast<std::uint8_t>(key.size()));
  recNos_.push_back(recNo);
}

std::int32_t TIndexBulkBuilder::WritePage(std::int32_t leftPage, const TLevelItem* items, int count) {
  page_.ItemCount = static_cast<std::uint8_t>(count);
  page_.LeftPage = leftPage;
  for (int i = 0; i < count; ++i) {
    TIndexItem& it = page_.Items[i + 1];
    it.RecNo = items[i].RecNo;
    it.ChildPage = items[i].Child;
    it.SetKey(std::string_view(keys_.data() + static_cast<std::size_t>(items[i].Entry) * keyLength_,
                               keyLens_[items[i].Entry]));
  }
  std::fill(raw_.begin(), raw_.end(), std::uint8_t{0});
  PackIndexPage(page_, index_.KeyLength, raw_.data());
  const std::int32_t pageNo = index_.AllocatePageRecord();
  index_.WritePageRecord(pageNo, raw_.data());
  return pageNo;
}

bool TIndexBulkBuilder::Finish() {
  std::vector<TLevelItem> level(recNos_.size());
  for (std::size_t i = 0; i < level.size(); ++i)
    level[i] = {recNos_[i], 0, static_cast<std::uint32_t>(i)};
  std::int32_t leftmost = 0;  // the page left of the level's first item
  std::int32_t root = 0;
  for (int depth = 1; !level.empty(); ++depth) {
    if (depth > MaxTreeDepth) return false;
    const std::size_t m = level.size();
    if (m <= static_cast<std::size_t>(PageItems)) {
      root = WritePage(leftmost, level.data(), static_cast<int>(m));
      break;
    }
    // k pages and k - 1 items between them that move up a level; the items
    // left are spread evenly, which keeps every page between half and full.
    const std::size_t k = (m + 1 + PageItems) / (PageItems + 1);
    const std::size_t onPages = m - (k - 1);
    const std::size_t base = onPages / k, extra = onPages % k;
    std::vector<TLevelItem> up;
    up.reserve(k - 1);
    std::int32_t left = leftmost;
    std::size_t pos = 0;
    for (std::size_t j = 0; j < k; ++j) {
      const std::size_t size = base + (j < extra ? 1 : 0);
      const std::int32_t pageNo = WritePage(left, level.data() + pos, static_cast<int>(size));
      pos += size;
      if (j == 0)
        leftmost = pageNo;
      else
        up.back().Child = pageNo;
      if (j + 1 < k) {
        // The item between this page and the next: the next page begins with
        // the subtree right of it, and it moves up pointing at the next page.
        const TLevelItem sep = level[pos++];
        left = sep.Child;
        up.push_back({sep.RecNo, 0, sep.Entry});
      }
    }
    level.swap(up);
  }
  index_.RootPage = root;
  index_.DataFile.IndexRoot = root;
  return true;
}
