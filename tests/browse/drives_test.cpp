/*
 * Checks the parsing of the Linux mount table, the drive list, reconnecting to a drive, and the
 * cut of long names. The parser gets a fixed text, so its results do not depend on the machine;
 * the drive list includes the machine's own mounts, so that test pins entries by position only as
 * far as the root. Real names are looked up through the list an entry came from, so a list is
 * released only after its last lookup.
 */
#include "browse/drives.h"

#include "browse_fixture.h"
#include "platform/mounts.h"

namespace {

TEST(MountInfo, ParsesEscapesOptionalFieldsAndOvermounts) {
  const char* text =
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "40 28 0:50 / /mnt/my\\040share rw master:2 shared:3 - cifs //srv/Share\\040X rw\n"
      "41 28 0:51 / /mnt/n rw - nfs4 srv:/export rw\n"
      "garbage line\n"
      "42 28 0:52 / /mnt/n rw - tmpfs tmpfs rw\n"
      "43 28 7:1 / /snap/x ro - squashfs /dev/loop1 ro\n";
  // Seven lines give five entries: the garbage line is dropped and the two mounts on /mnt/n count
  // as one.
  auto m = platform::ParseMountInfo(text);
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].mountPoint, "/proc");
  EXPECT_EQ(m[1].fsType, "ext4");
  // The parser sees \040, the octal escape of a space (32).
  EXPECT_EQ(m[2].mountPoint, "/mnt/my share");
  EXPECT_EQ(m[2].source, "//srv/Share X");
  EXPECT_EQ(m[3].mountPoint, "/mnt/n");  // the later mount over /mnt/n wins
  EXPECT_EQ(m[3].fsType, "tmpfs");
  EXPECT_FALSE(platform::IsUserFileSystem(m[0]));
  EXPECT_TRUE(platform::IsUserFileSystem(m[1]));
  EXPECT_TRUE(platform::IsUserFileSystem(m[2]));
  EXPECT_TRUE(platform::IsNetworkFileSystem("nfs4"));
  EXPECT_FALSE(platform::IsUserFileSystem(m[3]));
  EXPECT_FALSE(platform::IsUserFileSystem(m[4]));
}

using DrivesTest = BrowseTempDir;

// The drive map's drives that can be entered (C always), then the mounted
// file systems with the root first; a floppy only while it can be entered.
TEST_F(DrivesTest, DriveListShowsMappedDrivesThenMounts) {
  std::filesystem::create_directories(Path("c"));
  std::filesystem::create_directories(Path("d"));
  platform::MapDrive('A', Path("no_disk"), true);
  platform::MapDrive('C', Path("c"));
  platform::MapDrive('d', Path("d"));
  platform::MapDrive('E', Path("gone"));
  TDirList list;
  BuildDriveList(list);
  ASSERT_GE(list.Table.Count, 3);
  std::vector<TDirEntryRec> e;
  // Table items count from 1, so e[0] is Item(1).
  for (std::int16_t i = 1; i <= list.Table.Count; ++i) e.push_back(LoadDirEntry(list.Table.Item(i)));
  // A and E point at folders that were never made, so C and D come first.
  EXPECT_EQ(e[0].Name, "C:");
  EXPECT_EQ(e[0].Kind, TDirKind::kDrive);
  EXPECT_EQ(RealNameOf(list, e[0]), Path("c"));
  EXPECT_EQ(e[1].Name, "D:");
  EXPECT_EQ(e[2].Name, "/");
  EXPECT_EQ(e[2].Kind, TDirKind::kMount);
  for (const TDirEntryRec& x : e) EXPECT_EQ(x.Attr, 16);
  ReleaseDirList(list);

  EXPECT_TRUE(ReconnectShare("c"));
  EXPECT_TRUE(ReconnectShare("D:"));
  EXPECT_FALSE(ReconnectShare("E:"));  // gone: not available
  EXPECT_FALSE(ReconnectShare("Q"));
  EXPECT_EQ(std::filesystem::current_path(), dir_);
  // The preset "x" shows that the call empties the string itself.
  std::string remote = "x";
  RemotePathOfDrive(remote, 'C');
  EXPECT_EQ(remote, "");
  RemotePathOfDrive(remote, 'Q');
  EXPECT_EQ(remote, "");
}

TEST(DirEntry, ShownNameIsCutButTheRealNameIsKept) {
  TDirList list;
  InitDirList(list, 2);
  std::string longName(75, 'N');
  AppendDirEntry(list, MakeDirEntry(list, longName, "/x/" + longName, 16, TDirKind::kEntry));
  ASSERT_TRUE(OpOk);
  TDirEntryRec e = LoadDirEntry(list.Table.Item(1));
  EXPECT_EQ(e.Name, std::string(60, 'N'));
  EXPECT_EQ(RealNameOf(list, e), "/x/" + longName);
  ReleaseDirList(list);
}

}  // namespace
