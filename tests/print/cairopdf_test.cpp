// Real PDF files drawn by cairo: version 1.4, pages, A4 media boxes, and
// the PDF a printer's queue receives.
#include <gtest/gtest.h>

#include <regex>

#include "platform/cp852.h"
#include "print/graphicprint.h"
#include "print/rawprint.h"
#include "print_fixture.h"
#include "screen/metacodes.h"

namespace {

std::string S(std::string_view v) { return std::string(v); }

int Count(const std::string& text, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

const std::regex kPageObject(R"(/Type\s*/Page[^s])");
const std::regex kPortraitBox(R"(/MediaBox\s*\[\s*0 0 595\.27\d* 841\.88\d*\s*\])");
const std::regex kLandscapeBox(R"(/MediaBox\s*\[\s*0 0 841\.88\d* 595\.27\d*\s*\])");

using CairoPdfTest = PrintTest;

TEST_F(CairoPdfTest, WritesA4PagesAsPdf14) {
  StartWithPrinters({});
  Write("list.txt", NumberedLines(80) + S("\xda\xc4\xbf Árvíztűrő tükörfúrógép") + "\r\n" + S(BoldOnCode) + "x" +
                        S(TitleOpenCode) + "1       " + S(TitleCloseCode) + "\r\n");
  ASSERT_EQ(RenderTextToPdf(Path("list.txt"), Path("list.pdf"), 0, 2, S("Bérlista"_852)), "");
  std::string pdf = Read("list.pdf");
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(Count(pdf, kPageObject), 2);
  EXPECT_GE(Count(pdf, kPortraitBox), 1);
  EXPECT_EQ(Count(pdf, kLandscapeBox), 0);

  Write("wide.txt", std::string(200, 'w') + "\r\n");
  ASSERT_EQ(RenderTextToPdf(Path("wide.txt"), Path("wide.pdf"), 0, 1, ""), "");
  pdf = Read("wide.pdf");
  EXPECT_EQ(Count(pdf, kPageObject), 1);
  EXPECT_GE(Count(pdf, kLandscapeBox), 1);

  EXPECT_EQ(RenderTextToPdf(Path("missing.txt"), Path("m.pdf"), 0, 1, ""), "Textfile nincs!");
  // A PDF that cannot be written is named with the system's reason, and no
  // temporary file is left.
  EXPECT_EQ(RenderTextToPdf(Path("list.txt"), Path("no/folder/x.pdf"), 0, 1, ""),
            S("A PDF fájl nem írható:\n"_852) + Path("no/folder/x.pdf") + "\nNo such file or directory");
  EXPECT_TRUE(Files("run/mrv/temp").empty());
}

TEST_F(CairoPdfTest, PrinterGetsThePdfAndTheTemporaryFileGoes) {
  StartWithPrinters({"lp"}, "lp");
  Write("list.txt", NumberedLines(3));
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /C2"), "");
  std::vector<std::string> files = Files("printers/lp");
  ASSERT_EQ(files.size(), 2u);
  std::string pdf = Read("printers/lp/" + files[0]);
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(Count(pdf, kPageObject), 1);
  EXPECT_TRUE(Files("run/mrv/temp").empty());
}

}  // namespace
