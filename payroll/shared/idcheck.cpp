/*
 * Tests identifiers for form: length, digits only and, except for the personal number, a weighted
 * checksum. The personal number must contain a valid date instead. Digit does no checking of its
 * own, so each validator runs AllDigits before it sums.
 */
#include "payroll/shared/idcheck.h"

#include <string>

#include "core/datetext.h"
#include "core/numtext.h"

namespace Payroll {
namespace {

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int Digit(std::string_view s, std::size_t i) { return s[i] - '0'; }  // i 0-based

// Sum of the digits weighted 9, 7, 3, 1 repeating from the first.
int BankBlockSum(std::string_view digits) {
  static constexpr int kWeights[4] = {9, 7, 3, 1};
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) sum += Digit(digits, i) * kWeights[i % 4];
  return sum;
}

}  // namespace

bool IsValidBankAccount(std::string_view account) {
  std::string noDash;
  for (char c : account)
    if (c != '-') noDash += c;
  // Blanks still count here, so 16 digits padded with 8 blanks pass, while 15 digits and a blank
  // fail the later test.
  if (noDash.size() != 16 && noDash.size() != 24) return false;
  std::string digits;
  for (char c : noDash)
    if (c != ' ') digits += c;
  if ((digits.size() != 16 && digits.size() != 24) || !AllDigits(digits)) return false;
  std::string_view d = digits;
  // The weights restart at 9 for the second block; a block "10000001" sums to 9 + 1 = 10 and
  // passes.
  return BankBlockSum(d.substr(0, 8)) % 10 == 0 && BankBlockSum(d.substr(8)) % 10 == 0;
}

bool IsValidPersonalNumber(std::string_view number) {
  return number.size() == 11 && AllDigits(number) && IsValidDate(number.substr(1, 6));
}

bool IsValidTaxNumber(std::string_view number) {
  if (number.size() != 11 || !AllDigits(number)) return false;
  static constexpr int kWeights[7] = {9, 7, 3, 1, 9, 7, 3};
  int sum = 0;
  for (std::size_t i = 0; i < 7; ++i) sum += Digit(number, i) * kWeights[i];
  // The outer % 10 turns 10 into 0 when the sum ends in 0. The last three digits take no part.
  return Digit(number, 7) == (10 - sum % 10) % 10;
}

bool IsValidTaxId(std::string_view id) {
  if (id.size() != 10 || id[0] != '8' || !AllDigits(id)) return false;
  int sum = 0;
  for (std::size_t i = 0; i < 9; ++i) sum += Digit(id, i) * static_cast<int>(i + 1);
  // Remainder 10 has no single check digit, so such an id is refused.
  return sum % 11 != 10 && Digit(id, 9) == sum % 11;
}

// Digits 2-6 are read as a day count from 1 January 1867; the check digit is not tested here.
bool TaxIdMatchesBirthDate(std::string_view id, std::string_view birthDate) {
  std::string_view days = id.size() >= 6 ? id.substr(1, 5) : std::string_view{};
  return TextToInt32(days) == DaysBetween(birthDate, "18670101");
}

bool IsValidSocialSecurityNumber(std::string_view number) {
  if (number.size() != 9 || !AllDigits(number)) return false;
  int sum = 0;
  for (std::size_t i = 0; i < 8; ++i) sum += Digit(number, i) * (i % 2 == 0 ? 3 : 7);
  return Digit(number, 8) == sum % 10;
}

}  // namespace Payroll
