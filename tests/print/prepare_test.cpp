// Print-file preparation: counting, printable width, pitch choice, page and
// line ranges, and the prepared file's exact shape.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/cp852.h"
#include "print/controlrec.h"
#include "print/graphicprint.h"
#include "print/prepare.h"
#include "print/rawprint.h"
#include "print/rtf.h"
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
  ASSERT_EQ(mkfifo(Path("fifo.txt").c_str(), 0600), 0);  // refused at once, not waited on
  EXPECT_EQ(CountPrintFile(Path("fifo.txt"), width, pages, lines), 5);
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

// A preparation that cannot read its list or write the print file says
// what failed, naming the file, with the system's reason.
TEST_F(PrepareTest, AFailedPreparationIsSaid) {
  StartWithPrinters({});
  Write("list.txt", NumberedLines(3));
  std::filesystem::create_directories(Path("folder"));
  std::filesystem::create_symlink("/proc/self/mem", Path("unreadable.txt"));  // its reading fails, even for root
  const std::string unreadable = S("Hiba!\nA nyomtatandó lista nem olvasható:\n"_852);
  const std::string unwritable = S("Hiba!\nA nyomtatási fájl nem írható:\n"_852);
  const struct {
    std::string list, printFile, notice;
  } cases[] = {
      {"missing.txt", "out.txt", unreadable + Path("missing.txt") + "\nNo such file or directory"},
      {"folder", "out.txt", unreadable + Path("folder") + "\nIs a directory"},
      {"unreadable.txt", "out.txt", unreadable + Path("unreadable.txt") + "\nInput/output error"},
      {"list.txt", "folder", unwritable + Path("folder") + "\nIs a directory"},
      {"list.txt", "none/out.txt", unwritable + Path("none/out.txt") + "\nNo such file or directory"},
  };
  for (const auto& c : cases) {
    notices_.clear();
    PrintState().PrintFileName = Path(c.printFile);
    EXPECT_FALSE(PreparePrintFile(Path(c.list), 0, 80, '2', '2', 0, 0, 0)) << c.notice;
    EXPECT_EQ(notices_, std::vector<std::string>{c.notice});
  }
}

// A print file larger than 64 MiB is read as any other, a line at a time:
// counted, its last page prepared, drawn; an RTF document of it is refused
// as too large, not called missing.
TEST_F(PrepareTest, ALargePrintFileIsRead) {
  StartWithPrinters({"lp"}, "lp");
  RecordPages();
  PrintState().PrintFileName = Path("out.txt");
  {
    const std::string line = std::string(4094, 'x') + "\r\n";
    std::ofstream f(Path("big.txt"), std::ios::binary);
    for (int i = 0; i < 16385; ++i) f << line;
    f << "utolso\r\n";
  }
  ASSERT_GT(std::filesystem::file_size(Path("big.txt")), std::uintmax_t{64} << 20);
  std::int32_t width, pages, lines;
  ASSERT_EQ(CountPrintFile(Path("big.txt"), width, pages, lines), 0);
  EXPECT_EQ(lines, 16386);
  EXPECT_EQ(pages, 238);  // 16386 lines of 69 a page
  EXPECT_EQ(width, 255);  // lines are cut to 255 characters
  ASSERT_TRUE(PreparePrintFile(Path("big.txt"), 0, 80, '2', '2', 1, 238, 238));
  const std::string out = Read("out.txt");
  EXPECT_TRUE(out.ends_with("\r\nutolso\r\n" + S(PrinterResetCode) + S(PageBreakCode)));
  EXPECT_EQ(out.size(), 5u + 32 * 257 + 8 + 6);  // reset line, 32 lines of 255, the last, the end
  PrintTextGraphic(Path("big.txt"), -1, 1, 0, 1, "", "");
  EXPECT_EQ(PrintState().PrintErrorText, "");
  EXPECT_EQ(pages_.pages.size(), 238u);
  // A document is made in memory: the list is said to be too large for it.
  notices_.clear();
  EXPECT_FALSE(TextToRtf(Path("big.txt"), Path("big.rtf"), 0, true, ""));
  EXPECT_EQ(notices_, (std::vector<std::string>{Path("big.txt") + S(" túl nagy a dokumentumhoz (több mint 64 MiB)!"_852)}));
  std::filesystem::remove(Path("big.txt"));
}

using Pages = std::vector<std::vector<std::string>>;

// The texts drawn on each page, the blanks of the rows of codes left out.
Pages DrawnPages(const RecordingSurface::Record& record) {
  Pages pages;
  for (const auto& page : record.pages) {
    pages.emplace_back();
    for (const auto& text : page.texts)
      if (text.text != " ") pages.back().push_back(text.text);
  }
  return pages;
}

std::vector<std::string> Numbered(int n, int from = 1) {
  std::vector<std::string> lines;
  for (int i = from; i < from + n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// One rule cuts a print file into pages: the dialog's count, each page of a
// range, the PDF of the list, the printout of the prepared file and a raw
// printer's pages (form feeds) all agree, page by page.
TEST_F(PrepareTest, EveryPrintoutHasTheDialogsPages) {
  StartWithPrinters({"lp"}, "lp");
  RecordPages();
  PrintState().PrintFileName = Path("out.txt");
  PrintState().PrinterControls = BuildControlRecords();
  const std::string brk = S(PageBreakCode);
  std::vector<std::string> longPage = Numbered(70);
  const struct {
    const char* name;
    std::string bytes;
    Pages pages;
  } cases[] = {
      {"a leading break", "\fP1\r\n\fP2\r\n", {{"P1"}, {"P2"}}},
      {"an empty page", "P1\f\fP3\fP4", {{"P1"}, {}, {"P3"}, {"P4"}}},
      {"two breaks on a line", "p1\f\fp3", {{"p1"}, {}, {"p3"}}},
      {"page-break lines", brk + "\r\nP1\r\n" + brk + "\r\nP2\r\n" + brk, {{"P1"}, {"P2"}}},
      {"page-break lines around a long page", NumberedLines(70) + brk + "\r\nX\r\n" + brk + brk + "\r\nY",
       {Numbered(69), {"line 70"}, {"X"}, {}, {"Y"}}},
      {"a page of 100 lines", NumberedLines(100), {Numbered(69), Numbered(31, 70)}},
      {"lines of codes are no lines of a page", S(BoldOnCode) + "\r\n" + NumberedLines(69) + S(BoldOffCode) + "\r\nX",
       {Numbered(69), {"X"}}},
      {"lines of codes among a full page",
       S(BoldOnCode) + "\r\n" + NumberedLines(20) + S(BoldOffCode) + "\r\n" + S(PitchCode132) + "\r\n" +
           NumberedLines(20, 21) + S(BoldOnCode) + "\r\n" + NumberedLines(29, 41) + S(BoldOffCode) + "\r\nX",
       {Numbered(69), {"X"}}},
      {"breaks only", "\f\f\f", {}},
  };
  for (const auto& c : cases) {
    Write("list.txt", c.bytes);
    std::int32_t width, pages, lines;
    EXPECT_EQ(CountPrintFile(Path("list.txt"), width, pages, lines), 0) << c.name;
    EXPECT_EQ(pages, static_cast<std::int32_t>(c.pages.size())) << c.name;

    // The list as a PDF.
    pages_ = {};
    PrintState().PrintErrorText.clear();
    PrintTextGraphic(Path("list.txt"), -1, 1, 0, 1, "", "");
    if (!c.pages.empty()) {
      EXPECT_EQ(DrawnPages(pages_), c.pages) << c.name;
    }

    // Each page of the range, prepared and printed.
    for (std::size_t n = 1; n <= c.pages.size(); ++n) {
      notices_.clear();
      if (!PreparePrintFile(Path("list.txt"), 0, 80, '2', '2', 1, static_cast<std::int32_t>(n),
                            static_cast<std::int32_t>(n))) {
        ADD_FAILURE() << c.name << " page " << n << ": nothing prepared";
        continue;
      }
      pages_ = {};
      PrintTextGraphic(Path("out.txt"), -1, 1, 0, 1, "", "");
      EXPECT_EQ(DrawnPages(pages_), Pages{c.pages[n - 1]}) << c.name << " page " << n;
    }
    // One page past the last: nothing.
    notices_.clear();
    EXPECT_FALSE(PreparePrintFile(Path("list.txt"), 0, 80, '2', '2', 1, static_cast<std::int32_t>(c.pages.size() + 1),
                                  static_cast<std::int32_t>(c.pages.size() + 1)))
        << c.name;
    EXPECT_EQ(notices_, (std::vector<std::string>{S("Nincs nyomtatandó!"_852)})) << c.name;
    if (c.pages.empty()) continue;

    // The whole list prepared: printed on pages, and raw, a form feed
    // ending each page.
    EXPECT_TRUE(PreparePrintFile(Path("list.txt"), 1, 80, '2', '2', 0, 0, 0)) << c.name;
    pages_ = {};
    PrintTextGraphic(Path("out.txt"), -1, 1, 0, 1, "", "");
    Pages drawn = DrawnPages(pages_);
    for (auto& page : drawn)
      for (auto& text : page) text.erase(0, text.find_first_not_of(' '));  // the raw indent
    EXPECT_EQ(drawn, c.pages) << c.name;
    std::filesystem::remove(Path("printers/LPT1"));
    PrintToPort(Path("out.txt"), 1, 1, 1);
    const std::string raw = Read("printers/LPT1");
    EXPECT_EQ(static_cast<std::size_t>(std::count(raw.begin(), raw.end(), '\f')), c.pages.size()) << c.name;
  }
}

}  // namespace
