/*
 * Puts the edition's read-only rule in front of the shared INI routines: opening and reading still
 * work in that mode, while writes and flushes return false before any shared write is reached. The
 * open files are held in ed.SettingsIni and ed.FirmIni, and the close functions drop them by
 * resetting the pointer. LoadLeaveBaseDays and the two data-sheet functions open and close the
 * firm file themselves, so once their open has succeeded ed.FirmIni is empty when they return.
 */
#include "payroll/year2024/settings_files.h"

#include "core/numtext.h"
#include "core/progpath.h"
#include "core/station.h"
#include "core/strutil.h"
#include "payroll/year2024/edition.h"
#include "payroll/shared/edition_ini.h"
#include "payroll/shared/firm_sheet.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"
#include "screen/uistart.h"

namespace Year2024 {

// The wrappers both editions share (payroll/shared/edition_ini.h), with the
// read-only mode of this edition on top: nothing is created or written then.

void OpenSettingsIni(TEdition& ed) {
  // The shared open serves only the writable mode; read-only mode builds the object here so that
  // no file is created.
  if (!ed.ReadOnly) return Payroll::OpenSettingsIni(ed);
  ed.SettingsIni = std::make_unique<::TIniFile>();
  const std::string path = ProgramDir + "/" + std::string(Payroll::kSettingsIniName);
  // A missing file passes without a report and leaves the SettingsIni object in place; other load
  // errors are reported, and the object is kept then too.
  if (const int io = ed.SettingsIni->Load(path, false); io != platform::kIoOk && io != platform::kIoFileNotFound)
    Payroll::ReportUnreadableIni(path, io);
}
void CloseSettingsIni(TEdition& ed) { ed.SettingsIni.reset(); }
bool FlushSettingsIni(TEdition& ed) { return !ed.ReadOnly && ed.SettingsIni && ed.SettingsIni->Flush(); }

void ReadSettingsIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key) {
  value = Payroll::ReadSettingsIni(ed, section, key);
}
bool WriteSettingsIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value) {
  return !ed.ReadOnly && Payroll::WriteSettingsIni(ed, section, key, value);
}

bool OpenFirmIni(TEdition& ed) { return Payroll::OpenFirmIni(ed); }
void CloseFirmIni(TEdition& ed) { ed.FirmIni.reset(); }
bool FlushFirmIni(TEdition& ed) { return !ed.ReadOnly && ed.FirmIni && ed.FirmIni->Flush(); }

void ReadFirmIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key) {
  value = Payroll::ReadFirmIni(ed, section, key);
}
void ReadFirmIniDefault(TEdition& ed, std::string& value, std::string_view section, std::string_view key,
                        std::string_view def) {
  value = Payroll::ReadFirmIniDefault(ed, section, key, def);
}
bool WriteFirmIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value) {
  return !ed.ReadOnly && Payroll::WriteFirmIniAll(ed, {{std::string(section), std::string(key), std::string(value)}});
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
  if (!OpenFirmIni(ed)) {
    ed.FirmData.Fill(' ');
    return false;
  }
  Payroll::ReadFirmSheetFields(*ed.FirmIni, ed.FirmData);
  // Each address line is rebuilt from its parts when its town is filled.
  if (!ed.FirmData.Get("ahely").empty()) Payroll::RebuildFirmAddressLine(ed.FirmData, "cim", 'a');
  if (!ed.FirmData.Get("lhely").empty()) Payroll::RebuildFirmAddressLine(ed.FirmData, "lcim", 'l');
  CloseFirmIni(ed);
  // Runs after the close because it opens and closes the firm file again through the same
  // ed.FirmIni.
  LoadLeaveBaseDays(ed);
  return true;
}

bool WriteFirmDataSheet(TEdition& ed) {
  if (ed.ReadOnly || !OpenFirmIni(ed)) return false;
  // All 38 keys in one write step: the file on disk is the old or the new sheet.
  const bool ok = Payroll::WriteFirmIniAll(ed, Payroll::FirmSheetChanges(ed.FirmData));
  CloseFirmIni(ed);
  return ok;
}

}  // namespace Year2024
