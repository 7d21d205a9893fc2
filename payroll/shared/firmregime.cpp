/*
 * Decides which tax regime applies to a firm in a given month and which relation codes that regime
 * affects. The period functions choose between adoforma and eadoforma by comparing adoformtol with
 * the month as two-character text. The owner tests take no period and look at adoforma alone, so a
 * change of regime within the year does not alter their answer.
 */
#include "payroll/shared/firmregime.h"

#include "payroll/shared/codepattern.h"
#include "payroll/shared/relcodes.h"

namespace Payroll {
namespace {

bool IsKataFirm(const TFirmRec& firm) { return firm.Stored("adoforma") == "KATA"; }

}  // namespace

std::string TaxRegimeOfMonth(const TFirmRec& firm, std::string_view period) {
  const std::string_view from = firm.Stored("adoformtol");
  const std::string_view month = period.size() >= 4 ? period.substr(2, 2) : std::string_view{};
  // With adoformtol "04", period "2503" gives eadoforma and "2504" gives adoforma.
  return std::string(from > "00" && month < from ? firm.Stored("eadoforma") : firm.Stored("adoforma"));
}

bool IsKataPeriod(const TFirmRec& firm, std::string_view period) {
  const std::string_view from = firm.Stored("adoformtol");
  const std::string_view month = period.size() >= 4 ? period.substr(2, 2) : std::string_view{};
  return (IsKataFirm(firm) && from <= month) || (firm.Stored("eadoforma") == "KATA" && from > month);
}

bool IsKataOwner(const TFirmRec& firm, std::string_view rel) {
  return IsKataFirm(firm) && (IsMemberRelation(rel) || IsSoleTraderRelation(rel));
}

bool IsKataOwnerOrRelGroupC(const TFirmRec& firm, std::string_view rel) {
  return IsKataOwner(firm, rel) || MatchCodePattern(rel, RelGroupC);
}

bool IsNonKataOwnerMainRelation(const TFirmRec& firm, std::string_view rel) {
  return !IsKataFirm(firm) && MatchCodePattern(rel, "21 31");
}

bool IsNonPensionerNonGroupCRelation(const TFirmRec& firm, std::string_view rel) {
  // EKHO codes bypass this exclusion, even at a KATA firm.
  if (!IsEkhoRelation(rel) && IsKataOwnerOrRelGroupC(firm, rel)) return false;
  if (IsEkhoRelation(rel) && rel.size() >= 2 && rel[1] == '4') return false;
  return !IsPensionerRelation(rel);
}

}  // namespace Payroll
