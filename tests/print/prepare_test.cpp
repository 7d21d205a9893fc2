// Print-file preparation: counting, printable width, pitch choice, page and
// line ranges, and the prepared file's exact shape.
#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "print/prepare.h"
#include "print_fixture.h"
#include "screen/metacodes.h"

namespace {

std::string S(std::string_view v) { return std::string(v); }

TEST(PrintableLength, SubtractsThreeForEveryCode) {
  struct Case {
    std::string line;
    int length;
  } cases[] = {
      {S(PrinterResetCode) + S(PitchCode96) + "abcd", 4},  // two codes in front
      // Text before a code must not shrink the width: "Total" + bold + "123"
      // + bold off is eight printed characters.
      {"Total" + S(BoldOnCode) + "123" + S(BoldOffCode), 8},
      {"abc", 3},
      {"abc\x1b\x1b", 5},  // no complete code
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableLength(c.line), c.length) << c.line;
}

TEST(ChoosePitch, TakesTheNarrowestPitchThatHoldsTheWidth) {
  struct Case {
    int kind, width;
    std::string_view code;
    int indent;
  } cases[] = {
      {1, 90, PitchCode96, 2},
      {1, 150, PitchCode162, 4},
      {1, 40, PitchCode80, 7},  // 19, capped at trunc(160 / 21)
      {1, 80, PitchCode80, 0},
      {1, 200, PitchCode220, 0},
      {3, 190, PitchCode220, 4},
      {4, 100, PitchCode96, 12},  // 15, capped at trunc(132 * 2 / 21)
      {9, 90, PitchCode96, 2},  // unknown kinds count as Epson
      {0, 90, "", 0},
  };
  for (const Case& c : cases) {
    std::int16_t indent = -1;
    EXPECT_EQ(ChoosePitch(c.kind, c.width, indent), c.code) << c.kind << " " << c.width;
    EXPECT_EQ(indent, c.indent) << c.kind << " " << c.width;
  }
}

using PrepareTest = PrintTest;

TEST_F(PrepareTest, CountsPagesLinesAndWidth) {
  Write("plain.txt", NumberedLines(150));
  Write("breaks.txt", "head\r\n" + S(PageBreakCode) + "\r\nsecond" + S(BoldOnCode) + "x\r\n" + S(PageBreakCode));
  std::int32_t width, pages, lines;
  EXPECT_EQ(CountPrintFile(Path("plain.txt"), width, pages, lines), 0);
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(lines, 150);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(CountPrintFile(Path("breaks.txt"), width, pages, lines), 0);
  EXPECT_EQ(pages, 2);  // the lines holding the page-break code
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(CountPrintFile(Path("missing.txt"), width, pages, lines), 2);
}

// A form feed starts a page as the page-break code does, wherever the page
// stands; a break that ends the file starts none; a page between breaks
// still ends after 69 lines.
TEST_F(PrepareTest, CountsThePagesThePrintoutHas) {
  const struct {
    std::string bytes;
    int pages;
  } cases[] = {
      {"p1\r\n\fp2\r\n\fp3\r\n\fp4\r\n", 4},
      {"p1\r\n\f\r\np2\r\n\f", 2},
      {"p1\r\n" + S(PageBreakCode) + "p2\r\n\fp3", 3},
      {"p1\fx\r\np2 b\f\r\np3", 3},  // a break inside or at the end of a line
      {NumberedLines(100) + "\f\r\n" + NumberedLines(69), 3},
      {"p1\r\n\f\r\n" + NumberedLines(69) + "\f\r\n", 2},  // a break line holds no line of the 69
      {"", 0},
  };
  for (const auto& c : cases) {
    Write("list.txt", c.bytes);
    std::int32_t width, pages, lines;
    EXPECT_EQ(CountPrintFile(Path("list.txt"), width, pages, lines), 0);
    EXPECT_EQ(pages, c.pages) << c.bytes.substr(0, 40);
  }
}

TEST_F(PrepareTest, WritesAndFinishesPrintFiles) {
  TPrintFile f;
  CreatePrintFile(f, Path("list.txt"));
  f.WriteLine("a");
  FinishPrintFile(f);
  EXPECT_EQ(Read("list.txt"), "a\r\n" + S(PageBreakCode));
  EXPECT_THROW(CreatePrintFile(f, Path("no/such/folder/x.txt")), PrintFileIoError);
  std::int16_t pos = -1;
  EXPECT_EQ(FindPageBreak("ab" + S(PageBreakCode), pos), S(PageBreakCode));
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(FindPageBreak("ab", pos), "");
  EXPECT_EQ(pos, 0);
}

TEST_F(PrepareTest, PreparesAOnePageListForAPrinter) {
  StartWithPrinters({});
  PrintState().PrintFileName = Path("out.txt");
  TPrintFile f;
  CreatePrintFile(f, Path("list.txt"));
  f.WriteLine("line 1");
  f.WriteLine(S(PrinterResetCode) + "line 2 " + S("ő"_852));
  f.WriteLine("line 3");
  FinishPrintFile(f);

  ASSERT_TRUE(PreparePrintFile(Path("list.txt"), 1, 90, '2', '2', 0, 0, 0));
  EXPECT_EQ(Read("out.txt"), S(PrinterResetCode) + "\r\n" + S(PitchCode96) + "  line 1\r\n  line 2 " +
                                 S("ő"_852) + "\r\n  line 3\r\n" + S(PrinterResetCode) + S(PageBreakCode));

  // Graphics printing: no pitch, no indent; the 437 convention for the
  // printer's code page.
  ASSERT_TRUE(PreparePrintFile(Path("list.txt"), 0, 90, '2', '1', 0, 0, 0));
  EXPECT_EQ(Read("out.txt"), S(PrinterResetCode) + "\r\nline 1\r\nline 2 \x93\r\nline 3\r\n" + S(PrinterResetCode) +
                                 S(PageBreakCode));
}

TEST_F(PrepareTest, SelectsPagesAndLines) {
  StartWithPrinters({});
  PrintState().PrintFileName = Path("out.txt");
  Write("long.txt", NumberedLines(300));
  const std::string reset = S(PrinterResetCode) + "\r\n";
  const std::string end = S(PrinterResetCode) + S(PageBreakCode);
  const std::string pageBreak = S(PageBreakCode) + "\r\n";

  ASSERT_TRUE(PreparePrintFile(Path("long.txt"), 0, 80, '2', '2', 1, 2, 3));
  EXPECT_EQ(Read("out.txt"), reset + NumberedLines(69, 70) + pageBreak + NumberedLines(69, 139) + end);

  ASSERT_TRUE(PreparePrintFile(Path("long.txt"), 0, 80, '2', '2', 2, 5, 7));
  EXPECT_EQ(Read("out.txt"), reset + NumberedLines(3, 5) + end);

  ASSERT_TRUE(PreparePrintFile(Path("long.txt"), 0, 80, '2', '2', 1, 5, 0));  // page 5 to the end
  EXPECT_EQ(Read("out.txt"), reset + NumberedLines(24, 277) + end);

  // Pages opened by page-break lines: the text after the code starts the page.
  Write("paged.txt", "p1\r\n" + S(PageBreakCode) + "p2 a\r\np2 b\r\n" + S(PageBreakCode) + "\r\np3\r\n" +
                         S(PageBreakCode));
  ASSERT_TRUE(PreparePrintFile(Path("paged.txt"), 0, 80, '2', '2', 1, 2, 3));
  EXPECT_EQ(Read("out.txt"), reset + "p2 a\r\np2 b\r\n" + pageBreak + "p3\r\n" + end);

  // Pages opened by form feeds, as the printout and the PDF have them.
  Write("fed.txt", "p1\r\n\fp2\r\n\fp3 a\r\np3 b\f\r\np4\r\n");
  ASSERT_TRUE(PreparePrintFile(Path("fed.txt"), 0, 80, '2', '2', 1, 2, 3));
  EXPECT_EQ(Read("out.txt"), reset + "p2\r\n" + pageBreak + "p3 a\r\np3 b\r\n" + end);
  ASSERT_TRUE(PreparePrintFile(Path("fed.txt"), 0, 80, '2', '2', 0, 0, 0));
  EXPECT_EQ(Read("out.txt"), reset + "p1\r\n" + pageBreak + "p2\r\n" + pageBreak + "p3 a\r\np3 b\r\n" +
                                 pageBreak + "p4\r\n" + end);

  EXPECT_FALSE(PreparePrintFile(Path("long.txt"), 0, 80, '2', '2', 1, 9, 10));
  EXPECT_EQ(notices_, (std::vector<std::string>{S("Nincs nyomtatandó!"_852)}));
  EXPECT_FALSE(PreparePrintFile(Path("missing.txt"), 0, 80, '2', '2', 0, 0, 0));
}

}  // namespace
