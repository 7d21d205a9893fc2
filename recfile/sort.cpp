#include "recfile/sort.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/station.h"

namespace {

struct SortFailed {};

struct TSortState {
  std::int16_t Result = 0;
  int ItemSize = 0;
  int PageUnits = 0;    // 128-byte units per page
  int PageBytes = 0;
  int ItemsPerPage = 0;
  int PageCount = 0;
  std::vector<std::vector<std::uint8_t>> Pages;
  std::vector<std::int64_t> Holds;  // logical page held by each memory page
  std::vector<char> Changed;
  std::vector<std::uint8_t> Pivot, Swap;
  std::int32_t Count = 0;     // items handed in
  int PosInPage = 0;          // position within the page being filled
  std::int32_t OutPos = 0;    // next item to hand out
  int WorkFd = -1;
  bool Running = false;
};

TSortState S;

void Fail(std::int16_t code) {
  if (S.Result == 0) S.Result = code;
  throw SortFailed{};
}

bool CreateWorkFile() {
  std::string folder = SortWorkFolder.empty() ? std::string(".") : SortWorkFolder;
  std::string tmpl = folder + "/SOWRK" + ComputerTag + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  unlink(name.data());  // the file lives on through its descriptor only
  S.WorkFd = fd;
  // From here pages go to and come from the file whole.
  for (auto& page : S.Pages) page.resize(static_cast<std::size_t>(S.PageBytes));
  SortWorkFileUsed = true;
  return true;
}

off_t PageOffset(std::int64_t logical) {
  return static_cast<off_t>(logical) * S.PageUnits * 128;
}

void WritePage(int slot) {
  const auto* p = S.Pages[static_cast<std::size_t>(slot)].data();
  ssize_t n = pwrite(S.WorkFd, p, static_cast<std::size_t>(S.PageBytes), PageOffset(S.Holds[static_cast<std::size_t>(slot)]));
  if (n != S.PageBytes) Fail(SortWriteError);
}

// Brings item i into memory, keeping the pages of items j and k; returns a
// pointer to it.
std::uint8_t* Bring(std::int32_t i, std::int32_t j, std::int32_t k) {
  if (i < 0 || i >= S.Count) Fail(SortReadError);  // only an inconsistent comparison gets here
  const std::int64_t page = i / S.ItemsPerPage;
  const std::size_t offset = static_cast<std::size_t>(i % S.ItemsPerPage) * static_cast<std::size_t>(S.ItemSize);
  for (int s = 0; s < S.PageCount; ++s)
    if (S.Holds[static_cast<std::size_t>(s)] == page) return S.Pages[static_cast<std::size_t>(s)].data() + offset;
  const std::int64_t keepJ = j / S.ItemsPerPage, keepK = k / S.ItemsPerPage;
  int s = 0;
  while (S.Holds[static_cast<std::size_t>(s)] == keepJ || S.Holds[static_cast<std::size_t>(s)] == keepK) ++s;
  if (S.Changed[static_cast<std::size_t>(s)]) WritePage(s);
  auto* p = S.Pages[static_cast<std::size_t>(s)].data();
  ssize_t n = pread(S.WorkFd, p, static_cast<std::size_t>(S.PageBytes), PageOffset(page));
  S.Holds[static_cast<std::size_t>(s)] = page;
  S.Changed[static_cast<std::size_t>(s)] = 0;
  if (n != S.PageBytes) {
    S.Holds[static_cast<std::size_t>(s)] = -1;
    Fail(SortReadError);
  }
  return p + offset;
}

void MarkChanged(std::int32_t i) {
  const std::int64_t page = i / S.ItemsPerPage;
  for (int s = 0; s < S.PageCount; ++s)
    if (S.Holds[static_cast<std::size_t>(s)] == page) S.Changed[static_cast<std::size_t>(s)] = 1;
}

void QuickSort(const SortLessFunc& less) {
  struct Range {
    std::int32_t l, r;
  } stack[32];
  int sp = 0;
  if (S.Count > 0) stack[sp++] = {0, S.Count - 1};
  const std::size_t size = static_cast<std::size_t>(S.ItemSize);
  while (sp > 0) {
    auto [l, r] = stack[--sp];
    while (l < r) {
      std::int32_t i = l, j = r;
      const std::int32_t m = l + (r - l) / 2;
      std::memcpy(S.Pivot.data(), Bring(m, l, r), size);
      const void* pivot = S.Pivot.data();
      do {
        std::uint8_t* pi = Bring(i, j, m);
        while (less(pi, pivot)) pi = Bring(++i, j, m);
        std::uint8_t* pj = Bring(j, i, m);
        while (less(pivot, pj)) pj = Bring(--j, i, m);
        if (i <= j) {
          if (i != j) {
            std::memcpy(S.Swap.data(), pi, size);
            std::memcpy(pi, pj, size);
            std::memcpy(pj, S.Swap.data(), size);
            MarkChanged(i);
            MarkChanged(j);
          }
          ++i;
          --j;
        }
      } while (i <= j);
      // The smaller part first: the stack never holds more than 31 ranges.
      if (j - l < r - i) {
        if (i < r) stack[sp++] = {i, r};
        r = j;
      } else {
        if (l < j) stack[sp++] = {l, j};
        l = i;
      }
    }
  }
}

}  // namespace

std::int16_t RunSort(std::int16_t itemSize, const SortInputProc& input, const SortLessFunc& less,
                     const SortOutputProc& output) {
  if (itemSize <= 1) return SortBadItemSize;
  S = TSortState{};
  SortWorkFileUsed = false;
  // Memory plan: the budget (64 KiB as standard), less two item buffers and a
  // reserve, in three pages of whole 128-byte units (multiples of 4 above 20).
  // A larger budget keeps three pages, only larger ones: the quicksort works
  // on at most three places of the array at once.
  const std::int64_t budget = static_cast<std::int64_t>(
      std::min<std::size_t>(std::max(SortMemoryBudget, SortStandardBudget), std::size_t{1} << 30));
  const std::int64_t w = budget - 2 * itemSize - 2000;
  S.PageCount = budget > static_cast<std::int64_t>(SortStandardBudget) ? 3 : static_cast<int>(w / 65534 + 1 < 3 ? 3 : w / 65534 + 1);
  S.PageUnits = static_cast<int>((w / 128) / S.PageCount);
  if (S.PageUnits > 20) S.PageUnits -= S.PageUnits % 4;
  S.PageBytes = S.PageUnits * 128;
  S.ItemSize = itemSize;
  S.ItemsPerPage = S.PageBytes > 0 ? S.PageBytes / itemSize : 0;
  if (S.ItemsPerPage < 1) return SortNoMemory;

  S.Pivot.assign(static_cast<std::size_t>(itemSize), 0);
  S.Swap.assign(static_cast<std::size_t>(itemSize), 0);
  // Pages grow as items come in (a large budget is not taken for a few items);
  // a page is whole before the work file is ever needed.
  for (int j = 0; j < S.PageCount; ++j) {
    S.Pages.emplace_back();
    S.Holds.push_back(j);
    S.Changed.push_back(0);
  }
  S.Running = true;
  input();
  if (S.Result == 0) {
    for (auto& c : S.Changed) c = 1;
    try {
      QuickSort(less);
    } catch (const SortFailed&) {
    }
  }
  S.OutPos = 0;
  if (S.Result == 0) output();
  S.Running = false;
  if (S.WorkFd >= 0) close(S.WorkFd);
  const std::int16_t result = S.Result;
  S = TSortState{};
  return result;
}

void SortRelease(const void* item) {
  if (!S.Running || S.Result != 0) return;
  if (S.Count == INT32_MAX) {
    S.Result = SortTooManyItems;
    return;
  }
  const std::int64_t page = S.Count / S.ItemsPerPage;
  const int last = S.PageCount - 1;
  try {
    if (S.PosInPage == 0 && page >= S.PageCount) {
      if (S.WorkFd < 0 && !CreateWorkFile()) Fail(SortCreateError);
      WritePage(last);
      S.Holds[static_cast<std::size_t>(last)] = page;
    }
  } catch (const SortFailed&) {
    return;
  }
  const int slot = page < S.PageCount ? static_cast<int>(page) : last;
  std::vector<std::uint8_t>& mem = S.Pages[static_cast<std::size_t>(slot)];
  const std::size_t needed = static_cast<std::size_t>(S.PosInPage + 1) * static_cast<std::size_t>(S.ItemSize);
  if (mem.size() < needed)
    mem.resize(std::min(static_cast<std::size_t>(S.PageBytes), std::max(needed, 2 * mem.size())));
  std::memcpy(S.Pages[static_cast<std::size_t>(slot)].data() +
                  static_cast<std::size_t>(S.PosInPage) * static_cast<std::size_t>(S.ItemSize),
              item, static_cast<std::size_t>(S.ItemSize));
  ++S.Count;
  if (++S.PosInPage == S.ItemsPerPage) S.PosInPage = 0;
}

void SortReturn(void* item) {
  if (!S.Running || S.Result != 0 || S.OutPos >= S.Count) return;
  try {
    const std::uint8_t* p = Bring(S.OutPos, S.Count - 1, S.Count - 1);
    std::memcpy(item, p, static_cast<std::size_t>(S.ItemSize));
    ++S.OutPos;
  } catch (const SortFailed&) {
  }
}

bool SortEndOfItems() { return S.Result != 0 || S.OutPos >= S.Count; }
