#include "payroll/year2025/firmsheet.h"

#include <vector>

#include "core/dataversion.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "payroll/year2025/settingsini.h"
#include "platform/cp852.h"

namespace Year2025 {

namespace {

using Payroll::kFirmSheetSection;

std::string DefaultOf(std::string_view key) {
  if (key == "tbkifhely" || key == "veszes") return "N";
  if (key == "adoformtol") return "00";
  return {};
}

// One address line: postcode prefix + FormatAddressLine(50, ...), from the
// parts whose keys begin with p ('a' seat, 'l' mailing).
void RebuildLine(TFirmRec& f, std::string_view line, char p) {
  auto part = [&](std::string_view suffix) { return f.Get(std::string(1, p) + std::string(suffix)); };
  f.Set(line, part("irsz") + " " +
                  FormatAddressLine(50, part("hely"), part("utca"), part("jelleg"),
                                    FormatHouseNumber(part("hsz"), part("emelet"), part("ajto"))));
}

constexpr std::string_view kAddressParts[] = {"irsz", "hely", "utca", "jelleg", "hsz", "emelet", "ajto", "orszag"};

}  // namespace

void RebuildAddressLines(TFirmRec& Firm) {
  if (!Firm.Get("ahely").empty()) RebuildLine(Firm, "cim", 'a');
  if (Firm.Get("lhely").empty())
    for (std::string_view part : kAddressParts)
      Firm.SetText(FirmRecLayout.Field("l" + std::string(part)),
                   Firm.Stored("a" + std::string(part)));
  if (!Firm.Get("lhely").empty()) RebuildLine(Firm, "lcim", 'l');
}

bool ReadFirmDataSheet(TEdition& E, TFirmRec& Firm) {
  if (!OpenFirmIni(E)) {
    Firm.Fill(' ');
    return false;
  }
  for (const TFieldDef& field : FirmRecLayout.Fields) {
    const std::string def = DefaultOf(field.Name);
    Firm.SetText(field.Field(), def.empty() ? ReadFirmIni(E, kFirmSheetSection, field.Name)
                                            : ReadFirmIniDefault(E, kFirmSheetSection, field.Name, def));
  }
  RebuildAddressLines(Firm);
  CloseFirmIni(E);
  LoadLeaveBaseDays(E);
  return true;
}

bool WriteFirmDataSheet(TEdition& E, const TFirmRec& Firm) {
  if (!OpenFirmIni(E)) return false;
  std::vector<TIniChange> changes;
  for (const TFieldDef& field : FirmRecLayout.Fields)
    changes.push_back({std::string(kFirmSheetSection), std::string(field.Name), std::string(Firm.Raw(field.Field()))});
  const bool ok = WriteFirmIniAll(E, changes);
  CloseFirmIni(E);
  return ok;
}

void LoadLeaveBaseDays(TEdition& E) {
  OpenFirmIni(E);
  E.LeaveBaseDays = TextToInt16(ReadFirmIniDefault(E, "törzspar"_852, "knalapszabi", "50"));
  CloseFirmIni(E);
}

void ReadDataVersion(TEdition& E) { ReadDataVersionFile(E.DataVersion); }

int WriteDataVersion() { return WriteDataVersionFile(kDataVersion); }

}  // namespace Year2025
