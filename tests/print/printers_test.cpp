// The printer list and print queues over a print directory.
#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "print/printers.h"
#include "print_fixture.h"

namespace {

using PrinterListTest = PrintTest;

TEST_F(PrinterListTest, ListsPrintersInByteOrderWithTheDefault) {
  StartWithPrinters({"zeta", "Alpha", "beta"}, "beta");
  EXPECT_EQ(PrintState().PrinterList.PrinterCount, 3);
  EXPECT_EQ(PrinterName(0), "Alpha");
  EXPECT_EQ(PrinterName(2), "zeta");
  EXPECT_EQ(PrintState().PrinterList.DefaultPrinter, 1);
  EXPECT_EQ(PrinterName(-1), "beta");
  EXPECT_EQ(PrinterName(3), "");
  EXPECT_EQ(PrinterName(-2), "");
  EXPECT_EQ(PrintState().PdfPrinterIndex, -1);

  // A printer appears: the refreshed count and default see it.
  std::filesystem::create_directories(Path("printers/Ács"));
  Write("printers/default", "Ács");
  EXPECT_EQ(RefreshedPrinterCount(), 4);
  EXPECT_EQ(RefreshedDefaultPrinter(), 3);
  EXPECT_EQ(PrinterName(-1), "Ács"_852);
}

TEST_F(PrinterListTest, DefaultOutsideTheListAndNoPrinters) {
  StartWithPrinters({"a", "b"}, "gone");
  EXPECT_EQ(PrintState().PrinterList.DefaultPrinter, 0);
  StopPrintModule();
  std::filesystem::remove_all(Path("printers"));
  std::filesystem::create_directories(Path("printers"));
  StartWithPrinters({});
  EXPECT_EQ(PrintState().PrinterList.PrinterCount, 0);
  EXPECT_EQ(PrinterName(-1), "");
  EXPECT_EQ(PrinterName(0), "");
}

TEST_F(PrinterListTest, ListsQueuedJobs) {
  StartWithPrinters({"lp"});
  Write("printers/lp/job-7", std::string(1234, 'x'));
  Write("printers/lp/job-7.opt", "title=bérlista\ncopies=1\nuser=anna\n");
  Write("printers/lp/job-12", "y");
  Write("printers/lp/job-12.opt", "title=other\n");
  Write("printers/lp/job-13.part", "not finished");

  std::vector<std::string> lines;
  EXPECT_EQ(ListPrintJobs("lp", lines), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"7;" + std::string("bérlista"_852) + ";3;1234;0;0;lp;;anna;0;1;",
                                             "12;other;3;1;0;0;lp;;;0;2;"}));
  EXPECT_TRUE(IsDocumentQueued("lp", std::string("bérlista"_852)));
  EXPECT_FALSE(IsDocumentQueued("lp", std::string("BÉRLISTA"_852)));
  EXPECT_FALSE(IsDocumentQueued("nope", "other"));
  EXPECT_EQ(ListPrintJobs("nope", lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrinterListTest, ListsAtMostAThousandJobs) {
  StartWithPrinters({"busy"});
  for (int i = 1; i <= 1001; ++i) Write("printers/busy/job-" + std::to_string(i), "");
  std::vector<std::string> lines;
  EXPECT_EQ(ListPrintJobs("busy", lines), 1000);
  EXPECT_EQ(lines.back().substr(0, 5), "1000;");
}

}  // namespace
