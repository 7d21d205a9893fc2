#include "recfile/pagecache.h"

#include <cstring>

void TIndexPageCache::Clear() {
  pages_.clear();
  bytes_ = 0;
  valid_ = false;
}

void TIndexPageCache::Sync(std::uint32_t counter) {
  if (valid_ && stamp_ == counter) return;
  pages_.clear();
  bytes_ = 0;
  stamp_ = counter;
  valid_ = true;
}

void TIndexPageCache::Follow(std::uint32_t from, std::uint32_t to) {
  if (!(valid_ && stamp_ == from)) {
    pages_.clear();
    bytes_ = 0;
  }
  stamp_ = to;
  valid_ = true;
}

const std::uint8_t* TIndexPageCache::Find(std::int32_t pageNo) const {
  auto it = pages_.find(pageNo);
  return it == pages_.end() ? nullptr : it->second.data();
}

void TIndexPageCache::Put(std::int32_t pageNo, const std::uint8_t* bytes, std::size_t len) {
  if (!valid_) return;
  auto it = pages_.find(pageNo);
  if (it != pages_.end()) {
    it->second.assign(bytes, bytes + len);
    return;
  }
  if (bytes_ + len > kIndexPageCacheBudget) {
    pages_.clear();
    bytes_ = 0;
  }
  pages_.emplace(pageNo, std::vector<std::uint8_t>(bytes, bytes + len));
  bytes_ += len;
}

void TIndexPageCache::Erase(std::int32_t pageNo) {
  auto it = pages_.find(pageNo);
  if (it == pages_.end()) return;
  bytes_ -= it->second.size();
  pages_.erase(it);
}
