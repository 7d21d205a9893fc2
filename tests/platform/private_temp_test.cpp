#include "platform/private_temp.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "platform/spawn.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The per-user folders, and the system's temporary folder, pointed into a
// fresh folder for the test.
class PrivateTempTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/private_temp_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    for (const char* name : kVariables) {
      const char* old = std::getenv(name);
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
    fs::create_directory(dir_ + "/tmp");
    setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
    RemovePrivateTempDir();
  }
  void TearDown() override {
    RemovePrivateTempDir();
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
      else unsetenv(kVariables[i]);
    }
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  // The folder a run's folder was made in.
  static std::string ParentOf(const std::string& folder) { return fs::path(folder).parent_path().string(); }
  static constexpr const char* kVariables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "HOME"};
  std::string dir_;
  std::vector<std::optional<std::string>> saved_;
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

  // Gone from under the process (with its lock file): a new one is made.
  fs::remove_all(t);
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

// A process number no process holds now (a child's, reaped).
pid_t EndedPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The beginning of this machine's folder names ("run-<host>-"), read off
// the folder of this process.
std::string MachinePrefix() {
  const std::string own = fs::path(PrivateTempDir()).filename();
  const std::string pidPart = "-" + std::to_string(getpid()) + "-";
  const std::size_t at = own.rfind(pidPart);
  return at == std::string::npos ? std::string() : own.substr(0, at + 1);
}

// An ended run's folder of this machine: its lock file there, unlocked.
std::string MakeEndedRunFolder(const std::string& name) {
  const std::string folder = TempDir() + "/" + name;
  fs::create_directory(folder);
  std::ofstream(folder + "/.run-lock") << "";
  std::ofstream(folder + "/list.txt") << "x";
  return folder;
}

// A link swapped in for an ended run's folder while the clean-up works on it
// never leads it outside: the folder the link points to keeps its files.
TEST_F(PrivateTempTest, ALinkSwappedInDuringTheCleanUpIsNotFollowed) {
  const std::string prefix = MachinePrefix();
  ASSERT_FALSE(prefix.empty());
  RemovePrivateTempDir();
  const std::string outside = dir_ + "/precious";
  fs::create_directory(outside);
  const std::string spare = TempDir() + "/spare";
  const pid_t ended = EndedPid();
  for (int round = 0; round < 300; ++round) {
    std::ofstream(outside + "/keep.txt") << "x";
    const std::string name = prefix + std::to_string(ended) + "-r" + std::to_string(round);
    const std::string victim = MakeEndedRunFolder(name);
    fs::create_directory_symlink(outside, spare);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      while (!stop) renameat2(AT_FDCWD, victim.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
    });
    EXPECT_NE(PrivateTempDir(), "");
    stop = true;
    swapper.join();
    RemovePrivateTempDir();
    ASSERT_TRUE(fs::exists(outside + "/keep.txt")) << "round " << round;
    std::error_code ec;
    fs::remove_all(spare, ec);
    fs::remove_all(victim, ec);
  }
}

// A temporary parent that another user owns, or that others can write, or
// that lies in a folder of another user, is not used: the next one serves.
TEST_F(PrivateTempTest, AParentOthersCanChangeIsPassedOverForTheNext) {
  const std::string cache = dir_ + "/cache/mrv/temp";
  fs::create_directories(TempDir());
  chmod(TempDir().c_str(), 0777);
  EXPECT_EQ(ParentOf(PrivateTempDir()), cache);
  RemovePrivateTempDir();
  chmod(TempDir().c_str(), 0700);
  EXPECT_EQ(ParentOf(PrivateTempDir()), TempDir());
  RemovePrivateTempDir();
  if (geteuid() != 0) GTEST_SKIP() << "folders of another user need root";
  const std::string mrv = fs::path(TempDir()).parent_path();
  ASSERT_EQ(chown(TempDir().c_str(), 65534, 65534), 0);
  EXPECT_EQ(ParentOf(PrivateTempDir()), cache);
  RemovePrivateTempDir();
  ASSERT_EQ(chown(TempDir().c_str(), 0, 0), 0);
  ASSERT_EQ(chown(mrv.c_str(), 65534, 65534), 0);
  EXPECT_EQ(ParentOf(PrivateTempDir()), cache);
  RemovePrivateTempDir();
  ASSERT_EQ(chown(mrv.c_str(), 0, 0), 0);
  EXPECT_EQ(ParentOf(PrivateTempDir()), TempDir());
}

// A home that its group may write (user private groups with umask 002) and
// no XDG_RUNTIME_DIR, or (as root) another user's XDG_RUNTIME_DIR as sudo -E
// leaves it: nothing is made in the refused folders, and the run's folder is
// made in a parent of its own under the system's temporary folder, removed
// with it. When that is refused too, each parent tried is named with why.
TEST_F(PrivateTempTest, WhenNoPerUserParentServesOneOfItsOwnIsMadeOrEachRefusalSaid) {
  const std::string home = dir_ + "/home", run = dir_ + "/run", tmp = dir_ + "/tmp";
  fs::create_directories(home);
  chmod(home.c_str(), 0775);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
  unsetenv("XDG_RUNTIME_DIR");
  const bool root = geteuid() == 0;
  if (root) {
    fs::create_directories(run);
    chmod(run.c_str(), 0700);
    ASSERT_EQ(chown(run.c_str(), 65534, 65534), 0);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  }
  const std::string t = PrivateTempDir();
  ASSERT_NE(t, "") << NameToUtf8(PrivateTempFailure());
  EXPECT_EQ(PrivateTempFailure(), "");
  const std::string own = ParentOf(t);
  EXPECT_EQ(ParentOf(own), tmp);
  EXPECT_TRUE(fs::path(own).filename().string().starts_with("mrv-")) << own;
  struct stat st {};
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_FALSE(fs::exists(home + "/.cache"));
  EXPECT_FALSE(fs::exists(run + "/mrv"));
  RemovePrivateTempDir();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::is_empty(tmp));

  // The system's temporary folder open to all without the sticky bit: none
  // serves.
  chmod(tmp.c_str(), 0777);
  EXPECT_EQ(PrivateTempDir(), "");
  std::string expected = "Nem készíthető ideiglenes mappa, a kipróbált helyek:\n";
  if (root) expected += run + "/mrv/temp: más felhasználóé: " + run + "\n";
  expected += home + "/.cache/mrv/temp: mások is írhatnak bele: " + home + "\n";
  expected += tmp + "/mrv-XXXXXX: mások is írhatnak bele: " + tmp;
  EXPECT_EQ(NameToUtf8(PrivateTempFailure()), expected);
  EXPECT_TRUE(fs::is_empty(tmp));
  // A program that needs the folder for its output is not started, and says why.
  std::string output;
  EXPECT_EQ(SpawnQuietly("/bin/true", {}, output), kNotStarted);
  EXPECT_EQ(output, expected);
  chmod(tmp.c_str(), 0700);
}

// A live run of another machine of the same name (or another container)
// sharing the folder: its process number means nothing here, its lock held
// keeps its folder; once the lock is free the folder goes.
TEST_F(PrivateTempTest, AFolderWhoseLockIsHeldIsKeptWhateverItsProcessNumber) {
  const std::string prefix = MachinePrefix();
  ASSERT_FALSE(prefix.empty());
  RemovePrivateTempDir();
  const std::string other = MakeEndedRunFolder(prefix + std::to_string(EndedPid()) + "-abcdef");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = open((other + "/.run-lock").c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool locked = fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0;
    (void)!write(ready[1], locked ? "y" : "n", 1);
    for (;;) pause();
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(answer, 'y');

  EXPECT_NE(PrivateTempDir(), "");
  EXPECT_TRUE(fs::exists(other + "/list.txt"));
  RemovePrivateTempDir();

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_NE(PrivateTempDir(), "");
  EXPECT_FALSE(fs::exists(other));
}

}  // namespace
