/*
 * Checks how a code is matched against a blank-separated list, and the predicates and defaults
 * that work from a relation code, alone or with a qual code. List entries may carry a star at
 * either end, which leaves that end of the code open. Both tests pass literals to free functions
 * and share no state, so they need no fixture and no files.
 */
#include "payroll/year2025/codematch.h"

#include <gtest/gtest.h>

namespace {

using namespace Year2025;

TEST(CodeMatch, PatternEntries) {
  struct Case {
    const char *code, *list;
    bool match;
  } cases[] = {
      {"21 ", "21 31", true},          // trailing blanks of the code do not count for a whole entry
      {"13", "6* 8* 13 73", true},
      {"14", "6* 8* 13 73", false},
      {"63", "6* 8* 13 73", true},     // through "6*"
      {"23", "*3 *6", true},           // through "*3"
      {"31", "*3 *6", false},
      {"1", "11 12", false},           // no partial entries
      {"", "*3", false},
      {"120", "15 20 23 113 120 171", true},
  };
  // The streamed code and list name the failing row, because every row fails on this same line and
  // EXPECT_EQ carries on with the rest.
  for (const auto& c : cases) EXPECT_EQ(MatchCodePattern(c.code, c.list), c.match) << c.code << " in " << c.list;
}

TEST(CodeMatch, PredicatesAndDefaults) {
  EXPECT_TRUE(IsPensionerRelation("16"));
  EXPECT_FALSE(IsPensionerRelation("11"));
  EXPECT_TRUE(IsLeaveEligibleRelation("11", "20 "));
  EXPECT_TRUE(IsLeaveEligibleRelation("81", "20 "));
  EXPECT_FALSE(IsLeaveEligibleRelation("81", "41 "));
  EXPECT_TRUE(IsLeaveEligibleRelation("61", "06 "));
  EXPECT_TRUE(IsEfoCasualWork("61", "06"));
  EXPECT_FALSE(IsEfoSeasonalWork("61", "06"));
  EXPECT_TRUE(IsEmploymentContract11Or12("12", "15"));
  EXPECT_FALSE(IsTbjLiableRelation("13", "20 "));
  EXPECT_TRUE(IsTbjLiableRelation("11", "20 "));
  EXPECT_FALSE(IsTbjLiableRelation("11", "17 "));
  EXPECT_TRUE(IsIncomeReplacementRelation("17"));
  EXPECT_TRUE(IsPeriodFrom2206To2312("2206"));
  EXPECT_FALSE(IsPeriodFrom2206To2312("2401"));

  // A default depends on both codes: 20 beside 33 becomes 43, three characters wide with its
  // trailing blank. The 17 beside 11 is no such case and comes back as it was given, two
  // characters and unpadded.
  EXPECT_EQ(DefaultQualCode("33", "20 "), "43 ");
  EXPECT_EQ(DefaultQualCode("11", "17"), "17");
  EXPECT_EQ(DefaultQualCode("21", "00 "), "30 ");
  EXPECT_EQ(DefaultQualCode("23", "30 "), "53 ");
  EXPECT_EQ(DefaultQualCode("31", "00"), "21 ");

  EXPECT_TRUE(IsHeadcountRelation("11", "20 "));
  EXPECT_FALSE(IsHeadcountRelation("11", "99 "));
  EXPECT_TRUE(IsHeadcountRelation("11", "171"));   // "1171"
  EXPECT_FALSE(IsHeadcountRelation("11", "17"));   // "117 " is not "1171"
  EXPECT_TRUE(IsHeadcountRelation("21", "00 "));   // defaulted to "230 "
  EXPECT_FALSE(IsBasicHeadcountRelation("21", "00 "));
  EXPECT_TRUE(IsExtendedHeadcountRelation("34", "21 "));
}

}  // namespace
