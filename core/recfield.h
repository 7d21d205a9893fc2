// Field access inside fixed-length record buffers.
//
// Records are byte-exact, little-endian and packed: integers and doubles may
// stand at any offset (doubles often at odd ones). Every field is read and
// written through these accessors with memcpy, never by laying a C++ struct
// over the bytes.
//
// Text fields are fixed-width, blank-padded and carry no length byte: a string
// is stored by copying at most the field's width and filling the rest with
// blanks; it is read back with its trailing blanks (and NUL bytes, which some
// old records hold in unused text) cut off.
//
// A field is named by a TField (offset and width, usually taken from a record
// layout, see core/reclayout.h). The accessors check nothing at run time
// beyond what the caller passes: the buffer must hold Ofs + Len bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "record fields are stored little-endian and read by memcpy");

// One field of a record: its first byte and its width in bytes.
struct TField {
  std::size_t Ofs = 0;
  std::size_t Len = 0;
  constexpr std::size_t End() const { return Ofs + Len; }
};

// Fixed-width integers and doubles at any offset.
template <typename T>
inline T GetLe(const unsigned char* rec, std::size_t ofs) {
  T v;
  std::memcpy(&v, rec + ofs, sizeof v);
  return v;
}

template <typename T>
inline void PutLe(unsigned char* rec, std::size_t ofs, T v) {
  std::memcpy(rec + ofs, &v, sizeof v);
}

inline std::uint8_t GetU8(const unsigned char* rec, std::size_t ofs) { return rec[ofs]; }
inline std::int16_t GetInt16(const unsigned char* rec, std::size_t ofs) { return GetLe<std::int16_t>(rec, ofs); }
inline std::uint16_t GetUInt16(const unsigned char* rec, std::size_t ofs) { return GetLe<std::uint16_t>(rec, ofs); }
inline std::int32_t GetInt32(const unsigned char* rec, std::size_t ofs) { return GetLe<std::int32_t>(rec, ofs); }
inline std::int64_t GetInt64(const unsigned char* rec, std::size_t ofs) { return GetLe<std::int64_t>(rec, ofs); }
inline double GetDouble(const unsigned char* rec, std::size_t ofs) { return GetLe<double>(rec, ofs); }

inline void PutU8(unsigned char* rec, std::size_t ofs, std::uint8_t v) { rec[ofs] = v; }
inline void PutInt16(unsigned char* rec, std::size_t ofs, std::int16_t v) { PutLe(rec, ofs, v); }
inline void PutUInt16(unsigned char* rec, std::size_t ofs, std::uint16_t v) { PutLe(rec, ofs, v); }
inline void PutInt32(unsigned char* rec, std::size_t ofs, std::int32_t v) { PutLe(rec, ofs, v); }
inline void PutInt64(unsigned char* rec, std::size_t ofs, std::int64_t v) { PutLe(rec, ofs, v); }
inline void PutDouble(unsigned char* rec, std::size_t ofs, double v) { PutLe(rec, ofs, v); }

// The same through a TField, whose width must match the type.
template <typename T>
inline T GetField(const unsigned char* rec, TField f) {
  return GetLe<T>(rec, f.Ofs);
}
template <typename T>
inline void PutField(unsigned char* rec, TField f, T v) {
  PutLe(rec, f.Ofs, v);
}

// Blank-padded text fields.
// The field's bytes as stored (blanks included).
inline std::string_view RawText(const unsigned char* rec, TField f) {
  return {reinterpret_cast<const char*>(rec + f.Ofs), f.Len};
}
// The field's text without trailing blanks and NULs.
inline std::string GetText(const unsigned char* rec, TField f) {
  std::string_view s = RawText(rec, f);
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}
// Stores s cut to the field's width and padded with blanks.
inline void PutText(unsigned char* rec, TField f, std::string_view s) {
  std::size_t n = s.size() < f.Len ? s.size() : f.Len;
  std::memcpy(rec + f.Ofs, s.data(), n);
  std::memset(rec + f.Ofs + n, ' ', f.Len - n);
}
// One character of a flag field ('I' / 'N' and the like).
inline char GetChar(const unsigned char* rec, std::size_t ofs) { return static_cast<char>(rec[ofs]); }
inline void PutChar(unsigned char* rec, std::size_t ofs, char c) { rec[ofs] = static_cast<unsigned char>(c); }
// Fills a field with one byte value (blanks for an empty text, zeros for numbers).
inline void FillField(unsigned char* rec, TField f, unsigned char b) { std::memset(rec + f.Ofs, b, f.Len); }
