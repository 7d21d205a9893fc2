#include "platform/private_temp.h"

#include <signal.h>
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

// A child that made its folder, told the parent its name and now waits:
// its pid and the folder.
struct TChildWithFolder {
  pid_t Pid = 0;
  std::string Folder;
};
TChildWithFolder StartChildWithFolder() {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    const std::string own = PrivateTempDir();
    std::ofstream(own + "/list.txt") << "x";
    fs::create_directory(own + "/sub");
    std::ofstream(own + "/sub/copy.pdf") << "x";
    (void)!write(pipeFd[1], own.c_str(), own.size());
    close(pipeFd[1]);
    for (;;) pause();
  }
  close(pipeFd[1]);
  char buf[4096];
  const ssize_t n = read(pipeFd[0], buf, sizeof buf);
  close(pipeFd[0]);
  return {pid, n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string()};
}

// Ended by a signal, a process without a terminal still removes its folder;
// killed outright it cannot, and the next folder made removes it then, but
// never the folder of a live run or of another machine.
TEST_F(PrivateTempTest, SignalsRemoveTheFolderAndAStartRemovesThoseOfEndedRuns) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const TChildWithFolder child = StartChildWithFolder();
    ASSERT_GT(child.Pid, 0);
    ASSERT_TRUE(fs::exists(child.Folder + "/sub/copy.pdf"));
    kill(child.Pid, sig);
    int status = 0;
    waitpid(child.Pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_FALSE(fs::exists(child.Folder)) << sig;
  }

  const TChildWithFolder killed = StartChildWithFolder(), alive = StartChildWithFolder();
  ASSERT_GT(killed.Pid, 0);
  ASSERT_GT(alive.Pid, 0);
  kill(killed.Pid, SIGKILL);
  waitpid(killed.Pid, nullptr, 0);
  EXPECT_TRUE(fs::exists(killed.Folder + "/list.txt"));
  const std::string elsewhere = TempDir() + "/run-otherhost-" + std::to_string(killed.Pid) + "-abcdef";
  fs::create_directory(elsewhere);

  const std::string mine = PrivateTempDir();
  EXPECT_FALSE(fs::exists(killed.Folder));
  EXPECT_TRUE(fs::exists(alive.Folder + "/list.txt"));
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::exists(mine));
  kill(alive.Pid, SIGKILL);
  waitpid(alive.Pid, nullptr, 0);
}

}  // namespace
