// The browse routines that run on the screen: the installation folder pick
// list and the launcher's hand-over of the screen with the pause line.
#include <cstdlib>

#include "../screen/screen_fixture.h"
#include "browse/launcher.h"
#include "browse/setuppath.h"
#include "platform/cp852.h"

namespace {

using BrowseScreenTest = ScreenTest;

TEST_F(BrowseScreenTest, SetupFolderPickList) {
  std::string folder = "x", list = "/srv/mrv24;/opt/mrv24";
  std::int16_t choice = 0;
  SetTypeAhead(std::string(1, static_cast<char>(kc::Down)) + "\r");
  ChooseSetupFolder(folder, list, choice);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(folder, "/opt/mrv24");
  EXPECT_EQ(list, "/srv/mrv24;/opt/mrv24;" + std::string(kFolderNotListed));

  list.clear();
  SetTypeAhead("\r");
  ChooseSetupFolder(folder, list, choice);
  EXPECT_EQ(choice, -1);  // only "A felsorolásban nem szereplő mappa"
  EXPECT_EQ(folder, "");
  EXPECT_EQ(list, kFolderNotListed);

  list = "/a";
  SetTypeAhead("\x1b");
  ChooseSetupFolder(folder, list, choice);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(folder, "");
}

// The screen is handed over and comes back as it was; with pause the line
// "Tovább bármivel..." waits for one key.
TEST_F(BrowseScreenTest, RunProgramGivesTheScreenBackAfterThePause) {
  WriteScreenAt(5, 3, "Before", 0x1E);
  UpdateScreen();
  io.ClearOutput();
  io.TypeAt(io.NowMs() + 10, "k");
  EXPECT_EQ(RunProgram("/bin/sh", "-c \"exit 3\"", true), 3);
  EXPECT_NE(io.Output().find("Tovább bármivel..."), std::string::npos);
  EXPECT_EQ(BufChar(5, 3), 'B');
  EXPECT_EQ(BufAttr(5, 3), 0x1E);
  EXPECT_TRUE(ScreenLayerActive());
  EXPECT_EQ(ShownRow(3).substr(4, 6), "Before");
}

}  // namespace
