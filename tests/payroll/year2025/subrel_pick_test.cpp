// The pick list of sub-relationships over a span list.
#include "payroll/shared/subrel_pick.h"

#include "../../screen/window_fixture.h"
#include "platform/cp852.h"

namespace {

using namespace Payroll;

class SubRelPickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InitSpanList(list);
    // Two open-ended spans that differ only in their start, so the start date alone shows which
    // one was picked.
    for (const char* from : {"20250101", "20250701"}) {
      TSubRelationshipRec s;
      s.FromDate.Set(from);
      s.ToDate.Set("00000000");
      s.RelationCode.Set("11");
      s.QualityCode.Set("20 ");
      s.WeeklyHours = 40;
      s.AllowanceCode.Set("00");
      s.PensionCode.Set("00");
      AppendSpan(list, s);
    }
  }
  void TearDown() override {
    ReleaseRecordTable(list);
    WindowTest::TearDown();
  }
  TRecordTable list;
};

TEST_F(SubRelPickTest, EnterPicksTheHighlightedSpanAndEscLeaves) {
  std::string shown;
  // Copies the window's area of the screen while the window is still open; afterwards the picture
  // would be gone.
  onSnap = [&] {
    for (int r = 5; r <= 15; ++r) shown += Chars(14, 62, r) + "\n";
  };
  Pattern();
  const auto before = Cells();
  TSubRelationshipRec picked;
  // The keys are queued before the call, because PickSubRelationship returns only after Enter or
  // Esc. Snap comes first to record the list, then one Down moves from the first span to the
  // second.
  io.Type(keys::Snap + keys::Down + keys::Enter);
  ASSERT_TRUE(PickSubRelationship(list, picked));
  EXPECT_EQ(picked.FromDate.View(), "20250701");
  EXPECT_NE(shown.find("Részjogviszonyok"_852), std::string::npos) << shown;
  EXPECT_NE(shown.find("Tól        Ig"_852), std::string::npos) << shown;
  EXPECT_NE(shown.find("2025.01.01-0000.00.00 11/20"), std::string::npos) << shown;
  EXPECT_EQ(Cells(), before);  // the window is closed

  // The marker "x" proves that Esc leaves the caller's record as it was.
  TSubRelationshipRec untouched;
  untouched.FromDate.Set("x");
  io.Type(keys::Esc);
  EXPECT_FALSE(PickSubRelationship(list, untouched));
  EXPECT_EQ(untouched.FromDate.View(), "x");
}

}  // namespace
