// Record layouts: one table of named fields per record type.
//
// A layout lists every field of a record in byte order, each with its name,
// offset and width. Layouts are built at compile time and checked there:
//   - the first field starts at 0 and each next one where the previous ends
//     (reserved or unused bytes are named too, so nothing is left implicit);
//   - the widths add up to the record length;
//   - no name stands twice.
// Code names a field through the table (Layout.Field("nev")), which fails to
// compile for an unknown name, and reads and writes it with the accessors of
// core/recfield.h.
//
//   inline constexpr auto CodeLayout = LayoutFromWidths(80, {
//       {"live", 5}, {"kod", 9}, {"nev", 60}, {"-", 6}});
//   static_assert(CodeLayout.Valid());
//   inline constexpr TField kCodeName = CodeLayout.Field("nev");  // {14, 60}
//
// A name of "-" marks bytes with no meaning of their own (fillers); it may
// stand several times and cannot be looked up.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/recfield.h"

struct TFieldDef {
  std::string_view Name;
  std::size_t Ofs = 0;
  std::size_t Len = 0;
  constexpr TField Field() const { return {Ofs, Len}; }
};

// A field given by name and width only; its offset follows from the ones before.
struct TFieldWidth {
  std::string_view Name;
  std::size_t Len = 0;
};

template <std::size_t N>
struct TRecordLayout {
  std::size_t RecLen = 0;
  std::array<TFieldDef, N> Fields{};

  static constexpr std::size_t Count() { return N; }

  constexpr std::size_t WidthSum() const {
    std::size_t sum = 0;
    for (const TFieldDef& f : Fields) sum += f.Len;
    return sum;
  }
  // Every field starts where the one before it ends, the first at 0, none empty.
  constexpr bool Contiguous() const {
    std::size_t at = 0;
    for (const TFieldDef& f : Fields) {
      if (f.Ofs != at || f.Len == 0) return false;
      at = f.Ofs + f.Len;
    }
    return true;
  }
  constexpr bool NamesUnique() const {
    for (std::size_t i = 0; i < N; ++i) {
      if (Fields[i].Name == "-") continue;
      for (std::size_t j = i + 1; j < N; ++j)
        if (Fields[i].Name == Fields[j].Name) return false;
    }
    return true;
  }
  constexpr bool Valid() const { return Contiguous() && WidthSum() == RecLen && NamesUnique(); }

  constexpr bool Has(std::string_view name) const {
    for (const TFieldDef& f : Fields)
      if (f.Name == name && name != "-") return true;
    return false;
  }
  // The field of that name; in a constant expression an unknown name does not compile.
  constexpr TField Field(std::string_view name) const {
    for (const TFieldDef& f : Fields)
      if (f.Name == name && name != "-") return f.Field();
    throw "unknown record field";
  }
  constexpr std::size_t IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < N; ++i)
      if (Fields[i].Name == name && name != "-") return i;
    throw "unknown record field";
  }
};

// Builds a layout from the fields' widths in byte order.
template <std::size_t N>
consteval TRecordLayout<N> LayoutFromWidths(std::size_t recLen, const TFieldWidth (&widths)[N]) {
  TRecordLayout<N> layout;
  layout.RecLen = recLen;
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    layout.Fields[i] = TFieldDef{widths[i].Name, at, widths[i].Len};
    at += widths[i].Len;
  }
  return layout;
}

// Builds a layout from explicit offsets and widths (checked by Valid()).
template <std::size_t N>
consteval TRecordLayout<N> LayoutFromOffsets(std::size_t recLen, const TFieldDef (&defs)[N]) {
  TRecordLayout<N> layout;
  layout.RecLen = recLen;
  for (std::size_t i = 0; i < N; ++i) layout.Fields[i] = defs[i];
  return layout;
}
