#include "browse/foldertree.h"

#include <sys/stat.h>

#include "browse_fixture.h"
#include "platform/cp852.h"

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

}  // namespace
