#include "payroll/year2025/idcheck.h"

#include <gtest/gtest.h>

namespace {

using namespace Year2025;

TEST(IdentifierChecks, BankAccounts) {
  struct Case {
    const char* account;
    bool valid;
  } cases[] = {
      {"11773016-11111018", true},            // both blocks weigh to a multiple of 10
      {"1177301611111018", true},
      {"11773016-11111018-00000000", true},   // three blocks
      {"11773017-11111017", false},           // the errors of the two blocks would cancel in one sum
      {"11773016 11111018", false},           // 17 characters: the length counts before blanks go
      {"11773016-1111101", false},
      {"", false},
      {"1177301a-11111018", false},
      {"11773016-11111018-00000001", false},
      {"1177 3016111110 18", false},          // 18 characters after the dashes
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidBankAccount(c.account), c.valid) << c.account;
}

TEST(IdentifierChecks, PersonalTaxAndSocialSecurityNumbers) {
  // Personal number: characters 2-7 a date.
  EXPECT_TRUE(IsValidPersonalNumber("18503151234"));
  EXPECT_FALSE(IsValidPersonalNumber("18502301234"));  // 30 February
  EXPECT_FALSE(IsValidPersonalNumber("1850315123"));
  // Tax number 12345676-2-90: 9+14+9+4+45+42+21 = 144, its 8th digit (10 - 4) mod 10 = 6.
  EXPECT_TRUE(IsValidTaxNumber("12345676290"));
  EXPECT_FALSE(IsValidTaxNumber("12345677290"));
  EXPECT_FALSE(IsValidTaxNumber("12345676-2-90"));
  // Tax id: 8 + digits 2-9 weighted by position, mod 11.
  // 8,3,1,2,3,4,5,6,7: 8+6+3+8+15+24+35+48+63 = 210, mod 11 = 1.
  EXPECT_TRUE(IsValidTaxId("8312345671"));
  EXPECT_FALSE(IsValidTaxId("8312345672"));
  EXPECT_FALSE(IsValidTaxId("7312345671"));
  // 8,0,0,0,0,0,0,0,1: 8 + 9 = 17, mod 11 = 6.
  EXPECT_TRUE(IsValidTaxId("8000000016"));
  // 8,1,0,0,0,0,0,0,0: 8 + 2 = 10, a remainder no check digit can stand for.
  EXPECT_FALSE(IsValidTaxId("8100000000"));
  EXPECT_FALSE(IsValidTaxId("810000000"));
  // Birth date: 1 January 1867 is day 0; 1 January 1868 day 365.
  EXPECT_TRUE(TaxIdMatchesBirthDate("8003650000", "18680101"));
  EXPECT_FALSE(TaxIdMatchesBirthDate("8003660000", "18680101"));
  // Social-security number: weights 3 7 3 7 ...: 1,2,3,4,5,6,7,8 -> 3+14+9+28+15+42+21+56 = 188 -> 8.
  EXPECT_TRUE(IsValidSocialSecurityNumber("123456788"));
  EXPECT_FALSE(IsValidSocialSecurityNumber("123456789"));
  EXPECT_FALSE(IsValidSocialSecurityNumber("12345678"));
  EXPECT_FALSE(IsValidSocialSecurityNumber("1234567880"));
}

}  // namespace
