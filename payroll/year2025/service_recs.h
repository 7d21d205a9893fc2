// Records of the edition's service routines: the funds file and its settings
// record, the flat-rate data file, the payroll-run pick list entry and the
// person's names prepared for output. All integers little-endian, doubles
// IEEE 8-byte; text fields blank-padded without a length byte unless stated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/recbytes.h"
#include "core/reclayout.h"

namespace Year2025 {

// ptar.dat, 250 bytes: one voluntary fund, keyed by its code in ptar.idx
// (key 4, unique). Only the code is read by the library; the texts belong
// to the fund screens.
//   0  code      4   the key
//   4  text1    30   (byte 4 is the live mark)
//  34  text2    30
//  64  text3    24
//  88  text4     2
//  90  flag90    1   cleared by the new-year conversion
//  91  text5     9
// 100  text6    25
// 125  text7    25
// 150  text8    20
// 170  text9     8
// 178  text10..13  4 x 5
// 198  text14   11
// 209  spare    41   zero; the last byte (249) is the lock byte
inline constexpr auto FundLayout = LayoutFromWidths(
    250, {{"code", 4},   {"text1", 30}, {"text2", 30}, {"text3", 24}, {"text4", 2},  {"flag90", 1},
          {"text5", 9},  {"text6", 25}, {"text7", 25}, {"text8", 20}, {"text9", 8},  {"text10", 5},
          {"text11", 5}, {"text12", 5}, {"text13", 5}, {"text14", 11}, {"spare", 40}, {"lock", 1}});
static_assert(FundLayout.Valid() && FundLayout.RecLen == 250);
static_assert(FundLayout.Field("flag90").Ofs == 90 && FundLayout.Field("text10").Ofs == 178);
static_assert(FundLayout.Field("text14").Ofs == 198 && FundLayout.Field("spare").Ofs == 209);
struct TFundRec : TRecordBytes<FundLayout.RecLen> {};

// ptarmod.par: a typed file of this one 120-byte record.
//   0  word0      2  default 1
//   2  factor     8  double, default 1.0
//  10  -         16  zero
//  26  word26     2  default 1
//  28  -         34  zero
//  62  word62     2  default 1
//  64  -         56  zero
inline constexpr auto FundSettingsLayout = LayoutFromWidths(
    120, {{"word0", 2}, {"factor", 8}, {"-", 16}, {"word26", 2}, {"-", 34}, {"word62", 2}, {"-", 56}});
static_assert(FundSettingsLayout.Valid() && FundSettingsLayout.RecLen == 120);
static_assert(FundSettingsLayout.Field("word26").Ofs == 26 && FundSettingsLayout.Field("word62").Ofs == 62);
struct TFundSettingsRec : TRecordBytes<FundSettingsLayout.RecLen> {};

// atal2025.dat, 111 bytes: the monthly flat-rate figures of one
// relationship; atal2025.idx (key 15, unique) = id + relationship number.
//   0  id      11
//  11  relNo    4
//  15  months  12 x 8  doubles, January first (byte 4 is the live mark:
//                      ids are never blank there)
inline constexpr auto FlatRateLayout = LayoutFromWidths(111, {{"id", 11}, {"relNo", 4}, {"months", 96}});
static_assert(FlatRateLayout.Valid() && FlatRateLayout.RecLen == 111 && FlatRateLayout.Field("months").Ofs == 15);
inline constexpr std::size_t kFlatRateKeyLen = 15;
struct TFlatRateRec : TRecordBytes<FlatRateLayout.RecLen> {
  // Month 1 .. 12.
  double Month(int m) const { return GetDouble(data(), FlatRateLayout.Field("months").Ofs + 8 * (m - 1)); }
  void SetMonth(int m, double v) { PutDouble(data(), FlatRateLayout.Field("months").Ofs + 8 * (m - 1), v); }
};

// An entry of the payroll-run pick list, 19 bytes:
//   0  number  4   signed, the entry's 0-based position after sorting
//   4  stamp   15  length byte + up to 14 characters: a run stamp
//                  "yyyymmddhhnnss", or a payment date "YYYYMMDD"
inline constexpr auto PayrollRunLayout = LayoutFromWidths(19, {{"number", 4}, {"stamp", 15}});
static_assert(PayrollRunLayout.Valid() && PayrollRunLayout.RecLen == 19);
struct TPayrollRunRec : TRecordBytes<PayrollRunLayout.RecLen> {
  std::int32_t Number() const { return GetInt32(data(), 0); }
  void SetNumber(std::int32_t n) { PutInt32(data(), 0, n); }
  std::string Stamp() const;
  void SetStamp(std::string_view s);
};

// A person's names prepared for output, 264 bytes; every text with a
// length byte in front (the capacity in brackets):
//   0 name [30]           31 secondName [30]     62 thirdName [30]
//  93 family [25]        119 given [25]         145 titleCode [2]
// 148 titleText [11]     160 secondFamily [25]  186 secondGiven [25]
// 212 thirdFamily [25]   238 thirdGiven [25]
inline constexpr auto NameRecLayout = LayoutFromWidths(
    264, {{"name", 31},         {"secondName", 31},   {"thirdName", 31}, {"family", 26},
          {"given", 26},        {"titleCode", 3},     {"titleText", 12}, {"secondFamily", 26},
          {"secondGiven", 26},  {"thirdFamily", 26},  {"thirdGiven", 26}});
static_assert(NameRecLayout.Valid() && NameRecLayout.RecLen == 264);
static_assert(NameRecLayout.Field("titleText").Ofs == 148 && NameRecLayout.Field("thirdGiven").Ofs == 238);
struct TNameRec : TRecordBytes<NameRecLayout.RecLen> {
  // A length-prefixed text field: its characters / set (cut to capacity).
  std::string Get(std::string_view field) const;
  void Put(std::string_view field, std::string_view value);
};

}  // namespace Year2025
