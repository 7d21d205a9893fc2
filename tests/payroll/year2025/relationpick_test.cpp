/*
 * Checks the list of relationships built from the master and period files, first as data and then
 * on the screen. The first fixture opens the employee files in a firm folder and stores records
 * with their index entries; the list is then built, formatted line by line and searched for a
 * start name. The screen fixture holds that whole fixture as a member, stores three records and
 * answers the picker with keys queued beforehand.
 */
#include "payroll/year2025/relationpick.h"

#include <gtest/gtest.h>

#include "../../screen/window_fixture.h"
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
    // A fatal failure here makes gtest skip the test body, so no test goes on with files that did
    // not open.
    ASSERT_TRUE(OpOk);
  }
  void TearDown() override {
    CloseEmployeeFiles(E);
    FirmFolderTest::TearDown();
  }
  // The id and the relationship number are the same in every record, so the tests can vary just
  // name, code, entry date and type.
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
  // Gives back the record number, which is needed to delete the record again.
  std::int32_t Master(const TEmployeeRec& r) {
    return Store(E.EmployeeFile, r, {{&E.EmployeeIndex, {kId}}, {&E.EmployeeNameIndex, {kName}}});
  }
  std::int32_t Period(const TEmployeeRec& r) {
    // The two keys are built from these fields in this order, so the order is part of the key.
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

  // 2100 is the length in bytes of one employee record; GetRecord below copies that many into rec.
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
  // The name takes 30 places in a line, hence 9 + 21 and 10 + 20.
  const std::string kiss = "KISS ANNA" + std::string(21, ' '), nagy = "NAGY PETER" + std::string(20, ' ');
  // The order is name, then relationship code, then entry date: 1/3 of January 2025 comes after
  // 1/2 of March 2025. Master and period records are mixed in one list.
  EXPECT_EQ(lines, (std::vector<std::string>{kiss + " 1/1 2025.02.01", nagy + " 1/2 2024.01.01",
                                             nagy + " 1/2 2025.03.01", nagy + " 1/3 2025.01.01"}));
  EXPECT_EQ(RelationshipStartLine(list, "NAGY   "), 1);
  EXPECT_EQ(RelationshipStartLine(list, ""), 0);
  EXPECT_EQ(RelationshipStartLine(list, "XY"), 0);
  // The two differ by one day of entry, the last part of the order.
  TEmployeeRec a = Rec("A", "12", "20250101", "00"), b = Rec("A", "12", "20250102", "00");
  EXPECT_LT(CompareRelationships(a, b), 0);
  EXPECT_EQ(CompareRelationships(a, a), 0);
  // 30 for the name, 2 for the code and 8 for the date make 40.
  EXPECT_EQ(RelationshipSortKey(a).size(), 40u);
}

// The list on the screen: it opens on the first relationship of the start
// name, a choice gives that record, Esc gives false.
class RelationPickScreenTest : public WindowTest {
 protected:
  struct Folder : RelationPickTest {
    // Makes the fixture concrete, so that it can be a member here.
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    using RelationPickTest::E;
    using RelationPickTest::Master;
    using RelationPickTest::Period;
    using RelationPickTest::Rec;
  };
  void SetUp() override {
    WindowTest::SetUp();
    // Start also opens the employee files, so the records can be stored right after it.
    folder.Start();
    folder.Master(folder.Rec("KISS ANNA", "11", "20250201", "00"));
    folder.Master(folder.Rec("NAGY PETER", "12", "20250301", "00"));
    folder.Period(folder.Rec("NAGY PETER", "12", "20240101", "01"));
  }
  void TearDown() override {
    folder.Stop();
    WindowTest::TearDown();
  }
  Folder folder;
};

TEST_F(RelationPickScreenTest, StartNameChoiceAndEsc) {
  // The lines are KISS, NAGY of 2024 and NAGY of 2025. "NAGY" opens on the older one, though it
  // was stored last, and Down moves to the newer one.
  struct Case {
    std::string_view start;
    std::vector<std::string> keys;
    bool chosen;
    std::string_view name, entry;
  } cases[] = {
      {"NAGY", {keys::Enter}, true, "NAGY PETER", "20240101"},
      {"NAGY", {keys::Down, keys::Enter}, true, "NAGY PETER", "20250301"},
      {"", {keys::Enter}, true, "KISS ANNA", "20250201"},
      {"XY", {keys::Enter}, true, "KISS ANNA", "20250201"},  // no such name: the first line
      {"NAGY", {keys::Esc}, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "/" + std::to_string(c.keys.size()));
    TEmployeeRec rec;
    rec.Fill(' ');
    std::int64_t t = io.NowMs();
    for (const auto& k : c.keys) io.TypeAt(t += 200, k);
    ASSERT_EQ(PickRelationship(folder.E, c.start, 5, 3, rec), c.chosen);
    // After Esc only the false result counts; the record is not looked at.
    if (!c.chosen) continue;
    EXPECT_EQ(rec.Get("name"), c.name);
    EXPECT_EQ(rec.Get("entryDate"), c.entry);
  }
}

}  // namespace
