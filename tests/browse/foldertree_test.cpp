#include "browse/foldertree.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <functional>

#include "browse_fixture.h"
#include "core/pathutil.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"

namespace {

using FolderTreeTest = BrowseTempDir;

TEST(PathWithin, ComparesWholeComponents) {
  EXPECT_TRUE(PathWithin("/data/firm", "/data/firm"));
  EXPECT_TRUE(PathWithin("/data/firm/x", "/data/firm/"));
  EXPECT_FALSE(PathWithin("/data/firm2", "/data/firm"));
  EXPECT_FALSE(PathWithin("/data", "/data/firm"));
  EXPECT_TRUE(PathWithin("/anything", "/"));
}

TEST_F(FolderTreeTest, EmptiesNestedFoldersAndKeepsTheFolder) {
  Write("top/a.txt", "a");
  Write("top/Sub/b.txt", "b");
  Write("top/Sub/Deeper/c.txt", "c");
  std::filesystem::create_directories(Path("top/Empty"));
  Write("keep.txt", "k");
  EXPECT_TRUE(DeleteFolderTree("TOP"));  // found without regard to case
  EXPECT_TRUE(notices_.empty());
  EXPECT_TRUE(std::filesystem::is_directory(Path("top")));
  EXPECT_TRUE(std::filesystem::is_empty(Path("top")));
  EXPECT_TRUE(Exists("keep.txt"));
  EXPECT_TRUE(DeleteFolderTree(Path("top") + "/"));  // already empty; trailing separator
  EXPECT_EQ(std::filesystem::current_path(), dir_);
}

// The current folder inside (or equal to) the folder refuses; a sibling whose
// name merely begins the same does not.
TEST_F(FolderTreeTest, RefusesWhileStandingInTheFolder) {
  Write("firm/sub/x.txt", "x");
  Write("firm2/y.txt", "y");
  std::filesystem::current_path(Path("firm/sub"));
  EXPECT_FALSE(DeleteFolderTree(Path("firm")));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], "Benne állok a törlendő mappában!"_852);
  EXPECT_TRUE(Exists("firm/sub/x.txt"));
  std::filesystem::current_path(Path("firm2"));
  EXPECT_FALSE(DeleteFolderTree(".."));  // the parent holds the current folder
  std::filesystem::current_path(Path("firm2"));
  EXPECT_TRUE(DeleteFolderTree(Path("firm")));
  EXPECT_FALSE(Exists("firm/sub"));
  EXPECT_TRUE(Exists("firm2/y.txt"));
}

TEST_F(FolderTreeTest, RefusesMissingRootAndHome) {
  EXPECT_FALSE(DeleteFolderTree("nothing_here"));
  EXPECT_FALSE(DeleteFolderTree("/"));
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  Write("home/file", "f");
  setenv("HOME", Path("home").c_str(), 1);
  EXPECT_FALSE(DeleteFolderTree(Path("home")));
  Write("parent/home/file", "f");  // a folder that holds the home folder
  setenv("HOME", Path("parent/home").c_str(), 1);
  EXPECT_FALSE(DeleteFolderTree(Path("parent")));
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_TRUE(Exists("home/file"));
  EXPECT_TRUE(Exists("parent/home/file"));
  ASSERT_EQ(notices_.size(), 4u);
  EXPECT_EQ(notices_[3].rfind("Ezt a mappát nem ürítem ki!\n/"_852, 0), 0u);
  EXPECT_EQ(notices_[0], "A megadott mappa nem létezik!\nNem törlök!"_852);
  EXPECT_EQ(notices_[1].rfind("Ezt a mappát nem ürítem ki!\n/"_852, 0), 0u);
}

// Symbolic links are never followed: the folder a link points to keeps its
// files, and the link (like any entry that is not a regular file) stops the
// walk with "Hiba!" and its name.
TEST_F(FolderTreeTest, NeverFollowsLinksAndStopsAtTheFirstFailure) {
  Write("outside/precious.txt", "p");
  Write("top/a.txt", "a");
  Write("top/z.txt", "z");
  std::filesystem::create_directory_symlink(Path("outside"), Path("top/m_link"));
  EXPECT_FALSE(DeleteFolderTree(Path("top")));
  EXPECT_TRUE(Exists("outside/precious.txt"));
  EXPECT_FALSE(Exists("top/a.txt"));  // deleted before the link was met
  EXPECT_TRUE(Exists("top/m_link"));
  EXPECT_TRUE(Exists("top/z.txt"));   // after it: left
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], std::string("Hiba!\n"_852) + Path("top/m_link"));

  // The folder given may itself be reached through a link: it is resolved
  // first (the message names the real place); a special file stops the walk.
  std::filesystem::remove(Path("top/m_link"));
  std::filesystem::create_directory_symlink(Path("top"), Path("top_link"));
  Write("top/b.txt", "b");
  mkfifo(Path("top/fifo").c_str(), 0600);
  EXPECT_FALSE(DeleteFolderTree(Path("top_link")));
  EXPECT_FALSE(Exists("top/b.txt"));
  EXPECT_TRUE(Exists("top/fifo"));
  EXPECT_TRUE(Exists("top/z.txt"));
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_EQ(notices_[1], std::string("Hiba!\n"_852) + Path("top/fifo"));
  std::filesystem::remove(Path("top/fifo"));
  EXPECT_TRUE(DeleteFolderTree(Path("top_link")));
  EXPECT_TRUE(Exists("top_link"));
}

// Every deletion path of the system, each given a folder (as a Linux path
// and as a drive) to empty or delete in.
struct Deleter {
  const char* what;
  std::function<void(const std::string& folder)> run;
};

std::vector<Deleter> AllDeleters() {
  return {
      {"DeleteFolderTree", [](const std::string& f) { DeleteFolderTree(f); }},
      {"DeleteFolderTree A:\\", [](const std::string&) { DeleteFolderTree("A:\\"); }},
      {"WipeFloppy", [](const std::string&) { WipeFloppy('A'); }},
      {"EmptyFolderTree", [](const std::string& f) { platform::EmptyFolderTree(f); }},
      {"DeleteByMasks", [](const std::string& f) {
         auto old = std::filesystem::current_path();
         std::filesystem::current_path(f);
         DeleteByMasks("*", "");
         std::filesystem::current_path(old);
       }},
  };
}

// The home folder below the folder to empty: nothing is deleted by any path.
TEST_F(FolderTreeTest, NoDeletionPathTouchesTheHomeFolder) {
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  for (const Deleter& d : AllDeleters()) {
    SCOPED_TRACE(d.what);
    Write("top/home/precious.txt", "p");
    Write("top/loose.txt", "l");
    setenv("HOME", Path("top/home").c_str(), 1);
    platform::MapDrive('A', Path("top"), /*removable=*/true);
    d.run(Path("top"));
    d.run(Path("top/home"));
    setenv("HOME", oldHome.c_str(), 1);
    EXPECT_TRUE(Exists("top/home/precious.txt"));
    EXPECT_TRUE(Exists("top/loose.txt"));
  }
  // One file is not a folder: a file inside the home folder can be deleted.
  setenv("HOME", Path("top/home").c_str(), 1);
  EXPECT_TRUE(DeleteOneFile(Path("top/home/precious.txt")));
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_FALSE(Exists("top/home/precious.txt"));
}

// Names under a drive cannot climb out of the drive's folder: ".." at the
// drive's root stays at the root.
TEST_F(FolderTreeTest, DriveNamesStayInsideTheDrive) {
  Write("drive/f1/in.txt", "i");
  Write("outside.txt", "o");
  Write("sibling/x.txt", "x");
  platform::MapDrive('A', Path("drive"));
  EXPECT_FALSE(DeleteOneFile("A:\\..\\outside.txt"));
  EXPECT_FALSE(DeleteOneFile("A:\\f1\\..\\..\\sibling\\x.txt"));
  EXPECT_FALSE(DeleteFolderTree("A:\\f1\\..\\..\\sibling"));  // A:\sibling: missing
  EXPECT_TRUE(Exists("outside.txt"));
  EXPECT_TRUE(Exists("sibling/x.txt"));
  for (std::string_view name : {"A:\\..", "A:\\f1/../..", "a:\\f1\\..\\..\\.."}) {
    SCOPED_TRACE(std::string(name));
    Write("drive/f1/in.txt", "i");
    EXPECT_TRUE(DeleteFolderTree(name));  // the drive's own folder is emptied
    EXPECT_FALSE(Exists("drive/f1"));
    EXPECT_TRUE(Exists("drive"));
    EXPECT_TRUE(Exists("outside.txt"));
    EXPECT_TRUE(Exists("sibling/x.txt"));
  }
  std::string linux;
  ASSERT_EQ(platform::ToLinuxPath("A:\\f1\\..\\..\\outside.txt", linux), 0);
  EXPECT_EQ(linux, Path("drive/outside.txt"));
}

// A folder from elsewhere bind-mounted inside the tree is never entered.
// Needs root for the mount; the mount is undone on every way out.
TEST_F(FolderTreeTest, NoDeletionPathEntersABindMount) {
  if (geteuid() != 0) GTEST_SKIP() << "bind mounts need root";
  struct Unmount {
    std::string at;
    ~Unmount() {
      if (!at.empty()) umount2(at.c_str(), MNT_DETACH);
    }
  };
  for (const Deleter& d : AllDeleters()) {
    SCOPED_TRACE(d.what);
    Write("outside/precious.txt", "p");
    Write("top/mnt/.keep", "");
    Write("top/a.txt", "a");
    platform::MapDrive('A', Path("top"), /*removable=*/true);
    Unmount guard;
    if (mount(Path("outside").c_str(), Path("top/mnt").c_str(), nullptr, MS_BIND, nullptr) != 0)
      GTEST_SKIP() << "bind mount not possible here";
    guard.at = Path("top/mnt");
    d.run(Path("top"));
    EXPECT_TRUE(Exists("outside/precious.txt"));
  }
  for (const auto& n : notices_) EXPECT_EQ(n.find(Path("outside")), std::string::npos);
}

}  // namespace

