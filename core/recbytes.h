// The bytes of one record of a fixed layout, as a value.
//
// Record types of the payroll editions (TEmployeeRec, TFirmRec ...) are
// distinct types over this template, so a 2100-byte master record cannot be
// passed where a 2100-byte payroll card is expected. Fields are read and
// written through the accessors of core/recfield.h on data(), by the fields
// of the record's layout (core/reclayout.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/recfield.h"

template <std::size_t N>
struct TRecordBytes {
  static constexpr std::size_t Size = N;
  std::array<unsigned char, N> Bytes{};

  unsigned char* data() { return Bytes.data(); }
  const unsigned char* data() const { return Bytes.data(); }
  static constexpr std::size_t size() { return N; }

  void Fill(unsigned char b) { Bytes.fill(b); }
  // Text fields: trailing blanks (and NULs) cut on reading, blank-padded on writing.
  std::string Text(TField f) const { return GetText(data(), f); }
  std::string_view Raw(TField f) const { return RawText(data(), f); }
  void SetText(TField f, std::string_view s) { PutText(data(), f, s); }

  friend bool operator==(const TRecordBytes&, const TRecordBytes&) = default;
};
