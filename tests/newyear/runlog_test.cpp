// The run log's file: written in place, so never through a link, never
// waiting on a FIFO, never into a file with a second name.
#include "newyear/runlog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/cp852.h"
#include "platform/file_names.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each case puts something other than a plain file under the log's name. The attach must be
// refused in both modes, with the fault told apart and nothing written to mber.par.
TEST(RunLog, TheLogIsWrittenOnlyIntoARegularFileWithOneName) {
  char templ[] = "/tmp/runlog_test_XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path top = templ, ujev = top / "ujev", target = top / "mber.par";
  fs::create_directories(ujev);
  const std::string log = (ujev / "nyitas.log").string();
  struct Case {
    const char* what;
    std::function<void()> make;
    platform::InPlaceFault fault;
    const char* why;
  } cases[] = {
      {"link", [&] { fs::create_symlink("../mber.par", log); }, platform::InPlaceFault::kLink, "hivatkozás"},
      {"link nowhere", [&] { fs::create_symlink("../nincs.par", log); }, platform::InPlaceFault::kLink, "hivatkozás"},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }, platform::InPlaceFault::kFifo, "FIFO"},
      {"hard link", [&] { fs::create_hard_link(target, log); }, platform::InPlaceFault::kMoreNames, "2 neve van"},
      {"folder", [&] { fs::create_directories(log); }, platform::InPlaceFault::kFolder, "mappa"},
  };
  for (const bool append : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (append ? " (append)" : ""));
      // Rewritten for each case, since the hard link needs a target and a write that slipped
      // through in one case must not show up in the next.
      std::ofstream(target, std::ios::binary | std::ios::trunc) << "last year's sheet";
      c.make();
      NewYear::TRunLog l;
      l.Line("Régi program: /srv/MRV24"_852);
      // A refusal comes back as 5, where a successful attach gives 0.
      EXPECT_EQ(l.Attach(log, append), 5);
      EXPECT_FALSE(l.Attached());
      EXPECT_EQ(l.AttachFault(), c.fault);
      EXPECT_EQ(NewYear::NotOwnFileMessage(log, l.AttachFault(), l.AttachNames()),
                std::string("Nem írok az állományba:\n"_852) + log + " (" + platform::NameFromUtf8(c.why) + ")");
      EXPECT_EQ(Read(target), "last year's sheet");
      // Opening the dangling link for writing would have created this file.
      EXPECT_FALSE(fs::exists(top / "nincs.par"));
      // The name must be free before the next case; remove_all takes away the link itself, not
      // what it points to.
      fs::remove_all(log);
    }
  }
  // A file of its own: written anew, or after what it holds.
  std::ofstream(log, std::ios::binary) << "earlier run\r\n";
  // Append goes first because it needs the earlier run's text; the second pass then finds both
  // lines and must leave only its own. X is logged before the attach, so held lines have to reach
  // the file too.
  for (const bool append : {true, false}) {
    NewYear::TRunLog l;
    l.Line("X");
    ASSERT_EQ(l.Attach(log, append), 0);
    EXPECT_EQ(l.Close(), 0);
    EXPECT_EQ(Read(log), append ? "earlier run\r\nX\r\n" : "X\r\n");
  }
  fs::remove_all(top);
}

}  // namespace
