// The code predicates that also depend on the firm's tax regime (FirmData
// adoforma, adoformtol, eadoforma), and the typed code lists of the
// relationship kinds and insurance statuses.
#pragma once

#include <string>
#include <string_view>

#include "payroll/shared/firmregime.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// The kinds (first character of a relationship code) and insurance statuses
// (its second character), texts padded to 10, display width 10.
extern const TCodeList RelKindList;
extern const TCodeList InsuranceStatusList;

// The tests over the firm sheet alone (payroll/shared/firmregime.h).
using Payroll::IsKataOwner;
using Payroll::IsKataOwnerOrRelGroupC;
using Payroll::IsKataPeriod;
using Payroll::IsNonKataOwnerMainRelation;
using Payroll::IsNonPensionerNonGroupCRelation;
using Payroll::TaxRegimeOfMonth;

// adoforma "KATA" and adoformtol <= the month, or eadoforma "KATA" and
// adoformtol > the month (text comparisons).
bool IsKataPeriod(const TEdition& E, std::string_view period);
// adoforma "KATA" and a member or sole-trader code.
bool IsKataOwner(const TEdition& E, std::string_view rel);
bool IsKataOwnerOrRelGroupC(const TEdition& E, std::string_view rel);
// The period is not looked at.
bool IsKataOwnerOrRelGroupCOrPensioner(const TEdition& E, std::string_view rel, std::string_view period = {});
// adoforma not "KATA" and the code is "21" or "31".
bool IsNonKataOwnerMainRelation(const TEdition& E, std::string_view rel);
// Not a KATA owner, in "23 33 29", and not a member's or sole trader's
// pensioner code: only "29" passes. The period is not looked at.
bool IsNonKataCoopMemberRelation(const TEdition& E, std::string_view rel, std::string_view period = {});
// False for a KATA firm's member or sole trader and in a month whose regime
// is "KIVA"; else true unless the code is in RelGroupD, the quality code
// "120" or "113", or the relationship a pensioner's.
bool IsSzochoLiableRelation(const TEdition& E, std::string_view rel, std::string_view qual, std::string_view period);
// False for a non-EKHO KATA owner or RelGroupC code, and for an EKHO code
// with insurance status '4'; otherwise not a pensioner's code.
bool IsNonPensionerNonGroupCRelation(const TEdition& E, std::string_view rel);

}  // namespace Year2025
