#include "recfile/pagecache.h"

// Dirty pages belong to a file nobody else writes, whose counter only this
// handle moves: Sync and Follow never meet them under another counter, and
// Clear is called only once they are written (or the handle is dropped).

void TIndexPageCache::Clear() {
  pages_.clear();
  bytes_ = 0;
  dirtyBytes_ = 0;
  valid_ = false;
}

void TIndexPageCache::DropClean() {
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (it->second.Dirty) {
      ++it;
      continue;
    }
    bytes_ -= it->second.Bytes.size();
    it = pages_.erase(it);
  }
}

void TIndexPageCache::Sync(std::uint32_t counter) {
  if (valid_ && stamp_ == counter) return;
  DropClean();
  stamp_ = counter;
  valid_ = true;
}

void TIndexPageCache::Follow(std::uint32_t from, std::uint32_t to) {
  if (!(valid_ && stamp_ == from)) DropClean();
  stamp_ = to;
  valid_ = true;
}

const std::uint8_t* TIndexPageCache::Find(std::int32_t pageNo) const {
  auto it = pages_.find(pageNo);
  return it == pages_.end() ? nullptr : it->second.Bytes.data();
}

bool TIndexPageCache::IsDirty(std::int32_t pageNo) const {
  auto it = pages_.find(pageNo);
  return it != pages_.end() && it->second.Dirty;
}

void TIndexPageCache::Put(std::int32_t pageNo, const std::uint8_t* bytes, std::size_t len, bool dirty) {
  if (!valid_) return;
  auto it = pages_.find(pageNo);
  if (it != pages_.end()) {
    TPage& page = it->second;
    if (page.Dirty) dirtyBytes_ -= page.Bytes.size();
    bytes_ -= page.Bytes.size();
    page.Bytes.assign(bytes, bytes + len);
    page.Dirty = page.Dirty || dirty;
    bytes_ += len;
    if (page.Dirty) dirtyBytes_ += len;
    return;
  }
  if (bytes_ + len > kIndexPageCacheBudget) DropClean();
  pages_.emplace(pageNo, TPage{std::vector<std::uint8_t>(bytes, bytes + len), dirty});
  bytes_ += len;
  if (dirty) dirtyBytes_ += len;
}

void TIndexPageCache::Erase(std::int32_t pageNo) {
  auto it = pages_.find(pageNo);
  if (it == pages_.end()) return;
  bytes_ -= it->second.Bytes.size();
  if (it->second.Dirty) dirtyBytes_ -= it->second.Bytes.size();
  pages_.erase(it);
}
