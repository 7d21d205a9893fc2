/*
 * Checks what the program sets up before its first screen: the terminal argument, the file search,
 * the console font size, the normal attribute and the start and stop of the user interface. These
 * routines work on process-wide variables, so the fixtures prepare them before each test and put
 * settings back afterwards. File tests run in temporary folders, font tests against a fake
 * console. The font interface must be assigned to ConsoleFontApi before LoadConsoleFunctions runs,
 * because that call decides FontApiAvailable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/codepage.h"
#include "core/progpath.h"
#include "core/settings.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "screen/uistart.h"
#include "screen_fixture.h"

namespace {

TEST(UiStartTest, TerminalArgumentIsExactAndNotTheProgramName) {
  EXPECT_TRUE(HasTerminalArgument({"evnyito", "X", "terminal"}));
  EXPECT_TRUE(HasTerminalArgument({"evnyito", "terminal", "X"}));
  EXPECT_FALSE(HasTerminalArgument({"evnyito", "Terminal"}));
  // The first entry is the program's own name and does not count, even when it reads "terminal".
  EXPECT_FALSE(HasTerminalArgument({"terminal"}));
  EXPECT_FALSE(HasTerminalArgument({}));
}

TEST(UiStartTest, NoFontLayerOnATerminal) {
  ConsoleFontApi = nullptr;
  LoadConsoleFunctions();
  EXPECT_FALSE(FontApiAvailable);
  TConsoleFontInfo info;
  EXPECT_FALSE(GetConsoleFontInfo(info));
  EXPECT_EQ(info.Size, 0u);
  EXPECT_FALSE(SetConsoleFont("Lucida Console", 0, 20));
  std::int16_t size = 17;
  // Without a font interface the fit changes nothing, so the caller's size comes back as 17.
  FitConsoleFont(17, size, "x");
  EXPECT_EQ(size, 17);
  GetWindowsVersion();
  EXPECT_EQ(WindowsVersion.Major, 0);
  EXPECT_EQ(WindowsVersion.Build, 0);
}

// Puts one file in each place LocateFile looks: work is the current folder, prog the program
// folder and extra the appended search path. A test can then tell by the result which place
// answered.
class LocateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/mrv_locate_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/prog");
    std::filesystem::create_directories(root + "/extra");
    std::filesystem::create_directories(root + "/work");
    std::ofstream(root + "/prog/mrv25.xml") << "x";
    std::ofstream(root + "/extra/kozkod.dat") << "x";
    std::ofstream(root + "/work/mber.par") << "x";
    oldCwd = std::filesystem::current_path();
    oldProgramDir = ProgramDir;
    oldSearchPath = SearchPath;
    std::filesystem::current_path(root + "/work");
    SetProgramDir(root + "/prog");
    AppendSearchPath(root + "/extra");
  }
  void TearDown() override {
    // Leaves the temporary tree before deleting it; otherwise the process would be left with a
    // current folder that no longer exists.
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(root);
    // The folders are the process's: later tests find them as they were.
    ProgramDir = oldProgramDir;
    SearchPath = oldSearchPath;
  }
  std::string root;
  std::filesystem::path oldCwd;
  std::string oldProgramDir;
  std::string oldSearchPath;
};

TEST_F(LocateFileTest, CurrentFolderThenProgramFolderThenSearchPath) {
  EXPECT_EQ(LocateFile("mber.par"), "mber.par");
  // The file on disk is mrv25.xml. The result keeps the spelling asked for, and FileExists finds
  // the file whatever the case.
  EXPECT_EQ(LocateFile("MRV25.XML"), platform::NameFromUtf8(root + "/prog/MRV25.XML"));
  EXPECT_TRUE(platform::FileExists(LocateFile("MRV25.XML")));
  EXPECT_EQ(LocateFile("kozkod.dat"), platform::NameFromUtf8(root + "/extra/kozkod.dat"));
  // A name found nowhere comes back unchanged, just like one found in the current folder, so the
  // result alone does not prove that the file exists.
  EXPECT_EQ(LocateFile("nincs.dat"), "nincs.dat");
  EXPECT_EQ(LocateFile("x\\mber.par"), "x\\mber.par");  // a folder given: no search
}

// A console whose largest window at font height s is 1920 / (0.6 s) x 1040 / s cells.
class FakeFontApi : public TConsoleFontApi {
 public:
  bool SetFont(const TConsoleFontInfo& info) override {
    ++sets;
    // A height of 0 is refused before it is stored, since LargestWindow divides by the height. The
    // attempt is still counted in sets.
    if (info.CellHeight <= 0) return false;
    height = info.CellHeight;
    face = info.Face;
    return true;
  }
  bool GetFont(TConsoleFontInfo& info) override {
    info.CellHeight = static_cast<std::int16_t>(height);
    info.Face = face;
    return true;
  }
  TCellSize LargestWindow() override {
    // A non-zero fixed size replaces the formula, giving a console that does not react to the font
    // at all.
    if (fixed.Columns != 0) return fixed;
    return {static_cast<int>(1920 / (0.6 * height)), 1040 / height};
  }
  void SetBuffer(int, int) override {}
  void CentreWindow() override { ++centred; }
  int height = 16, sets = 0, centred = 0;
  std::string face;
  TCellSize fixed;
};

class FontFitTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The fake is a member of the fixture, so TearDown has to clear this pointer before the object
    // goes away.
    ConsoleFontApi = &api;
    LoadConsoleFunctions();
    FontSize = 20;
    MaxFontSize = 0;
  }
  void TearDown() override {
    ConsoleFontApi = nullptr;
    LoadConsoleFunctions();
    FontSize = DefaultFontSize;
    MaxFontSize = 0;
    ScreenTest::TearDown();
  }
  FakeFontApi api;
};

TEST_F(FontFitTest, FindsTheLargestFittingSizeAndKeepsTheRequested) {
  ASSERT_TRUE(FontApiAvailable);
  FitConsoleFont(FontSize, FontSize, "");
  // At height 39 the fake console holds 82 x 26 cells, at 40 exactly 80 x 26. The expected limit
  // is 39, so 40 is not taken.
  EXPECT_EQ(MaxFontSize, 39);
  EXPECT_EQ(FontSize, 20);
  EXPECT_EQ(api.height, 20);
  EXPECT_EQ(io.Title(), "          Ablakméret: Alt+Up Alt+Down");
}

TEST_F(FontFitTest, AltUpAndAltDownStepTheFontInsideItsRange) {
  FitConsoleFont(FontSize, FontSize, "Bérprogram"_852);
  EXPECT_EQ(io.Title(), "Bérprogram          Ablakméret: Alt+Up Alt+Down");
  io.Type("\x1b[1;3A");
  // The key reader handles Alt+Up itself: the font grows from 20 to 21 and the caller gets 0, no
  // key.
  EXPECT_EQ(NextCode(20), 0);
  EXPECT_EQ(FontSize, 21);
  EXPECT_EQ(api.height, 21);
  EXPECT_GE(api.centred, 1);
  // At either end of the range the step must leave the size alone.
  FontSize = MaxFontSize;
  io.Type("\x1b[1;3A");
  NextCode(20);
  EXPECT_EQ(FontSize, MaxFontSize);
  FontSize = MinFontSize;
  io.Type("\x1b[1;3B");
  NextCode(20);
  EXPECT_EQ(FontSize, MinFontSize);
}

TEST_F(FontFitTest, ConsoleThatNeverFitsStillEnds) {
  // No font size changes the answer here, so the search has to end by its own limits. The count of
  // SetFont calls at the end covers both searches.
  api.fixed = {500, 300};  // always too large
  FitConsoleFont(20, FontSize, "");
  EXPECT_GT(MaxFontSize, 0);
  EXPECT_LE(MaxFontSize, 200);
  api.fixed = {10, 5};  // always too small
  std::int16_t size = 20;
  FitConsoleFont(20, size, "");
  EXPECT_GE(size, 1);
  EXPECT_LT(api.sets, 2000);
}

}  // namespace

namespace {

// Points XDG_CONFIG_HOME at a temporary folder and only then works out the station's paths, so
// that the settings files are written there. WriteSlot2 replaces the file that LoadNormalAttr
// reads.
class NormalAttrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mrv_normattr_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    // hadConfig tells a variable that was unset from one that was empty.
    if (old != nullptr) oldConfig = old;
    hadConfig = old != nullptr;
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    SetStationFromName("NORMTEST");
    ResPaths();
    std::string path;
    ASSERT_EQ(platform::ToLinuxPath(ResPathTable[2], path), 0);
    slot2 = path;
    // An ofstream does not create folders, so WriteSlot2 would fail without this.
    std::filesystem::create_directories(std::filesystem::path(slot2).parent_path());
  }
  void TearDown() override {
    if (hadConfig) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root);
    NormalAttr = 7;
  }
  void WriteSlot2(const std::string& text) { std::ofstream(slot2, std::ios::binary) << text; }
  std::string root, oldConfig, slot2;
  bool hadConfig = false;
};

TEST_F(NormalAttrTest, SettingOrSeven) {
  WriteSlot2("UserX\r\n*program\r\nNORMATTR=30\r\n");
  LoadNormalAttr();
  EXPECT_EQ(NormalAttr, 30);
  EXPECT_EQ(ScreenCodePage, DisplayCodePage);
  WriteSlot2("UserX\r\n*program\r\nNORMATTR=abc\r\n");
  LoadNormalAttr();
  EXPECT_EQ(NormalAttr, 0);  // not a number reads as 0
  // The setting counts only in the *program section; under another one it is missing, and a
  // missing setting gives 7, not 0.
  WriteSlot2("UserX\r\n*other\r\nNORMATTR=30\r\n");
  LoadNormalAttr();
  EXPECT_EQ(NormalAttr, 7);
}

TEST_F(NormalAttrTest, SavedValueIsReadBack) {
  std::filesystem::remove(slot2);
  NormalAttr = 0x1F;
  SaveNormalAttr();
  // Overwrites the value so that 0x1F can only come from the file.
  NormalAttr = 7;
  LoadNormalAttr();
  EXPECT_EQ(NormalAttr, 0x1F);
}

}  // namespace

namespace {

TEST_F(NormalAttrTest, StartAndStopOfTheUserInterface) {
  platform::FakeTerminalIo io;
  platform::Terminal term{io};
  platform::SetCurrentTerminal(&term);
  term.Start();
  InitConsoleState();
  // BaseAttr is taken from this attribute of the console, while NormalAttr comes from the settings
  // file, so the two get different values.
  CurrentTextAttribute = 0x1E;
  WriteSlot2("UserX\r\n*program\r\nNORMATTR=23\r\n");
  int runs = 0;
  // Registered before the start to show that starting removes earlier hot keys.
  RegisterHotKey(1, 200, [&] { ++runs; });
  StartUserInterface({"/opt/mrv/evnyito", "terminal"});
  EXPECT_TRUE(TerminalMode);
  EXPECT_FALSE(FontApiAvailable);
  EXPECT_EQ(ScreenCols, 80);
  EXPECT_EQ(ScreenRows, 25);
  EXPECT_TRUE(ScreenLayerActive());
  EXPECT_EQ(BaseAttr, 0x1E);
  EXPECT_EQ(StationTag, ComputerTag.substr(0, 4));
  EXPECT_EQ(TodayDate.size(), 8u);
  EXPECT_EQ(TodayDate.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(NormalAttr, 23);
  EXPECT_FALSE(ProgramDir.empty());
  EXPECT_EQ(SearchPath, ProgramDir);
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(CursorState, 1);
  std::uint8_t code = 200;
  EXPECT_FALSE(DispatchHotKey(code));  // hot keys cleared
  EXPECT_EQ(runs, 0);
  StopUserInterface();
  EXPECT_FALSE(ScreenLayerActive());
  BaseAttr = 7;
  TerminalMode = false;
  // The terminal is a local object, so the global pointer to it must be cleared before the test
  // returns.
  platform::SetCurrentTerminal(nullptr);
}

}  // namespace
