// The printer list and print queues over a print directory.
#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "platform/durable.h"
#include "print/printers.h"
#include "print/printsystem.h"
#include "print/rawprint.h"
#include "print_fixture.h"

namespace {

using PrinterListTest = PrintTest;

// Capitals precede small letters in byte order ('A' is 0x41, 'b' 0x62), so the list becomes Alpha,
// beta, zeta and the default "beta" gets index 1.
TEST_F(PrinterListTest, ListsPrintersInByteOrderWithTheDefault) {
  StartWithPrinters({"zeta", "Alpha", "beta"}, "beta");
  EXPECT_EQ(PrintState().PrinterList.PrinterCount, 3);
  EXPECT_EQ(PrinterName(0), "Alpha");
  EXPECT_EQ(PrinterName(2), "zeta");
  EXPECT_EQ(PrintState().PrinterList.DefaultPrinter, 1);
  // Index -1 stands for the default printer; any other index outside 0 to 2 answers the empty
  // text.
  EXPECT_EQ(PrinterName(-1), "beta");
  EXPECT_EQ(PrinterName(3), "");
  EXPECT_EQ(PrinterName(-2), "");
  EXPECT_EQ(PrintState().PdfPrinterIndex, -1);

  // A printer appears: the refreshed count and default see it.
  std::filesystem::create_directories(Path("printers/Ács"));
  // The first byte of "Ács" lies above 'z', so it sorts last, at index 3. The file holds the name
  // in UTF-8, while the list gives it back in code page 852.
  Write("printers/default", "Ács");
  EXPECT_EQ(RefreshedPrinterCount(), 4);
  EXPECT_EQ(RefreshedDefaultPrinter(), 3);
  EXPECT_EQ(PrinterName(-1), "Ács"_852);
}

TEST_F(PrinterListTest, DefaultOutsideTheListAndNoPrinters) {
  StartWithPrinters({"a", "b"}, "gone");
  // A default that names no listed printer falls back to index 0.
  EXPECT_EQ(PrintState().PrinterList.DefaultPrinter, 0);
  StopPrintModule();
  std::filesystem::remove_all(Path("printers"));
  std::filesystem::create_directories(Path("printers"));
  StartWithPrinters({});
  EXPECT_EQ(PrintState().PrinterList.PrinterCount, 0);
  // With an empty list even -1 has no printer to stand for, so it gives the empty text too.
  EXPECT_EQ(PrinterName(-1), "");
  EXPECT_EQ(PrinterName(0), "");
}

TEST_F(PrinterListTest, ListsQueuedJobs) {
  StartWithPrinters({"lp"});
  Write("printers/lp/job-7", std::string(1234, 'x'));
  Write("printers/lp/job-7.opt", "title=bérlista\ncopies=1\nuser=anna\n");
  Write("printers/lp/job-12", "y");
  Write("printers/lp/job-12.opt", "title=other\n");
  // A document still under its .part name is not a queued job, so the count below is 2.
  Write("printers/lp/job-13.part", "not finished");

  std::vector<std::string> lines;
  EXPECT_EQ(ListPrintJobs("lp", lines), 2);
  // Jobs come in number order, 7 before 12, though "job-12" sorts first as text. The fourth field
  // is the document's size in bytes, the last one the 1-based place in the list. The title is
  // turned from UTF-8 into 852, and a missing user leaves its field empty.
  EXPECT_EQ(lines, (std::vector<std::string>{"7;" + std::string("bérlista"_852) + ";3;1234;0;0;lp;;anna;0;1;",
                                             "12;other;3;1;0;0;lp;;;0;2;"}));
  EXPECT_TRUE(IsDocumentQueued("lp", std::string("bérlista"_852)));
  // Titles are compared with their case.
  EXPECT_FALSE(IsDocumentQueued("lp", std::string("BÉRLISTA"_852)));
  EXPECT_FALSE(IsDocumentQueued("nope", "other"));
  // The vector still holds the two lines from above: an unknown printer must empty it, not just
  // return 0.
  EXPECT_EQ(ListPrintJobs("nope", lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrinterListTest, ListsAtMostAThousandJobs) {
  StartWithPrinters({"busy"});
  for (int i = 1; i <= 1001; ++i) Write("printers/busy/job-" + std::to_string(i), "");
  std::vector<std::string> lines;
  EXPECT_EQ(ListPrintJobs("busy", lines), 1000);
  // The jobs kept are the lowest numbers: job 1001 is the one dropped. The semicolon makes sure
  // the whole number is compared.
  EXPECT_EQ(lines.back().substr(0, 5), "1000;");
}

// A print-directory job reaches the disk before it takes its name: its
// options and document synced, the rename, then the folder. A folder that
// cannot be synced after the rename leaves the job queued, and it counts as
// handed over.
TEST_F(PrinterListTest, AJobIsDurableBeforeItIsQueued) {
  using platform::DurableStep;
  std::filesystem::create_directories(Path("printers/p"));
  std::unique_ptr<TPrintSystem> system = MakePrintDirSystem(Path("printers"));
  std::vector<std::pair<DurableStep, std::string>> steps;
  bool moveFolder = false;
  platform::DurableStepHook = [&](DurableStep s, const std::string& path) {
    steps.emplace_back(s, path);
    // Moving the folder away at the rename step makes the folder sync that follows fail, while
    // job-1 already has its final name and moves along into q.
    if (s == DurableStep::kRename && moveFolder) std::filesystem::rename(Path("printers/p"), Path("printers/q"));
  };
  for (bool move : {false, true}) {
    moveFolder = move;
    steps.clear();
    int status = -1;
    std::unique_ptr<TSpoolJob> job = system->CreateJob("p", "lista", TJobOptions{}, status);
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->StartDocument("text/plain"));
    ASSERT_TRUE(job->Write("sor\r\n"));
    EXPECT_TRUE(job->FinishDocument()) << move;
    const std::string base = Path("printers/p/job-1");
    std::vector<std::pair<DurableStep, std::string>> expected = {
        {DurableStep::kSyncFile, base + ".opt"}, {DurableStep::kSyncFile, base + ".part"}, {DurableStep::kRename, base}};
    // In the moved round the steps end with the rename, yet FinishDocument still answers true.
    if (!move) expected.emplace_back(DurableStep::kSyncFolder, Path("printers/p"));
    EXPECT_EQ(steps, expected) << move;
    job.reset();  // a finished job is not withdrawn
    EXPECT_EQ(Read(move ? "printers/q/job-1" : "printers/p/job-1"), "sor\r\n") << move;
    if (!move) {
      // Both files must go, so that the second round's job is numbered 1 again and matches the
      // same base path.
      std::filesystem::remove(Path("printers/p/job-1"));
      std::filesystem::remove(Path("printers/p/job-1.opt"));
    }
  }
  // The hook is global and refers to this test's local variables, so it must not outlive them.
  platform::DurableStepHook = nullptr;
}

// A line break in a list's name or a job's title stays inside the title:
// the options file holds no option the job did not ask for.
TEST_F(PrinterListTest, ANameWithALineBreakAddsNoOption) {
  StartWithPrinters({"lp"}, "lp");
  // Copied unchanged into the options file, this name would add the lines "copies=500" and
  // "user=x.txt".
  const std::string name = "evi\ncopies=500\nuser=x.txt";
  Write(name, "sor\r\n");
  PrintState().PrinterControls = BuildControlRecords();
  PrintRawSpooled(Path(name), -1, 1, 1);
  ASSERT_EQ(PrintState().PrintErrorText, "");
  std::unique_ptr<TPrintSystem> system = MakePrintDirSystem(Path("printers"));
  int status = -1;
  // The raw print above took job-1, so this one becomes job-2. Its title tries CR, LF and the
  // control character 0x7F.
  std::unique_ptr<TSpoolJob> job = system->CreateJob("lp", "a\rb\ncopies=9\x7f", TJobOptions{}, status);
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(job->StartDocument("text/plain"));
  for (const char* opt : {"printers/lp/job-1.opt", "printers/lp/job-2.opt"}) {
    std::vector<std::string> keys;
    const std::string text = Read(opt);
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      // The key is what stands before '='. A title broken over two lines would show up here as an
      // extra or repeated key.
      keys.push_back(text.substr(at, text.find('=', at) - at));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "copies", "user", "format"})) << text;
    // The line breaks on both sides demand the whole line "copies=1", so neither 500 nor 9 can
    // pass.
    EXPECT_NE(text.find("\ncopies=1\n"), std::string::npos) << text;
  }
}

}  // namespace
