#include "payroll/year2024/settings_files.h"

#include "core/numtext.h"
#include "core/progpath.h"
#include "core/station.h"
#include "core/strutil.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/person_texts.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "screen/uistart.h"

namespace Year2024 {
namespace {
constexpr std::string_view kFirmIniName = "mber.par";
}

void OpenSettingsIni(TEdition& ed) {
  ed.SettingsIni = std::make_unique<TIniFile>(platform::NameFromUtf8(ProgramDir) + "\\marvok.bini", ed.ReadOnly);
}
void CloseSettingsIni(TEdition& ed) { ed.SettingsIni.reset(); }
bool FlushSettingsIni(TEdition& ed) { return ed.SettingsIni && ed.SettingsIni->Flush(); }

void ReadSettingsIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key) {
  value = ed.SettingsIni ? ed.SettingsIni->ReadString(std::string(section) + StationTag, key) : std::string();
}
bool WriteSettingsIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value) {
  return ed.SettingsIni && ed.SettingsIni->WriteString(std::string(section) + StationTag, key, value);
}

bool OpenFirmIni(TEdition& ed) {
  ed.FirmIni.reset();
  if (!platform::FileExists(kFirmIniName)) return false;
  ed.FirmIni = std::make_unique<TIniFile>(std::string(kFirmIniName), ed.ReadOnly);
  return true;
}
void CloseFirmIni(TEdition& ed) { ed.FirmIni.reset(); }
bool FlushFirmIni(TEdition& ed) { return ed.FirmIni && ed.FirmIni->Flush(); }

void ReadFirmIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key) {
  ReadFirmIniDefault(ed, value, section, key, "");
}
void ReadFirmIniDefault(TEdition& ed, std::string& value, std::string_view section, std::string_view key,
                        std::string_view def) {
  value = ed.FirmIni ? ed.FirmIni->ReadString(section, key, def) : std::string(def);
}
bool WriteFirmIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value) {
  return ed.FirmIni && ed.FirmIni->WriteString(section, key, value);
}

void LoadLeaveBaseDays(TEdition& ed) {
  if (!OpenFirmIni(ed)) {
    ed.LeaveBaseDays = 50;
    return;
  }
  std::string v;
  ReadFirmIniDefault(ed, v, "törzspar"_852, "knalapszabi", "50");
  ed.LeaveBaseDays = TextToInt16(v);
  CloseFirmIni(ed);
}

bool IsPlausibleEmail(std::string_view text) {
  const std::size_t at = text.find('@'), dot = text.rfind('.');
  return at != std::string_view::npos && dot != std::string_view::npos && at < dot;
}

bool ReadFirmDataSheet(TEdition& ed) {
  unsigned char* rec = ed.FirmData.data();
  if (!OpenFirmIni(ed)) {
    ed.FirmData.fill(' ');
    return false;
  }
  for (const TFieldDef& f : FirmLayout.Fields) {
    std::string_view def = "";
    if (f.Name == "tbkifhely" || f.Name == "veszes") def = "N";
    if (f.Name == "adoformtol") def = "00";
    std::string v;
    ReadFirmIniDefault(ed, v, "mber", f.Name, def);
    PutText(rec, f.Field(), v);
  }
  auto text = [&](std::string_view name) { return GetText(rec, FirmLayout.Field(name)); };
  auto rebuild = [&](std::string_view target, std::string_view zip, std::string_view place, std::string_view street,
                     std::string_view kind, std::string_view house, std::string_view floor, std::string_view door) {
    if (text(place).empty()) return;
    const std::string line =
        text(zip) + " " +
        FormatAddressLine(50, text(place), text(street), text(kind),
                          FormatHouseNumber(text(house), text(floor), text(door)));
    PutText(rec, FirmLayout.Field(target), line);
  };
  rebuild("cim", "airsz", "ahely", "autca", "ajelleg", "ahsz", "aemelet", "aajto");
  rebuild("lcim", "lirsz", "lhely", "lutca", "ljelleg", "lhsz", "lemelet", "lajto");
  CloseFirmIni(ed);
  LoadLeaveBaseDays(ed);
  return true;
}

bool WriteFirmDataSheet(TEdition& ed) {
  if (!OpenFirmIni(ed)) return false;
  bool ok = true;
  for (const TFieldDef& f : FirmLayout.Fields)
    if (ok) ok = WriteFirmIni(ed, "mber", f.Name, RawText(ed.FirmData.data(), f.Field()));
  CloseFirmIni(ed);
  return ok;
}

}  // namespace Year2024
