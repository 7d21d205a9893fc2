// The record engine's wait boxes, questions and key polling on the screen.
#include "recfile/engine_screen.h"

#include <gtest/gtest.h>

#include "../screen/window_fixture.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/indexfile.h"
#include "recfile/rebuild.h"
#include "recfile/sort.h"

#include <filesystem>

namespace {

// Runs the engine's hooks against the window fixture's screen. Both hook tables are process-wide,
// so each test saves them before the screen's hooks go in and puts them back afterwards.
class EngineScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    saved_ = EngineUi;
    savedRebuild_ = RebuildUi;
    UseScreenForEngine();
  }
  void TearDown() override {
    // The release comes before the tables are restored: a start without a release in between keeps
    // the hooks first found, so the next test's start would not record its own.
    ReleaseScreenFromEngine();
    EngineUi = saved_;
    RebuildUi = savedRebuild_;
    WindowTest::TearDown();
  }
  TEngineUi saved_;
  TRebuildUi savedRebuild_;
};

// The user interface's shut-down gives the engine back the hooks it had.
TEST(EngineScreenHooks, ReleaseGivesBackTheHooksFoundBefore) {
  const TEngineUi saved = EngineUi;
  const TRebuildUi savedRebuild = RebuildUi;
  std::vector<std::string> shown;
  // With an empty table, a wait-box hook still set after the release could only be one the screen
  // left behind.
  EngineUi = {};
  EngineUi.ShowMessage = [&](const std::vector<std::string>& lines) { shown = lines; };
  UseScreenForEngine();
  UseScreenForEngine();  // a second start keeps what the first one found
  EXPECT_TRUE(EngineUi.ShowWaitBox);
  ReleaseScreenFromEngine();
  EXPECT_FALSE(EngineUi.ShowWaitBox);
  EngineShowMessage({"x"});
  EXPECT_EQ(shown, std::vector<std::string>{"x"});
  ReleaseScreenFromEngine();  // nothing in force: nothing changes
  EXPECT_TRUE(EngineUi.ShowMessage);
  // The message hook refers to the local `shown`, so it must not stay installed after this test
  // returns.
  EngineUi = saved;
  RebuildUi = savedRebuild;
}

TEST_F(EngineScreenTest, WaitBoxDrawsFramedInverseTextAndPutsTheScreenBack) {
  Pattern();
  SetTextAttribute(0x1E);
  const std::vector<TCell> before = Cells();

  TEngineBox box;  // the record-busy box: columns 30-60, rows 11-16
  // The first number of a line counts rows down from the frame's top at row 11: 1 lands on row 12
  // and 4 on row 15, where the text is looked for below.
  box.Lines = {{1, 1, 30, std::string("Egy kis türelmet kérek"_852)},
               {4, 1, 30, "Rec.no: 7"}};
  EngineShowWaitBox(box);

  const std::string frame = GetFrameChars(2);
  EXPECT_EQ(BufChar(30, 11), static_cast<std::uint8_t>(frame[0]));  // top-left corner
  EXPECT_EQ(BufChar(60, 16), static_cast<std::uint8_t>(frame[3]));  // bottom-right corner
  EXPECT_NE(Chars(31, 59, 12).find(std::string("Egy kis türelmet kérek"_852)), std::string::npos);
  EXPECT_NE(Chars(31, 59, 15).find("Rec.no: 7"), std::string::npos);
  EXPECT_EQ(CellAttr(ScreenBuffer()[11 * 80 + 40]), InverseAttr(0x1E));
  EXPECT_EQ(GetTextAttribute(), 0x1E);  // the caller's output state is kept

  EngineHideWaitBox();
  EXPECT_EQ(Cells(), before);
}

TEST_F(EngineScreenTest, QuestionAndKeysGoThroughTheUserInterface) {
  io.Type("I");
  EXPECT_TRUE(EngineAskYesNo({"Nincs meg a file.", "Létrehozzam?"}));
  io.Type("\x1b");
  EXPECT_FALSE(EngineAskYesNo({"Nincs meg a file."}));

  EXPECT_EQ(EnginePollKey(), -1);  // nothing waits, and polling never waits
  io.Type("\x1b");
  int key = -1;
  // A lone Esc byte may also begin a longer key sequence, so polls can give -1 until the timeout
  // settles it; the cap makes a lost key fail instead of hanging.
  for (int i = 0; i < 1000 && key < 0; ++i) key = EnginePollKey();  // past the Esc timeout
  EXPECT_EQ(key, 27);
}

TEST_F(EngineScreenTest, RebuildShowsItsProgressWindowAndPutsTheScreenBack) {
  char tmpl[] = "/tmp/engine_screen_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  StartRecordEngine();
  SortWorkFolder = dir;
  {
    TDataFile d;
    CreateDataFile(d, dir + "/dt.dat", 40);
    ASSERT_TRUE(OpOk);
    for (const char* key : {"KOVACS", "ABA", "NAGY"}) {
      std::string r(40, ' ');
      // Byte 4 set to 1 marks the record live; the key text starts right after it, at offset 5.
      r[4] = 1;
      r.replace(5, std::string(key).size(), key);
      std::int32_t rec = 0;
      StoreNewRecord(d, rec, r.data());
    }
    CloseDataFile(d);
  }
  Pattern();
  const std::vector<TCell> before = Cells();
  std::string frameTitle;
  // The capture copies the screen's hook before it is replaced. The title is read here because the
  // window is gone once the rebuild returns.
  RebuildUi.Begin = [&, begin = RebuildUi.Begin](bool own, const std::string& title) {
    begin(own, title);
    frameTitle = Chars(11, 69, 6);
  };
  // In the spec, 40 is the record length, 6 is the key's place counted from one (offset 5), and 10
  // is the key length the index is opened with below.
  RebuildIndexFromSpec(true, dir + "/dt " + dir + "/dtnev 40 0 6 10");
  EXPECT_TRUE(OpOk);
  EXPECT_NE(frameTitle.find(" " + dir + "/dt "), std::string::npos) << frameTitle;
  EXPECT_EQ(Cells(), before);

  TIndexFile x;
  OpenIndexFile(x, dir + "/dtnev.idx", 10, 0);
  ASSERT_TRUE(OpOk);
  std::vector<std::int32_t> order;
  std::int32_t rec = 0;
  std::string key;
  for (MoveToNextKey(x, rec, key); OpOk; MoveToNextKey(x, rec, key)) order.push_back(rec);
  CloseIndexFile(x);
  // Records were numbered as stored: KOVACS 1, ABA 2, NAGY 3.
  EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3}));  // ABA, KOVACS, NAGY
  // The work folder setting is global and must not go on naming a removed folder.
  SortWorkFolder.clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
