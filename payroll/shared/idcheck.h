// Check-digit tests of the Hungarian identifiers the payroll data carries.
//
// Each test takes the text as typed and answers whether it is well formed;
// none shows a message. The rules do not change between payroll years, so
// both editions use these (Year2025 and Year2024 name them in their own
// namespaces).
#pragma once

#include <string_view>

namespace Payroll {

// A bank account of two or three blocks of 8 digits. After every '-' is
// removed the text must be 16 or 24 characters long (so blanks between the
// blocks count against it), and after the blanks are removed too, 16 or 24
// digits. The first 8 digits and the rest are each checked on their own:
// digit i weighs 9, 7, 3, 1, 9, 7, 3, 1, ... and each block's sum is a
// multiple of 10. (One sum over all digits would let an error in one block
// cancel an error in the other.)
bool IsValidBankAccount(std::string_view account);

// 11 digits whose characters 2-7 are a valid date YYMMDD.
bool IsValidPersonalNumber(std::string_view number);

// 11 digits; the 8th is (10 - S mod 10) mod 10 with S the sum of the first 7
// digits weighted 9, 7, 3, 1, 9, 7, 3.
bool IsValidTaxNumber(std::string_view number);

// 10 digits starting with '8'; the 10th is S mod 11 with S the sum of digit i
// times i for i = 1..9 (a remainder of 10 is never valid).
bool IsValidTaxId(std::string_view id);

// Characters 2-6 of the tax id, read as a number, equal the days from
// 1867-01-01 to the birth date "YYYYMMDD".
bool TaxIdMatchesBirthDate(std::string_view id, std::string_view birthDate);

// 9 digits; the 9th is S mod 10 with S the sum of the first 8 digits weighted
// 3, 7, 3, 7, 3, 7, 3, 7.
bool IsValidSocialSecurityNumber(std::string_view number);

}  // namespace Payroll
