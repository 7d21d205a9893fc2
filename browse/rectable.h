// TRecordTable: an in-memory table of fixed-size records, addressed by 1-based
// positions, that grows when it is full.
//
// Every operation reports through the record engine's status flags OpOk and
// RecordLive (recfile/engine_status.h), so code written against a record file
// runs over a table with the same tests after each call; the record list
// browser walks either source with the same code.
//
// Besides its items, a table has one signed 32-bit slot per position. A slot
// belongs to the position, not to the item: inserting and deleting items
// moves the items only.
//
// Limits: positions are signed 16-bit, so a table holds at most
// kMaxTableCapacity positions. Growth stops at that capacity (a put or insert
// that would need more fails with OpOk false); positions are always checked
// against the count, so a delete or insert never leaves a gap or a negative
// count.
#pragma once

#include <cstdint>
#include <vector>

#include "recfile/engine_status.h"

inline constexpr std::int16_t kMaxTableCapacity = 32767;

struct TRecordTable {
  std::int16_t Capacity = 0;   // positions allocated
  std::int16_t Count = 0;      // positions in use: items 1..Count
  std::int16_t ItemSize = 0;   // bytes of one item; <= 0 makes the table unusable
  std::int32_t SlotBytes = 0;  // Capacity * 4
  std::int32_t ItemBytes = 0;  // Capacity * ItemSize
  std::vector<std::int32_t> Slots;  // Capacity slots, zero when new
  std::vector<unsigned char> Items; // Capacity * ItemSize bytes, zero when new

  // Item n (1-based), for callers that read items in place; n must lie in
  // 1..Capacity.
  unsigned char* Item(std::int16_t n) { return Items.data() + (n - 1) * static_cast<std::int32_t>(ItemSize); }
  const unsigned char* Item(std::int16_t n) const {
    return Items.data() + (n - 1) * static_cast<std::int32_t>(ItemSize);
  }
};

// The number of positions each growth adds: 20 at start, changed only by
// GrowRecordTableBy with a step above 0; it applies to every table.
inline std::int16_t RecordTableGrowStep = 20;

// Sets up an empty table of `capacity` positions (a negative capacity counts
// as 0, more than kMaxTableCapacity as that) with zero-filled blocks.
// OpOk := itemSize > 0; with itemSize <= 0 nothing is allocated.
void InitRecordTable(TRecordTable& table, std::int16_t capacity, std::int16_t itemSize);

// Frees the blocks and clears every field. OpOk := the table was usable
// (ItemSize > 0) before the call.
void ReleaseRecordTable(TRecordTable& table);

// Copies item n into buffer (ItemSize bytes). OpOk and RecordLive both :=
// 1 <= n <= Count on a usable table; buffer is untouched otherwise.
void GetTableRecord(const TRecordTable& table, std::int16_t n, void* buffer);

// Stores buffer as item n. When n > Capacity the table first grows once by
// RecordTableGrowStep. OpOk := 1 <= n <= Capacity and n <= Count + 1 on a
// usable table (a put never leaves a gap); n = Count + 1 appends. RecordLive
// is unchanged.
void PutTableRecord(TRecordTable& table, std::int16_t n, const void* buffer);

// Inserts buffer as item n, moving items n..Count up one position; the table
// grows once first when it is full. OpOk := 1 <= n <= Count + 1 on a usable
// table with room. RecordLive is unchanged.
void InsertTableRecord(TRecordTable& table, std::int16_t n, const void* buffer);

// Removes item n, moving items n+1..Count down one position (the freed last
// position reads as zero bytes again). OpOk := 1 <= n <= Count on a usable
// table. RecordLive is unchanged.
void DeleteTableRecord(TRecordTable& table, std::int16_t n);

// Grows the table by RecordTableGrowStep positions (up to kMaxTableCapacity).
// True when positions were added; false for an unusable table or one at the
// largest capacity. The status flags are not changed.
bool GrowRecordTable(TRecordTable& table);

// When step > 0, RecordTableGrowStep := step; then grows as GrowRecordTable.
bool GrowRecordTableBy(TRecordTable& table, std::int16_t step);

// Slot n := value. OpOk := 1 <= n <= Capacity (slots are tested against the
// capacity, not the count).
void SetTableSlot(TRecordTable& table, std::int16_t n, std::int32_t value);

// Slot n, or 0 outside 1..Capacity. OpOk := 1 <= n <= Capacity.
std::int32_t GetTableSlot(const TRecordTable& table, std::int16_t n);

// Sets to 0 every slot that holds value. The status flags are not changed.
void ClearTableSlots(TRecordTable& table, std::int32_t value);
