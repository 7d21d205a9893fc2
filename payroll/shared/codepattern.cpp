/*
 * Decides by up to three text searches, tried in order, whether a code falls under a pattern list;
 * the blanks around both texts keep "13" from matching within "130".
 */
#include "payroll/shared/codepattern.h"

#include <string>

#include "core/strutil.h"

namespace Payroll {

bool MatchCodePattern(std::string_view code, std::string_view list) {
  const std::string whole = " " + TrimRight(code) + " ";
  const std::string padded = " " + std::string(list) + " ";
  if (padded.find(whole) != std::string::npos) return true;
  if (code.size() >= 2 && list.find(std::string{'*', code[1]}) != std::string_view::npos) return true;
  if (!code.empty() && list.find(std::string{code[0], '*'}) != std::string_view::npos) return true;
  return false;
}

}  // namespace Payroll
