// Small code and rate rules of the 2024 edition: the table of
// social-contribution-tax (szocho) allowances with its lookup and pop-up,
// which pay-item codes count as ordinary earnings, two conversions at the top
// personal-income-tax rate, the employee contribution rate and the szocho
// rate of a period with its cut against 19.5 %, and the pay-title pick list
// "JOGCÍMEK" over the pay-item table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/wage_params.h"
#include "platform/cp852.h"

namespace Year2024 {

// 16 rows: the allowance code, a blank, a four-character short name, a
// blank, the 17-character title (2024 still knows 101 and 102).
inline constexpr std::array<std::string_view, 16> SzochoAllowanceTable = {
    "170 VKK  60+ volt közszolg"_852, "180 FE9  FEOR 9-es csoport"_852, "190 FEMG FEOR mg.szakmák  "_852,
    "201 MP1  Mpiacra lép 1-2év"_852, "202 MP2  Mpiacra lép 3.év "_852, "211 SGY1 3vtöbb gy.1-3 év "_852,
    "212 SGY2 3vtöbb gy.4-5 év "_852, "220 RHB  Megv.mkép,rehab  "_852, "230 KÖZ  Közfoglalk.      "_852,
    "260 PHD  Phd-s kutató     "_852, "101 GY0  Gyes/gyed 0%-OS  "_852, "102 GYF  Gyes/gyed 9.75%  "_852,
    "801 SZOC Szocszöv.tag 1.év"_852, "802 SZOC Szocszöv.tag 2.év"_852, "803 SZOC Szocszöv.tag 3.év"_852,
    "804 SZOC Szocszöv.tag 4.év"_852,
};

// The built-in codes that never count as ordinary earnings.
inline constexpr std::string_view NonOrdinaryEarningsCodes =
    "800,801,805,806,807,808,810,819,822,825,829,831,832,837,802,814,815,816,817,818,827,840,842,860,826,841,846,"
    "847,848,849";

// Parameter numbers of the rates below in the 2024 list.
inline constexpr std::int16_t par_tbnyjsza = 62;
inline constexpr std::int16_t par_egjsza = 63;
inline constexpr std::int16_t par_tbjsza = 66;
static_assert(WageParamNames[par_tbnyjsza] == "par_tbnyjsza" && WageParamNames[par_egjsza] == "par_egjsza" &&
              WageParamNames[par_tbjsza] == "par_tbjsza" && WageParamNames[par_maxadokulcs] == "par_maxadokulcs");

// The first row that starts with the text (an empty text: row 1); 0 when none.
std::int16_t SzochoAllowanceIndex(std::string_view code);
// The pop-up "Szocho kedvezmények" at (column, row) starting on the row of
// `start`; result := the chosen row's whole text, '' for Esc.
void PickSzochoAllowance(std::string& result, std::string_view start, int column, int row);

// Above "000"; first digit 0, 1, 7 or 8, or strictly between "650" and
// "700"; in neither the built-in list nor ed.MarkedPayItemCodes.
bool IsOrdinaryEarningsCode(const TEdition& ed, std::string_view code);
// Above "000" and ordinary, or in ed.MarkedPayItemCodes.
bool IsEarningsOrMarkedCode(const TEdition& ed, std::string_view code);
// The quality code is "23 " (the relationship code is not looked at).
bool IsPublicWorkQuality(std::string_view rel, std::string_view qual);

// amount x RoundDecimals(1 / r, 2), rounded, r being January's
// par_maxadokulcs / 100; 0 for a zero amount or rate.
double GrossUpByTopTaxRate(const TEdition& ed, double amount);
// amount x r, rounded; 0 for a zero rate.
double TaxAtTopRate(const TEdition& ed, double amount);
// Before "2007": (par_tegjsza + par_egjsza + par_tbnyjsza) / 100; from
// "2007" on par_tbjsza / 100.
double EmployeeContributionRate(const TEdition& ed, std::string_view period);
// par_szochosza of the period (the text is not looked at).
double SzochoRate(const TEdition& ed, std::string_view text, std::string_view period);
// r = par_szochosza / 100: RoundDecimals((0.195 - r) x 100000 / r, 0) when
// 0.195 - r > 0 and r is not 0, else 0.
double SzochoCutRatio(const TEdition& ed, std::string_view period);

// Refills ed.PayItemList ("ccc=title", trailing blanks removed) from the
// table for ed.PayItemPickMode, unless it holds lines of that mode already.
void FillPayItemList(TEdition& ed);
// The list "JOGCÍMEK" at (column, row), 20 wide, starting on the line whose
// code equals `start` (without regard to case). A choice copies the code's
// item into `item` (a deduction's 40 bytes followed by zeros) and gives true;
// Esc false with `item` untouched.
bool PickPayItemFromList(TEdition& ed, std::string_view start, int column, int row, TPayItemRec& item);
// The same pick; the earnings and deduction picks set ed.PayItemPickMode to
// 1 or 2 around it (0 afterwards), a deduction coming back as its 40 bytes.
bool PickPayItem(TEdition& ed, std::string_view start, int column, int row, TPayItemRec& item);
bool PickEarningsItem(TEdition& ed, std::string_view start, int column, int row, TPayItemRec& item);
bool PickDeductionItem(TEdition& ed, std::string_view start, int column, int row, TDeductionItemRec& item);

}  // namespace Year2024
