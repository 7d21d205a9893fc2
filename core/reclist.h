// TRECLIST: an ordered, growable list of fixed-size records in memory.
//
// Every record is a private heap copy of RecSize bytes owned by the list: Add,
// InsertRecord and PutRecord copy the caller's buffer in, GetRecord copies a
// record out, and Delete, Clear and the destructor free what they remove. The
// payroll modules keep short tables in it (sub-relationships, periods, payroll
// runs); the pick list shows its records. Indexes are 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

class TRECLIST {
 public:
  // An empty list whose records are recSize bytes; a negative size is a
  // programming error (std::invalid_argument).
  explicit TRECLIST(std::int32_t recSize);

  TRECLIST(TRECLIST&&) noexcept = default;
  TRECLIST& operator=(TRECLIST&&) noexcept = default;
  TRECLIST(const TRECLIST&) = delete;
  TRECLIST& operator=(const TRECLIST&) = delete;

  std::int32_t RecSize() const { return recSize_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // Copies RecSize bytes from rec into a new record at the end; its index.
  std::int32_t Add(const void* rec);
  // Copies record n into rec (RecSize bytes); false, rec untouched, when n is
  // outside 0 .. Count - 1.
  bool GetRecord(std::int32_t n, void* rec) const;
  // Copies rec over record n; false when n is outside 0 .. Count - 1.
  bool PutRecord(std::int32_t n, const void* rec);
  // Inserts a copy of rec at index n for 0 <= n <= Count (Count appends);
  // false otherwise.
  bool InsertRecord(std::int32_t n, const void* rec);

  // Removes and frees record n; false when n is out of range.
  bool Delete(std::int32_t n);
  // Removes and frees every record.
  void Clear();
  // Swaps records i and j; false when either is out of range.
  bool Exchange(std::int32_t i, std::int32_t j);
  // Moves record from to index to (the others shift); false when either is
  // out of range.
  bool Move(std::int32_t from, std::int32_t to);
  // Read-only view of record n (RecSize bytes), nullptr when out of range.
  const std::byte* Item(std::int32_t n) const;

  // Orders the records by compare (negative, 0 or positive, as a before, equal
  // to or after b); records that compare equal keep their order.
  using Compare = std::function<int(const void* a, const void* b)>;
  void Sort(const Compare& compare);

  // Typed forms for a record type of exactly RecSize bytes (a mismatch is a
  // programming error, std::invalid_argument).
  template <class T>
    requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_null_pointer_v<T>)
  std::int32_t Add(const T& rec) { return Add(static_cast<const void*>(&Checked(rec))); }
  template <class T>
    requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_null_pointer_v<T>)
  bool GetRecord(std::int32_t n, T& rec) const { return GetRecord(n, static_cast<void*>(&Checked(rec))); }
  template <class T>
    requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_null_pointer_v<T>)
  bool PutRecord(std::int32_t n, const T& rec) { return PutRecord(n, static_cast<const void*>(&Checked(rec))); }
  template <class T>
    requires(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_null_pointer_v<T>)
  bool InsertRecord(std::int32_t n, const T& rec) {
    return InsertRecord(n, static_cast<const void*>(&Checked(rec)));
  }

 private:
  template <class T>
  T& Checked(T& rec) const {
    if (sizeof(T) != static_cast<std::size_t>(recSize_))
      throw std::invalid_argument("TRECLIST: record type size differs from the list's record size");
    return rec;
  }
  bool InRange(std::int32_t n) const { return n >= 0 && n < Count(); }
  std::unique_ptr<std::byte[]> Copy(const void* rec) const;

  std::int32_t recSize_;
  std::vector<std::unique_ptr<std::byte[]>> items_;
};
