#include "payroll/year2025/settingsini.h"

#include "browse/notice.h"
#include "core/numtext.h"
#include "core/progpath.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace Year2025 {

namespace {

void ReportUnreadable(const std::string& path, int io) {
  ShowNotice(std::string("A beállítási fájl nem olvasható: "_852) + platform::NameFromUtf8(path) + "\n" +
             "Iostatus:" + IntToText(io));
}

}  // namespace

void OpenSettingsIni(TEdition& E) {
  E.SettingsIni = std::make_unique<TIniFile>();
  const std::string path = ProgramDir + "/" + std::string(kSettingsIniName);
  if (const int io = E.SettingsIni->Load(path, true); io != platform::kIoOk) ReportUnreadable(path, io);
}

void CloseSettingsIni(TEdition& E) { E.SettingsIni.reset(); }

bool FlushSettingsIni(TEdition& E) { return E.SettingsIni && E.SettingsIni->Flush(); }

std::string ReadSettingsIni(const TEdition& E, std::string_view Section, std::string_view Key) {
  if (!E.SettingsIni) return {};
  return E.SettingsIni->Read(std::string(Section) + StationTag, Key);
}

bool WriteSettingsIni(TEdition& E, std::string_view Section, std::string_view Key, std::string_view Value) {
  return E.SettingsIni && E.SettingsIni->Write(std::string(Section) + StationTag, Key, Value);
}

bool OpenFirmIni(TEdition& E) {
  E.FirmIni.reset();
  const std::string path = platform::CurrentFolderPath() + "/" + std::string(kFirmIniName);
  std::string resolved;
  if (platform::ResolveName(path, resolved) != platform::kIoOk ||
      platform::KindOfPath(resolved) != platform::EntryKind::kFile)
    return false;
  auto ini = std::make_unique<TIniFile>();
  if (const int io = ini->Load(resolved, false); io != platform::kIoOk) {
    ReportUnreadable(resolved, io);
    return false;
  }
  E.FirmIni = std::move(ini);
  return true;
}

void CloseFirmIni(TEdition& E) { E.FirmIni.reset(); }

bool FlushFirmIni(TEdition& E) { return E.FirmIni && E.FirmIni->Flush(); }

std::string ReadFirmIni(const TEdition& E, std::string_view Section, std::string_view Key) {
  return E.FirmIni ? E.FirmIni->Read(Section, Key) : std::string();
}

std::string ReadFirmIniDefault(const TEdition& E, std::string_view Section, std::string_view Key,
                               std::string_view Default) {
  return E.FirmIni ? E.FirmIni->ReadDefault(Section, Key, Default) : std::string(Default);
}

bool WriteFirmIni(TEdition& E, std::string_view Section, std::string_view Key, std::string_view Value) {
  return E.FirmIni && E.FirmIni->Write(Section, Key, Value);
}

bool WriteFirmIniAll(TEdition& E, const std::vector<TIniChange>& Changes) {
  return E.FirmIni && E.FirmIni->WriteAll(Changes);
}

}  // namespace Year2025
