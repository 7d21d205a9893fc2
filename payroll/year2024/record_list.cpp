/*
 * Adds a sequential read position and linear key searches to the stored record list; both searches
 * share one loop and differ only in the comparison.
 */
#include "payroll/year2024/record_list.h"

#include <cstring>
#include <vector>

namespace Year2024 {

void TLISTREC::FreeWithRecords() {
  Clear();
  Cursor = 0;
}

void TLISTREC::AddRecord(const void* rec) {
  if (RecSize() > 0) Add(rec);
}

bool TLISTREC::NextRecord(void* rec) {
  // Cursor advances only after a successful copy, so reading can resume at the end once more
  // records are appended.
  if (RecSize() == 0 || !GetRecord(Cursor, rec)) return false;
  ++Cursor;
  return true;
}

std::int32_t TLISTREC::Find(std::string_view key, const KeyOf& keyOf, void* rec, bool atLeast) const {
  if (RecSize() == 0) return -1;
  // Candidates are read into a scratch buffer, so rec changes only on a hit.
  std::vector<unsigned char> work(static_cast<std::size_t>(RecSize()));
  // No sorted order is assumed: among keys B, D, A, at least C gives index 1.
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (!GetRecord(i, work.data())) continue;
    const std::string k = keyOf(work.data());
    // Ordinal comparison of the bytes, as unsigned characters.
    const int c = std::string_view(k).compare(key);
    if (atLeast ? c >= 0 : c == 0) {
      std::memcpy(rec, work.data(), work.size());
      return i;
    }
  }
  return -1;
}

std::int32_t TLISTREC::FindRecord(std::string_view key, const KeyOf& keyOf, void* rec) const {
  return Find(key, keyOf, rec, false);
}
std::int32_t TLISTREC::FindRecordAtLeast(std::string_view key, const KeyOf& keyOf, void* rec) const {
  return Find(key, keyOf, rec, true);
}

}  // namespace Year2024
