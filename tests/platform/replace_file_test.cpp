#include "platform/replace_file.h"

#include "platform/durable.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int CountEntries(const std::string& dir) {
  int n = 0;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.');
  closedir(d);
  return n;
}

}  // namespace

TEST(ReplaceFile, ReplacesContentsAndKeepsMode) {
  char dir[] = "/tmp/replace_file_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/mber.par";
  { std::ofstream(path) << "old contents that are longer"; }
  chmod(path.c_str(), 0600);
  ASSERT_EQ(platform::ReplaceFile(path, "new"), 0);
  EXPECT_EQ(Slurp(path), "new");
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(CountEntries(dir), 1);  // no temporary file left behind
  unlink(path.c_str());
  rmdir(dir);
}

TEST(ReplaceFile, FailureLeavesNoTrace) {
  EXPECT_NE(platform::ReplaceFile("/nonexistent-folder/x.ini", "data"), 0);
}

// The new contents reach the disk before the rename puts them in place, and
// the folder entry after it: the steps, in order, on the right paths.
TEST(ReplaceFile, SyncsTheNewFileThenRenamesThenSyncsTheFolder) {
  char tmpl[] = "/tmp/replace_sync_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, target = dir + "/beall.ini";
  std::vector<std::pair<platform::DurableStep, std::string>> steps;
  platform::DurableStepHook = [&](platform::DurableStep s, const std::string& p) { steps.emplace_back(s, p); };
  for (const char* contents : {"first\n", "second\n"}) {  // a new target, then one replaced
    steps.clear();
    ASSERT_EQ(platform::ReplaceFile(target, contents), 0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].first, platform::DurableStep::kSyncFile);
    EXPECT_EQ(steps[0].second.rfind(dir + "/" + std::string(platform::kTempPrefix) + "beall.ini.", 0), 0u);
    EXPECT_EQ(steps[1], std::make_pair(platform::DurableStep::kRename, target));
    EXPECT_EQ(steps[2], std::make_pair(platform::DurableStep::kSyncFolder, dir));
    EXPECT_EQ(Slurp(target), contents);
  }
  platform::DurableStepHook = nullptr;
  unlink(target.c_str());
  rmdir(dir.c_str());
}

// The folder swapped for a link to another while the new contents are
// written: the temporary file, the rename and the flush all stay in the
// folder that was opened, and the folder the name now leads to is untouched.
TEST(ReplaceFile, AFolderSwappedWhileWritingIsStillTheOneReplacedIn) {
  char tmpl[] = "/tmp/replace_swap_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, dir = root + "/ceg1", away = root + "/ceg1.x", other = root + "/last";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  { std::ofstream(dir + "/mber.par") << "this year's"; }
  { std::ofstream(other + "/mber.par") << "last year's"; }
  const int err = platform::ReplaceFileWith(dir + "/mber.par", [&](int fd) {
    if (rename(dir.c_str(), away.c_str()) != 0 || symlink(other.c_str(), dir.c_str()) != 0) return errno;
    return write(fd, "new", 3) == 3 ? 0 : EIO;
  });
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Slurp(away + "/mber.par"), "new");
  EXPECT_EQ(CountEntries(away), 1);
  EXPECT_EQ(Slurp(other + "/mber.par"), "last year's");
  EXPECT_EQ(CountEntries(other), 1);
  std::filesystem::remove_all(root);
}
