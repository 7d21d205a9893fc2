// The mail subject's product name, taken from the 2025 payroll edition.
#pragma once

#include "payroll/year2025/edition.h"
#include "print/printstate.h"

inline void TakeProductTitle(const Year2025::TEdition& E) { PrintState().ProductTitle = E.ProductTitle; }
