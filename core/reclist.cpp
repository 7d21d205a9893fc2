/*
 * Keeps a vector of owning pointers, each to its own block of recSize_ bytes, so inserting, moving
 * and sorting shift pointers and leave the record bytes in place. New blocks come from Copy, and
 * indexes are checked before the vector is touched.
 */
#include "core/reclist.h"

#include <algorithm>
#include <cstring>

TRECLIST::TRECLIST(std::int32_t recSize) : recSize_(recSize) {
  if (recSize < 0) throw std::invalid_argument("TRECLIST: negative record size");
}

// With record size 0 rec is not read, yet the block pointer is still non-null.
std::unique_ptr<std::byte[]> TRECLIST::Copy(const void* rec) const {
  auto block = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(recSize_));
  if (recSize_ > 0) std::memcpy(block.get(), rec, static_cast<std::size_t>(recSize_));
  return block;
}

std::int32_t TRECLIST::Add(const void* rec) {
  items_.push_back(Copy(rec));
  return Count() - 1;
}

bool TRECLIST::GetRecord(std::int32_t n, void* rec) const {
  if (!InRange(n)) return false;
  if (recSize_ > 0) std::memcpy(rec, items_[static_cast<std::size_t>(n)].get(), static_cast<std::size_t>(recSize_));
  return true;
}

bool TRECLIST::PutRecord(std::int32_t n, const void* rec) {
  if (!InRange(n)) return false;
  // memmove allows rec to overlap the record itself, for instance a pointer obtained from Item.
  if (recSize_ > 0) std::memmove(items_[static_cast<std::size_t>(n)].get(), rec, static_cast<std::size_t>(recSize_));
  return true;
}

bool TRECLIST::InsertRecord(std::int32_t n, const void* rec) {
  if (n < 0 || n > Count()) return false;
  items_.insert(items_.begin() + n, Copy(rec));
  return true;
}

bool TRECLIST::Delete(std::int32_t n) {
  if (!InRange(n)) return false;
  items_.erase(items_.begin() + n);
  return true;
}

void TRECLIST::Clear() { items_.clear(); }

bool TRECLIST::Exchange(std::int32_t i, std::int32_t j) {
  if (!InRange(i) || !InRange(j)) return false;
  std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
  return true;
}

// The index to counts after the removal: in A B C D, Move(0, 2) leaves B C D, then inserts at 2
// and gives B C A D.
bool TRECLIST::Move(std::int32_t from, std::int32_t to) {
  if (!InRange(from) || !InRange(to)) return false;
  auto block = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(block));
  return true;
}

// The pointer survives reordering and insertion, but not the removal of its record.
const std::byte* TRECLIST::Item(std::int32_t n) const {
  return InRange(n) ? items_[static_cast<std::size_t>(n)].get() : nullptr;
}

void TRECLIST::Sort(const Compare& compare) {
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}
