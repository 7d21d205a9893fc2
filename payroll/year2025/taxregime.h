// The firm's tax regime by month: the data sheet holds the regime from a
// month on (adoforma), that month (adoformtol, "00" for no change during the
// year) and the regime of the months before it (eadoforma). The contribution
// and tax rules ask for the small-business regime "KIVA" and the flat-rate
// regime "ATAL"; regimes compare as the stored four characters, exactly.
// Also the same firm's folder in the previous year's installation.
#pragma once

#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// The regime of the period's month (characters 3-4 against adoformtol, as
// texts) is "KIVA".
bool IsKivaPeriod(const TEdition& E, std::string_view period);

// The months of 2025 under "ATAL", m := adoformtol as a number, at least 1:
// adoforma "ATAL": "25" + m .. "2512"; else eadoforma "ATAL": "2501" ..
// "25" + (m - 1); else "9999" .. "0000". True when first <= last.
bool AtalMonths(const TEdition& E, std::string& first, std::string& last);
// AtalMonths holds and first <= period <= last.
bool IsAtalPeriod(const TEdition& E, std::string_view period);

// The current folder's parent with its last two characters replaced by
// "24", then the current folder's own name: the same firm folder in the 2024
// installation (the installations differ only in their year ending). A
// Linux path; empty when the current folder has no such parent (the root,
// or a parent whose name is shorter than two characters).
std::string PreviousYearFirmFolder();

}  // namespace Year2025
