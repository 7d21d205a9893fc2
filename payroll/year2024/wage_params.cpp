/*
 * Ties the shared wage-parameter reader to this edition by handing it WageParamTraits and the
 * edition's own ed.WageParams. LoadWageParams fills that table and the lookups and band
 * calculations then read it, so loading comes first. The firm's berido must also be in place
 * before a two-character period or a month number is used.
 */
#include "payroll/year2024/wage_params.h"

#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2024/edition.h"

namespace Year2024 {

bool LoadWageParams(TEdition& ed, std::string_view prefix, std::string_view period) {
  std::string p(period);
  // A bare year takes its month from berido: "24" with berido "2405" becomes "2405".
  if (p.size() == 2) p += std::string(ed.FirmData.Raw(FirmLayout.Field("berido")).substr(2, 2));
  return Payroll::LoadWageParams(WageParamTraits, ed.WageParams, prefix, p);
}

std::int16_t WageParamNumber(std::string_view name) {
  return static_cast<std::int16_t>(Payroll::WageParamNumber(WageParamTraits, name));
}

double GetWageParam(const TEdition& ed, std::int16_t number, std::string_view period) {
  return Payroll::GetWageParam(WageParamTraits, ed.WageParams, number, period);
}

double GetWageParamOfMonth(const TEdition& ed, std::int16_t number, std::int16_t month) {
  const std::string period =
      std::string(ed.FirmData.Raw(FirmLayout.Field("berido")).substr(0, 2)) + FormatPicture("@@", month);
  return GetWageParam(ed, number, period);
}

double TaxByBands(const TEdition& ed, double income) { return Payroll::TaxByBands(ed.WageParams, income); }
double GrossFromNetByBands(const TEdition& ed, double net) {
  return Payroll::GrossFromNetByBands(ed.WageParams, net);
}

double EuszolghoBaseByTegjsza(const TEdition& ed, std::string_view period) {
  const double tegjsza = GetWageParam(ed, par_tegjsza, period);
  if (tegjsza <= 0) return 0;
  // The percentage is turned into a fraction first: 70 at 7 percent gives 70 / 0.07 = 1000.
  return RoundDecimals(GetWageParam(ed, par_euszolgho, period) / (tegjsza / 100), 0);
}

}  // namespace Year2024
