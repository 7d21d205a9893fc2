// The funds file of a firm and its settings record.
//
// ptar.dat (TFundRec, 250 bytes) with ptar.idx (key 4, unique: the fund
// code) lists the voluntary funds the firm pays contributions to;
// ptarmod.par beside it is a typed file of one 120-byte TFundSettingsRec
// (service_recs.h). The library opens the pair, finds a fund by its code, and
// reads and writes the settings record.
//
// ptarmod.par is created with its defaults only when it is missing; one that
// exists but cannot be read (locked, unreadable, too short, a folder of that
// name) is reported and left as it is, and FundSettings holds the defaults
// for the run. The file is written whole through a temporary file and a
// rename; a write that fails ends the program (listfile_out.h).
#pragma once

#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// Opens ptar.dat (250) and ptar.idx (4, unique) where the record engine
// finds them (current folder, program folder, search path). When either
// cannot be opened, what was opened is closed and the pair is opened again
// in the current folder by the year files' open helper: each file created
// only when missing, a missing index beside records rebuilt.
void OpenFundFile(TEdition& E);
void CloseFundFile(TEdition& E);
// Exact search of Code (cut to 4 characters) in ptar.idx; when found the
// record is read into Rec and the result is whether it is live; false when
// not found (Rec unchanged).
bool FindFundRec(TEdition& E, std::string_view Code, TFundRec& Rec);

// The default settings record: word 1 at 0, the double 1.0 at 2, word 1 at
// 26 and at 62, zeros elsewhere.
TFundSettingsRec DefaultFundSettings();
void LoadFundSettings(TEdition& E);
void SaveFundSettings(TEdition& E);

}  // namespace Year2025
