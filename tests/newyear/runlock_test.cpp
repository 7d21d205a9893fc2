// The run lock of the new installation's folder.
#include "newyear/runlock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RunLock, APlantedLinkIsRefusedWithItsTargetKeptAndOnlyAHeldLockIsAnotherRun) {
  char templ[] = "/tmp/runlock_test_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path top = templ, folder = top / "MRV25";
  fs::create_directories(folder);
  std::ofstream(top / "precious.dat", std::ios::binary) << "precious";
  fs::create_symlink("../precious.dat", folder / NewYear::kRunLockName);

  NewYear::TRunLock lock;
  EXPECT_EQ(lock.Take(folder.string(), "WS1"), NewYear::TRunLock::TResult::kFailed);
  EXPECT_NE(lock.Io, 0);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(Read(top / "precious.dat"), "precious");
  EXPECT_TRUE(fs::is_symlink(folder / NewYear::kRunLockName));

  // Without the link: taken, then held by that run for every other one.
  fs::remove(folder / NewYear::kRunLockName);
  ASSERT_EQ(lock.Take(folder.string(), "WS1"), NewYear::TRunLock::TResult::kTaken);
  NewYear::TRunLock second;
  EXPECT_EQ(second.Take(folder.string(), "WS2"), NewYear::TRunLock::TResult::kHeld);
  EXPECT_EQ(second.Holder, "WS1");
  lock.Release(true);
  second.Release();
  fs::remove_all(top);
}

// A second name of another file (a hard link), a FIFO or a folder as the
// lock file: refused, saying what it is, the other file kept whole and
// nothing waiting.
TEST(RunLock, TheLockFileIsARegularFileWithOneName) {
  char templ[] = "/tmp/runlock_test_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path top = templ, folder = top / "MRV25", lck = folder / NewYear::kRunLockName;
  fs::create_directories(folder);
  fs::create_directories(top / "MRV24" / "CEG1");
  const fs::path sheet = top / "MRV24" / "CEG1" / "mber.par";
  std::ofstream(sheet, std::ios::binary) << "last year's sheet";
  struct Case {
    std::function<void()> make;
    platform::InPlaceFault fault;
  } cases[] = {
      {[&] { fs::create_hard_link(sheet, lck); }, platform::InPlaceFault::kMoreNames},
      {[&] { ASSERT_EQ(mkfifo(lck.c_str(), 0600), 0); }, platform::InPlaceFault::kFifo},
      {[&] { fs::create_directories(lck); }, platform::InPlaceFault::kFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    c.make();
    NewYear::TRunLock lock;
    EXPECT_EQ(lock.Take(folder.string(), "WS1"), NewYear::TRunLock::TResult::kFailed);
    EXPECT_EQ(lock.Fault, c.fault);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(Read(sheet), "last year's sheet");
    fs::remove_all(lck);
  }
  fs::remove_all(top);
}

}  // namespace
