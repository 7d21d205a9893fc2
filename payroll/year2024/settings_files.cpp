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
#include "platform/io_result.h"
#include "screen/uistart.h"

namespace Year2024 {
namespace {

constexpr std::string_view kFirmIniName = "mber.par";
constexpr std::string_view kSettingsIniName = "marvok.bini";

// The INI object of a file, or none when it cannot be read. A missing file
// is created empty only when `create` is set.
std::unique_ptr<::TIniFile> LoadIni(const std::string& path, bool create) {
  auto ini = std::make_unique<::TIniFile>();
  const int io = ini->Load(path, create);
  if (io == platform::kIoOk || (io == platform::kIoFileNotFound && !create)) return ini;
  return nullptr;
}

}  // namespace

void OpenSettingsIni(TEdition& ed) {
  // Read-only: a missing file reads as empty and is not created.
  ed.SettingsIni = LoadIni(ProgramDir + "/" + std::string(kSettingsIniName), !ed.ReadOnly);
  if (!ed.SettingsIni) ed.SettingsIni = std::make_unique<::TIniFile>();
}
void CloseSettingsIni(TEdition& ed) { ed.SettingsIni.reset(); }
bool FlushSettingsIni(TEdition& ed) { return !ed.ReadOnly && ed.SettingsIni && ed.SettingsIni->Flush(); }

void ReadSettingsIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key) {
  value = ed.SettingsIni ? ed.SettingsIni->Read(std::string(section) + StationTag, key) : std::string();
}
bool WriteSettingsIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value) {
  return !ed.ReadOnly && ed.SettingsIni && ed.SettingsIni->Write(std::string(section) + StationTag, key, value);
}

bool OpenFirmIni(TEdition& ed) {
  ed.FirmIni.reset();
  const std::string path = platform::CurrentFolderPath() + "/" + std::string(kFirmIniName);
  std::string resolved;
  if (platform::ResolveName(path, resolved) != platform::kIoOk ||
      platform::KindOfPath(resolved) != platform::EntryKind::kFile)
    return false;
  ed.FirmIni = LoadIni(resolved, false);
  return ed.FirmIni != nullptr;
}
void CloseFirmIni(TEdition& ed) { ed.FirmIni.reset(); }
bool FlushFirmIni(TEdition& ed) { return !ed.ReadOnly && ed.FirmIni && ed.FirmIni->Flush(); }

void ReadFirmIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key) {
  ReadFirmIniDefault(ed, value, section, key, "");
}
void ReadFirmIniDefault(TEdition& ed, std::string& value, std::string_view section, std::string_view key,
                        std::string_view def) {
  value = ed.FirmIni ? ed.FirmIni->ReadDefault(section, key, def) : std::string(def);
}
bool WriteFirmIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value) {
  return !ed.ReadOnly && ed.FirmIni && ed.FirmIni->Write(section, key, value);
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
    ed.FirmData.Fill(' ');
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
  if (ed.ReadOnly || !OpenFirmIni(ed)) return false;
  // All 38 keys in one write step: the file on disk is the old or the new sheet.
  std::vector<TIniChange> changes;
  for (const TFieldDef& f : FirmLayout.Fields)
    changes.push_back({"mber", std::string(f.Name), std::string(RawText(ed.FirmData.data(), f.Field()))});
  const bool ok = ed.FirmIni->WriteAll(changes);
  CloseFirmIni(ed);
  return ok;
}

}  // namespace Year2024
