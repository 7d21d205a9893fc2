#include "platform/replace_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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
