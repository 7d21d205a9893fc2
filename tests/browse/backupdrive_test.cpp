// The backup-drive chooser over mapped drives.
#include "browse/backupdrive.h"

#include <unistd.h>

#include <filesystem>

#include "../screen/window_fixture.h"
#include "platform/cp852.h"
#include "platform/file_names.h"

namespace {

// Checks how a drive letter is classified and how the chooser menu answers keys, with letters
// mapped onto folders of a fresh temporary directory. The drive map is shared state outside the
// test object, so it is cleared before and after each test, and a test maps just the letters it
// needs. The base fixture is set up first and torn down last, so it is in place for the whole
// test.
class BackupDriveTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    char templ[] = "/tmp/backupdrive_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    platform::ClearDriveMap();
  }
  void TearDown() override {
    platform::ClearDriveMap();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    WindowTest::TearDown();
  }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directory(dir_ + "/" + name);
    return dir_ + "/" + name;
  }
  std::string dir_;
};

TEST_F(BackupDriveTest, KindsFollowTheDriveMap) {
  platform::MapDrive('A', dir_ + "/nincs", true);  // a floppy whatever its folder holds
  platform::MapDrive('C', Folder("c"));
  platform::MapDrive('E', Folder("e"), true);
  // The folder nincs is never created, so F is mapped with nothing behind it: type 1 and eleven
  // blanks, unlike the unmapped G.
  platform::MapDrive('F', dir_ + "/nincs");
  EXPECT_EQ(BackupDriveKindText('a'), " Floppy    ");
  EXPECT_EQ(BackupDriveKindText('B'), " Floppy    ");
  EXPECT_EQ(BackupDriveType('C'), 3);
  EXPECT_EQ(BackupDriveKindText('C'), " Fix egység"_852);
  EXPECT_EQ(BackupDriveKindText('E'), " Cserélhető"_852);
  EXPECT_EQ(BackupDriveType('F'), 1);
  EXPECT_EQ(BackupDriveKindText('F'), std::string(11, ' '));
  EXPECT_EQ(BackupDriveKindText('G'), " Ismeretlen");
  if (std::filesystem::is_directory("/dev/shm")) {
    platform::MapDrive('R', "/dev/shm");
    EXPECT_EQ(BackupDriveType('R'), 6);
  }
}

TEST_F(BackupDriveTest, MenuListsDrivesAndPicksByEitherCase) {
  EXPECT_EQ(ChooseBackupDrive(), 0);  // no drive: no menu
  platform::MapDrive('A', Folder("a"), true);
  platform::MapDrive('C', Folder("c"));
  std::string shown;
  // The rows are captured while the menu is still open, before "c" picks a drive.
  onSnap = [&] { shown = Chars(30, 55, 12) + "|" + Chars(30, 55, 13); };
  io.Type(keys::Snap + "c");
  EXPECT_EQ(ChooseBackupDrive(), 'C');
  EXPECT_NE(shown.find("A: Floppy"), std::string::npos) << shown;
  EXPECT_NE(shown.find("C: Fix egység"_852), std::string::npos) << shown;
  io.Type("A");
  EXPECT_EQ(ChooseBackupDrive(), 'A');
  // One Down from A lands on C, because the unmapped B takes no row.
  io.Type(keys::Down + keys::Enter);
  EXPECT_EQ(ChooseBackupDrive(), 'C');
  io.Type(keys::Esc);
  EXPECT_EQ(ChooseBackupDrive(), 0);
}

}  // namespace
