// Disk-paged sort: items of a fixed size are handed in, sorted in place by an
// iterative quicksort over a virtual array of pages, and handed out in order.
//
// The virtual array keeps three pages in memory and the rest in a work file of
// 128-byte units; a page is written back only when it was changed. The pages
// share SortMemoryBudget: with the standard 64 KiB they are about 20 KiB each;
// a caller that sorts much more (the index rebuild) raises the budget for its
// sort, and then items that fit the three pages are sorted without any work
// file. The work file is made only when the
// items outgrow the memory pages; it is created in SortWorkFolder with a unique
// name beginning "SOWRK" + the workstation tag and is unlinked at once, so it
// never outlives the sort, whatever happens to the program.
//
// One sort runs at a time; the state below lives from RunSort's start to its
// return, and SortRelease / SortReturn are called only from inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Result codes of RunSort.
inline constexpr std::int16_t SortOk = 0;
inline constexpr std::int16_t SortNoMemory = 3;        // a page cannot hold one item
inline constexpr std::int16_t SortBadItemSize = 8;     // item size 1 or less
inline constexpr std::int16_t SortTooManyItems = 9;    // 2147483647 items handed in
inline constexpr std::int16_t SortWriteError = 10;     // a page was not written whole
inline constexpr std::int16_t SortReadError = 11;      // a page was not read whole
inline constexpr std::int16_t SortCreateError = 12;    // the work file cannot be created

// The folder of the work file; empty means the current folder.
inline std::string SortWorkFolder;
// Memory for the sort's pages, in bytes: 65536 (the standard plan) or more.
inline constexpr std::size_t SortStandardBudget = 65536;
inline std::size_t SortMemoryBudget = SortStandardBudget;
// Sets SortMemoryBudget for its lifetime and puts the old value back.
class TSortBudgetScope {
 public:
  explicit TSortBudgetScope(std::size_t budget) : saved_(SortMemoryBudget) { SortMemoryBudget = budget; }
  ~TSortBudgetScope() { SortMemoryBudget = saved_; }
  TSortBudgetScope(const TSortBudgetScope&) = delete;
  TSortBudgetScope& operator=(const TSortBudgetScope&) = delete;

 private:
  std::size_t saved_;
};
// Whether the last sort needed its work file.
inline bool SortWorkFileUsed = false;

using SortInputProc = std::function<void()>;
using SortLessFunc = std::function<bool(const void* x, const void* y)>;
using SortOutputProc = std::function<void()>;

// Sorts items of itemSize bytes: input hands every item in with SortRelease,
// less(x, y) is true when x sorts before y, output takes the items out with
// SortReturn until SortEndOfItems. Returns a result code; on an error during
// input the quicksort and output are skipped. Equal items keep no order.
std::int16_t RunSort(std::int16_t itemSize, const SortInputProc& input, const SortLessFunc& less,
                     const SortOutputProc& output);

// Stores the next item (itemSize bytes copied). Does nothing after an error.
void SortRelease(const void* item);
// Copies out the next item in order. Does nothing after an error or past the end.
void SortReturn(void* item);
// True when every item has been handed out, or when the sort failed.
bool SortEndOfItems();
