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
// Pages of a file nobody else writes (exclusive and station modes) may be
// kept dirty: written to the file only when the handle is flushed or closed,
// or when they fill half the budget. Such a file carries the update mark on
// disk from its first change until its close, so an index whose program
// stopped before its pages were written is reported damaged, never used.
//
// Memory: at most kIndexPageCacheBudget bytes of clean pages a handle; when a
// page would pass it the clean pages are dropped and refilled from there.
// Dirty pages are never dropped, only written back.
#pragma once

#include <algorithm>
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
  // Keeps (or replaces) the bytes of page `pageNo`: len bytes, dirty when
  // they are still to be written to the file.
  void Put(std::int32_t pageNo, const std::uint8_t* bytes, std::size_t len, bool dirty = false);
  // Drops page `pageNo` (freed, or about to be reused); a dirty page is
  // dropped unwritten.
  void Erase(std::int32_t pageNo);
  // Whether page `pageNo` is kept dirty.
  bool IsDirty(std::int32_t pageNo) const;
  // Bytes of dirty pages.
  std::size_t DirtyBytes() const { return dirtyBytes_; }
  // Calls write(pageNo, bytes) for every dirty page in ascending page order
  // and keeps them as clean pages.
  template <class F>
  void WriteBack(F&& write) {
    std::vector<std::int32_t> order;
    order.reserve(pages_.size());
    for (const auto& [no, page] : pages_)
      if (page.Dirty) order.push_back(no);
    std::sort(order.begin(), order.end());
    for (std::int32_t no : order) {
      TPage& page = pages_.at(no);
      write(no, page.Bytes.data());
      page.Dirty = false;
      dirtyBytes_ -= page.Bytes.size();
    }
  }

  std::size_t PageCount() const { return pages_.size(); }

 private:
  struct TPage {
    std::vector<std::uint8_t> Bytes;
    bool Dirty = false;
  };
  // Drops every clean page.
  void DropClean();

  bool valid_ = false;
  std::uint32_t stamp_ = 0;
  std::size_t bytes_ = 0;       // all pages
  std::size_t dirtyBytes_ = 0;  // dirty pages
  std::unordered_map<std::int32_t, TPage> pages_;
};
