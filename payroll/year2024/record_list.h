// TLISTREC: a list of owned fixed-size records with a reading cursor and two
// key searches, kept on the storage of core's TRECLIST (one private heap copy
// per record, copied in and out by value; indexes 0-based).
//
// RecSize is fixed when the list is made. A list of RecSize 0 holds no
// records: AddRecord does nothing and every read or search answers false or
// -1. Cursor starts at 0 and only NextRecord moves it. The records are freed
// with the list (FreeWithRecords frees them at once and leaves it empty).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/reclist.h"

namespace Year2024 {

class TLISTREC : public TRECLIST {
 public:
  // A key function: the key text of one record (RecSize bytes).
  using KeyOf = std::function<std::string(const void* rec)>;

  // recSize below 0 counts as 0 (a list that takes no records).
  explicit TLISTREC(std::int32_t recSize) : TRECLIST(recSize < 0 ? 0 : recSize) {}

  std::int32_t Cursor = 0;

  // Frees every record; the list stays usable and empty, Cursor 0.
  void FreeWithRecords();
  // Appends a copy of RecSize bytes of rec; nothing when RecSize is 0.
  void AddRecord(const void* rec);
  // Copies the record at Cursor into rec and advances Cursor; false, Cursor
  // and rec unchanged, when Cursor is outside the list.
  bool NextRecord(void* rec);
  // Index of the first record whose key equals key (byte order), copied into
  // rec; -1 and rec untouched when none.
  std::int32_t FindRecord(std::string_view key, const KeyOf& keyOf, void* rec) const;
  // Index of the first record, in list order, whose key is not below key.
  std::int32_t FindRecordAtLeast(std::string_view key, const KeyOf& keyOf, void* rec) const;

 private:
  std::int32_t Find(std::string_view key, const KeyOf& keyOf, void* rec, bool atLeast) const;
};

}  // namespace Year2024
