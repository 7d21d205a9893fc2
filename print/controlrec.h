// Printer control records: how a raw printer is told what a meta code means.
//
// Four kinds of printer are known, by the control language they speak:
//   1 "EPSON   " (ESC/P), 2 "IBM     ", 3 "Lézer hp" (LaserJet PCL),
//   4 "Tinta hp" (DeskJet PCL).
// For each kind a TPrinterControlRec holds the printer's own bytes for the
// meta codes '1' .. '9', 'a', 'b', 'c' (screen/metacodes.h). The title codes
// '(' and ')' have no field. Raw printing expands every meta code of a line
// into those bytes (ExpandMetaCodes); escape sequences already in the text
// reach the printer unchanged.
//
// Stored form: twelve length-prefixed texts of the capacities below (21 or 81
// bytes each, 372 bytes a record, 1,488 bytes for the four).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cp852.h"

inline constexpr int kControlKindCount = 4;
inline constexpr int kControlFieldCount = 12;

// The code characters of the fields, in field order.
inline constexpr std::string_view kControlFieldCodes = "123456789abc";
// The capacity (characters) of each field.
inline constexpr std::array<std::size_t, kControlFieldCount> kControlFieldCapacity = {
    20, 20, 20, 20, 20, 20, 80, 20, 20, 20, 20, 80};

constexpr std::size_t ControlRecordBytes() {
  std::size_t sum = 0;
  for (std::size_t c : kControlFieldCapacity) sum += c + 1;  // length byte + text
  return sum;
}
static_assert(kControlFieldCodes.size() == kControlFieldCount);
static_assert(ControlRecordBytes() == 372);
static_assert(kControlKindCount * ControlRecordBytes() == 1488);

struct TPrinterControlRec {
  std::array<std::string, kControlFieldCount> Fields;

  // The field of a code character; nullptr for a character without a field.
  const std::string* FieldOf(char code) const;
};

// The names of the kinds as the print dialog lists them (852), and the names
// stored in the printer settings. Index 0 is kind 1.
inline constexpr std::array<std::string_view, kControlKindCount> kControlKindNames = {
    "EPSON   ", "IBM     ", "Lézer hp"_852, "Tinta hp"};
inline constexpr std::array<std::string_view, kControlKindCount> kControlKindKeys = {
    "ESCP", "IBM", "LJ", "DJ"};

// The four records, indexed by kind - 1. Built by BuildControlRecords.
using TPrinterControls = std::array<TPrinterControlRec, kControlKindCount>;

// The records of the four kinds, filled from the built-in tables.
TPrinterControls BuildControlRecords();

// The printer bytes of one print-file line for control kind `kind` (1..4):
// text is copied, each complete meta code is replaced by the kind's field (a
// code without a field, and any code for a kind outside 1..4, by nothing);
// a title-open code also swallows the character after it (the title number's
// first digit); an ESC ESC with no code character after it is copied as it
// stands. The result is cut to `capacity` bytes. No line end is added.
std::string ExpandMetaCodes(const TPrinterControls& controls, int kind, std::string_view line,
                            std::size_t capacity);
