// The INI settings files of a payroll edition, for both editions: templates
// over the edition object, which holds two members
//   std::unique_ptr<TIniFile> SettingsIni;  // marvok.bini in the program folder
//   std::unique_ptr<TIniFile> FirmIni;      // mber.par in the current folder
// Each edition offers these under its own names (Year2025: settingsini.h).
// File format, lookup and the locked write step: core/inifile.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/notice.h"
#include "core/inifile.h"
#include "core/numtext.h"
#include "core/progpath.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/io_result.h"

namespace Payroll {

inline constexpr std::string_view kSettingsIniName = "marvok.bini";
inline constexpr std::string_view kFirmIniName = "mber.par";

inline void ReportUnreadableIni(const std::string& path, int io) {
  ShowNotice(std::string("A beállítási fájl nem olvasható: "_852) +
             platform::NameFromUtf8(platform::ShownPath(path)) + "\n" + "Iostatus:" + IntToText(io));
}

// SettingsIni on ProgramDir + "/marvok.bini", created empty when missing (and
// only then); a file that cannot be read or created is reported and leaves
// an empty object.
template <class Edition>
void OpenSettingsIni(Edition& E) {
  E.SettingsIni = std::make_unique<TIniFile>();
  const std::string path = ProgramDir + "/" + std::string(kSettingsIniName);
  if (const int io = E.SettingsIni->Load(path, true); io != platform::kIoOk) ReportUnreadableIni(path, io);
}

template <class Edition>
std::string ReadSettingsIni(const Edition& E, std::string_view Section, std::string_view Key) {
  return E.SettingsIni ? E.SettingsIni->Read(std::string(Section) + StationTag, Key) : std::string();
}

template <class Edition>
bool WriteSettingsIni(Edition& E, std::string_view Section, std::string_view Key, std::string_view Value) {
  return E.SettingsIni && E.SettingsIni->Write(std::string(Section) + StationTag, Key, Value);
}

// FirmIni on mber.par of the current folder (found without regard to letter
// case) when it exists and can be read; otherwise none (a mber.par that
// cannot be read is reported). Never creates or changes the file. The file
// is named relative to the current folder, never by the folder's path: its
// writes go into the folder the process is in.
template <class Edition>
bool OpenFirmIni(Edition& E) {
  E.FirmIni.reset();
  std::string resolved;
  if (platform::ResolveName(kFirmIniName, resolved) != platform::kIoOk ||
      platform::KindOfPath(resolved) != platform::EntryKind::kFile)
    return false;
  auto ini = std::make_unique<TIniFile>();
  if (const int io = ini->Load(resolved, false); io != platform::kIoOk) {
    ReportUnreadableIni(resolved, io);
    return false;
  }
  E.FirmIni = std::move(ini);
  return true;
}

template <class Edition>
std::string ReadFirmIni(const Edition& E, std::string_view Section, std::string_view Key) {
  return E.FirmIni ? E.FirmIni->Read(Section, Key) : std::string();
}

template <class Edition>
std::string ReadFirmIniDefault(const Edition& E, std::string_view Section, std::string_view Key,
                               std::string_view Default) {
  return E.FirmIni ? E.FirmIni->ReadDefault(Section, Key, Default) : std::string(Default);
}

template <class Edition>
bool WriteFirmIniAll(Edition& E, const std::vector<TIniChange>& Changes) {
  return E.FirmIni && E.FirmIni->WriteAll(Changes);
}

// Why the last write of an INI object failed, in code page 852: the key
// and the reason of a refused change ("megj1: line break in the value"),
// otherwise "<result>: <reason>". Without an object (a file that was not
// found or could not be read) as not found; an object whose write was not
// tried (a read-only edition) as refused.
inline std::string IniFailureReason(const TIniFile* ini) {
  if (ini && !ini->LastRefusal().empty()) return ini->LastRefusal();
  const int io = !ini ? platform::kIoFileNotFound : ini->LastIo() != platform::kIoOk ? ini->LastIo()
                                                                                      : platform::kIoAccessDenied;
  return platform::NameFromUtf8(platform::IoResultWithReason(io));
}

// The file of an INI object and why its last write failed, as lines of a
// message: "<path>\n<why>" (IniFailureReason). Without an object the name
// given stands for the file.
inline std::string IniFailureLines(const TIniFile* ini, std::string_view name) {
  const std::string file = ini && !ini->Path().empty() ? platform::NameFromUtf8(ini->Path()) : std::string(name);
  return file + "\n" + IniFailureReason(ini);
}

}  // namespace Payroll
