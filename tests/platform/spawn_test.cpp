// What a started program inherits of the program's signal dispositions.
#include "platform/spawn.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "platform/file_size_signal.h"

namespace {

// The programs ignore SIGXFSZ; a program they start gets it at its default,
// as from a shell: past a file-size limit it ends by the signal, where with
// the signal ignored it would go on after a failed write.
TEST(Spawn, AStartedProgramGetsTheFileSizeSignalAtItsDefault) {
  platform::IgnoreFileSizeSignal();
  char templ[] = "/tmp/spawn_test_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string dir = templ;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  const int rc = platform::SpawnAndWait(
      "/usr/bin/dd", {"if=/dev/zero", "of=" + dir + "/big", "bs=1000", "count=100", "status=none"});
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(rc, 128 + SIGXFSZ);
  std::filesystem::remove_all(dir);
}

}  // namespace
