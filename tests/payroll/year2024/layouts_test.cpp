/*
 * Holds the 2024 record layouts to fixed byte positions. One test checks that the ranges used when
 * records are carried into the next year do not cut through a field of the employee master, the
 * other that fields found by name stand at the expected offsets. The positions are written out as
 * numbers on purpose: values taken from the layout would move along with a mistake in it.
 */
#include <gtest/gtest.h>

#include <set>

#include "payroll/year2024/layouts.h"

namespace {

using namespace Year2024;

// Collects the start of each field and the offset just after its end. Neighbouring fields share a
// value: a field at 0 of length 11 gives 0 and 11, and 11 is also where the next one starts.
std::set<std::size_t> Boundaries() {
  std::set<std::size_t> b;
  for (const TFieldDef& f : EmployeeLayout.Fields) {
    b.insert(f.Ofs);
    b.insert(f.Ofs + f.Len);
  }
  return b;
}

// Every 2024 byte range the conversion to the next year copies or drops
// starts and ends on a field boundary of the 2024 master layout.
TEST(Year2024Layouts, EveryRangeTheConversionReadsIsMadeOfWholeFields) {
  struct Range {
    std::size_t ofs, len;
  } ranges[] = {
      // copied
      {0, 11}, {11, 30}, {41, 4}, {45, 4}, {49, 2}, {51, 3}, {54, 1}, {55, 8}, {63, 8}, {71, 8}, {79, 1},
      {80, 2}, {82, 25}, {107, 25}, {132, 8}, {140, 20}, {160, 1}, {161, 8}, {169, 64}, {233, 2}, {235, 22},
      {257, 8}, {265, 8}, {273, 6}, {292, 39}, {331, 2}, {333, 41}, {385, 1}, {386, 19}, {405, 19}, {424, 19},
      {443, 1}, {472, 1}, {473, 16}, {489, 100}, {589, 1}, {590, 4}, {594, 86}, {680, 8}, {696, 8}, {860, 8},
      {868, 8}, {880, 2}, {882, 4}, {886, 2}, {888, 8}, {896, 2}, {898, 150}, {1048, 113}, {1169, 1}, {1170, 8},
      {1178, 8}, {1203, 1}, {1204, 1}, {1205, 4}, {1209, 7}, {1216, 2}, {1220, 2}, {1222, 8}, {1238, 2},
      {1249, 1}, {1250, 8}, {1258, 4}, {1282, 40}, {1322, 10}, {1332, 8}, {1485, 4}, {1489, 4}, {1493, 2},
      {1495, 56}, {1551, 2}, {1559, 40}, {1599, 65}, {1715, 40}, {1810, 2}, {1812, 1}, {2000, 2}, {2024, 1},
      {2025, 1},
      // leave blocks and dated entries read by the year rollover
      {2006, 1}, {2007, 2}, {2009, 2}, {2011, 2}, {2013, 1}, {2014, 2}, {2016, 2}, {2018, 2}, {2020, 2},
      {2022, 2}, {1755, 55},
      // dropped
      {279, 13}, {374, 11}, {444, 28}, {876, 4}, {1161, 8}, {1186, 17}, {1218, 2}, {1230, 8}, {1240, 9},
      {1340, 145}, {1553, 6}, {1664, 51}, {2026, 74},
  };
  const auto b = Boundaries();
  // Only the two ends of a range are looked up, so a range may span many fields. For {489, 100}
  // both 489 and 589 must be boundaries, and what lies between is not checked.
  for (const Range& r : ranges) {
    EXPECT_TRUE(b.count(r.ofs)) << "start " << r.ofs;
    EXPECT_TRUE(b.count(r.ofs + r.len)) << "end " << r.ofs + r.len;
  }
}

// Finds fields by name and compares them with fixed positions. The length is compared for the
// employee master alone; for the pay card and the firm record just the offset is.
TEST(Year2024Layouts, NamedFieldsStandWhereTheRulesReadThem) {
  struct Case {
    std::string_view name;
    std::size_t ofs, len;
  } cases[] = {
      {"EmployeeId", 0, 11},   {"EmployeeName", 11, 30}, {"RelationCode", 49, 2},   {"QualityCode", 51, 3},
      {"WageType", 54, 1},     {"BirthDate", 132, 8},    {"EntryDate", 257, 8},     {"LeavingDate", 265, 8},
      {"CountryCode", 331, 2}, {"LeaveInHours", 443, 1}, {"PeriodType", 880, 2},    {"RelationshipNo", 882, 4},
      {"TitleCode", 896, 2},   {"LeaveCategory", 1204, 1}, {"PensionKind", 1238, 2}, {"CarriedLeaveHours", 1241, 8},
      {"MarriageDate", 1250, 8}, {"SpouseBirthDate", 1332, 8}, {"word1998", 1998, 2}, {"word2002", 2002, 2},
      {"ExtraLeaveDays", 2004, 2}, {"FirstMarriageFlag", 2025, 1}, {"lock", 2099, 1},
  };
  for (const Case& c : cases) {
    const TField f = EmployeeLayout.Field(c.name);
    EXPECT_EQ(f.Ofs, c.ofs) << c.name;
    EXPECT_EQ(f.Len, c.len) << c.name;
  }
  // The item count at 570 takes two bytes and the items follow at 572, so a wider count would push
  // the items and everything after them.
  struct CardCase {
    std::string_view name;
    std::size_t ofs;
  } card[] = {{"PeriodA", 50}, {"PeriodB", 54}, {"PeriodC", 58}, {"RelationCode", 62}, {"WageType", 103},
              {"SocialTaxBase", 473}, {"ItemCount", 570}, {"Items", 572}, {"EkhoBases", 1691},
              {"PaymentDate", 1723}, {"ReversalFlag", 1731}, {"AllowanceCode", 1752}, {"StoredSocialTax", 1754},
              {"AllowanceBase13", 1940}, {"TrainingFlag", 1979}, {"MinimumBaseMode", 1980}, {"lock", 2099}};
  for (const CardCase& c : card) EXPECT_EQ(PayCardLayout.Field(c.name).Ofs, c.ofs) << c.name;
  // Two samples from the firm record, one near its start and one further in, so that a field
  // inserted or widened between them shows up in the second.
  EXPECT_EQ(FirmLayout.Field("berido").Ofs, 15u);
  EXPECT_EQ(FirmLayout.Field("veszes").Ofs, 613u);
}

}  // namespace
