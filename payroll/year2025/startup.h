// Start-up and shut-down of the 2025 payroll rules.
//
// InitYear2025Rules runs once, after the record engine and the settings
// store are started and before the 2024 edition's start-up, in the folder
// that is current at program start; DoneYear2025Rules runs once at the end.
// Nothing of the edition is valid before the start-up, and no routine may be
// called after the shut-down.
#pragma once

#include "payroll/year2025/edition.h"

namespace Year2025 {

// In this order: DataVersion from program.ver of the current folder (kept
// when there is none); ProductTitle "Marvok"; ListFileName "berlst" +
// StationTag + ".txt"; FirmData all blanks; the pay-item table and the work
// schedules empty; WorkingDaysCount; the empty lists PayItemList,
// FlatRateListA and FlatRateListB; PayItemListMode 0.
void InitYear2025Rules(TEdition& E);

// Frees the three lists, then empties the temporary output folder
// (CleanTempFolder). The pay-item table is left to the step that loaded it.
void DoneYear2025Rules(TEdition& E);

}  // namespace Year2025
