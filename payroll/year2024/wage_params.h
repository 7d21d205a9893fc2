// The year's wage parameters, read from the yearly wage-parameter file
// (prefix + year digits + ".xml", for 2024 mrv24.xml).
//
// Every rate, limit and amount the rules need is asked for by parameter
// number: the 0-based position of its name in the edition's list. Numbers
// 4..15 are yearly values, 18..86 values by month; the other numbers mark the
// list's blocks and carry nothing. The XML file names each parameter by its
// element name and lists, after the element "adatok" inside "parameterek",
// the tax bands ("adosavok"), the six tax-allowance rows ("adokedvek") and the
// values. Attribute values are taken by position, their names do not matter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Year2024 {

struct TEdition;

inline constexpr int MaxTaxBands = 9;
inline constexpr int TaxAllowanceRows = 6;
inline constexpr int FirstYearlyParam = 4, LastYearlyParam = 15;
inline constexpr int FirstMonthlyParam = 18, LastMonthlyParam = 86;
inline constexpr int WageParamNameCount = 89;

// Parameter numbers the rules of this edition use by name.
inline constexpr std::int16_t par_maxadokulcs = 4;
inline constexpr std::int16_t par_minadokulcs = 5;
inline constexpr std::int16_t par_maxkulcssav = 6;
inline constexpr std::int16_t par_d1minber = 7;
inline constexpr std::int16_t par_szochosza = 23;
inline constexpr std::int16_t par_euszolgho = 24;
inline constexpr std::int16_t par_tegjsza = 64;
inline constexpr std::int16_t par_minber = 73;
inline constexpr std::int16_t par_garbermin = 74;

// The 89 names in number order.
extern const std::array<std::string_view, WageParamNameCount> WageParamNames;

struct TTaxBand {
  double Limit = 0;  // upper limit
  double Rate = 0;   // percent
};

struct TTaxAllowanceRow {
  std::string Title;  // code page 852, at most 15 characters
  char Code = 0;
  double Amount = 0;
  double SecondAmount = 0;
  char Flag = 0;
};

struct TTaxBandStep {
  double Lower = 0, Upper = 0, Rate = 0, TaxBelow = 0;
};

struct TWageParams {
  std::string Year;  // "2024"
  std::int16_t BandCount = 0;
  std::int16_t AllowanceRowCount = 0;
  std::array<TTaxBand, MaxTaxBands + 1> Bands{};                       // 1..9
  std::array<TTaxAllowanceRow, TaxAllowanceRows + 1> AllowanceRows{};  // 1..6
  std::array<double, LastYearlyParam + 1> Yearly{};                    // 4..15
  std::array<std::array<double, 13>, LastMonthlyParam + 1> Monthly{};  // [18..86][1..12]
  std::array<TTaxBandStep, MaxTaxBands + 1> Steps{};                   // 0..9, step 0 all zero
};

// Clears ed.WageParams and fills it from the file (looked up like LocateFile).
// A period of two characters gets the payroll month of the firm's sheet.
// True when the file was read to its end; false when it is missing, not XML,
// or holds more than nine bands ("Sok adósáv!").
bool LoadWageParams(TEdition& ed, std::string_view prefix, std::string_view period);

// The number of a name ("par_" put in front when missing), compared exactly;
// an unknown name shows "Bérparaméter index hiba!" with the name and gives 0.
std::int16_t WageParamNumber(TEdition& ed, std::string_view name);

// A parameter's value for the payroll period "YYMM": the yearly value, or the
// monthly value of the period's month (month 1 before the file's year, 12
// after it); 0 for numbers that carry no value.
double GetWageParam(const TEdition& ed, std::int16_t number, std::string_view period);
// GetWageParam for month 1..12 of the firm's payroll year.
double GetWageParamOfMonth(const TEdition& ed, std::int16_t number, std::int16_t month);

// Checks the bands ("Hiba az adósávokban!") and derives the band steps and
// the yearly values 4, 5 and 6.
void PrepareTaxBands(TEdition& ed, TWageParams& params);

// The tax of an income by the bands, and the income belonging to an amount
// after tax.
double TaxByBands(const TWageParams& params, double income);
double GrossFromNetByBands(const TWageParams& params, double net);

// RoundDecimals(par_euszolgho / (par_tegjsza / 100), 0), 0 when par_tegjsza
// is not above 0.
double EuszolghoBaseByTegjsza(const TEdition& ed, std::string_view period);

}  // namespace Year2024
