// The statutory figures of a payroll year, read from the yearly XML file
// mrv<YY>.xml: minimum wages, contribution and tax rates, allowance caps, the
// income tax bands and the six tax-allowance rows.
//
// A parameter is known by its number, the place of its name in the edition's
// fixed name list. Numbers of the yearly block carry one value for the year,
// numbers of the monthly block a value per month; the other names only open
// and close the blocks. Both editions share this reader and differ only in
// their TWageParamTraits (the name list and the two blocks).
//
// The file:
//   <parameterek>
//     <adatok/>                 nothing in it is read
//     <adosavok a="" b="" l1="..." r1="..." .../>   the tax bands: upper limit
//                               and rate in percent, pairs after the two range
//                               attributes (an upper limit of 0: open band)
//     <adokedvek a="" b="" .../>  six rows of five attributes: title, code,
//                               first amount, second amount, flag
//     <par_minber tol="7" ig="12">290800</par_minber>  a parameter
//   </parameterek>
// Attributes count by position only; the first two of every element are the
// month range (empty: 1 and 12; a yearly parameter and adokedvek are read
// only with both empty, adosavok must have both empty). Numbers are plain
// decimals with a point, alone in their element but for comments before or
// after them (<par_minber>290800<!-- 2025.01.01-tol --></par_minber>); a
// comment inside a figure splits it and is refused.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>

namespace Payroll {

struct TWageParamTraits {
  std::span<const std::string_view> Names;  // by number
  std::int32_t YearlyFirst, YearlyLast;     // numbers of the yearly block
  std::int32_t MonthlyFirst, MonthlyLast;   // numbers of the monthly block
};

struct TTaxBand {
  double Limit = 0;  // upper limit; 0 marks an open band
  double Rate = 0;   // percent
};

struct TTaxAllowanceRow {
  std::string Title;  // code page 852, at most 15 characters
  char Code = '\0';
  double FirstAmount = 0;
  double SecondAmount = 0;
  char Flag = '\0';
};

struct TTaxBandStep {
  double Lower = 0;
  double Upper = 0;
  double Rate = 0;
  double TaxBelow = 0;  // the tax due on the income below Lower
};

inline constexpr int kMaxTaxBands = 9;
inline constexpr int kTaxAllowanceRows = 6;
inline constexpr int kMaxWageParamNumber = 99;

struct TWageParams {
  std::string Year;  // "2025"
  std::int16_t BandCount = 0;
  std::int16_t RowCount = 0;  // 6 once the rows are read
  std::array<TTaxBand, kMaxTaxBands + 1> Bands{};               // 1 .. 9
  std::array<TTaxAllowanceRow, kTaxAllowanceRows + 1> Rows{};   // 1 .. 6
  std::array<double, kMaxWageParamNumber + 1> Yearly{};        // by number
  std::array<std::array<double, 12>, kMaxWageParamNumber + 1> Monthly{};  // by number, months 1..12 at 0..11
  std::array<TTaxBandStep, kMaxTaxBands + 2> Steps{};          // 0 (zeros), 1 .. 9, and a zero one after
};

// The number of a name: "par_" is put in front of a name without it; the
// name must then equal a listed one exactly. An unknown name shows
// "Bérparaméter index hiba!" with the name and gives 0.
std::int32_t WageParamNumber(const TWageParamTraits& traits, std::string_view name);

// Reads Prefix + YY + ".xml" (found like LocateFile) into params, YY being the
// first two characters of period. True when it was read whole. A file that
// is missing, unreadable or not well-formed, or holds no parameterek/adatok,
// is reported with its name and the reason; more than nine bands show
// "Sok adósáv!" (the band count then stays 0). A figure (a value, a band's
// limit or rate, an allowance amount) that is not a plain decimal, and a
// month attribute that is not a whole number 1..12, are reported as
// "Hibás szám" / "Hibás hónap" with the element's name and the value, as
// WageParamTextFault finds them. Either way the result is false.
bool LoadWageParams(const TWageParamTraits& traits, TWageParams& params, std::string_view prefix,
                    std::string_view period);

// Checks the text of a parameter file as LoadWageParams reads it, showing
// nothing: "" when it would load whole, else the reason (852), the element
// and the value among it: "Hibás XML: ...", "Hibás szám: par_minber =
// \"NaN\"", "Hibás hónap: ...", "Sok adósáv!". A month is checked on every
// element, also where the range makes the element skipped, as is the figure
// of every listed parameter; a monthly range that runs backwards and a tax
// band list given a month are refused. Unknown names are no fault here.
std::string WageParamTextFault(const TWageParamTraits& traits, const std::string& bytes);

// Monthly values of -1 become 0; the band checks ("Hiba az adósávokban!" for
// each band that does not rise, the work goes on); yearly values 4 (last
// positive rate), 5 (the first band's rate) and 6 (last positive upper
// limit); then the band steps.
void PrepareTaxBands(const TWageParamTraits& traits, TWageParams& params);

// The yearly value for a yearly number; for a monthly number the value of the
// period's month (month 1 for periods before the parameters' year, 12 for
// periods after it); 0 for any other number.
double GetWageParam(const TWageParamTraits& traits, const TWageParams& params, std::int32_t number,
                    std::string_view period);

// The tax of an income by the band steps (not rounded); 0 for income <= 0.
double TaxByBands(const TWageParams& params, double income);
// The income whose income less TaxByBands is net.
double GrossFromNetByBands(const TWageParams& params, double net);

// A number as the file writes it: white space trimmed, a plain decimal (an
// optional sign, digits, a point and digits); 0 for anything else, "nan" and
// "inf" included.
double ParseParamNumber(std::string_view text);
// The same, telling a text that is not a plain decimal (or does not fit a
// finite double) apart: nothing for it; an empty text gives 0.
std::optional<double> CheckedParamNumber(std::string_view text);

}  // namespace Payroll
