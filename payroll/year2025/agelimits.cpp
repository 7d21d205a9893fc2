/*
 * Cuts the period down to year and month, gets an age by subtracting years and months, and tests
 * it against 25 or 30. The under-30 test asks the under-25 test first, so both never hold for the
 * same birth date and period.
 */
#include "payroll/year2025/agelimits.h"

#include <string>

#include "core/datetext.h"
#include "core/numtext.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {
namespace {

// "YYYYMM" of the period, empty for a length the tests do not take.
std::string PeriodYearMonth(std::string_view period) {
  if (period.size() == 6 || period.size() == 8) return std::string(period.substr(0, 6));
  if (period.size() == 4) {
    if (period.substr(0, 2) == kYearShort) return std::string(kYearText) + std::string(period.substr(2, 2));
    return CenturyPrefix(period) + std::string(period);
  }
  return {};
}

// Born "20000315", the month "202503" gives 25 less 1 = 24 and "202504" gives 25. The padding lets
// substr(4, 2) work on a short or empty birth date, where it would otherwise throw.
int AgeAt(std::string_view birthDate, std::string_view yearMonth) {
  std::string b(birthDate);
  b.resize(8, ' ');
  int age = TextToInt16(yearMonth.substr(0, 4)) - TextToInt16(std::string_view(b).substr(0, 4));
  if (TextToInt16(yearMonth.substr(4, 2)) - TextToInt16(std::string_view(b).substr(4, 2)) < 1) --age;
  return age;
}

}  // namespace

bool IsUnder25(std::string_view birthDate, std::string_view period) {
  const std::string ym = PeriodYearMonth(period);
  if (ym.empty()) return false;
  const int age = AgeAt(birthDate, ym);
  return age >= 0 && age < 25;
}

bool IsUnder30(std::string_view birthDate, std::string_view flag, std::string_view period) {
  if (flag == "I") return false;
  const std::string ym = PeriodYearMonth(period);
  if (ym.empty() || IsUnder25(birthDate, period)) return false;
  // Taken for January, this age is the same in every month of the year: born in 1995 gives 30 - 1
  // = 29 throughout 2025, born in 1994 gives 30.
  const int age = AgeAt(birthDate, ym.substr(0, 4) + "01");
  return age >= 0 && age < 30;
}

}  // namespace Year2025
