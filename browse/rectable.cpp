/*
 * Keeps fixed-size records in one contiguous byte block and answers through the shared flags OpOk
 * and RecordLive. InitRecordTable must come first, since an item size of 0 or less makes the item
 * calls fail. Put and insert first try to make room through one shared growth helper and then test
 * the position, so a growth that was refused shows up as OpOk false.
 */
#include "browse/rectable.h"

#include <algorithm>
#include <cstring>

namespace {

bool Usable(const TRecordTable& t) { return t.ItemSize > 0; }

// Grows by `step` positions, at most up to kMaxTableCapacity. The new
// positions are zero; items, slots and Count stay as they were.
bool Grow(TRecordTable& t, std::int32_t step) {
  if (!Usable(t) || step <= 0 || t.Capacity >= kMaxTableCapacity) return false;
  // The sum is taken in 32 bits, so it cannot wrap before the cap applies: 32760 positions plus 20
  // give 32767.
  std::int32_t newCapacity = std::min<std::int32_t>(t.Capacity + step, kMaxTableCapacity);
  t.Items.resize(static_cast<std::size_t>(newCapacity) * static_cast<std::size_t>(t.ItemSize), 0);
  t.Slots.resize(static_cast<std::size_t>(newCapacity), 0);
  t.Capacity = static_cast<std::int16_t>(newCapacity);
  t.ItemBytes = newCapacity * t.ItemSize;
  t.SlotBytes = newCapacity * 4;
  return true;
}

}  // namespace

void InitRecordTable(TRecordTable& table, std::int16_t capacity, std::int16_t itemSize) {
  std::int16_t cap = std::clamp<std::int16_t>(capacity, 0, kMaxTableCapacity);
  table = TRecordTable{};
  table.Capacity = cap;
  table.ItemSize = itemSize;
  // Capacity and ItemSize are already set here, so a refused table may show positions that it has
  // no blocks for.
  OpOk = itemSize > 0;
  if (!OpOk) return;
  table.ItemBytes = static_cast<std::int32_t>(cap) * itemSize;
  table.SlotBytes = static_cast<std::int32_t>(cap) * 4;
  table.Items.assign(static_cast<std::size_t>(table.ItemBytes), 0);
  table.Slots.assign(static_cast<std::size_t>(cap), 0);
}

void ReleaseRecordTable(TRecordTable& table) {
  OpOk = Usable(table);
  table = TRecordTable{};
}

void GetTableRecord(const TRecordTable& table, std::int16_t n, void* buffer) {
  bool ok = Usable(table) && n >= 1 && n <= table.Count;
  OpOk = ok;
  RecordLive = ok;
  if (ok) std::memcpy(buffer, table.Item(n), static_cast<std::size_t>(table.ItemSize));
}

void PutTableRecord(TRecordTable& table, std::int16_t n, const void* buffer) {
  // Growth adds a single step and its result is not looked at, because the test below decides.
  // With 20 positions in use and a step of 20, item 21 grows the table to 40 and is stored. The
  // buffer must lie outside the table, as growth can move Items.
  if (Usable(table) && n > table.Capacity) Grow(table, RecordTableGrowStep);
  bool ok = Usable(table) && n >= 1 && n <= table.Capacity && n <= table.Count + 1;
  OpOk = ok;
  if (!ok) return;
  std::memcpy(table.Item(n), buffer, static_cast<std::size_t>(table.ItemSize));
  if (n > table.Count) table.Count = n;
}

void InsertTableRecord(TRecordTable& table, std::int16_t n, const void* buffer) {
  if (Usable(table) && table.Count == table.Capacity) Grow(table, RecordTableGrowStep);
  bool ok = Usable(table) && n >= 1 && n <= table.Count + 1 && table.Count < table.Capacity;
  OpOk = ok;
  if (!ok) return;
  std::size_t size = static_cast<std::size_t>(table.ItemSize);
  // Inserting at 2 with 5 items moves 4 of them; appending moves none. The ranges can overlap,
  // hence memmove.
  std::size_t moved = static_cast<std::size_t>(table.Count - n + 1) * size;
  if (moved) std::memmove(table.Item(n) + size, table.Item(n), moved);
  std::memcpy(table.Item(n), buffer, size);
  ++table.Count;
}

void DeleteTableRecord(TRecordTable& table, std::int16_t n) {
  bool ok = Usable(table) && n >= 1 && n <= table.Count;
  OpOk = ok;
  if (!ok) return;
  std::size_t size = static_cast<std::size_t>(table.ItemSize);
  std::size_t moved = static_cast<std::size_t>(table.Count - n) * size;
  if (moved) std::memmove(table.Item(n), table.Item(n) + size, moved);
  // Count still names the freed last position here, so the clearing must come before the
  // decrement.
  std::memset(table.Item(table.Count), 0, size);
  --table.Count;
}

bool GrowRecordTable(TRecordTable& table) { return Grow(table, RecordTableGrowStep); }

bool GrowRecordTableBy(TRecordTable& table, std::int16_t step) {
  if (step > 0) RecordTableGrowStep = step;
  return Grow(table, RecordTableGrowStep);
}

void SetTableSlot(TRecordTable& table, std::int16_t n, std::int32_t value) {
  // The size test matters after a refused InitRecordTable, when Capacity can be above 0 while
  // Slots is empty.
  OpOk = n >= 1 && n <= table.Capacity && static_cast<std::size_t>(n) <= table.Slots.size();
  if (OpOk) table.Slots[static_cast<std::size_t>(n - 1)] = value;
}

std::int32_t GetTableSlot(const TRecordTable& table, std::int16_t n) {
  OpOk = n >= 1 && n <= table.Capacity && static_cast<std::size_t>(n) <= table.Slots.size();
  return OpOk ? table.Slots[static_cast<std::size_t>(n - 1)] : 0;
}

void ClearTableSlots(TRecordTable& table, std::int32_t value) {
  for (std::int32_t& s : table.Slots)
    if (s == value) s = 0;
}
