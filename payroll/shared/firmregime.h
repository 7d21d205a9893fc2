// The relationship tests that read the firm's tax regime from its data sheet
// (adoforma, adoformtol, eadoforma), over a sheet of either edition; each
// edition also offers them over its edition object (Year2025: firmcodes.h,
// Year2024: code_rules.h).
#pragma once

#include <string>
#include <string_view>

#include "payroll/shared/firmrec.h"

namespace Payroll {

// The tax regime of a period's month, four characters: eadoforma when
// adoformtol is above "00" and the month (characters 3-4 of the period) is
// before it, otherwise adoforma.
std::string TaxRegimeOfMonth(const TFirmRec& firm, std::string_view period);
// adoforma "KATA" and adoformtol <= the month, or eadoforma "KATA" and
// adoformtol > the month (text comparisons).
bool IsKataPeriod(const TFirmRec& firm, std::string_view period);
// adoforma "KATA" and a member or sole-trader code.
bool IsKataOwner(const TFirmRec& firm, std::string_view rel);
bool IsKataOwnerOrRelGroupC(const TFirmRec& firm, std::string_view rel);
// adoforma not "KATA" and the code is "21" or "31".
bool IsNonKataOwnerMainRelation(const TFirmRec& firm, std::string_view rel);
// False for a non-EKHO KATA owner or RelGroupC code, and for an EKHO code
// with insurance status '4'; otherwise not a pensioner's code.
bool IsNonPensionerNonGroupCRelation(const TFirmRec& firm, std::string_view rel);

}  // namespace Payroll
