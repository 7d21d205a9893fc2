// The 2025 edition's classification of relationship and employment-quality
// codes: the tests both years state alike (payroll/shared/relcodes.h) under
// this edition's names, and the two that read no period in 2025.
#pragma once

#include <string_view>

#include "payroll/shared/codepattern.h"
#include "payroll/shared/relcodes.h"

namespace Year2025 {

using Payroll::MatchCodePattern;

using Payroll::RelGroupA;
using Payroll::RelGroupB;
using Payroll::RelGroupC;
using Payroll::RelGroupD;
using Payroll::RelGroupG;
using Payroll::RelGroupH;

// By relationship code alone.
using Payroll::IsEfoEkhoOrForeignRelation;
using Payroll::IsEfoRelation;
using Payroll::IsEkhoRelation;
using Payroll::IsEmploymentRelation;
using Payroll::IsForeignServiceRelation;
using Payroll::IsIncomeReplacementRelation;
using Payroll::IsIndependentWorkRelation;
using Payroll::IsKind12Or29Relation;
using Payroll::IsKindOutside4568;
using Payroll::IsMemberRelation;
using Payroll::IsOwnerPensionerRelation;
using Payroll::IsPensionerRelation;
using Payroll::IsRelGroupG;
using Payroll::IsRelGroupH;
using Payroll::IsSoleTraderRelation;

// By quality code, or relationship and quality code.
using Payroll::DefaultQualCode;
using Payroll::IsBasicHeadcountRelation;
using Payroll::IsEfoCasualWork;
using Payroll::IsEfoFilmExtraWork;
using Payroll::IsEfoSeasonalWork;
using Payroll::IsEfoWork;
using Payroll::IsEfoWorkRelation;
using Payroll::IsEkhoEmployment;
using Payroll::IsEkhoQualityCode;
using Payroll::IsEmploymentContract11Or12;
using Payroll::IsExtendedHeadcountRelation;
using Payroll::IsHeadcountRelation;
using Payroll::IsLeaveEligibleRelation;
using Payroll::IsListedFeorCode;

// By period.
using Payroll::IsCardContributionWaived;
using Payroll::IsPeriodFrom2206To2312;
using Payroll::IsSpecialPeriod;

// Outside RelGroupB and a quality not in "17 91"; the period is not looked at.
bool IsTbjLiableRelation(std::string_view rel, std::string_view qual, std::string_view period = {});
// Not a pensioner's code and a quality in "17 91"; the period is not looked at.
bool IsQual17Or91NonPensioner(std::string_view rel, std::string_view qual, std::string_view period = {});

}  // namespace Year2025
