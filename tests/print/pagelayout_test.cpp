// Page printing's layout, drawn on a recording surface: lines per page,
// font sizes from the measured width, landscape, title boxes, box
// characters as lines, page breaks.
#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "print/graphicprint.h"
#include "print_fixture.h"
#include "screen/metacodes.h"

namespace {

std::string S(std::string_view v) { return std::string(v); }

// A4 portrait at 600 dpi: 4960 x 7015 pixels; margins 300 left, 180 top,
// 120 right and bottom. Cell height trunc(6715 / 73 * 6715 / 7015) = 88;
// the printable width 4540; the line step 6835 div 73 = 93.
constexpr int kLeft = 300, kTop = 180, kStep = 93, kCellHeight = 88;

class PageLayoutTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    StartWithPrinters({"lp"}, "lp");
    RecordPages();
  }
  // Prints the bytes as a print file; the error text.
  std::string PrintBytes(const std::string& bytes, int columns = 0, int font = 1, const std::string& titles = "") {
    Write("p.txt", bytes);
    PrintState().PrintErrorText.clear();
    PrintTextGraphic(Path("p.txt"), -1, 1, static_cast<std::int16_t>(columns), static_cast<std::int16_t>(font),
                     titles, "");
    return PrintState().PrintErrorText;
  }
};

// Rows for 73 lines, and the pages of every printout: 69 lines a page.
TEST_F(PageLayoutTest, SixtyNineLinesAPage) {
  ASSERT_EQ(PrintBytes(NumberedLines(100)), "");
  ASSERT_EQ(pages_.pages.size(), 2u);
  EXPECT_EQ(pages_.pages[0].texts.size(), 69u);
  EXPECT_EQ(pages_.pages[1].texts.size(), 31u);
  EXPECT_EQ(pages_.pages[0].texts[0].y, kTop);
  EXPECT_EQ(pages_.pages[0].texts[0].x, kLeft);
  EXPECT_EQ(pages_.pages[0].texts[68].y, kTop + 68 * kStep);
  EXPECT_EQ(pages_.pages[1].texts[0].text, "line 70");
  EXPECT_EQ(pages_.pages[1].texts[0].y, kTop);
  EXPECT_TRUE(pages_.finished);
  EXPECT_FALSE(pages_.landscape);
  EXPECT_EQ(Files("printers/lp").size(), 2u);  // the job and its options
}

TEST_F(PageLayoutTest, FontFollowsTheMeasuredWidth) {
  struct Case {
    int longest;
    bool landscape;
    int width;  // pixels a character advances
  } cases[] = {
      {60, false, 42},   // ratio 60/80 on trunc(4540 / 80) = 56
      {150, false, 27},  // ratio 150/162 on trunc(4540 / 150) = 30
      {181, true, 29},   // landscape: ratio 181/220 on trunc(6595 / 181) = 36
  };
  for (const Case& c : cases) {
    // The codes line is longer but does not count while a plain line exists.
    ASSERT_EQ(PrintBytes(std::string(c.longest, 'x') + "\r\nshort\r\n" + S(BoldOnCode) + std::string(250, 'y')),
              "");
    ASSERT_FALSE(pages_.fonts.empty());
    EXPECT_EQ(pages_.landscape, c.landscape) << c.longest;
    EXPECT_EQ(pages_.fonts[0].Width, c.width) << c.longest;
    EXPECT_EQ(pages_.fonts[0].Height, c.landscape ? 59 : kCellHeight) << c.longest;
    EXPECT_EQ(PrintState().WideLandscape, c.landscape);
  }
}

TEST_F(PageLayoutTest, PitchBoldAndFonts) {
  // 132 columns given: the 80 pitch widens the characters to a fifth of the
  // width; bold is weight 700; font 3 is Courier New with fixed pitch.
  ASSERT_EQ(PrintBytes(S(PitchCode80) + "a" + S(BoldOnCode) + "b\r\n", 132, 3), "");
  ASSERT_GE(pages_.fonts.size(), 3u);
  EXPECT_EQ(pages_.fonts[0].Face, "Courier New");
  EXPECT_TRUE(pages_.fonts[0].FixedPitch);
  EXPECT_EQ(pages_.fonts[0].Width, 34);  // trunc(4540 / 132)
  const auto& texts = pages_.pages[0].texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].font.Width, 56);  // trunc(34 * 132 / 80)
  EXPECT_EQ(texts[0].font.Weight, 500);
  EXPECT_EQ(texts[1].font.Weight, 700);
  EXPECT_EQ(texts[1].x, kLeft + 56);
}

TEST_F(PageLayoutTest, TitleBoxesAreCentredInItalics) {
  const std::string line = "ab" + S(TitleOpenCode) + "1         " + S(TitleCloseCode) + "c" + S(TitleOpenCode) +
                           "3    " + S(TitleCloseCode) + "d";
  ASSERT_EQ(PrintBytes(line + "\r\n", 80, 1, S("Első;Második"_852)), "");
  const auto& texts = pages_.pages[0].texts;
  ASSERT_EQ(texts.size(), 4u);  // ab, the title, c, d: title 3 does not exist
  EXPECT_EQ(texts[1].text, "Első");
  EXPECT_EQ(texts[1].font.Face, "Arial");
  EXPECT_TRUE(texts[1].font.Italic);
  EXPECT_EQ(texts[1].font.Weight, 100);
  EXPECT_FALSE(texts[1].font.FixedPitch);
  // The box is ten letters M (560 pixels) after "ab"; the title of 4 letters
  // in a font 56 wide is centred in it.
  EXPECT_EQ(texts[1].x, kLeft + 112 + (560 - 4 * 56) / 2);
  EXPECT_EQ(texts[2].text, "c");
  EXPECT_EQ(texts[2].x, kLeft + 112 + 560);
  EXPECT_EQ(texts[3].x, kLeft + 112 + 560 + 56 + 5 * 56);  // past the empty box
  EXPECT_FALSE(texts[2].font.Italic);
}

TEST_F(PageLayoutTest, BoxCharactersAreLines) {
  ASSERT_EQ(PrintBytes("\xda\xc4\xbf\r\n" + S("\xb3" "Ft"), 80), "");
  const auto& page = pages_.pages[0];
  // Cells of 56 x 88 from the left margin; centre at (28, 44) in a cell.
  const int y = kTop, cy = y + 44;
  std::vector<std::vector<int>> lines;
  for (const auto& l : page.lines) lines.push_back({l.x1, l.y1, l.x2, l.y2});
  EXPECT_EQ(lines, (std::vector<std::vector<int>>{
                       {kLeft + 28, cy, kLeft + 28, y + 88},      // ┌ lower half
                       {kLeft + 28, cy, kLeft + 56, cy},          //   right half
                       {kLeft + 56, cy, kLeft + 112, cy},         // ─
                       {kLeft + 140, cy, kLeft + 140, y + 88},    // ┐ lower half
                       {kLeft + 112, cy, kLeft + 140, cy},        //   left half
                       {kLeft + 28, y + kStep, kLeft + 28, y + kStep + 88},  // │ on the next line
                   }));
  ASSERT_EQ(page.texts.size(), 1u);
  EXPECT_EQ(page.texts[0].text, "Ft");
  EXPECT_EQ(page.texts[0].x, kLeft + 56);
  EXPECT_EQ(OemToAnsiPrint("\xc3\xc4\xc5\xd9"), "|-+\xc3\x97");  // the corner as ×
}

TEST_F(PageLayoutTest, PageBreaks) {
  // A break as the last line starts no empty page.
  ASSERT_EQ(PrintBytes("a\r\n" + S(PageBreakCode)), "");
  EXPECT_EQ(pages_.pages.size(), 1u);
  // A line of codes takes a line unless it is the last.
  ASSERT_EQ(PrintBytes("a\r\n" + S(BoldOnCode) + "\r\nb\r\n" + S(PageBreakCode) + "\r\nc\r\n" + S(PageBreakCode)), "");
  ASSERT_EQ(pages_.pages.size(), 2u);
  const auto& p1 = pages_.pages[0].texts;
  ASSERT_EQ(p1.size(), 3u);  // a, the blank after the codes, b
  EXPECT_EQ(p1[2].text, "b");
  EXPECT_EQ(p1[2].y, kTop + 2 * kStep);
  const auto& p2 = pages_.pages[1].texts;
  ASSERT_EQ(p2.size(), 2u);  // the blank after the break and c; nothing for the last line
  EXPECT_EQ(p2[1].text, "c");
  EXPECT_EQ(p2[1].y, kTop + kStep);
}

// A page is one sheet: on a page that lines of codes alone would push past
// the sheet's 73 rows they take no row, but their codes still hold; on a
// page that fits they keep their rows.
TEST_F(PageLayoutTest, APageWithManyLinesOfCodesIsOneSheet) {
  std::string bytes;
  for (int i = 1; i <= 69; ++i) {
    if (i % 14 == 0) bytes += S(i % 28 == 0 ? BoldOffCode : BoldOnCode) + "\r\n";
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  ASSERT_EQ(PrintBytes(bytes + S(BoldOnCode) + "\r\nX\r\n"), "");  // 69 lines and 5 of codes, then X
  ASSERT_EQ(pages_.pages.size(), 2u);
  const auto& texts = pages_.pages[0].texts;
  ASSERT_EQ(texts.size(), 69u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    EXPECT_EQ(texts[i].y, kTop + static_cast<int>(i) * kStep) << n;
    EXPECT_EQ(texts[i].font.Weight, (n / 14) % 2 == 1 ? 700 : 500) << n;
  }
  ASSERT_EQ(pages_.pages[1].texts.size(), 1u);
  EXPECT_EQ(pages_.pages[1].texts[0].font.Weight, 700);
  EXPECT_EQ(pages_.pages[1].texts[0].y, kTop);
}

TEST_F(PageLayoutTest, Failures) {
  EXPECT_EQ(PrintBytes("a\r\n", 0, 1), "");
  Write("empty.txt", "");
  PrintTextGraphic(Path("empty.txt"), -1, 1, 80, 1, "", "");
  EXPECT_EQ(PrintState().PrintErrorText, "EndPage!");  // nothing was ever printed
  PrintTextGraphic(Path("missing.txt"), -1, 1, 0, 1, "", "");
  EXPECT_EQ(PrintState().PrintErrorText, "Textfile nincs!");
  PrintState().MakeSurface = [](const std::string&, bool) { return std::unique_ptr<TPrintSurface>(); };
  PrintTextGraphic(Path("p.txt"), -1, 1, 0, 1, "", "");
  EXPECT_EQ(PrintState().PrintErrorText, "Fontdef!");
  StopPrintModule();
  StartPrintModule(MakePrintDirSystem(Path("printers/lp")));  // a directory without printers
  PrintTextGraphic(Path("p.txt"), -1, 1, 0, 1, "", "");
  EXPECT_EQ(PrintState().PrintErrorText, "Nincs nyomtató!"_852);
  EXPECT_TRUE(Files("run/mrv/temp").empty());
}

}  // namespace
