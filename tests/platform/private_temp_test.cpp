#include "platform/private_temp.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file_names.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The per-user folder pointed into a fresh folder for the test.
class PrivateTempTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/private_temp_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRun_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    RemovePrivateTempDir();
  }
  void TearDown() override {
    RemovePrivateTempDir();
    if (oldRun_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", oldRun_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_, oldRun_;
};

TEST_F(PrivateTempTest, MadeOnFirstUsePrivateAndKept) {
  EXPECT_EQ(ExistingPrivateTempDir(), "");
  const std::string t = PrivateTempDir();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(fs::path(t).parent_path(), fs::path(TempDir()));
  struct stat st;
  ASSERT_EQ(stat(t.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PrivateTempDir(), t);
  EXPECT_EQ(ExistingPrivateTempDir(), t);
  std::string out;
  ASSERT_EQ(ToLinuxPath("C:\\TEMP\\x.txt", out), 0);
  EXPECT_EQ(out, t + "/x.txt");

  // Gone from under the process: a new one is made.
  fs::remove(t);
  EXPECT_EQ(ExistingPrivateTempDir(), "");
  EXPECT_NE(PrivateTempDir(), "");
}

TEST_F(PrivateTempTest, RemovalTakesOnlyTheProcessFolder) {
  const std::string mine = PrivateTempDir();
  std::ofstream(mine + "/list.txt") << "x";
  fs::create_directory(mine + "/sub");
  std::ofstream(mine + "/sub/noext") << "x";
  std::ofstream(TempDir() + "/other.txt") << "beside";  // not ours

  // A forked child makes its own folder and removes it at its end.
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string own = PrivateTempDir();
    std::ofstream(own + "/child.pdf") << "x";
    bool ok = !own.empty() && own != mine && fs::exists(own + "/child.pdf");
    (void)!write(pipeFd[1], own.c_str(), own.size());
    std::exit(ok ? 0 : 1);  // runs the exit handler of the child
  }
  close(pipeFd[1]);
  char buf[4096];
  ssize_t n = read(pipeFd[0], buf, sizeof buf);
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GT(n, 0);
  EXPECT_FALSE(fs::exists(std::string(buf, n)));
  EXPECT_TRUE(fs::exists(mine + "/list.txt"));

  RemovePrivateTempDir();
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(TempDir() + "/other.txt"));
}

}  // namespace
