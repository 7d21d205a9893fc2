#include "recfile/freelist_check.h"

#include "recfile/btree.h"

namespace {
[[noreturn]] void Damaged(const char* what) { throw TIndexDamaged(what); }
}  // namespace

void TFreeListCheck::Forget() {
  known_ = false;
  chain_.clear();
  at_.clear();
}

void TFreeListCheck::Taken(std::int32_t n) {
  if (!known_ || chain_.empty() || chain_.back() != n) return Forget();
  at_[static_cast<std::size_t>(n)] = -1;
  chain_.pop_back();
}

void TFreeListCheck::Put(std::int32_t n) {
  if (!known_ || n < 1 || OnList(n)) return Forget();
  Take({n}, chain_.size());
}

void TFreeListCheck::Take(const std::vector<std::int32_t>& prefix, std::size_t keep) {
  for (std::size_t i = keep; i < chain_.size(); ++i) at_[static_cast<std::size_t>(chain_[i])] = -1;
  chain_.resize(keep);
  for (auto it = prefix.rbegin(); it != prefix.rend(); ++it) {
    const auto page = static_cast<std::size_t>(*it);
    if (page >= at_.size()) at_.resize(page + 1, -1);
    at_[page] = static_cast<std::int32_t>(chain_.size());
    chain_.push_back(*it);
  }
  known_ = true;
}

void TFreeListCheck::Check(const TFile& f, bool whole) {
  if (!whole && known_) {
    try {
      Walk(f);
      return;
    } catch (const TIndexDamaged&) {
      // Decided by the whole list below.
    }
  }
  Forget();
  Walk(f);
}

void TFreeListCheck::Walk(const TFile& f) {
  // A count no list can have, or a head without a count (or the reverse).
  if (f.Count < 0 || (f.Head == -1) != (f.Count == 0)) Damaged("free list does not match its count");
  const auto slots = static_cast<std::size_t>(f.Slots > 0 ? f.Slots : 1);
  if (walked_.size() < slots) walked_.resize(slots, false);
  std::vector<std::int32_t> prefix;
  // Clears the marks of the pages walked, on every way out.
  struct TClear {
    std::vector<bool>& walked;
    std::vector<std::int32_t>& pages;
    ~TClear() {
      for (std::int32_t p : pages) walked[static_cast<std::size_t>(p)] = false;
    }
  } clear{walked_, prefix};
  std::int32_t page = f.Head;
  for (std::int32_t n = 0; n < f.Count; ++n) {
    if (page == -1) Damaged("free list shorter than its count");
    if (page < 1 || page >= f.Slots || page == f.Root || walked_[static_cast<std::size_t>(page)] ||
        f.KeptChanged(page))
      Damaged("free list names a page in use");
    std::int32_t link = 0;
    if (!f.ReadFree(page, link)) Damaged("free list names a page in use");
    if (OnList(page)) {
      // A page of the list known, with as many pages below it there as the
      // count leaves, still linked as it was: the rest is as known, unless
      // it holds a page walked here or the root (then the meeting was a
      // chance one, or the list is damaged: the whole walk tells).
      const auto place = static_cast<std::size_t>(at_[static_cast<std::size_t>(page)]);
      const std::int32_t below = place == 0 ? -1 : chain_[place - 1];
      if (static_cast<std::int64_t>(n) + static_cast<std::int64_t>(place) + 1 == f.Count && link == below) {
        for (std::int32_t p : prefix)
          if (OnList(p) && static_cast<std::size_t>(at_[static_cast<std::size_t>(p)]) <= place)
            Damaged("free list names a page twice");
        if (OnList(f.Root) && static_cast<std::size_t>(at_[static_cast<std::size_t>(f.Root)]) <= place)
          Damaged("free list names a page in use");
        Take(prefix, place + 1);
        return;
      }
    }
    walked_[static_cast<std::size_t>(page)] = true;
    prefix.push_back(page);
    page = link;
  }
  if (page != -1) Damaged("free list longer than its count");
  Take(prefix, 0);
}
