// Reading and writing the fields of the firm data sheet (section "mber" of
// mber.par), for both payroll editions. Each edition wraps these in its own
// ReadFirmDataSheet / WriteFirmDataSheet, which add what differs between the
// years (which address lines are rebuilt, what is read after the sheet).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/addressline.h"
#include "core/inifile.h"
#include "payroll/shared/firmrec.h"

namespace Payroll {

// The value a missing key reads as: "N" for tbkifhely and veszes, "00" for
// adoformtol, blanks for the others.
inline std::string FirmSheetDefault(std::string_view key) {
  if (key == "tbkifhely" || key == "veszes") return "N";
  if (key == "adoformtol") return "00";
  return {};
}

// Every field read from the sheet, stored cut and blank-padded to its width.
inline void ReadFirmSheetFields(const TIniFile& ini, TFirmRec& Firm) {
  for (const TFieldDef& field : FirmRecLayout.Fields)
    Firm.SetText(field.Field(), ini.ReadDefault(kFirmSheetSection, field.Name, FirmSheetDefault(field.Name)));
}

// The 38 writes of the sheet in field order, each value the whole field with
// its trailing blanks.
inline std::vector<TIniChange> FirmSheetChanges(const TFirmRec& Firm) {
  std::vector<TIniChange> changes;
  for (const TFieldDef& field : FirmRecLayout.Fields)
    changes.push_back({std::string(kFirmSheetSection), std::string(field.Name), std::string(Firm.Raw(field.Field()))});
  return changes;
}

// line ("cim" or "lcim") := the postcode without trailing blanks + " " +
// FormatAddressLine(50, town, street, street type, FormatHouseNumber(house,
// floor, door)) of the parts whose keys begin with prefix ('a' seat, 'l'
// mailing), stored blank-padded to 50.
inline void RebuildFirmAddressLine(TFirmRec& Firm, std::string_view line, char prefix) {
  auto part = [&](std::string_view suffix) { return Firm.Get(std::string(1, prefix) + std::string(suffix)); };
  Firm.Set(line, part("irsz") + " " +
                     FormatAddressLine(50, part("hely"), part("utca"), part("jelleg"),
                                       FormatHouseNumber(part("hsz"), part("emelet"), part("ajto"))));
}

// The address parts of the sheet, after the 'a' (seat) or 'l' (mailing) prefix.
inline constexpr std::string_view kFirmAddressParts[] = {"irsz", "hely", "utca", "jelleg",
                                                         "hsz", "emelet", "ajto", "orszag"};

}  // namespace Payroll
