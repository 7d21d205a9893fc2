// The 2025 edition's wage parameters, pay items and month parameters, over
// the edition object's state (E.WageParams, E.PayItemTable,
// E.MarkedPayItemCodes, E.PayItemPickMode, E.ExternalPostingMonths).
//
// Amounts are doubles in forints; a period is a "YYMM" text. The edition's
// year is 2025 throughout.
#pragma once

#include <cstdint>
#include <string_view>

#include "payroll/shared/periodmath.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// --- Wage parameters ---------------------------------------------------------

// Reads Prefix + YY + ".xml" into E.WageParams (YY: the first two characters
// of period). False, with a message, when the file cannot be read whole.
bool LoadWageParams(TEdition& E, std::string_view prefix, std::string_view period);
// The number of a parameter name ("Bérparaméter index hiba!" and 0 when unknown).
std::int32_t WageParamNumber(std::string_view name);
// Yearly numbers 4..11: the yearly value; monthly numbers 14..80: the value of
// the period's month (January before 2025, December after it); else 0.
double GetWageParam(const TEdition& E, std::int32_t number, std::string_view period);
// GetWageParam for a month of the firm's payroll year (YY of FirmData berido).
double GetWageParamOfMonth(const TEdition& E, std::int32_t number, std::int16_t month);
double TaxByBands(const TEdition& E, double income);
double GrossFromNetByBands(const TEdition& E, double net);

// --- Pay items ---------------------------------------------------------------

// MarkedPayItemCodes and the earnings items of jarkod.dat, then the built-in
// items 800 .. 894 (full ones only with full), the wage parameters of the
// period ("mrv" + YY + ".xml") with items 601 .. 606 from their allowance
// rows when they load, then 651 .. 656. A built-in item takes the place of a
// file item of its code.
void LoadEarningsItems(TEdition& E, std::string_view period, bool full);
// The built-in deductions when digits holds '9' (full ones only with full),
// then the levkod.dat records whose code begins with one of digits, each
// taking the place of a built-in item of its code.
void LoadDeductionItems(TEdition& E, std::string_view digits, bool full);
// Releases every entry of the pay-item table.
void FreePayItemTable(TEdition& E);
bool GetPayItem(const TEdition& E, std::string_view code, std::span<unsigned char> item);
bool GetEarningsItem(const TEdition& E, std::string_view code, TPayItemRec& item);
bool GetDeductionItem(const TEdition& E, std::string_view code, TDeductionItemRec& item);
bool IsNetBenefitItem(const TEdition& E, std::string_view code, TPayItemRec& item);
bool IsTaxableBenefitItem(const TEdition& E, std::string_view code, TPayItemRec& item);
// By E.PayItemPickMode.
bool PayItemPickFilter(const TEdition& E, std::int32_t code);

// --- Minimum wage and month parameters -----------------------------------------

// Month below 1: par_d1minber (the month before the year); 1..12: par_minber
// of the month; above 12: December's.
double MinimumWageOfMonth(const TEdition& E, std::int16_t month);
double GetMinimumWage(const TEdition& E, std::int16_t month);
// GetMinimumWage(1); the flag does not change it.
double JanuaryMinimumWage(const TEdition& E, bool flag);
// By the period's year: before 2025 (and month 0 of 2025) par_d1minber, after
// it December's, else the month's.
double MinimumWageOfPeriod(const TEdition& E, std::string_view period);
// The same with par_d1kozminber and par_kozminber.
double PublicWorksMinimumWageOfMonth(const TEdition& E, std::int16_t month);
double PublicWorksMinimumWageOfPeriod(const TEdition& E, std::string_view period);
double GetPublicWorksMinimumWage(const TEdition& E, std::int16_t month);
// The built-in minimum wage of 2020 .. 2023 by the period's two-digit year,
// else MinimumWageOfPeriod.
double HistoricMinimumWageOfPeriod(const TEdition& E, std::string_view period);
// HistoricMinimumWageOfPeriod times par_gyedmaxszor, in whole forints.
double ChildCareFeeCeiling(const TEdition& E, std::string_view period);
// par_szochosza of the period; the first argument is not used.
double SzochoRate(const TEdition& E, std::string_view unused, std::string_view period);
// 0 when either is 0; else amount x percent / 100 rounded to whole forints.
using Payroll::PercentOf;
// The social contribution tax saved where the rate of `parameter` applies
// instead of par_szochosza: each side rounded on its own.
double SzochoRateDifference(const TEdition& E, std::int32_t parameter, double amount, std::string_view period);

// --- External postings ---------------------------------------------------------

// E.ExternalPostingMonths from kulfelad.dat of the current folder.
void LoadExternalPostings(TEdition& E);

}  // namespace Year2025
