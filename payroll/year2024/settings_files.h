// The edition's two INI files: the installation settings marvok.bini in the
// program folder (sections per workstation: the section name followed by the
// station tag) and the firm's data-sheet file mber.par in the current folder.
//
// Every write saves the whole file at once (ini_file.h); the Flush routines
// stay for callers that want to say so. In read-only mode nothing is created
// and nothing written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Year2024 {

struct TEdition;

void OpenSettingsIni(TEdition& ed);
void CloseSettingsIni(TEdition& ed);
bool FlushSettingsIni(TEdition& ed);
// The key in section + station tag; '' when absent or the file is not open.
void ReadSettingsIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key);
bool WriteSettingsIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value);

// Looks for mber.par in the current folder only; false (and no object) when
// it is not there.
bool OpenFirmIni(TEdition& ed);
void CloseFirmIni(TEdition& ed);
bool FlushFirmIni(TEdition& ed);
void ReadFirmIni(TEdition& ed, std::string& value, std::string_view section, std::string_view key);
void ReadFirmIniDefault(TEdition& ed, std::string& value, std::string_view section, std::string_view key,
                        std::string_view def);
bool WriteFirmIni(TEdition& ed, std::string_view section, std::string_view key, std::string_view value);

// LeaveBaseDays := [törzspar] knalapszabi of mber.par (default 50; 50 when
// the file is missing).
void LoadLeaveBaseDays(TEdition& ed);

// An '@' and a '.', the first '@' before the last '.'.
bool IsPlausibleEmail(std::string_view text);

// --- Firm data sheet -------------------------------------------------------------

// Reads section "mber" of mber.par into ed.FirmData (the addresses rebuilt
// from their parts) and loads the leave setting; false with a blank sheet
// when the file is not found.
bool ReadFirmDataSheet(TEdition& ed);
// Writes the 38 fields (full width) into mber.par. False, writing nothing,
// when there is no mber.par in the current folder or a write fails.
bool WriteFirmDataSheet(TEdition& ed);

}  // namespace Year2024
