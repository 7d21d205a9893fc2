#include "payroll/year2025/relationpick.h"

#include <gtest/gtest.h>

#include "payroll/year2025/yearfiles.h"
#include "payroll_fixture.h"

namespace {

using namespace Year2025;

constexpr TField kId = EmployeeLayout.Field("id");
constexpr TField kName = EmployeeLayout.Field("name");
constexpr TField kType = EmployeeLayout.Field("periodType");
constexpr TField kRelNo = EmployeeLayout.Field("relNo");
constexpr TField kEntry = EmployeeLayout.Field("entryDate");

class RelationPickTest : public FirmFolderTest {
 protected:
  void SetUp() override {
    FirmFolderTest::SetUp();
    OpenEmployeeFiles(E);
    ASSERT_TRUE(OpOk);
  }
  void TearDown() override {
    CloseEmployeeFiles(E);
    FirmFolderTest::TearDown();
  }
  TEmployeeRec Rec(const std::string& name, const std::string& rel, const std::string& entry,
                   const std::string& type) {
    TEmployeeRec r;
    r.Fill(' ');
    r.Set("id", "11111111111");
    r.Set("name", name);
    r.Set("relCode", rel);
    r.Set("entryDate", entry);
    r.Set("periodType", type);
    r.Set("relNo", "0001");
    return r;
  }
  std::int32_t Master(const TEmployeeRec& r) {
    return Store(E.EmployeeFile, r, {{&E.EmployeeIndex, {kId}}, {&E.EmployeeNameIndex, {kName}}});
  }
  std::int32_t Period(const TEmployeeRec& r) {
    return Store(E.PeriodFile, r,
                 {{&E.PeriodIndex, {kType, kId, kRelNo, kEntry}}, {&E.PeriodNameIndex, {kName, kEntry}}});
  }
};

TEST_F(RelationPickTest, ListHoldsEveryRelationshipWithAnEntryDateInOrder) {
  Master(Rec("NAGY PETER", "12", "20250301", "00"));
  Period(Rec("NAGY PETER", "13", "20250101", "01"));
  Period(Rec("NAGY PETER", "12", "20240101", "01"));
  Period(Rec("NAGY PETER", "11", "20250101", "02"));    // type 02: left out
  Period(Rec("ABA ANNA", "11", "00000000", "01"));      // no entry date: left out
  Master(Rec("KISS ANNA", "11", "20250201", "00"));
  const std::int32_t gone = Master(Rec("ZOLD ZOLTAN", "11", "20250101", "00"));
  DeleteRecord(E.EmployeeFile, gone);                   // deleted: left out

  TRECLIST list(2100);
  BuildRelationshipList(E, list);
  std::vector<std::string> lines;
  TEmployeeRec rec;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    list.GetRecord(i, rec.data());
    std::string line;
    FormatRelationshipLine(line, rec);
    lines.push_back(line);
  }
  const std::string kiss = "KISS ANNA" + std::string(21, ' '), nagy = "NAGY PETER" + std::string(20, ' ');
  EXPECT_EQ(lines, (std::vector<std::string>{kiss + " 1/1 2025.02.01", nagy + " 1/2 2024.01.01",
                                             nagy + " 1/2 2025.03.01", nagy + " 1/3 2025.01.01"}));
  EXPECT_EQ(RelationshipStartLine(list, "NAGY   "), 1);
  EXPECT_EQ(RelationshipStartLine(list, ""), 0);
  EXPECT_EQ(RelationshipStartLine(list, "XY"), 0);
  TEmployeeRec a = Rec("A", "12", "20250101", "00"), b = Rec("A", "12", "20250102", "00");
  EXPECT_LT(CompareRelationships(a, b), 0);
  EXPECT_EQ(CompareRelationships(a, a), 0);
  EXPECT_EQ(RelationshipSortKey(a).size(), 40u);
}

}  // namespace
