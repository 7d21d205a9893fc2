// The edition's two INI settings files:
//   - marvok.bini in the program folder, shared by all workstations of an
//     installation; its section names are followed by StationTag, so each
//     workstation keeps its own copy of a section;
//   - mber.par, the firm's data sheet file in the firm folder (always the
//     current folder).
// The edition keeps one open INI object of each (TEdition::SettingsIni,
// FirmIni); callers open, read and write, and close within one operation.
// Texts are code page 852 strings of at most 255 characters, stored byte for
// byte. File format, lookup and the locked write step: core/inifile.h.
//
// Sections and keys used by the product:
//   marvok.bini  "posta" + tag      "ügyintéző", "telefon", "email", "usernév",
//                                   "jelszó", "smtp", "port", "megj1".."megj4"
//   marvok.bini  "ügyintéző" + tag  "navpath"
//   mber.par     "mber"             the 38 data-sheet keys and the filing data
//   mber.par     "posta"            "válasz"
//   mber.par     "törzspar"         "knalapszabi"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// Makes SettingsIni on ProgramDir + "/marvok.bini". A missing file is created
// empty at once. A file that cannot be read (or created) is reported with a
// message; SettingsIni is then an empty object (reads give '').
void OpenSettingsIni(TEdition& E);
// Frees SettingsIni; nothing is written.
void CloseSettingsIni(TEdition& E);
// Writes the whole in-memory content of SettingsIni to its file.
bool FlushSettingsIni(TEdition& E);
// The value of Key in section Section + StationTag; '' when missing (or when
// no object is open).
std::string ReadSettingsIni(const TEdition& E, std::string_view Section, std::string_view Key);
// Stores Value under Key in section Section + StationTag and writes the file
// (one locked step). False when nothing could be written (no object open, a
// value over 255 characters, an I/O failure).
bool WriteSettingsIni(TEdition& E, std::string_view Section, std::string_view Key, std::string_view Value);

// Looks for mber.par in the current folder only. Found and read: FirmIni is
// made on it and the result is true. Otherwise the result is false and no
// FirmIni is open (a FirmIni left from an earlier open is dropped); a
// mber.par that exists but cannot be read is reported. Never creates or
// changes the file.
bool OpenFirmIni(TEdition& E);
// Frees FirmIni; nothing is written.
void CloseFirmIni(TEdition& E);
// Writes the whole in-memory content of FirmIni to mber.par.
bool FlushFirmIni(TEdition& E);
// Without an open FirmIni reads give '' (or Default) and writes change
// nothing and answer false.
std::string ReadFirmIni(const TEdition& E, std::string_view Section, std::string_view Key);
std::string ReadFirmIniDefault(const TEdition& E, std::string_view Section, std::string_view Key,
                               std::string_view Default);
bool WriteFirmIni(TEdition& E, std::string_view Section, std::string_view Key, std::string_view Value);
// Several writes in one locked step.
bool WriteFirmIniAll(TEdition& E, const std::vector<TIniChange>& Changes);

}  // namespace Year2025
