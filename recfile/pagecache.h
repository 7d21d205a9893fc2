// The pages of one index file kept between operations.
//
// Every search, step and change of an index starts by reading the index's
// header, which carries the change counter (FileHeaderLayout::
// kChangeCounterOfs): every change of the index's pages, by any process,
// advances it under the header lock before its first page write. Pages read
// while the counter stood at c are therefore the file's pages for as long as
// the header still shows c, and an operation that finds the counter where the
// cache was filled may take its pages from memory instead of the file.
//
// The handle's own changes write through: a page written or freed by this
// handle is replaced or dropped here, and the counter its change advanced
// becomes the cache's own (Follow), so the rest of the cache stays usable.
// Any other counter empties the cache (Sync). In the exclusive and station
// modes nobody else writes, so the cache only ever follows this handle.
//
// Memory: at most kIndexPageCacheBudget bytes of pages a handle; when a page
// would pass it the cache is emptied and refilled from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

inline constexpr std::size_t kIndexPageCacheBudget = std::size_t{16} << 20;

class TIndexPageCache {
 public:
  // Forgets every page; the next Sync starts afresh.
  void Clear();
  // The index's header shows `counter` now: pages kept under another counter
  // are dropped.
  void Sync(std::uint32_t counter);
  // This handle's own change moved the counter from `from` to `to` and
  // writes its pages through: pages kept at `from` stay.
  void Follow(std::uint32_t from, std::uint32_t to);
  // The kept bytes of page `pageNo`, or nullptr.
  const std::uint8_t* Find(std::int32_t pageNo) const;
  // Keeps (or replaces) the bytes of page `pageNo`: len bytes.
  void Put(std::int32_t pageNo, const std::uint8_t* bytes, std::size_t len);
  // Drops page `pageNo` (freed, or about to be reused).
  void Erase(std::int32_t pageNo);

  std::size_t PageCount() const { return pages_.size(); }

 private:
  bool valid_ = false;
  std::uint32_t stamp_ = 0;
  std::size_t bytes_ = 0;
  std::unordered_map<std::int32_t, std::vector<std::uint8_t>> pages_;
};
