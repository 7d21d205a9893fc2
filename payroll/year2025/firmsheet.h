// The firm data sheet: section "mber" of mber.par in the firm folder (the
// current folder), held for the run in TEdition::FirmData (layout:
// payroll/shared/firmrec.h); the base leave days of the firm; and the
// edition's data version file.
#pragma once

#include <string>
#include <string_view>

#include "core/addressline.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

using ::FormatAddressLine;
using ::FormatHouseNumber;

// Reads mber.par of the current folder into Firm (callers pass E.FirmData).
// Without mber.par (OpenFirmIni false) Firm is filled with 614 blanks and the
// result is false. Otherwise every field is read (defaults "N", "00", "N" for
// tbkifhely, adoformtol and veszes, blanks for the others), stored cut and
// blank-padded to its width; the address lines cim and lcim are rebuilt
// (RebuildAddressLines); then LoadLeaveBaseDays. The result is true.
bool ReadFirmDataSheet(TEdition& E, TFirmRec& Firm);

// Writes the 38 fields of Firm under their keys in section "mber" of
// mber.par, each value the whole field with its trailing blanks, in one
// locked write step. Nothing is written when mber.par is not found. True
// when the sheet is on disk; otherwise, when Why is given, it gets why
// (Payroll::IniFailureReason, code page 852).
bool WriteFirmDataSheet(TEdition& E, const TFirmRec& Firm, std::string* Why = nullptr);

// After reading:
//  1. when the seat town (ahely) is not blank, cim := the seat postcode
//     without trailing blanks + " " + FormatAddressLine(50, town, street,
//     street type, FormatHouseNumber(house, floor, door));
//  2. when the mailing town (lhely) is blank, the eight mailing parts are
//     copied from the seat parts (airsz .. aorszag);
//  3. when the mailing town is then not blank, lcim is rebuilt from the
//     mailing parts as in 1.
void RebuildAddressLines(TFirmRec& Firm);

// LeaveBaseDays := the number in section "törzspar", key "knalapszabi" of
// mber.par (default "50"; a value that is not a number gives 0). Without
// mber.par it reads the default.
void LoadLeaveBaseDays(TEdition& E);

// The data version this edition writes.
inline constexpr std::string_view kDataVersion = "V2025.01(2025.01.23)";
static_assert(kDataVersion.size() == 20);

// DataVersion := the first line of program.ver of the current folder; left
// as it was when the file cannot be read or is empty.
void ReadDataVersion(TEdition& E);
// Replaces program.ver of the current folder by the line kDataVersion + CR LF
// (temporary file and rename). Returns the I/O result: on failure the old
// file is left as it was.
int WriteDataVersion();

}  // namespace Year2025
