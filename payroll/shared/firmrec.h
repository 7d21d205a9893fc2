// The firm data sheet record TFirmRec, shared by both payroll editions.
//
// 614 bytes: 38 fixed-width, blank-padded text fields without length bytes,
// in the order of their keys in section "mber" of the firm's mber.par. Each
// field is stored under the key of the same name (the layout's field names
// are those keys).
//
//   #  key         width  offset   meaning
//   1  vall          15     0      firm code
//   2  berido         4    15      payroll period YYMM
//   3  tbido          4    19      social-security period YYMM
//   4  ksh           17    23      statistical number
//   5  teljnev       50    40      full name
//   6  cim           50    90      seat address as one line
//   7  lcim          50   140      mailing address as one line
//   8  adoszam       11   190      tax number
//   9  tbszam        14   201      social-security number of the firm
//  10  oepszam       14   215      health-insurance number of the firm
//  11  tbkifhely      1   229      flag, "N" when missing
//  12  szlaszam      24   230      bank account
//  13  cegjegyzek    15   254      company register number
//  14  tevkezd        8   269      activity start date
//  15  tevbef         8   277      activity end date
//  16  cegforma       4   285      company form
//  17  adoforma       4   289      tax regime ("KATA", "KIVA", "ATAL" ...)
//  18  adoformtol     2   293      month from which adoforma applies, "00" when missing
//  19  eadoforma      4   295      tax regime of the months before adoformtol
//  20  teaor          6   299      activity code
//  21  teaornev      30   305      activity name
//  22  airsz          8   335      seat postcode
//  23  ahely         20   343      seat town
//  24  autca         20   363      seat street
//  25  ajelleg       15   383      seat street type
//  26  ahsz          20   398      seat house number
//  27  aemelet        8   418      seat floor
//  28  aajto          8   426      seat door
//  29  aorszag       40   434      seat country
//  30  lirsz          8   474      mailing postcode
//  31  lhely         20   482      mailing town
//  32  lutca         20   502      mailing street
//  33  ljelleg       15   522      mailing street type
//  34  lhsz          20   537      mailing house number
//  35  lemelet        8   557      mailing floor
//  36  lajto          8   565      mailing door
//  37  lorszag       40   573      mailing country
//  38  veszes         1   613      flag, "N" when missing
#pragma once

#include <string_view>

#include "core/recbytes.h"
#include "core/reclayout.h"

namespace Payroll {

inline constexpr auto FirmRecLayout = LayoutFromWidths(
    614, {{"vall", 15},      {"berido", 4},    {"tbido", 4},     {"ksh", 17},       {"teljnev", 50},
          {"cim", 50},       {"lcim", 50},     {"adoszam", 11},  {"tbszam", 14},    {"oepszam", 14},
          {"tbkifhely", 1},  {"szlaszam", 24}, {"cegjegyzek", 15}, {"tevkezd", 8},  {"tevbef", 8},
          {"cegforma", 4},   {"adoforma", 4},  {"adoformtol", 2}, {"eadoforma", 4}, {"teaor", 6},
          {"teaornev", 30},  {"airsz", 8},     {"ahely", 20},    {"autca", 20},     {"ajelleg", 15},
          {"ahsz", 20},      {"aemelet", 8},   {"aajto", 8},     {"aorszag", 40},   {"lirsz", 8},
          {"lhely", 20},     {"lutca", 20},    {"ljelleg", 15},  {"lhsz", 20},      {"lemelet", 8},
          {"lajto", 8},      {"lorszag", 40},  {"veszes", 1}});
static_assert(FirmRecLayout.Valid());
static_assert(FirmRecLayout.Count() == 38 && FirmRecLayout.RecLen == 614);
static_assert(FirmRecLayout.Field("berido").Ofs == 15 && FirmRecLayout.Field("adoforma").Ofs == 289);
static_assert(FirmRecLayout.Field("ahely").Ofs == 343 && FirmRecLayout.Field("lhely").Ofs == 482);
static_assert(FirmRecLayout.Field("veszes").Ofs == 613);

struct TFirmRec : TRecordBytes<FirmRecLayout.RecLen> {
  // The text of a field without trailing blanks.
  std::string Get(std::string_view key) const { return Text(FirmRecLayout.Field(key)); }
  void Set(std::string_view key, std::string_view value) { SetText(FirmRecLayout.Field(key), value); }
  // The field as stored, blanks included.
  std::string_view Stored(std::string_view key) const { return Raw(FirmRecLayout.Field(key)); }
};

// The section of mber.par that holds the sheet.
inline constexpr std::string_view kFirmSheetSection = "mber";

}  // namespace Payroll
