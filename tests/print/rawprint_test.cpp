// The option string and its three roads, over a print directory: a port
// file, a raw queue job and a page-printing job.
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "platform/cp852.h"
#include "print/graphicprint.h"
#include "print/rawprint.h"
#include "print_fixture.h"
#include "screen/metacodes.h"

namespace {

std::string S(std::string_view v) { return std::string(v); }

class RawPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    Write("list.txt", "Bold" + S(BoldOnCode) + "x\r\n" + S(PageBreakCode) + "second\r\n" + S(PageBreakCode));
  }
  // The bytes of the one job queued on a printer, and its options.
  std::string JobBytes(const std::string& printer, std::string* options = nullptr) {
    std::vector<std::string> files = Files("printers/" + printer);
    EXPECT_EQ(files.size(), 2u) << printer;
    if (files.size() != 2) return "";
    if (options) *options = Read("printers/" + printer + "/" + files[1]);
    return Read("printers/" + printer + "/" + files[0]);
  }
};

TEST_F(RawPrintTest, PortRoadExpandsCodesForTheKind) {
  StartWithPrinters({});
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /D2"), "");
  EXPECT_EQ(Read("printers/LPT2"), "Bold\x1b" "Ex\r\n\x0csecond\r\n\x0c\r\n");  // Epson without /V
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /D1 /V3 /C2"), "");
  const std::string laser = "Bold\x1b(s3Bx\r\n\x1b&l0Hsecond\r\n\x1b&l0H\r\n";
  EXPECT_EQ(Read("printers/LPT1"), laser + laser);
}

TEST_F(RawPrintTest, PortRoadOnlyReadsThePrintFile) {
  // A print file named *.lpt is the name the port copy once used as its work
  // file: printing it must leave it whole.
  StartWithPrinters({});
  Write("lista.lpt", "abc\r\n");
  EXPECT_EQ(PrintTextFile(Path("lista.lpt") + " /D1"), "");
  EXPECT_EQ(Read("lista.lpt"), "abc\r\n");
  EXPECT_EQ(Read("printers/LPT1"), "abc\r\n");
}

TEST_F(RawPrintTest, QueueRoadSendsOneRawDocument) {
  StartWithPrinters({"epson", "laser", "laser on LPT1"}, "epson");
  std::string options;
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V2 /C2"), "");
  // Every line but the last gets CR LF; the copies follow one another.
  const std::string ibm = "Bold\x1bGx\r\n\x0csecond\r\n\x0c";
  EXPECT_EQ(JobBytes("epson", &options), ibm + ibm);
  EXPECT_NE(options.find("format=application/vnd.cups-raw\n"), std::string::npos);
  EXPECT_NE(options.find("copies=1\n"), std::string::npos);

  // "model on port" is queued on the model.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V4 /P2"), "");
  EXPECT_EQ(JobBytes("laser"), "Bold\x1b(s3Bx\r\n\x1b&l0Hsecond\r\n\x1b&l0H");
  EXPECT_EQ(Files("printers/laser on LPT1").size(), 0u);
}

// A raw document that cannot be written whole is no print: the job is
// withdrawn (nothing of it stays queued), and the printer and the system's
// reason are said.
TEST_F(RawPrintTest, AQueueJobThatCannotBeWrittenWholeIsWithdrawnAndSaid) {
  // Byte order: laser, "laser on LPT1" (queued on laser), lp.
  StartWithPrinters({"laser", "laser on LPT1", "lp"}, "lp");
  Write("long.txt", NumberedLines(2000));
  struct Case {
    const char* printer;
    std::string named;
  } cases[] = {{"/P1", "laser"}, {"/P2", "lp"}};
  for (const Case& c : cases) {
    std::string answer;
    {
      const FileSizeLimit limit(4096);
      answer = PrintTextFile(Path("long.txt") + " /V1 /C2 " + c.printer);
    }
    EXPECT_EQ(answer, S("A nyomtatóra nem írható:\n"_852) + c.named + "\nFile too large") << c.printer;
    EXPECT_NE(PrintState().PrintErrorCode, 0);
  }
  for (const std::string printer : {"laser", "laser on LPT1", "lp"})
    EXPECT_TRUE(Files("printers/" + printer).empty()) << printer;
  // Without the limit the same print is queued whole.
  EXPECT_EQ(PrintTextFile(Path("long.txt") + " /V1"), "");
  std::string whole = NumberedLines(2000);
  whole.resize(whole.size() - 2);  // the last line without CR LF
  EXPECT_TRUE(JobBytes("lp") == whole);
}

TEST_F(RawPrintTest, OptionErrorsAndNothingToPrint) {
  StartWithPrinters({"lp"});
  struct Case {
    std::string options;
    std::string answer;
  } cases[] = {
      {"   ", S("Hibás paraméterezés"_852)},
      {"", S("Hibás paraméterezés"_852)},
      {Path("missing.txt") + " /V1", "Textfile nincs!"},
      {Path("missing.txt") + " /D1", "Textfile nincs!"},
      {Path("list.txt") + " /V1 /P5", S("Nincs nyomtató!"_852)},
      {Path("list.txt") + " /V1 /C0", ""},  // no copies: nothing, no error
      {Path("list.txt") + " /D3 /C0", ""},
      {Path("list.txt") + " /C0", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintTextFile(c.options), c.answer) << c.options;
  EXPECT_EQ(Files("printers/lp").size(), 0u);
  EXPECT_FALSE(Exists("printers/LPT3"));
  // A second request after a failed one answers the empty text.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /V1"), "");

  StopPrintModule();
  std::filesystem::remove_all(Path("printers/lp"));
  StartWithPrinters({});
  EXPECT_EQ(PrintTextFile(Path("list.txt")), "Nincs nyomtató!"_852);
  EXPECT_EQ(PrintTextFile(Path("missing.txt") + " /D1"), "Textfile nincs!");
}

TEST_F(RawPrintTest, PageRoadTakesTheSwitches) {
  StartWithPrinters({"one", "two", "three"}, "one");
  RecordPages();
  std::string options;
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /P2 /C3 /H132 /B4 /2"), "");
  JobBytes("two", &options);  // byte order: one, three, two
  EXPECT_NE(options.find("format=application/pdf\n"), std::string::npos);
  EXPECT_NE(options.find("copies=3\n"), std::string::npos);
  EXPECT_NE(options.find("sides=two-sided-long-edge\n"), std::string::npos);
  ASSERT_FALSE(pages_.fonts.empty());
  EXPECT_EQ(pages_.fonts[0].Face, "Lucida Console");
  EXPECT_EQ(PrintState().PrinterList.Job.Columns, 0);  // released after the job

  // Invalid values fall back: /Bx font 1, /Px the default printer.
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /B7 /Px"), "");
  EXPECT_EQ(pages_.fonts[0].Face, "");
  EXPECT_EQ(Files("printers/one").size(), 2u);
  // The temporary PDFs are gone.
  EXPECT_TRUE(Files("run/mrv/temp").empty());
}

TEST_F(RawPrintTest, TitlesComeAfterTheFileName) {
  StartWithPrinters({"lp"});
  RecordPages();
  // A folder starting with K is no title list; a quoted name keeps blanks.
  Write("Kesz lista/x.txt", S(TitleOpenCode) + "2   " + S(TitleCloseCode) + "\r\n");
  EXPECT_EQ(PrintTextFile("\"" + Path("Kesz lista/x.txt") + "\" /C1 /K\"" + S("Első;Második"_852) + "\""), "");
  EXPECT_EQ(PrintState().TitleList, "Első;Második"_852);
  ASSERT_EQ(pages_.pages.size(), 1u);
  ASSERT_FALSE(pages_.pages[0].texts.empty());
  EXPECT_EQ(pages_.pages[0].texts[0].text, "Második");
  EXPECT_TRUE(pages_.pages[0].texts[0].font.Italic);
}

}  // namespace
