/*
 * Binds the INI routines shared under Payroll to this edition's two settings objects, held in E.
 * Opening, reading and writing are passed on, while closing and flushing act directly on the
 * object. Closing only drops it, so content changed in memory must be flushed first to be kept.
 */
#include "payroll/year2025/settingsini.h"

#include "payroll/shared/edition_ini.h"

namespace Year2025 {

void OpenSettingsIni(TEdition& E) { Payroll::OpenSettingsIni(E); }
void CloseSettingsIni(TEdition& E) { E.SettingsIni.reset(); }
// The pointer is tested first, so a flush with no open object gives false instead of dereferencing
// null.
bool FlushSettingsIni(TEdition& E) { return E.SettingsIni && E.SettingsIni->Flush(); }

std::string ReadSettingsIni(const TEdition& E, std::string_view Section, std::string_view Key) {
  return Payroll::ReadSettingsIni(E, Section, Key);
}

bool WriteSettingsIni(TEdition& E, std::string_view Section, std::string_view Key, std::string_view Value) {
  return Payroll::WriteSettingsIni(E, Section, Key, Value);
}

bool OpenFirmIni(TEdition& E) { return Payroll::OpenFirmIni(E); }
void CloseFirmIni(TEdition& E) { E.FirmIni.reset(); }
bool FlushFirmIni(TEdition& E) { return E.FirmIni && E.FirmIni->Flush(); }

std::string ReadFirmIni(const TEdition& E, std::string_view Section, std::string_view Key) {
  return Payroll::ReadFirmIni(E, Section, Key);
}

std::string ReadFirmIniDefault(const TEdition& E, std::string_view Section, std::string_view Key,
                               std::string_view Default) {
  return Payroll::ReadFirmIniDefault(E, Section, Key, Default);
}

bool WriteFirmIni(TEdition& E, std::string_view Section, std::string_view Key, std::string_view Value) {
  // A single write goes as a one-element list, so it follows the same path as several.
  return WriteFirmIniAll(E, {TIniChange{std::string(Section), std::string(Key), std::string(Value)}});
}

bool WriteFirmIniAll(TEdition& E, const std::vector<TIniChange>& Changes) {
  return Payroll::WriteFirmIniAll(E, Changes);
}

}  // namespace Year2025
